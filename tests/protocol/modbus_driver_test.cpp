/*
 * Unit tests that drive the Modbus driver through a real PollEngine wired to fakes for the serial
 * line, the four timers, prompts, the comm log and the monitor view, so every exchange is stepped
 * by hand. A test adds locations to the table and starts polling, which sends the first request.
 * It then feeds reply bytes into the fake line and fires the wait timer to make the driver read
 * them. Assertions check the exact frames written, the values shown and stored, the log calls and
 * the engine flags. Frames are written as spaced hex text, and reply frames get their CRC from the
 * driver itself.
 */
#include "model/location_table.h"
#include "model/options.h"
#include "protocol/modbus_driver.h"
#include "protocol/poll_engine.h"
#include "tests/support/fake_comm_log.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/fake_timer.h"
#include "tests/support/modbus_screen.h"
#include "tests/support/recording_monitor_view.h"

#include <gtest/gtest.h>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so spaced text such as "01 03"
// gives two bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

QByteArray withCrc(const QByteArray& frame)
{
    // Appends the two CRC bytes computed by the driver, so a test can build a valid frame from its
    // header and data alone; ModbusCrcTest checks that this CRC matches frames known to be
    // correct.
    return frame + ModbusDriver::Crc(frame);
}

// A read reply of slave 1 carrying the given registers.
QByteArray readReply(const QList<int>& registers, uint8_t function = 3)
{
    QByteArray frame;
    frame.append(char(1));
    frame.append(static_cast<char>(function));
    // The byte count is two per register: three registers give 6. The count is a single byte, so
    // only up to 127 registers give a correct count.
    frame.append(static_cast<char>(2 * registers.size()));
    for (int word : registers) {
        // Each register goes high byte first: 300 becomes 01 2C.
        frame.append(static_cast<char>(word >> 8));
        frame.append(static_cast<char>(word & 0xFF));
    }
    return withCrc(frame);
}

std::string show(const QByteArray& bytes)
{
    // Gives upper-case hex pairs separated by spaces, so a failed comparison prints a readable
    // frame and expected frames can be written in the same form.
    return bytes.toHex(' ').toUpper().toStdString();
}

} // namespace

// "123456789" is the usual check input for CRC algorithms, and both CRC functions must agree on
// it. An empty input leaves the initial register FF FF unchanged.
TEST(ModbusCrcTest, ReproducesTheCheckValueAndTheFramesOfTheProtocol)
{
    EXPECT_EQ(show(ModbusDriver::Crc("123456789")), "37 4B");
    EXPECT_EQ(show(ModbusDriver::Calc_Crc_Modbus2("123456789")), "37 4B");
    EXPECT_EQ(show(ModbusDriver::Crc(QByteArray())), "FF FF");
    // A read request, its two-register reply, an exception reply, a single write and a multiple
    // write; later tests send these same frames.
    const char* frames[] = {"01 03 00 10 00 02 C5 CE", "01 03 04 00 0A FF FF DB 81", "01 83 02 C0 F1",
        "01 06 00 10 00 2C 89 D2", "01 10 00 10 00 02 04 00 01 00 02 22 A2"};
    for (const char* frame : frames) {
        SCOPED_TRACE(frame);
        const QByteArray bytes = hex(frame);
        // left(size - 2) is the frame without its CRC and right(2) is the CRC as sent, low byte
        // first, so 0x4B37 appears as "37 4B".
        EXPECT_EQ(show(ModbusDriver::Crc(bytes.left(bytes.size() - 2))), show(bytes.right(2)));
    }
}

// Members are built in declaration order, and the engine takes the fakes while the driver takes
// the engine and the wait timer. The fields must therefore stay declared after everything they are
// handed.
class ModbusDriverTest : public ::testing::Test
{
protected:
    ModbusDriverTest()
        : engine({comm, tick, watchdog, msgTimeout, table, options, view, prompts, log})
        , driver(engine, wait)
    {
        // opt_Baudrate 5 is the last index of the wait table in the baud-rate test, whose reply
        // wait is 1 ms.
        engine.setDriver(kProtocolModbus, &driver);
        options.opt_Protocol = kProtocolModbus;
        options.opt_Baudrate = 5;
    }

    LocationRecord& addLocation(int index, const char* address, int numReg = 1)
    {
        // The address is hex text: "0010" appears as 00 10 in the request. Function &H03 gives
        // function code 3. The record is returned so a test can set more fields on it.
        return addModbusLocation(table, view, index, "&H03", address, numReg);
    }

    // The slave's reply comes: the receive event, then the end of the reply wait.
    void answer(const QByteArray& bytes)
    {
        comm.feed(bytes);
        // Feeding bytes only raises the receive event; the driver reads the buffer when the wait
        // timer fires.
        wait.fire();
    }

