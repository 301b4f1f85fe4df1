/*
 * Checks Modbus polling over a real serial line and real timers. ModbusPolling builds a PollEngine
 * with a ModbusDriver as the main window runs them; the test supplies the peer, either the
 * simulator or a libmodbus slave process. add places Modbus locations in the table, and write
 * builds a write frame between two exchanges. Results are read from RecordingMonitorView as box
 * texts, with exceptions shown in panel 6. One test checks the simulator alone against frames
 * built by hand.
 */
#include "model/location_table.h"
#include "model/options.h"
#include "platform/qt_serial_line.h"
#include "platform/qt_timer.h"
#include "protocol/modbus_driver.h"
#include "protocol/poll_engine.h"
#include "tests/support/fake_comm_log.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/modbus_screen.h"
#include "tests/support/modbus_slave_process.h"
#include "tests/support/recording_monitor_view.h"
#include "tests/support/simulator_process.h"
#include "tests/support/test_util.h"

#include <gtest/gtest.h>

namespace {

// The COM number the peer's pty is mapped to in each test's settings store.
constexpr int kCom = 11;

// The polling engine with the Modbus driver on a real serial line and real timers, as the
// main window runs it; the peer on the other end is the test's.
class ModbusPolling
{
public:
    // Members are built in declaration order, so everything the engine refers to exists before it,
    // and the engine exists before the driver. Options are filled in after the engine is built but
    // before any Start.
    explicit ModbusPolling(int baudIndex)
        : comm(settings)
        , engine({comm, tick, watchdog, msgTimeout, table, options, view, prompts, log})
        , driver(engine, gap)
    {
        engine.setDriver(kProtocolModbus, &driver);
        options.opt_Protocol = kProtocolModbus;
        options.opt_Baudrate = baudIndex;
        options.sld_MsgTimeout = 1;
        comm.setPortNumber(kCom);
        // Line settings take the baud rate derived from the baud index set just above, with no
        // parity, 8 data bits and 1 stop bit.
        comm.setLineSettings({options.baudRate(), 'N', 8, 1});
    }

    // Sets storageType on every row of the location. For example, add(2, "&H03", "0011", 3) gives
    // rows 2, 3 and 4 type 3, and one test then changes row 4 to 4.
    LocationRecord& add(int index, const char* function, const char* address, int numReg = 1, int storageType = 3)
    {
        LocationRecord& head = addModbusLocation(table, view, index, function, address, numReg);
        for (int k = 0; k < numReg; ++k) {
            table[index + k].StorageType = storageType;
        }
        return head;
    }

    // Runs the event loop until the boxes show these texts.
    bool waitForValues(const QMap<int, QString>& expected, int timeoutMs = 5000)
    {
        // Returns false if the boxes do not match within timeoutMs.
        return waitUntil(
            [&] {
                for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                    if (view.valueText(it.key()) != it.value()) {
                        return false;
                    }
                }
                return true;
            },
            timeoutMs);
    }

    // Collects box texts for failure messages.
    QMap<int, QString> values(int from, int to) const
    {
        QMap<int, QString> shown;
        for (int i = from; i <= to; ++i) {
            shown.insert(i, view.valueText(i));
        }
        return shown;
    }

    // A write from the screen, made as the value write makes it: between two exchanges, with
    // the poll tick held while the frame is built.
    bool write(int index, uint8_t function, const QString& value, const ModbusRegisterRows& rows = {})
    {
        // Waits for the end of an exchange; returns false when none ends within waitUntil's
        // default time.
        if (!waitUntil([&] { return engine.message_received; })) {
            return false;
        }
        // The tick is held so no poll starts while the frame is built. message_received is cleared
        // so later waits see the reply that follows this write.
        tick.setEnabled(false);
        engine.message_received = false;
        driver.Function_code = function;
        driver.RegisterRows = rows;
        driver.BuildModbusWriteMessage(static_cast<int16_t>(index), value);
        tick.setEnabled(true);
        watchdog.setEnabled(true);
        return true;
    }

