// What each protocol driver does with a reply value whose location has no text for it: the box
// keeps its text and neither the log file nor the spreadsheet gets a value for it that cycle.

#include "protocol/modbus_driver.h"
#include "protocol/orlex_driver.h"
#include "protocol/varnic_driver.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/fake_timer.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/modbus_screen.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/poll_rig.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kUnknownRepr = 7;

// Every driver on one rig; the options choose the one that polls.
struct Screen : PollRig<FakeSerialLine, FakeTimer>
{
    Screen()
    {
        engine.setDriver(kProtocolVarnic, &varnic);
        engine.setDriver(kProtocolOrlex, &orlex);
        engine.setDriver(kProtocolModbus, &modbus);
    }

    MemorySettingsStore settings;
    FakeTimer replyWait;
    VarnicDriver varnic{engine};
    OrlexDriver orlex{engine, settings};
    ModbusDriver modbus{engine, replyWait};
};

QByteArray varnicReply(const char* data)
{
    return QByteArray("\x04\x05") + "0100" + data + "00" + '\x03';
}

QByteArray modbusReply(uint16_t first, uint16_t second)
{
    QByteArray frame = QByteArray::fromHex("010304");
    for (const uint16_t word : {first, second}) {
        frame.append(static_cast<char>(word >> 8));
        frame.append(static_cast<char>(word & 0xFF));
    }
    return frame + ModbusDriver::Crc(frame);
}

// Two locations of the protocol's screen: 1 with a representation that has no text, 2 in
// decimal. The replies answer the requests in turn, each carrying 18 for location 2.
struct DisplayCase
{
    const char* name;
    int protocol;
    void (*place)(Screen&);
    QList<QByteArray> replies;
};

void placeVarnic(Screen& s)
{
    for (const int i : {1, 2}) {
        LocationRecord& r = s.place(i, QStringLiteral("L") + QString::number(i));
        r.Specification = kSpecMemory;
        r.Address = QStringLiteral("010") + QString::number(i);
        r.StorageType = kStorageUnsignedByte;
        r.Representation = i == 1 ? kUnknownRepr : kReprDecimal;
    }
}

void placeOrlex(Screen& s)
{
    for (const int i : {1, 2}) {
        LocationRecord& r = s.place(i, QStringLiteral("L") + QString::number(i));
        r.Specification = kSpecClass;
        r.Class = 1;
        r.Address = QStringLiteral("000") + QString::number(i);
        r.StorageType = kStorageUnsignedWord;
        r.Representation = i == 1 ? kUnknownRepr : kReprDecimal;
    }
}

void placeModbus(Screen& s)
{
    // A group of two read with one request; its member gets its own log column.
    addModbusLocation(s.table, s.view, 1, "&H03", "0010", 2);
    s.table[1].Representation = kUnknownRepr;
}

} // namespace

TEST(ReplyDisplayTest, AnUnknownRepresentationKeepsTheBoxAndLogsNothingForIt)
{
    const DisplayCase cases[] = {
        {"varnic", kProtocolVarnic, placeVarnic, {varnicReply("7F"), varnicReply("12")}},
        {"orlex", kProtocolOrlex, placeOrlex, {orlexTestFrame(0x11, "00001007F"), orlexTestFrame(0x11, "000020012")}},
        {"modbus", kProtocolModbus, placeModbus, {modbusReply(0x007F, 0x0012)}},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        s.options.opt_Protocol = c.protocol;
        c.place(s);
        s.engine.Start();
        ASSERT_TRUE(s.engine.CommActive);
        s.view.setValueText(1, QStringLiteral("old"));
        s.view.clearValueLog();
        s.log.clearCalls();
        for (const QByteArray& reply : c.replies) {
            ASSERT_TRUE(s.tick.fire());
            ASSERT_FALSE(s.comm.lastWritten().isEmpty());
            s.comm.feed(reply);
            s.replyWait.fire(); // only the Modbus driver waits before it reads a reply
            ASSERT_TRUE(s.engine.message_received);
        }
        EXPECT_EQ(s.view.valueText(1), QStringLiteral("old"));
        EXPECT_EQ(s.view.valueLog(), QStringList{QStringLiteral("2=18")});
        // The TAB of location 1 keeps the log's columns; its value is left out.
        const QString name = s.view.nameText(2);
        EXPECT_EQ(s.log.calls(),
            (QStringList{QStringLiteral("tab 1"), QStringLiteral("tab 2"), QStringLiteral("value 2 18"),
                QStringLiteral("poke 2 2 ") + name + QStringLiteral(" 18"), QStringLiteral("endLine")}));
    }
}