    // Starts polling and sends the first request.
    void startPolling()
    {
        engine.Start();
        // An ASSERT in a helper returns only from the helper, so the test goes on, but it is
        // marked failed.
        ASSERT_TRUE(engine.CommActive);
        // Clears the value log so that later checks see only the values of this run.
        view.clearValueLog();
        tick.fire();
    }

    // The frames that `ticks` ticks send when no reply comes in between.
    QList<QByteArray> pollTicks(int ticks)
    {
        comm.clearWritten();
        for (int t = 0; t < ticks; ++t) {
            // A tick sends only once the previous exchange is marked over (see the reply-wait
            // test). Setting the flag before each tick lets every tick send without any reply
            // arriving.
            engine.message_received = true;
            tick.fire();
        }
        return comm.written();
    }

    FakeSerialLine comm;
    FakeTimer tick;
    FakeTimer watchdog;
    FakeTimer msgTimeout;
    // The end-of-reply timer. The driver starts it once the receive threshold is reached, with an
    // interval chosen by opt_Baudrate.
    FakeTimer wait;
    LocationTable table;
    Options options;
    RecordingMonitorView view;
    FakePrompts prompts;
    FakeCommLog log;
    PollEngine engine;
    ModbusDriver driver;
};

TEST_F(ModbusDriverTest, PollsAGroupWithOneRequestOfItsRegisterCount)
{
    addLocation(1, "0010", 2);
    startPolling();
    EXPECT_EQ(show(comm.lastWritten()), "01 03 00 10 00 02 C5 CE");
    // The threshold of 5 is the length of the shortest reply, an exception: slave, function, code
    // and two CRC bytes.
    EXPECT_EQ(comm.receiveThreshold(), 5);
    EXPECT_EQ(view.panelText(5), QStringLiteral("1: Loc1"));
    EXPECT_EQ(driver.Function_code, 3);
    EXPECT_EQ(driver.Nreg, 2);
    // The message timeout is set to 3000 ms but is not running after a request is sent.
    EXPECT_EQ(msgTimeout.interval(), 3000);
    EXPECT_FALSE(msgTimeout.isActive());
}

TEST_F(ModbusDriverTest, TheReplyIsReadWhenTheWaitOfItsBaudRateIsOver)
{
    const int waits[] = {80, 40, 20, 10, 5, 1};
    addLocation(1, "0010");
    for (int baud = 0; baud < 6; ++baud) {
        SCOPED_TRACE(baud);
        options.opt_Baudrate = baud;
        // Stopping first lets Start begin a fresh cycle under the new baud index.
        engine.Stop();
        startPolling();
        const QByteArray reply = readReply({300 + baud});
        // The receive event fires at five bytes; the rest comes during the wait.
        comm.feed(reply.left(5));
        EXPECT_TRUE(wait.isActive());
        EXPECT_EQ(wait.interval(), waits[baud]);
        comm.feed(reply.mid(5));
        // Until the wait ends nothing is read: no value, the exchange still open, and every byte
        // of the reply still in the buffer.
        EXPECT_TRUE(view.valueLog().isEmpty());
        EXPECT_FALSE(engine.message_received);
        EXPECT_EQ(comm.bytesAvailable(), reply.size());

        // fire() reports whether the timer was running, so this also checks that the wait was
        // still pending.
        EXPECT_TRUE(wait.fire());
        EXPECT_EQ(view.valueLog(), QStringList{QStringLiteral("1=%1").arg(300 + baud)});
        EXPECT_TRUE(engine.message_received);
        EXPECT_FALSE(wait.isActive());
    }
}

TEST_F(ModbusDriverTest, NothingDuringTheReplyWaitStartsASecondExchangeOrHandlesTheReplyTwice)
{
    addLocation(1, "0010");
    addLocation(2, "0020");
    // The request for location 2, which may go out only after the first reply is handled.
    const QByteArray second = withCrc(hex("01 03 00 20 00 01"));

    // Ticks and further receive events while the wait runs.
    startPolling();
    const QByteArray reply = readReply({7});
    comm.feed(reply.left(5));
    EXPECT_FALSE(watchdog.isActive()); // the reply came in time: only the wait decides now
    comm.clearWritten();
    // Neither a tick nor a second receive event during the wait may send or restart anything.
    tick.fire();
    comm.feed(reply.mid(5)); // a second receive event
    tick.fire();
    EXPECT_TRUE(comm.written().isEmpty());
    wait.fire();
    EXPECT_EQ(view.valueLog(), QStringList{QStringLiteral("1=7")});
    // The late receive event did not start a new wait, so there is nothing left to fire.
    EXPECT_FALSE(wait.fire());
    tick.fire();
    EXPECT_EQ(comm.written(), QList<QByteArray>{second});
    EXPECT_EQ(view.valueLog(), QStringList{QStringLiteral("1=7")});

    // Stop, and the closing window's closed port, during the wait: nothing is read.
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        engine.Stop();
        startPolling();
        comm.feed(readReply({8}));
        if (stop) {
            engine.Stop();
        } else {
            // Closing the port stands for the window being closed while the reply waits.
            comm.close();
        }
        wait.fire();
        EXPECT_TRUE(view.valueLog().isEmpty());
        EXPECT_FALSE(wait.isActive());
        EXPECT_FALSE(driver.waitingForReply());
    }

    // A write from the screen during the wait: the poll's reply is dropped unread and the
    // write's acknowledge gets a wait of its own.
    engine.Stop();
    startPolling();
    comm.feed(readReply({9}));
    // Clearing the flag matches what precedes every screen write in these tests.
    engine.message_received = false;
    driver.Function_code = 6;
    // Building the write throws away the buffered poll reply, so no wait is left running for it.
    driver.BuildModbusWriteMessage(1, QStringLiteral("0005"));
    EXPECT_FALSE(wait.isActive());
    answer(withCrc(hex("01 06 00 10 00 05")));
    // The acknowledged single write shows a dash instead of a value.
    EXPECT_EQ(view.valueLog(), QStringList{QStringLiteral("1=-")});
    EXPECT_TRUE(engine.message_received);
    EXPECT_EQ(table[1].Value, 7); // the 9 was never read
}