    MemorySettingsStore settings;
    QtSerialLine comm;
    QtTimer tick;
    QtTimer watchdog;
    QtTimer msgTimeout;
    QtTimer gap;
    LocationTable table;
    Options options;
    RecordingMonitorView view;
    FakePrompts prompts;
    FakeCommLog log;
    PollEngine engine;
    ModbusDriver driver;
};

} // namespace

// The simulator against frames worked out by hand, so it is checked against the bus and not
// against the program's own frame code.
TEST(ModbusSimulatorTest, AnswersTheFramesOfTheBus)
{
    SimulatorProcess sim({QStringLiteral("--protocol"), QStringLiteral("modbus"), QStringLiteral("--data"),
        fixturePath(QStringLiteral("modbus_slave.dat"))});
    ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
    MemorySettingsStore settings;
    sim.mapPort(settings, kCom);
    QtSerialLine line(settings);
    line.setPortNumber(kCom);
    ASSERT_EQ(line.open(), OpenResult::Opened);
    // Each request is sent and whatever arrives is compared as spaced upper-case hex. The seventh
    // case repeats the first read but expects a different reply, because of the writes before it.
    const struct
    {
        const char* request;
        const char* reply;
    } cases[] = {
        {"01 03 00 10 00 02 C5 CE", "01 03 04 00 0A 00 14 DA 3E"},
        {"01 03 02 00 00 01 85 B2", "01 83 02 C0 F1"}, // no such register
        {"01 03 00 10 00 00 44 0F", "01 83 03 01 31"}, // no register asked for
        {"01 05 00 10 FF 00 8D FF", "01 85 01 83 50"}, // no such function
        {"01 06 00 10 00 2C 89 D2", "01 06 00 10 00 2C 89 D2"},
        {"01 10 00 10 00 02 04 00 01 00 02 22 A2", "01 10 00 10 00 02 40 0D"},
        {"01 03 00 10 00 02 C5 CE", "01 03 04 00 01 00 02 2A 32"},
        {"01 03 00 10 00 02 C5 CF", ""}, // a wrong CRC gets no answer
        {"02 03 00 10 00 01 85 FC", ""}, // nor does another slave
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const QByteArray expected = QByteArray::fromHex(c.reply);
        // Stale input is cleared so each case sees only its own reply.
        line.readAll();
        line.write(QByteArray::fromHex(c.request));
        // Waits for the expected byte count, or for one byte when no answer is expected. Cases
        // with no answer wait only 300 ms, since a timeout is their normal outcome.
        waitUntil([&] { return line.bytesAvailable() >= std::max<qsizetype>(expected.size(), 1); },
            expected.isEmpty() ? 300 : 2000);
        EXPECT_EQ(line.readAll().toHex(' ').toUpper().toStdString(), expected.toHex(' ').toUpper().toStdString());
    }
}

TEST(ModbusSimulatorTest, PollsSingleLocationsAndGroupsAndWritesValues)
{
    SimulatorProcess sim({QStringLiteral("--protocol"), QStringLiteral("modbus"), QStringLiteral("--data"),
        fixturePath(QStringLiteral("modbus_slave.dat"))});
    ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
    // Built before the mapping is written; the port is only opened later by Start.
    ModbusPolling p(3);
    sim.mapPort(p.settings, kCom);
    p.add(1, "&H03", "0010");
    p.add(2, "&H03", "0011", 3);
    // Storage type 4 shows the row as a signed word, as with row 11 in the libmodbus test.
    p.table[4].StorageType = 4;
    p.add(5, "&H04", "0100", 2, 4);
    p.add(7, "&H03", "0200");
    p.engine.Start();
    ASSERT_TRUE(p.engine.CommActive);

    EXPECT_TRUE(p.waitForValues({{1, "10"}, {2, "20"}, {3, "30"}, {4, "-1"}, {5, "-32768"}, {6, "32767"}}))
        << p.values(1, 7).values().join(u',').toStdString();
    // Location 7 gets an exception, shown in panel 6, and its box stays empty.
    EXPECT_TRUE(waitUntil([&] { return p.view.panelText(6) == QStringLiteral("Exception code:2"); }));
    EXPECT_EQ(p.view.valueText(7), QString());

    // The value is taken as hex: "2C" is read back as 44.
    ASSERT_TRUE(p.write(1, 6, QStringLiteral("2C")));
    EXPECT_TRUE(p.waitForValues({{1, "44"}}));
    EXPECT_NE(p.view.valueLog().indexOf(QStringLiteral("1=-")), -1);

    ASSERT_TRUE(p.write(2, 16, QString(), {3, 0, {"1", "2", "-3"}}));
    EXPECT_TRUE(p.waitForValues({{2, "1"}, {3, "2"}, {4, "-3"}})) << p.values(1, 7).values().join(u',').toStdString();
    p.engine.Stop();
    EXPECT_TRUE(p.prompts.boxes().isEmpty());
}

