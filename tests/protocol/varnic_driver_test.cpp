/*
 * Drives the Varnic driver through a PollEngine built on a fake line, fake timers, a recording
 * view, fake prompts and a fake log. Each fire of the tick timer makes the driver send a read
 * frame for the next visible location. Feeding the fake line a reply then shows and stores the
 * value and stops the message timeout. The tests cover frame and checksum building, passing over
 * hidden locations, value text by representation, a write with its acknowledge and read-back,
 * unrequested bytes, a message timeout, and the log written once per cycle.
 */
#include "model/location_table.h"
#include "model/options.h"
#include "protocol/poll_engine.h"
#include "protocol/varnic_driver.h"
#include "tests/support/fake_comm_log.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/fake_timer.h"
#include "tests/support/recording_monitor_view.h"

#include <gtest/gtest.h>

namespace {

// Builds an expected frame: byte 0x04, the command byte, the body, two checksum characters, then
// byte 0x03.
QByteArray frame(char command, const char* body, const char* checksum)
{
    return QByteArray(1, '\x04') + command + body + checksum + '\x03';
}

// A reply as the controller sends it: the data field in characters 7 onward.
QByteArray reply(const char* data)
{
    // The trailing "00" is not the real sum, yet replies built this way are accepted and shown.
    return QByteArray("\x04\x05") + "0100" + data + "00" + '\x03';
}

} // namespace

TEST(VarnicFrameTest, BuildsReadAndWriteFramesWithTheirChecksum)
{
    struct Case
    {
        QByteArray built;
        QByteArray expected;
    };
    // The sum leaves out the leading 0x04 and is taken modulo 256. A word read of "0100" uses
    // command 0x01 and gives 1 + 193 = 194 = C2. The write 06 "01007F" gives 6 + 193 + 55 + 70 =
    // 324, and 324 - 256 = 68 = 44.
    const Case cases[] = {
        // 05 + "0100" sums to 198 = C6.
        {VarnicFrame::read(QStringLiteral("0100"), false), frame('\x05', "0100", "C6")},
        {VarnicFrame::read(QStringLiteral("0100"), true), frame('\x01', "0100", "C2")},
        {VarnicFrame::write(QStringLiteral("0100"), false, QStringLiteral("7F")), frame('\x06', "01007F", "44")},
        {VarnicFrame::write(QStringLiteral("0102"), true, QStringLiteral("1234")), frame('\x02', "01021234", "8F")},
        // A one-digit value is padded with a blank to two characters.
        {VarnicFrame::write(QStringLiteral("0100"), false, QStringLiteral("5")), frame('\x06', "0100 5", "1C")},
        // A sum below 16 modulo 256 still gives two digits.
        {VarnicFrame::read(QStringLiteral("FFF8"), false), frame('\x05', "FFF8", "0F")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toHex().toStdString());
        EXPECT_EQ(c.built, c.expected);
    }
    // The first byte is left out of the sum, so a frame of only 0x04 sums to 0.
    EXPECT_EQ(calc_checksum(QByteArray("\x04\x05") + "0100"), 0xC6);
    EXPECT_EQ(calc_checksum(QByteArray("\x04")), 0);
}

class VarnicDriverTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the engine can take the fakes declared above it,
    // and the driver can take the engine.
    VarnicDriverTest()
        : engine({comm, tick, watchdog, msgTimeout, table, options, view, prompts, log})
        , driver(engine)
    {
        // sld_MsgTimeout 4 is checked later as a 4000 ms message timeout.
        options.opt_Protocol = kProtocolVarnic;
        options.sld_MsgTimeout = 4;
        engine.setDriver(kProtocolVarnic, &driver);
    }

    // Registers a location in the view, which decides visibility, and in the table. MaxId and
    // LocationCount are updated by hand because the table is filled directly. Representation 1
    // shows hexadecimal, as the reply test confirms.
    void addLocation(int index, const QString& name, const QString& address, int storageType, int representation = 1)
    {
        view.showLocation(index, name);
        LocationRecord& record = table[index];
        record.Specification = 0;
        record.Address = address;
        record.StorageType = storageType;
        record.Representation = representation;
        table.MaxId = static_cast<int16_t>(std::max<int>(table.MaxId, index));
        table.LocationCount = static_cast<int16_t>(table.LocationCount + 1);
    }

    // One tick; returns what it sent.
    QByteArray poll()
    {
        // Clearing first means an empty result shows that this tick sent nothing.
        comm.clearWritten();
        tick.fire();
        return comm.lastWritten();
    }

    FakeSerialLine comm;
    FakeTimer tick;
    FakeTimer watchdog;
    FakeTimer msgTimeout;
    LocationTable table;
    Options options;
    RecordingMonitorView view;
    FakePrompts prompts;
    FakeCommLog log;
    PollEngine engine;
    VarnicDriver driver;
};