TEST_F(ModbusDriverTest, RequestsTakeTheFunctionOfTheLocationButNeverWriteOnAPlainPoll)
{
    // Functions 3 and 4 are sent as given, and slave "1F" is read as hex 0x1F. The write functions
    // 6 and &H10 still produce a function-3 read, because a plain poll never writes.
    const struct
    {
        const char* function;
        const char* slave;
        const char* frame;
    } cases[] = {
        {"&H03", "1", "01 03 01 2C 00 01"},
        {"&H04", "1F", "1F 04 01 2C 00 01"},
        {"&H06", "1", "01 03 01 2C 00 01"},
        {"&H10", "1", "01 03 01 2C 00 01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        LocationRecord& loc = addLocation(1, "012C");
        loc.ModbusFunction = QString::fromLatin1(c.function);
        loc.Slave = QString::fromLatin1(c.slave);
        // Modbus_Protocol moves MsgPointer on before choosing a location, so 0 makes it poll
        // location 1, as the hidden-location test also shows.
        engine.MsgPointer = 0;
        engine.CommActive = true;
        comm.open();
        driver.Modbus_Protocol();
        EXPECT_EQ(show(comm.lastWritten()), show(withCrc(hex(c.frame))));
        engine.Stop();
    }
}

TEST_F(ModbusDriverTest, AReadReplyFillsTheGroupByStorageTypeAndRepresentation)
{
    // Representation 0 is decimal, signed for storage type 4 (FFFF gives -1) and unsigned for type
    // 3. Representation 1 is four hex digits, 2 is sixteen binary digits and 3 is octal (10 gives
    // 12).
    const struct
    {
        int storageType;
        int representation;
        const char* head;
        const char* member;
    } cases[] = {
        {3, 0, "10", "65535"},
        {4, 0, "10", "-1"},
        {3, 1, "000A", "FFFF"},
        {4, 1, "000A", "FFFF"},
        {3, 2, "0000000000001010", "1111111111111111"},
        {3, 3, "12", "177777"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        // A fresh table for each case, so no settings carry over from the previous one.
        table = LocationTable();
        addLocation(1, "0010", 2);
        for (int i : {1, 2}) {
            table[i].StorageType = c.storageType;
            table[i].Representation = c.representation;
        }
        engine.Stop();
        startPolling();
        answer(hex("01 03 04 00 0A FF FF DB 81"));
        EXPECT_EQ(view.valueText(1), QString::fromLatin1(c.head));
        EXPECT_EQ(view.valueText(2), QString::fromLatin1(c.member));
        // Value keeps the raw unsigned word whatever the display, so 0xFFFF is stored as 65535
        // even when shown as -1.
        EXPECT_EQ(table[1].Value, 10);
        EXPECT_EQ(table[2].Value, 65535);
        EXPECT_TRUE(engine.message_received);
    }
}

TEST_F(ModbusDriverTest, TheSelectedByteGivesSignedValuesAndBits)
{
    const struct
    {
        int word;
        int selectByte;
        int storageType;
        int representation;
        int bitAddress;
        const char* shown;
        int value;
    } cases[] = {
        {0x8000, 2, 4, 0, 0, "-32768", 0x8000},
        {0x7FFF, 2, 4, 0, 0, "32767", 0x7FFF},
        {0x0080, 1, 2, 0, 0, "-128", 0x80},
        {0x7F00, 0, 2, 0, 0, "127", 0x7F},
        {0x0008, 1, 0, 0, 3, "TRUE", 8},
        {0x0008, 1, 0, 0, 2, "FALSE", 8},
        {0x0800, 0, 0, 0, 3, "TRUE", 8},
        {0x8000, 2, 0, 0, 15, "TRUE", 0x8000},
        {0x0500, 0, 1, 1, 0, "05", 5},
        {0x0500, 0, 1, 2, 0, "00000101", 5},
        {0x0005, 2, 3, 1, 0, "0005", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        table = LocationTable();
        LocationRecord& loc = addLocation(1, "0000");
        loc.SelectByte = static_cast<uint8_t>(c.selectByte);
        loc.StorageType = c.storageType;
        loc.Representation = c.representation;
        loc.BitAddress = static_cast<uint8_t>(c.bitAddress);
        engine.Stop();
        startPolling();
        answer(readReply({c.word}));
        EXPECT_EQ(view.valueText(1), QString::fromLatin1(c.shown));
        EXPECT_EQ(table[1].Value, c.value);
    }
}

TEST_F(ModbusDriverTest, AGroupOfThreeIsReadWithOneRequestAndTheNextRequestGoesOn)
{
    // Locations 1 to 4 are left out of polling, so location 5 is the first one polled.
    for (int i = 1; i <= 4; ++i) {
        addLocation(i, "0001").ScanControl = 1;
    }
    // Three registers from 0x0005: locations 5, 6 and 7 are read together, so the next request is
    // for location 8.
    addLocation(5, "0005", 3);
    addLocation(8, "0008");
    startPolling();
    EXPECT_EQ(show(comm.lastWritten()), show(withCrc(hex("01 03 00 05 00 03"))));
    answer(readReply({51, 61, 71}));
    EXPECT_EQ(view.valueLog(), (QStringList{"5=51", "6=61", "7=71"}));
    tick.fire();
    EXPECT_EQ(show(comm.lastWritten()), show(withCrc(hex("01 03 00 08 00 01"))));
    EXPECT_EQ(engine.MsgPointer, 8);
}

TEST_F(ModbusDriverTest, AGroupNeverRunsPastTheLastLocationOrTheProtocolLimit)
{
    const struct
    {
        int index;
        int numReg;
        int maxId;
        int sent;
    } cases[] = {{1, 5, 3, 3}, {1, 200, 300, 125}, {510, 10, 512, 3}, {4, 0, 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        table = LocationTable();
        // Earlier indices are left out, so the group under test is the first one polled.
        for (int i = 1; i < c.index; ++i) {
            table[i].ScanControl = 1;
        }
        addLocation(c.index, "0000", c.numReg);
        table.MaxId = static_cast<int16_t>(c.maxId);
        engine.Stop();
        startPolling();
        EXPECT_EQ(driver.Nreg, c.sent);
        // Byte 5 of the request is the low byte of the register count.
        EXPECT_EQ(static_cast<int>(comm.lastWritten().at(5)), c.sent);
    }
}

TEST_F(ModbusDriverTest, AnExceptionShowsItsCodeAndChangesNoValue)
{
    addLocation(1, "0010", 2);
    addLocation(3, "0020");
    startPolling();
    view.clearValueLog();
    // The exception reply to function 3 (0x83, code 2) from the CRC test.
    answer(hex("01 83 02 C0 F1"));
    EXPECT_EQ(view.panelText(6), QStringLiteral("Exception code:2"));
    EXPECT_TRUE(view.valueLog().isEmpty());
    // Function_code takes the reply's function byte.
    EXPECT_EQ(driver.Function_code, 0x83);
    tick.fire();
    // Polling skips the group (locations 1 and 2) and goes on to location 3 instead of retrying.
    EXPECT_EQ(show(comm.lastWritten()), show(withCrc(hex("01 03 00 20 00 01"))));
}

TEST_F(ModbusDriverTest, AReplyWithAnyByteChangedIsDroppedAndPollingGoesOn)
{
    addLocation(1, "0010", 2);
    addLocation(3, "0020");
    const QByteArray good = hex("01 03 04 00 0A FF FF DB 81");
    for (int pos = 0; pos < good.size(); ++pos) {
        SCOPED_TRACE(pos);
        engine.Stop();
        startPolling();
        view.clearValueLog();
        QByteArray bad = good;
        // XOR with 0x10 flips one bit of one byte. Either the CRC rejects the frame or a changed
        // count or function leaves the driver waiting for more bytes.
        bad[pos] = static_cast<char>(bad.at(pos) ^ 0x10);
        answer(bad);
        wait.fire(); // a changed function code or count may leave the reply waiting for more
        EXPECT_TRUE(view.valueLog().isEmpty());
        // The exchange still ends, so the next tick goes on to location 3 rather than hanging.
        EXPECT_TRUE(engine.message_received);
        tick.fire();
        EXPECT_EQ(show(comm.lastWritten()), show(withCrc(hex("01 03 00 20 00 01"))));
    }
}

TEST_F(ModbusDriverTest, OnlyTheReplyThatWasAskedForIsAccepted)
{
    // Each reply has a valid CRC but fails one other match against the outstanding request. None
    // may show a value or an exception, yet each must end the exchange.
    const QByteArray replies[] = {
        withCrc(hex("02 03 04 00 0A 00 0B")), // another slave
        withCrc(hex("01 04 04 00 0A 00 0B")), // another function
        withCrc(hex("01 84 02")), // the exception of another function
        withCrc(hex("01 03 02 00 0A 00 0B")), // a byte count that does not fit the request
        withCrc(hex("01 03 04 00 0A 00 0B 00")), // one byte too many
    };
    addLocation(1, "0010", 2);
    addLocation(3, "0020");
    for (const QByteArray& reply : replies) {
        SCOPED_TRACE(show(reply));
        engine.Stop();
        startPolling();
        view.clearValueLog();
        // Panel 6 is cleared so that an exception text written by the driver would show.
        view.setPanelText(6, QString());
        answer(reply);
        wait.fire();
        EXPECT_TRUE(view.valueLog().isEmpty());
        EXPECT_EQ(view.panelText(6), QString());
        EXPECT_TRUE(engine.message_received);
    }
}

TEST_F(ModbusDriverTest, ALongReplyIsCollectedWholeWithOneWait)
{
    options.opt_Baudrate = 0;
    addLocation(1, "0000", 10);
    startPolling();
    QList<int> registers;
    for (int k = 0; k < 10; ++k) {
        registers.append(100 + k);
    }
    const QByteArray reply = readReply(registers);
    // Ten registers make 3 header bytes, 20 data bytes and 2 CRC bytes: 25.
    ASSERT_EQ(reply.size(), 25);
    comm.feed(reply.left(5));
    EXPECT_TRUE(driver.waitingForReply());
    EXPECT_EQ(wait.interval(), 80);
    EXPECT_FALSE(watchdog.isActive());
    // When the wait ends with fewer bytes than the count promises, the driver goes on collecting
    // instead of dropping the reply.
    EXPECT_TRUE(wait.fire()); // the wait is over and the reply is short: the rest is collected
    EXPECT_TRUE(driver.collectingReply());
    comm.feed(reply.mid(5, 12));
    EXPECT_TRUE(wait.fire()); // more came: keep waiting
    EXPECT_TRUE(view.valueLog().isEmpty());
    // The last bytes complete the frame, which is then read as it arrives, with no further wait.
    comm.feed(reply.mid(17));
    EXPECT_FALSE(driver.collectingReply());
    EXPECT_FALSE(wait.isActive());
    EXPECT_EQ(view.valueText(1), QStringLiteral("100"));
    EXPECT_EQ(view.valueText(10), QStringLiteral("109"));
    EXPECT_TRUE(engine.message_received);
}

TEST_F(ModbusDriverTest, AReplyThatStopsShortIsDroppedWhenTheLineFallsSilent)
{
    addLocation(1, "0000", 10);
    addLocation(11, "0100");
    startPolling();
    const QByteArray reply = readReply({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    answer(reply.left(7));
    // 50 ms is the wait used while collecting the rest of a short reply.
    EXPECT_EQ(wait.interval(), 50);
    comm.feed(reply.mid(7, 3));
    // Bytes arrived during this wait, so collecting goes on.
    wait.fire();
    EXPECT_FALSE(engine.message_received);
    // Nothing new arrived, so the reply is dropped and the exchange ends.
    wait.fire();
    EXPECT_FALSE(wait.isActive());
    EXPECT_TRUE(engine.message_received);
    EXPECT_TRUE(view.valueLog().isEmpty());
    tick.fire();
    // Location 11 at 0x0100 is next; the group 1 to 10 is not retried.
    EXPECT_EQ(show(comm.lastWritten()), show(withCrc(hex("01 03 01 00 00 01"))));
    // The rest of the dropped reply, arriving late, is not taken for the next one.
    answer(reply.mid(10, 10));
    // Even a well-formed reply for location 11 that follows the leftovers shows no value.
    answer(readReply({42}));
    EXPECT_TRUE(view.valueLog().isEmpty());
}

TEST_F(ModbusDriverTest, InputWithNoRequestOutstandingIsDiscarded)
{
    addLocation(1, "0010");
    startPolling();
    answer(readReply({7}));
    ASSERT_EQ(view.valueText(1), QStringLiteral("7"));
    // No request is outstanding after the first reply is handled, so this reply is not used.
    answer(readReply({8}));
    EXPECT_EQ(view.valueText(1), QStringLiteral("7"));
    // Unwanted input is removed from the line, not left to corrupt the next reply.
    EXPECT_EQ(comm.bytesAvailable(), 0);
}

TEST_F(ModbusDriverTest, LocationsLeftOutAreSkippedAndNothingToPollStopsCommunication)
{
    // With every location left out, Start finds nothing to poll and stops communication.
    addLocation(1, "0001").ScanControl = 1;
    addLocation(2, "0002").ScanControl = 1;
    startPolling();
    EXPECT_TRUE(comm.written().isEmpty());
    EXPECT_FALSE(engine.CommActive);
    EXPECT_EQ(view.panelText(4), QStringLiteral("Communication Stopped"));

    table[2].ScanControl = 3; // both bits: written every cycle, so polled
    table[2].ModbusFunction = QStringLiteral("&H06");
    // Only the low 16 bits are written: 0x12345 is sent as 23 45.
    table[2].Value = 0x12345;
    table[2].writtenFromScreen = true;
    startPolling();
    // Each cycle takes two ticks: one writes location 2, and one reaches index 0, which sends
    // nothing. Four ticks therefore give two writes.
    const QList<QByteArray> frames = pollTicks(4);
    const QByteArray write = withCrc(hex("01 06 00 02 23 45"));
    EXPECT_EQ(frames, (QList<QByteArray>{write, write}));
}

TEST_F(ModbusDriverTest, AHiddenLocationSendsNothingAndPollingMovesOn)
{
    addLocation(1, "0001");
    addLocation(2, "0002");
    addLocation(3, "0003");
    // Location 2 is hidden in the view.
    view.hideLocation(2);
    engine.MsgPointer = 1;
    engine.CommActive = true;
    comm.open();
    driver.Modbus_Protocol();
    EXPECT_TRUE(comm.written().isEmpty());
    // No request was sent, but the exchange is marked over, so polling is not stalled by the
    // hidden location.
    EXPECT_TRUE(engine.message_received);
    EXPECT_EQ(engine.MsgPointer, 2);
    driver.Modbus_Protocol();
    EXPECT_EQ(show(comm.lastWritten()), show(withCrc(hex("01 03 00 03 00 01"))));
}

TEST_F(ModbusDriverTest, TheLogGetsAColumnPerLocationAndALinePerCycle)
{
    // The group 1 to 2 is read by the first request and location 3 by the second.
    addLocation(1, "0010", 2);
    addLocation(3, "0020");
    startPolling();
    answer(readReply({10, 20}));
    tick.fire();
    answer(readReply({30}));
    EXPECT_EQ(log.calls(),
        (QStringList{"tab 1", "value 1 10", "poke 1 2 Loc1 10", "tab 2", "value 2 20", "poke 2 2 Loc2 20", "tab 3",
            "value 3 30", "poke 3 2 Loc3 30", "endLine"}));
    EXPECT_EQ(engine.DDERowCounter, 3);
    // After the last location is handled, the pointer goes back to 0 and the row counter moves to
    // 3.
    EXPECT_EQ(engine.MsgPointer, 0);
}

TEST_F(ModbusDriverTest, AnUnansweredLastLocationEndsTheLogLineOnTheNextRequest)
{
    addLocation(1, "0010");
    addLocation(2, "0020");
    startPolling();
    answer(readReply({1}));
    tick.fire(); // location 2 never answers
    // The watchdog ends the unanswered exchange.
    watchdog.fire();
    log.clearCalls();
    tick.fire(); // index 0: nothing sent
    // The line is ended on reaching index 0, since the last reply never came to end it.
    EXPECT_EQ(log.calls(), (QStringList{"endLine", "tab 0"}));
    EXPECT_EQ(engine.DDERowCounter, 3);
}

TEST_F(ModbusDriverTest, EachCycleGetsItsOwnSpreadsheetRowWhenTheLastLocationIsNotRead)
{
    addLocation(1, "0010");
    addLocation(2, "0020").ScanControl = 1; // left out of polling
    startPolling();
    for (int cycle = 0; cycle < 3; ++cycle) {
        answer(readReply({7}));
        tick.fire(); // past the last location: index 0, nothing sent
        tick.fire(); // location 1 again
    }
    // The row moves on each cycle (2, 3, 4) even though the last location is never read.
    EXPECT_EQ(log.calls().filter("poke"), (QStringList{"poke 1 2 Loc1 7", "poke 1 3 Loc1 7", "poke 1 4 Loc1 7"}));
}

TEST_F(ModbusDriverTest, ASingleRegisterWriteSendsTheSelectedByte)
{
    const struct
    {
        int selectByte;
        const char* value;
        // Values are hex text. SelectByte 1 puts the value in the low byte and 0 in the high byte.
        // SelectByte 2 fills the whole word, so "12C" is sent as 01 2C.
        const char* frame;
    } cases[] = {
        {1, "2C", "01 06 00 10 00 2C 89 D2"},
        {0, "2C", "01 06 00 10 2C 00 94 CF"},
        {2, "12C", "01 06 00 10 01 2C 88 42"},
        {2, "ABCD", "01 06 00 10 AB CD 36 AA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        table = LocationTable();
        addLocation(3, "0010").SelectByte = static_cast<uint8_t>(c.selectByte);
        engine.Stop();
        startPolling();
        comm.clearWritten();
        // The tick is stopped first so that the check below shows building the write restarts it.
        tick.stop();
        engine.message_received = false;
        driver.Function_code = 6;
        driver.BuildModbusWriteMessage(3, QString::fromLatin1(c.value));
        EXPECT_EQ(show(comm.lastWritten()), c.frame);
        EXPECT_TRUE(engine.write_message);
        EXPECT_TRUE(engine.CommActive);
        EXPECT_TRUE(tick.isActive());
        // The pointer moves to the written location, which is read back next.
        EXPECT_EQ(engine.MsgPointer, 3);
        EXPECT_EQ(comm.receiveThreshold(), 5);
        EXPECT_EQ(driver.Nreg, 1);
    }
}

TEST_F(ModbusDriverTest, AMultipleWriteSendsEveryRow)
{
    const struct
    {
        int format;
        QStringList rows;
        const char* frame;
    } cases[] = {
        {0, {"1", "2"}, "01 10 00 10 00 02 04 00 01 00 02 22 A2"},
        {0, {" -1", "2.5", "3.5"}, "01 10 00 10 00 03 06 FF FF 00 02 00 04 47 0D"},
        {0, {"65535"}, "01 10 00 10 00 01 02 FF FF A5 70"},
        {1, {"ab", "FFFF", "7"}, "01 10 00 10 00 03 06 00 AB FF FF 00 07 83 2B"},
    };
    addLocation(1, "0010");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        engine.Stop();
        startPolling();
        driver.Function_code = 16;
        driver.RegisterRows = {static_cast<int>(c.rows.size()), c.format, c.rows};
        driver.BuildModbusWriteMessage(1, QString());
        EXPECT_EQ(show(comm.lastWritten()), c.frame);
        EXPECT_EQ(driver.Nreg, c.rows.size());
    }
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(ModbusDriverTest, AWriteThatCannotBeSentIsRefusedWithAMessage)
{
    const struct
    {
        int function;
        int count;
        QStringList rows;
        const char* value;
        const char* text;
    } cases[] = {
        {16, 0, {}, "", "The number of registers must be 1 to 123."},
        {16, 124, {}, "", "The number of registers must be 1 to 123."},
        {16, 2, {"1", "x"}, "", "Register 2: \"x\" is not a valid register value."},
        {16, 2, {"1"}, "", "Register 2: \"\" is not a valid register value."},
        {16, 1, {"65536"}, "", "Register 1: \"65536\" is not a valid register value."},
        {6, 1, {}, "G1", "The value \"G1\" does not fit the register."},
        {6, 1, {}, "12345", "The value \"12345\" does not fit the register."},
    };
    addLocation(1, "0010");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine.Stop();
        startPolling();
        comm.clearWritten();
        engine.message_received = false;
        driver.Function_code = static_cast<uint8_t>(c.function);
        driver.RegisterRows = {c.count, 0, c.rows};
        driver.BuildModbusWriteMessage(1, QString::fromLatin1(c.value));
        EXPECT_TRUE(comm.written().isEmpty());
        EXPECT_EQ(prompts.lastMessage().text, QString::fromLatin1(c.text));
        EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Write Error"));
        // A refused write ends the exchange, so polling goes on with nothing sent.
        EXPECT_TRUE(engine.message_received);
        EXPECT_FALSE(engine.write_message);
    }
    // With a single byte selected, 0x100 does not fit even though it fits a word.
    table[1].SelectByte = 1;
    driver.Function_code = 6;
    driver.BuildModbusWriteMessage(1, QStringLiteral("100"));
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("The value \"100\" does not fit the register."));
}

TEST_F(ModbusDriverTest, AnAcknowledgedWriteShowsADashAndIsReadBack)
{
    addLocation(1, "0001");
    addLocation(2, "0010");
    addLocation(3, "0003");
    table[2].SelectByte = 1;
    startPolling();
    answer(readReply({1}));
    driver.Function_code = 6;
    engine.message_received = false;
    driver.BuildModbusWriteMessage(2, QStringLiteral("2C"));
    // The slave echoes the request as its acknowledge.
    answer(hex("01 06 00 10 00 2C 89 D2"));
    EXPECT_EQ(view.valueText(2), QStringLiteral("-"));
    EXPECT_FALSE(engine.write_message);
    tick.fire();
    // The next tick reads the written location back at 0x0010 instead of moving on to location 3.
    EXPECT_EQ(show(comm.lastWritten()), show(withCrc(hex("01 03 00 10 00 01"))));
}

TEST_F(ModbusDriverTest, AMultipleWriteAcknowledgeMarksEveryRegisterWritten)
{
    addLocation(1, "0010", 2);
    addLocation(3, "0003");
    // ScanControl 2 on the group member means it is not read back.
    table[2].ScanControl = 2;
    table[2].Value = 0xBEEF;
    startPolling();
    driver.Function_code = 16;
    driver.RegisterRows = {2, 0, {"1", "2"}};
    driver.BuildModbusWriteMessage(1, QString());
    answer(withCrc(hex("01 10 00 10 00 02")));
    EXPECT_EQ(view.valueText(1), QStringLiteral("-"));
    // A location that is not read back shows what was written to it.
    EXPECT_EQ(view.valueText(2), QStringLiteral("0002"));
    tick.fire();
    // The whole group 1 to 2 is read back.
    EXPECT_EQ(show(comm.lastWritten()), show(withCrc(hex("01 03 00 10 00 02"))));
}

TEST_F(ModbusDriverTest, AContinuousWriteShowsItsValueAndPollingMovesOn)
{
    addLocation(1, "0010");
    addLocation(2, "0020");
    // ScanControl 2 together with writtenFromScreen makes the poll write Value instead of reading
    // the location.
    table[1].ScanControl = 2;
    table[1].ModbusFunction = QStringLiteral("&H06");
    table[1].Value = 0x2C;
    table[1].writtenFromScreen = true;
    startPolling();
    EXPECT_EQ(show(comm.lastWritten()), "01 06 00 10 00 2C 89 D2");
    EXPECT_TRUE(engine.write_message);
    answer(hex("01 06 00 10 00 2C 89 D2"));
    // A continuous write shows the written value in hex rather than the dash of a screen write.
    EXPECT_EQ(view.valueText(1), QStringLiteral("002C"));
    tick.fire();
    EXPECT_EQ(show(comm.lastWritten()), show(withCrc(hex("01 03 00 20 00 01"))));
}

TEST_F(ModbusDriverTest, AContinuousWritePlacesItsValueAsTheSingleWriteDoes)
{
    const struct
    {
        uint8_t selectByte;
        int32_t value;
        const char* frame;
    } cases[] = {
        {0, 0x2C, "01 06 00 10 2C 00"}, // Msb: the high byte, as the single write sends it
        {1, 0x2C, "01 06 00 10 00 2C"},
        {2, 0x1234, "01 06 00 10 12 34"},
        {2, -1, "01 06 00 10 FF FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        LocationRecord& loc = addLocation(1, "0010");
        loc.ModbusFunction = QStringLiteral("&H06");
        loc.ScanControl = 2;
        loc.writtenFromScreen = true;
        loc.SelectByte = c.selectByte;
        loc.Value = c.value;
        startPolling();
        EXPECT_EQ(show(comm.lastWritten()), show(withCrc(hex(c.frame))));
        engine.Stop();
    }
}

TEST_F(ModbusDriverTest, AContinuousWriteOfAGroupWritesEveryMemberWithFunctionSixteen)
{
    LocationRecord& head = addModbusLocation(table, view, 1, "&H10", "0010", 3);
    addLocation(4, "0020");
    head.ScanControl = 2;
    table[1].Value = 1;
    table[2].Value = 0x2C;
    // The members' values are 1, 0x2C in the high byte and -2, so the frame carries 00 01, 2C 00
    // and FF FE.
    table[2].SelectByte = 0; // its byte in the register's high half
    table[3].Value = -2;
    startPolling();
    // Until a value is written to it from the screen, the group is read.
    EXPECT_EQ(show(comm.lastWritten()), show(withCrc(hex("01 03 00 10 00 03"))));
    engine.Stop();

    head.writtenFromScreen = true;
    startPolling();
    EXPECT_EQ(show(comm.lastWritten()), show(withCrc(hex("01 10 00 10 00 03 06 00 01 2C 00 FF FE"))));
    EXPECT_TRUE(engine.write_message);
    answer(withCrc(hex("01 10 00 10 00 03")));
    EXPECT_EQ(view.valueText(1), QStringLiteral("0001"));
    EXPECT_EQ(view.valueText(3), QStringLiteral("FFFE"));
    // The members are written with their head; polling moves on past the group.
    tick.fire();
    EXPECT_EQ(show(comm.lastWritten()), show(withCrc(hex("01 03 00 20 00 01"))));
    // The write was built from table values, not from rows, so no refusal message is raised.
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(ModbusDriverTest, AnUnansweredWriteIsNotReadBack)
{
    addLocation(1, "0010");
    addLocation(2, "0020");
    startPolling();
    driver.Function_code = 6;
    engine.message_received = false;
    driver.BuildModbusWriteMessage(1, QStringLiteral("0005"));
    // The exception reply to function 6 (0x86, code 2).
    answer(hex("01 86 02 C3 A1"));
    EXPECT_EQ(view.panelText(6), QStringLiteral("Exception code:2"));
    tick.fire();
    // After a refused write the location is not read back, and polling moves on to location 2.
    EXPECT_EQ(show(comm.lastWritten()), show(withCrc(hex("01 03 00 20 00 01"))));
}