// The parameter is a baud index passed to ModbusPolling.
class LibmodbusSlaveTest : public ::testing::TestWithParam<int>
{};

// Baud indexes 5 (38400) and 0 (1200).
INSTANTIATE_TEST_SUITE_P(Baud, LibmodbusSlaveTest, ::testing::Values(5, 0));

TEST_P(LibmodbusSlaveTest, ReadsAGroupOfTenWholeAndShowsAnException)
{
    ModbusPolling p(GetParam());
    ModbusSlaveProcess slave;
    ASSERT_TRUE(slave.start(p.options.baudRate())) << slave.errorText().toStdString();
    slave.mapPort(p.settings, kCom);
    // The slave holds i × 11 in register i, so rows 1 to 10 expect 0, 11, …, 99.
    p.add(1, "&H03", "0000", 10);
    p.add(11, "&H04", "0005", 1, 4);
    p.add(12, "&H03", "0100");
    p.engine.Start();
    ASSERT_TRUE(p.engine.CommActive);

    QMap<int, QString> expected;
    for (int k = 0; k < 10; ++k) {
        expected.insert(1 + k, QString::number(k * 11));
    }
    expected.insert(11, QStringLiteral("-25531")); // 40005 as a signed word
    EXPECT_TRUE(p.waitForValues(expected)) << p.values(1, 12).values().join(u',').toStdString();
    EXPECT_TRUE(waitUntil([&] { return p.view.panelText(6) == QStringLiteral("Exception code:2"); }));
    EXPECT_EQ(p.view.valueText(12), QString());
    p.engine.Stop();
}

TEST(LibmodbusSlaveWriteTest, WritesOneAndSeveralRegistersAndReadsThemBack)
{
    ModbusPolling p(4);
    ModbusSlaveProcess slave;
    ASSERT_TRUE(slave.start(p.options.baudRate())) << slave.errorText().toStdString();
    slave.mapPort(p.settings, kCom);
    p.add(1, "&H06", "0007");
    p.add(2, "&H10", "0020", 3);
    p.table[2].Representation = 1;
    p.engine.Start();
    // Register 0007 reads 77 and register 0021 reads 363, both i × 11.
    ASSERT_TRUE(p.waitForValues({{1, "77"}, {3, "363"}}));

    // Written values are hex: "1234" is read back as 4660, and "ffff" in the next write as 65535.
    ASSERT_TRUE(p.write(1, 6, QStringLiteral("1234")));
    EXPECT_TRUE(p.waitForValues({{1, "4660"}}));
    ASSERT_TRUE(p.write(2, 16, QString(), {3, 1, {"BEEF", "7", "ffff"}}));
    EXPECT_TRUE(p.waitForValues({{2, "BEEF"}, {3, "7"}, {4, "65535"}}))
        << p.values(1, 4).values().join(u',').toStdString();
    // Past the slave's map: the exception is shown and nothing is read back.
    ASSERT_TRUE(p.write(4, 16, QString(), {99, 0, QStringList(99, QStringLiteral("1"))}));
    EXPECT_TRUE(waitUntil([&] { return p.view.panelText(6) == QStringLiteral("Exception code:2"); }));
    p.engine.Stop();
    EXPECT_TRUE(p.prompts.boxes().isEmpty());
}