TEST_F(VarnicDriverTest, PollsEveryVisibleLocationAndPassesOverDeletedOnes)
{
    // Storage 1 gives a byte read (command 0x05, 11-byte threshold) and storage 3 gives a word
    // read (command 0x01, 13-byte threshold, two more data characters).
    addLocation(1, QStringLiteral("Temp"), QStringLiteral("0100"), 1);
    addLocation(2, QStringLiteral("Gone"), QStringLiteral("0101"), 1);
    addLocation(3, QStringLiteral("Press"), QStringLiteral("0102"), 3);
    view.hideLocation(2);
    table[1].ScanControl = 1; // scanning off does not exclude a location here
    engine.Start();

    EXPECT_EQ(poll(), frame('\x05', "0100", "C6"));
    EXPECT_EQ(comm.receiveThreshold(), 11);
    EXPECT_EQ(view.panelText(5), QStringLiteral("1: Temp"));
    EXPECT_TRUE(msgTimeout.isActive());
    // sld_MsgTimeout 4 becomes 4000 ms.
    EXPECT_EQ(msgTimeout.interval(), 4000);
    comm.feed(reply("2A"));
    EXPECT_FALSE(msgTimeout.isActive());

    EXPECT_EQ(poll(), QByteArray()); // location 2 is deleted: nothing sent, the next tick goes on
    // Passing over a hidden location counts as a received message, so the next tick is not held
    // up.
    EXPECT_TRUE(engine.message_received);
    EXPECT_EQ(poll(), frame('\x01', "0102", "C4"));
    EXPECT_EQ(comm.receiveThreshold(), 13);
    EXPECT_EQ(view.panelText(5), QStringLiteral("3: Press"));
    comm.feed(reply("1234"));
    // After the last location MsgPointer is 0, and the next tick starts again at location 1.
    EXPECT_EQ(engine.MsgPointer, 0);
    EXPECT_EQ(poll(), frame('\x05', "0100", "C6"));
}

TEST_F(VarnicDriverTest, ShowsAndKeepsTheReplyValueByRepresentation)
{
    struct Case
    {
        int storageType;
        int representation;
        const char* data;
        const char* shown;
        int32_t value;
    };
    // Storage 3 and 4 read words, and decimal words are signed (FFFF gives -1, 8000 gives -32768).
    // The stored Value follows the decimal reading even when hexadecimal is shown. Parsing stops
    // at the first non-hex character: "12Z4" gives 0x12 and "G1" gives 0. Lower-case "a5" is shown
    // as "A5".
    const Case cases[] = {
        {3, 0, "FFFF", "-1", -1},
        {4, 0, "7FFF", "32767", 32767},
        {3, 0, "8000", "-32768", -32768},
        {2, 0, "FF", "255", 255}, // a byte is never shown signed under this protocol
        {1, 1, "0F", "F", 15},
        {1, 2, "05", "00000101", 5},
        {3, 2, "0005", "0000000000000101", 5},
        {1, 3, "0A", "12", 10},
        // Negative words show their 16-bit pattern.
        {3, 1, "FFFF", "FFFF", -1},
        {4, 2, "FFFF", "1111111111111111", -1},
        {4, 3, "FFFF", "177777", -1},
        // Reading stops at the first character that is not a hexadecimal digit.
        {1, 0, "1G", "1", 1},
        {1, 0, "G1", "0", 0},
        {3, 1, "12Z4", "12", 0x12},
        {0, 1, "a5", "A5", 0xA5},
    };
    addLocation(1, QStringLiteral("Value"), QStringLiteral("0100"), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        table[1].StorageType = c.storageType;
        table[1].Representation = c.representation;
        // Stop and Start send the engine back to location 1, so each case polls the same location.
        engine.Stop();
        engine.Start();
        poll();
        comm.feed(reply(c.data));
        EXPECT_EQ(view.valueText(1), QString::fromLatin1(c.shown));
        EXPECT_EQ(table[1].Value, c.value);
    }
}

