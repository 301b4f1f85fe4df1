/*
 * Tests the writing of a value from the screen in two layers. The text helpers valueWriteText,
 * bitWriteText and writtenValue turn a user's answer into hex text of the location's width, apply
 * a bit mask, and read written text back as a signed value. ValueWrite is then driven over a fake
 * line with the real Varnic, Orlex and Modbus drivers: each test starts the poll engine, writes,
 * checks the frame sent and the stored Value, then feeds the controller's acknowledgement and
 * checks the read-back poll that follows. Continuous locations are checked to start writing only
 * after the first write from the screen.
 */
#include "monitor/value_write.h"
#include "protocol/modbus_driver.h"
#include "protocol/orlex_driver.h"
#include "protocol/protocol_drivers.h"
#include "protocol/varnic_driver.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/fake_timer.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/modbus_screen.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/poll_rig.h"

#include <gtest/gtest.h>

namespace {

// Four location shapes that decide the width of the written text.
enum class Kind
{
    MemoryByte,
    MemoryWord,
    ClassBoth,
    ClassMsb,
};

// Specification 0 marks a memory location and 1 a class location; StorageType 3 widens a memory
// location to a word, and SelectByte 0 narrows a class location to one byte. So MemoryByte and
// ClassMsb give two hex digits, MemoryWord and ClassBoth four.
LocationRecord locationOf(Kind kind)
{
    LocationRecord r;
    r.Specification = kind == Kind::MemoryByte || kind == Kind::MemoryWord ? 0 : 1;
    r.StorageType = kind == Kind::MemoryWord ? 3 : 1;
    r.SelectByte = kind == Kind::ClassMsb ? 0 : 2;
    return r;
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// Upper-case hex bytes separated by blanks, so a failed frame comparison prints readable bytes.
std::string show(const QByteArray& bytes)
{
    return bytes.toHex(' ').toUpper().toStdString();
}

} // namespace

TEST(ValueWriteTextTest, TurnsTheAnswerIntoHexadecimalOfTheLocationsWidth)
{
    // Decimal answers wrap to the width: 300 is 0x12C and a byte keeps 0x2C, while -1 becomes FF
    // or FFFF. Halves round to even, so 2.5 gives 02, 3.5 gives 04 and -2.5 gives FE. Exponents
    // apply before rounding: 1.5E1 is 15, written 0F, and 1E-999 gives 00. Hex answers are padded
    // or cut to the width: abc becomes 0ABC, 12345 keeps 2345, and 1234 in one byte keeps 34.
    const struct
    {
        const char* answer;
        WriteFormat format;
        Kind kind;
        const char* text;
    } cases[] = {
        {"300", WriteFormat::Decimal, Kind::MemoryByte, "2C"},
        {"-1", WriteFormat::Decimal, Kind::MemoryByte, "FF"},
        {"-1", WriteFormat::Decimal, Kind::ClassBoth, "FFFF"},
        {"-32768", WriteFormat::Decimal, Kind::MemoryWord, "8000"},
        {"2.5", WriteFormat::Decimal, Kind::MemoryByte, "02"},
        {"3.5", WriteFormat::Decimal, Kind::MemoryByte, "04"},
        {"-2.5", WriteFormat::Decimal, Kind::MemoryByte, "FE"},
        {"1 2", WriteFormat::Decimal, Kind::MemoryByte, "0C"}, // blanks are ignored
        {"&H1F", WriteFormat::Decimal, Kind::MemoryByte, "1F"},
        {" -12 ", WriteFormat::Decimal, Kind::ClassBoth, "FFF4"},
        {"0E999", WriteFormat::Decimal, Kind::MemoryByte, "00"},
        {"1E-999", WriteFormat::Decimal, Kind::MemoryByte, "00"},
        {"1.5E1", WriteFormat::Decimal, Kind::MemoryByte, "0F"},
        {"65535", WriteFormat::Decimal, Kind::ClassBoth, "FFFF"},
        {"abc", WriteFormat::Hexadecimal, Kind::ClassBoth, "0ABC"},
        {"12345", WriteFormat::Hexadecimal, Kind::ClassBoth, "2345"},
        {"7", WriteFormat::Hexadecimal, Kind::MemoryByte, "07"},
        {"1234", WriteFormat::Hexadecimal, Kind::MemoryWord, "1234"},
        {"1234", WriteFormat::Hexadecimal, Kind::ClassMsb, "34"},
        {"ff", WriteFormat::Hexadecimal, Kind::ClassMsb, "FF"},
    };
    // All cases share one test, so the trace names the answer that failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const WriteText text = valueWriteText(QString::fromLatin1(c.answer), c.format, locationOf(c.kind));
        EXPECT_EQ(text.refusal, QString());
        EXPECT_EQ(text.text, QString::fromLatin1(c.text));
    }
}