TEST_F(VarnicDriverTest, AWriteIsAcknowledgedThenTheWrittenLocationIsReadBack)
{
    for (int i = 1; i <= 8; ++i) {
        addLocation(i, QStringLiteral("L") + QString::number(i), QStringLiteral("010") + QString::number(i), 1);
    }
    // Location 7 is a word, so the write sends four hex digits and the line waits for 13 bytes.
    table[7].StorageType = 4;
    engine.Start();
    poll();
    comm.feed(reply("01"));
    poll();
    comm.feed(reply("02"));
    // After two replies MsgPointer is 2, the position the write moves away from.
    ASSERT_EQ(engine.MsgPointer, 2);

    // The value write pauses the tick and clears the flag before it calls the builder.
    tick.stop();
    msgTimeout.stop();
    engine.message_received = false;
    // The flush count is taken here so the builder can be shown to flush exactly once.
    const int flushes = comm.flushCount();
    comm.clearWritten();
    driver.BuildVarnicWriteMessage(7, QStringLiteral("BEEF"));
    // Word-write command 0x02: 2 + 200 for "0107" + 274 for "BEEF" = 476, and 476 - 256 = 220 =
    // DC.
    EXPECT_EQ(comm.written(), QList<QByteArray>{frame('\x02', "0107BEEF", "DC")});
    EXPECT_EQ(comm.flushCount(), flushes + 1);
    EXPECT_EQ(comm.receiveThreshold(), 13);
    EXPECT_TRUE(engine.write_message);
    EXPECT_TRUE(engine.CommActive);
    EXPECT_TRUE(tick.isActive());
    EXPECT_TRUE(msgTimeout.isActive());
    // MsgPointer is set one below the written index 7, so the next tick reads location 7 back.
    EXPECT_EQ(engine.MsgPointer, 6);

    // The acknowledge is taken off the line and shows nothing.
    view.clearValueLog();
    // The acknowledge repeats the write frame.
    comm.feed(QByteArray("\x04\x02") + "0107BEEF" + "DC" + '\x03');
    EXPECT_EQ(comm.bytesAvailable(), 0);
    EXPECT_TRUE(view.valueLog().isEmpty());
    EXPECT_FALSE(engine.write_message);
    EXPECT_TRUE(engine.message_received);
    EXPECT_FALSE(msgTimeout.isActive());

    // Read-back of location 7 as a word: 1 + 200 = 201 = C9.
    EXPECT_EQ(poll(), frame('\x01', "0107", "C9"));
    comm.feed(reply("BEEF"));
    EXPECT_EQ(view.valueText(7), QStringLiteral("BEEF"));
    // 0xBEEF is kept as a signed 16-bit value.
    EXPECT_EQ(table[7].Value, static_cast<int16_t>(0xBEEF));
}

TEST_F(VarnicDriverTest, AStaleWriteFlagDoesNotSwallowTheFirstReplyAfterStart)
{
    addLocation(1, QStringLiteral("Temp"), QStringLiteral("0100"), 1, 0);
    engine.Start();
    engine.write_message = true; // a write whose acknowledge never came
    engine.Stop();
    // Start must clear write_message. Otherwise this reply would be taken as an acknowledge and
    // not shown.
    engine.Start();
    poll();
    comm.feed(reply("2A"));
    // Representation 0 shows decimal, so 0x2A appears as 42.
    EXPECT_EQ(view.valueText(1), QStringLiteral("42"));
}

TEST_F(VarnicDriverTest, BytesWithNoRequestOutstandingAreDroppedWithoutEndingACycle)
{
    addLocation(1, QStringLiteral("Temp"), QStringLiteral("0100"), 1, 0);
    engine.Start();
    poll();
    comm.feed(reply("2A"));
    // The counter is recorded after one reply, so the unrequested reply below can be shown to
    // leave it unchanged.
    ASSERT_EQ(engine.DDERowCounter, 3);
    // With no request outstanding, these bytes are read off the line and dropped; the shown value
    // stays 42.
    comm.feed(reply("99"));
    EXPECT_EQ(view.valueText(1), QStringLiteral("42"));
    EXPECT_EQ(engine.DDERowCounter, 3);
    EXPECT_EQ(comm.bytesAvailable(), 0);
}

TEST_F(VarnicDriverTest, ANoReplyStopsCommunicationWithTheMessageTimeout)
{
    addLocation(1, QStringLiteral("Temp"), QStringLiteral("0100"), 1);
    engine.Start();
    poll();
    // Firing the message timeout with no reply shows one box, ends communication and closes the
    // line.
    ASSERT_TRUE(msgTimeout.fire());
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("Slave is not responding"));
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Message Timeout"));
    EXPECT_FALSE(engine.CommActive);
    EXPECT_FALSE(comm.isOpen());
}

TEST_F(VarnicDriverTest, LogsEachCycleOnceAlsoWhenTheLastLocationIsDeleted)
{
    addLocation(1, QStringLiteral("Temp"), QStringLiteral("0100"), 1, 0);
    addLocation(2, QStringLiteral("Gone"), QStringLiteral("0101"), 1, 0);
    view.hideLocation(2);
    // The log is scripted to open on Start, and both general logging flags are on.
    log.scriptStart(CommLog::StartResult::Opened);
    options.chk_GeneralLogging = {1, 1};
    engine.Start();
    log.clearCalls();
    // Two cycles of three ticks each: read location 1, pass over hidden location 2, then end the
    // cycle.
    for (const char* data : {"0C", "0D"}) {
        poll();
        comm.feed(reply(data));
        poll(); // location 2: nothing sent
        poll(); // past the end: the cycle ends at the hidden template
    }
    // Each cycle logs one line: tab, value, poke and endLine. 0C is 12 and 0D is 13, and the poke
    // row moves from 2 to 3, leaving DDERowCounter at 4.
    EXPECT_EQ(log.calls(),
        QStringList({QStringLiteral("tab 1"), QStringLiteral("value 1 12"), QStringLiteral("poke 1 2 Temp 12"),
            QStringLiteral("endLine"), QStringLiteral("tab 1"), QStringLiteral("value 1 13"),
            QStringLiteral("poke 1 3 Temp 13"), QStringLiteral("endLine")}));
    EXPECT_EQ(engine.DDERowCounter, 4);
}