TEST(ValueWriteTextTest, RefusesAnswersThatCannotBeWrittenWithAClearMessage)
{
    // Hex answers take no blank or sign, so " 12" and "-5" are refused where a decimal answer
    // would accept them. Decimal answers outside the 32-bit signed range are refused whether their
    // exponent is written with E or D, and WriteFormat::None is refused whatever the answer.
    const struct
    {
        const char* answer;
        WriteFormat format;
        const char* refusal;
    } cases[] = {
        {"12G", WriteFormat::Hexadecimal, "The value \"12G\" is not a hexadecimal number."},
        {" 12", WriteFormat::Hexadecimal, "The value \" 12\" is not a hexadecimal number."},
        {"-5", WriteFormat::Hexadecimal, "The value \"-5\" is not a hexadecimal number."},
        {"1E10", WriteFormat::Decimal,
            "The value \"1E10\" is too large: a decimal value must lie between -2147483648 and 2147483647."},
        {"9E9999", WriteFormat::Decimal,
            "The value \"9E9999\" is too large: a decimal value must lie between -2147483648 and 2147483647."},
        {"-.5D99", WriteFormat::Decimal,
            "The value \"-.5D99\" is too large: a decimal value must lie between -2147483648 and 2147483647."},
        {"12", WriteFormat::None, "Choose Decimal or Hexadecimal for the value to write."},
        // A decimal answer that is no number, or only starts with one, is not read as 0 or as
        // its first digits.
        {"Value 7", WriteFormat::Decimal, "The value \"Value 7\" is not a decimal number."},
        {"abc", WriteFormat::Decimal, "The value \"abc\" is not a decimal number."},
        {"12abc", WriteFormat::Decimal, "The value \"12abc\" is not a decimal number."},
        {"1,5", WriteFormat::Decimal, "The value \"1,5\" is not a decimal number."},
        {"-", WriteFormat::Decimal, "The value \"-\" is not a decimal number."},
        {"1E", WriteFormat::Decimal, "The value \"1E\" is not a decimal number."},
        {"&HG", WriteFormat::Decimal, "The value \"&HG\" is not a decimal number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The location is the same for every case, so only the answer and its format decide the
        // refusal.
        const WriteText text = valueWriteText(QString::fromLatin1(c.answer), c.format, locationOf(Kind::ClassBoth));
        EXPECT_TRUE(text.refused());
        EXPECT_EQ(text.refusal, QString::fromLatin1(c.refusal));
        EXPECT_EQ(text.text, QString());
    }
}

TEST(ValueWriteTextTest, ABitWriteSetsOrClearsItsMaskInValue)
{
    // The mask is 1 shifted left by BitAddress: for Value 5, setting bit 1 gives 7, setting bit 7
    // gives 0x85 and clearing bit 0 gives 4. The result is cut to the location's width, so 0x1FF
    // or -1 with bit 0 cleared gives FE in a byte, while a both-bytes class location keeps bit 9
    // and shows 0205.
    const struct
    {
        int32_t value;
        uint8_t bit;
        bool setTrue;
        Kind kind;
        const char* text;
    } cases[] = {
        {5, 1, true, Kind::MemoryByte, "07"}, {5, 0, false, Kind::MemoryByte, "04"},
        {5, 7, true, Kind::MemoryByte, "85"}, {5, 2, true, Kind::MemoryByte, "05"}, // already set
        {0x1FF, 0, false, Kind::MemoryByte, "FE"}, // cut to the byte
        {-1, 0, false, Kind::MemoryByte, "FE"}, {5, 9, true, Kind::ClassBoth, "0205"},
        {5, 40, true, Kind::MemoryByte, "05"}, // no such bit in the value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LocationRecord location = locationOf(c.kind);
        // StorageType 0 makes each case a bit location; its Kind then only decides the width of
        // the text.
        location.StorageType = 0;
        location.Value = c.value;
        location.BitAddress = c.bit;
        EXPECT_EQ(bitWriteText(location, c.setTrue), QString::fromLatin1(c.text));
    }
}

TEST(ValueWriteTextTest, TheWrittenTextIsKeptAsASignedValue)
{
    // Text is read as hex up to the first non-hex character, so 12G4 gives 0x12 and empty text
    // gives 0. FFFF and 8000 come back negative as 16-bit words, -1 and -32768, while 00FF stays
    // 255 and the five digits of 12345 are not cut.
    const struct
    {
        const char* text;
        int32_t value;
    } cases[] = {
        {"FFFF", -1}, {"00FF", 255}, {"8000", -32768}, {"2C", 44}, {"", 0}, {"12G4", 0x12}, {"12345", 0x12345}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(writtenValue(QString::fromLatin1(c.text)), c.value);
    }
}

// The write of a value from the screen over a fake line, with the real drivers.
class ValueWriteTest : public ::testing::Test
{
protected:
    // drivers is declared after rig, settings and replyWait, so all three are built before its
    // constructor uses them; orlex and modbus bind into drivers and must stay declared after it.
    ValueWriteTest()
        : drivers(rig.engine, settings, replyWait)
    {
        // Page F1's write code; the Orlex memory tests use addresses on page F1, and the code 4321
        // shows in their frames.
        settings.setValue(QStringLiteral("PageWriteCodes"), QStringLiteral("F1"), QStringLiteral("4321"));
    }

    void start(int protocol)
    {
        // Set before Start so the engine starts polling under this protocol.
        rig.options.opt_Protocol = protocol;
        rig.engine.Start();
        ASSERT_TRUE(rig.engine.CommActive);
        // The screen's double click stops the poll tick before it asks for the value.
        rig.tick.stop();
        // Clears the frames sent while starting, so written() holds only what the write sends.
        rig.comm.clearWritten();
    }

    // The controller's reply comes (and, under Modbus, the wait before it is read is over).
    void answer(const QByteArray& bytes)
    {
        rig.comm.feed(bytes);
        replyWait.fire();
    }

    // The frame the next poll tick sends.
    QByteArray poll()
    {
        // Clearing first makes lastWritten the frame of this tick alone; it is empty when the tick
        // sends nothing.
        rig.comm.clearWritten();
        // The tick is enabled again because start() stopped it, as the screen's double click does.
        rig.tick.setEnabled(true);
        rig.tick.fire();
        return rig.comm.lastWritten();
    }

    LocationRecord& memory(int index, const QString& address, int storageType)
    {
        // A memory location (Specification 0) named M followed by its index, at a hex address;
        // storage type 1 is a byte, 3 a word.
        LocationRecord& r = rig.place(index, QStringLiteral("M") + QString::number(index));
        r.Specification = 0;
        r.Address = address;
        r.StorageType = storageType;
        return r;
    }

    PollRig<FakeSerialLine, FakeTimer> rig;
    MemorySettingsStore settings;
    FakeTimer replyWait;
    ProtocolDrivers drivers;
    OrlexDriver& orlex = drivers.orlex;
    ModbusDriver& modbus = drivers.modbus;
};

TEST_F(ValueWriteTest, AVarnicByteWriteSendsItsFrameAndReadsTheLocationBack)
{
    memory(1, QStringLiteral("0100"), 1);
    start(kProtocolVarnic);
    // The flush count before the write, so the check below shows the write flushed the line.
    const int flushes = rig.comm.flushCount();
    ValueWrite(rig.engine).writeValue(1, QStringLiteral("2C"));
    EXPECT_EQ(rig.comm.written(),
        QList<QByteArray>{QByteArray("\x04\x06"
                                     "01002C3C\x03")});
    EXPECT_GT(rig.comm.flushCount(), flushes);
    EXPECT_FALSE(rig.engine.message_received);
    // Value takes the written byte as soon as the frame goes out, before any acknowledgement.
    EXPECT_EQ(rig.table[1].Value, 0x2C);

    // The acknowledgement is followed by two stray bytes, and the next poll still reads the
    // location back.
    answer(QByteArray("\x04\x06"
                      "01002C3C\x03"
                      "xx"));
    EXPECT_EQ(poll(),
        QByteArray("\x04\x05"
                   "0100C6\x03"));
}

TEST_F(ValueWriteTest, AnOrlexByteWriteSendsItsFrameAndReadsTheLocationBack)
{
    LocationRecord& location = rig.place(1, QStringLiteral("C"));
    location.Specification = 1;
    location.Class = 2;
    location.Address = QStringLiteral("0040");
    location.SelectByte = 1;
    location.Slave = QStringLiteral("5");
    start(kProtocolOrlex);
    ValueWrite(rig.engine).writeValue(1, QStringLiteral("2C"));
    EXPECT_EQ(rig.comm.written(), QList<QByteArray>{orlexTestFrame(0x82, "50040002C")});
    // A class byte fits in one frame, so no second byte is held back.
    EXPECT_FALSE(orlex.SendSecondByte);
    EXPECT_EQ(location.Value, 0x2C);

    answer(orlexTestFrame(0x92, "50040002C"));
    // After the acknowledgement the value shows "-" until the location is read again.
    EXPECT_EQ(rig.view.valueText(1), QStringLiteral("-"));
    EXPECT_EQ(poll(), orlexTestFrame(0x02, "50040002C"));
}

TEST_F(ValueWriteTest, AnOrlexMemoryWordGoesOutAsTwoByteFramesAndKeepsTheWholeWord)
{
    memory(1, QStringLiteral("F1A0"), 3);
    start(kProtocolOrlex);
    // 0x1234 on a memory word goes out low byte first: 34 in this frame, with 12 held for location
    // 1 until this frame is acknowledged.
    ValueWrite(rig.engine).writeValue(1, QStringLiteral("1234"));
    EXPECT_TRUE(orlex.SendSecondByte);
    EXPECT_EQ(orlex.SecondByteValue, QStringLiteral("12"));
    EXPECT_EQ(orlex.SecondByteIndex, 1);
    EXPECT_EQ(rig.comm.written(), QList<QByteArray>{orlexTestFrame(0x87, "04321A034")});
    // A continuous write sends Value on every cycle: it must hold the high byte too.
    EXPECT_EQ(rig.table[1].Value, 0x1234);

    rig.comm.clearWritten();
    answer(orlexTestFrame(0x97, "04321A034"));
    // The acknowledgement of the low byte releases the held high byte, 12, in a second frame.
    EXPECT_EQ(rig.comm.written(), QList<QByteArray>{orlexTestFrame(0x87, "04321A112")});
    answer(orlexTestFrame(0x97, "04321A112"));
    // Only after both acknowledgements does polling go on, with the read of the word.
    EXPECT_EQ(poll(), orlexTestFrame(0x07, "0FFABF1A0"));
}

TEST_F(ValueWriteTest, AStaleHighByteIsNeverSentWithALaterWrite)
{
    memory(1, QStringLiteral("F1A0"), 3);
    memory(2, QStringLiteral("F1B0"), 1);
    start(kProtocolOrlex);
    ValueWrite(rig.engine).writeValue(1, QStringLiteral("1234"));
    // The word's low byte is never acknowledged; the user writes a byte elsewhere.
    rig.comm.clearWritten();
    // A new write drops the held byte, so the 12 of the first write is never sent after this
    // write's acknowledgement.
    ValueWrite(rig.engine).writeValue(2, QStringLiteral("AA"));
    EXPECT_FALSE(orlex.SendSecondByte);
    EXPECT_EQ(orlex.SecondByteValue, QString());
    EXPECT_EQ(rig.comm.written(), QList<QByteArray>{orlexTestFrame(0x87, "04321B0AA")});

    rig.comm.clearWritten();
    answer(orlexTestFrame(0x97, "04321B0AA"));
    EXPECT_TRUE(rig.comm.written().isEmpty());
    EXPECT_EQ(poll(), orlexTestFrame(0x07, "0FFABF1B0"));
}

TEST_F(ValueWriteTest, AModbusByteWriteUsesFunctionSixAndReadsTheRegisterBack)
{
    // SelectByte 1 on a Modbus location read with function &H03 at 0010 makes a single-register
    // write.
    addModbusLocation(rig.table, rig.view, 1, "&H03", "0010").SelectByte = 1;
    start(kProtocolModbus);
    ValueWrite(rig.engine).writeValue(1, QStringLiteral("2C"));
    // Function 6 writes register 0x0010 with 0x002C, followed by the CRC.
    EXPECT_EQ(show(rig.comm.lastWritten()), "01 06 00 10 00 2C 89 D2");

    answer(hex("01 06 00 10 00 2C 89 D2"));
    EXPECT_EQ(rig.view.valueText(1), QStringLiteral("-"));
    EXPECT_EQ(show(poll()), "01 03 00 10 00 01 85 CF");
}

TEST_F(ValueWriteTest, AModbusGroupWriteUsesFunctionSixteenAndReadsTheGroupBack)
{
    addModbusLocation(rig.table, rig.view, 1, "&H03", "0010", 2);
    start(kProtocolModbus);
    // Two registers from location 1, with the values 1 and 2, go out in one function 16 frame.
    ValueWrite(rig.engine).writeRegisters(1, {2, 1, {QStringLiteral("1"), QStringLiteral("2")}});
    EXPECT_EQ(modbus.Function_code, 16);
    EXPECT_EQ(show(rig.comm.lastWritten()), "01 10 00 10 00 02 04 00 01 00 02 22 A2");

    // The short acknowledgement echoes address and count; the value shows "-" until the poll reads
    // both registers back with function 3, after which the group's two locations show 1 and 2.
    answer(hex("01 10 00 10 00 02 40 0D"));
    EXPECT_EQ(rig.view.valueText(1), QStringLiteral("-"));
    EXPECT_EQ(show(poll()), "01 03 00 10 00 02 C5 CE");
    answer(hex("01 03 04 00 01 00 02 2A 32"));
    EXPECT_EQ(rig.view.valueText(1), QStringLiteral("1"));
    EXPECT_EQ(rig.view.valueText(2), QStringLiteral("2"));
}

TEST_F(ValueWriteTest, AContinuousWriteStartsWithTheFirstValueWrittenFromTheScreen)
{
    // Appends the Modbus CRC, so each case can be written as its bare bytes.
    const auto modbus = [](const char* text) { return hex(text) + ModbusDriver::Crc(hex(text)); };
    const struct
    {
        const char* name;
        int protocol;
        QByteArray firstRead;
        QByteArray laterRead; // an Orlex class read carries the value read last
        QByteArray readReply;
        const char* shown; // the controller's value, as read
        QByteArray written; // the write of 2C, from the screen and then on every cycle
        QByteArray acknowledge;
    } cases[] = {
        {"Orlex", kProtocolOrlex, orlexTestFrame(0x02, "500400000"), orlexTestFrame(0x02, "500400033"),
            orlexTestFrame(0x12, "500400033"), "33", orlexTestFrame(0x82, "50040002C"),
            orlexTestFrame(0x92, "50040002C")},
        {"Modbus", kProtocolModbus, modbus("01 03 00 40 00 01"), modbus("01 03 00 40 00 01"), modbus("01 03 02 00 33"),
            "51", modbus("01 06 00 40 00 2C"), modbus("01 06 00 40 00 2C")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case stops the engine and reloads the table, so the second protocol starts from
        // fresh locations.
        rig.engine.Stop();
        rig.table.InitLocations(settings);
        LocationRecord& location = rig.place(1, QStringLiteral("C"));
        location.Specification = 1;
        location.Class = 2;
        location.Address = QStringLiteral("0040");
        location.SelectByte = 1;
        // Representation 0 shows the Modbus value in decimal, so 0x33 reads as 51, while the Orlex
        // case shows hex 33.
        location.Representation = c.protocol == kProtocolModbus ? 0 : 1;
        location.Slave = c.protocol == kProtocolModbus ? QStringLiteral("1") : QStringLiteral("5");
        location.ModbusFunction = QStringLiteral("&H06");
        // ScanControl 2 makes the location write on every cycle once the screen has written it.
        location.ScanControl = 2;
        start(c.protocol);
        // The next request after the hidden location 0, which ends each cycle.
        const auto request = [this] {
            const QByteArray sent = poll();
            return sent.isEmpty() ? poll() : sent;
        };

        // Nothing written from the screen yet: the location is read, every cycle, and shows the
        // controller's value; no 0 goes into the controller.
        EXPECT_EQ(show(request()), show(c.firstRead));
        answer(c.readReply);
        EXPECT_EQ(rig.view.valueText(1), QString::fromLatin1(c.shown));
        EXPECT_EQ(show(request()), show(c.laterRead));
        answer(c.readReply);
        // Reading alone never sets writtenFromScreen, so the location has not started writing.
        EXPECT_FALSE(location.writtenFromScreen);

        // The first write from the screen; from then on the location writes its value.
        rig.tick.stop();
        ValueWrite(rig.engine).writeValue(1, QStringLiteral("2C"));
        EXPECT_EQ(show(rig.comm.lastWritten()), show(c.written));
        EXPECT_TRUE(location.writtenFromScreen);
        answer(c.acknowledge);
        // Two more cycles send the same write of 2C, not a read.
        for (int cycle = 0; cycle < 2; ++cycle) {
            EXPECT_EQ(show(request()), show(c.written));
            answer(c.acknowledge);
        }
    }
}

TEST_F(ValueWriteTest, AContinuousGroupWritesTheRegistersLastWrittenFromTheScreen)
{
    // A function &H10 group of two registers; with ScanControl 2 it writes every cycle once the
    // screen has written it.
    LocationRecord& head = addModbusLocation(rig.table, rig.view, 1, "&H10", "0040", 2);
    head.ScanControl = 2;
    start(kProtocolModbus);
    EXPECT_EQ(show(poll()), show(hex("01 03 00 40 00 02") + ModbusDriver::Crc(hex("01 03 00 40 00 02"))));
    answer(hex("01 03 04 00 05 00 06") + ModbusDriver::Crc(hex("01 03 04 00 05 00 06")));
    // Location 2 is the group's second register, filled from the same reply as the head.
    EXPECT_EQ(rig.view.valueText(2), QStringLiteral("6"));

    rig.tick.stop();
    ValueWrite(rig.engine).writeRegisters(1, {2, 1, {QStringLiteral("7"), QStringLiteral("8")}});
    const QByteArray written = hex("01 10 00 40 00 02 04 00 07 00 08");
    EXPECT_EQ(show(rig.comm.lastWritten()), show(written + ModbusDriver::Crc(written)));
    answer(hex("01 10 00 40 00 02") + ModbusDriver::Crc(hex("01 10 00 40 00 02")));
    // Every cycle from now on writes what the screen wrote, not the values read before.
    QByteArray sent = poll();
    // The first tick may fall on the hidden location 0 and send nothing, so one more tick is
    // taken.
    if (sent.isEmpty()) {
        sent = poll();
    }
    EXPECT_EQ(show(sent), show(written + ModbusDriver::Crc(written)));
}

TEST_F(ValueWriteTest, AWriteTheBuilderRefusesLeavesValueAsItWas)
{
    LocationRecord& location = addModbusLocation(rig.table, rig.view, 1, "&H03", "0010");
    location.SelectByte = 1;
    location.Value = 7;
    start(kProtocolModbus);
    // writeValue takes the text as given; when the Modbus frame builder refuses 1FF for this
    // location, nothing is sent, a Write Error is shown and Value keeps 7.
    ValueWrite(rig.engine).writeValue(1, QStringLiteral("1FF"));
    EXPECT_TRUE(rig.comm.written().isEmpty());
    EXPECT_EQ(rig.prompts.lastMessage().title, QStringLiteral("Write Error"));
    EXPECT_EQ(location.Value, 7);
}

TEST_F(ValueWriteTest, SeveralRegistersAreWrittenOnlyUnderModbus)
{
    memory(1, QStringLiteral("0100"), 1);
    start(kProtocolVarnic);
    // A register group under Varnic is not sent, and the engine's message_received flag ends set.
    ValueWrite(rig.engine).writeRegisters(1, {1, 1, {QStringLiteral("1")}});
    EXPECT_TRUE(rig.comm.written().isEmpty());
    EXPECT_TRUE(rig.engine.message_received);
}
