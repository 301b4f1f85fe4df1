/*
 * Runs a protocol simulator as a separate process behind serial port 11 and tests against it. The
 * first test sends hand-built frames to the simulator and checks its replies, so it is known to
 * speak the protocol before the program runs against it. The second test wires the poll engine and
 * the Varnic driver to a real serial line, real timers, a log file and a CSV spreadsheet link. It
 * polls three locations, writes one value between exchanges, and checks the screen, the log lines
 * and the sheet cells.
 */
#include "model/location_table.h"
#include "model/options.h"
#include "platform/csv_spreadsheet_link.h"
#include "platform/qt_serial_line.h"
#include "platform/qt_timer.h"
#include "platform/text_file.h"
#include "protocol/comm_log_file.h"
#include "protocol/poll_engine.h"
#include "protocol/varnic_driver.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_launcher.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/recording_monitor_view.h"
#include "tests/support/simulator_process.h"
#include "tests/support/test_util.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kCom = 11;

// Builds a frame as 0x04, the command byte, the ASCII body, the two-character ASCII checksum, then
// 0x03; a read reply with a one-byte value such as "F1A034" comes to 1+1+6+2+1 = 11 bytes.
QByteArray frame(char command, const char* body, const char* checksum)
{
    return QByteArray(1, '\x04') + command + body + checksum + '\x03';
}

QStringList simArguments()
{
    return {QStringLiteral("--protocol"), QStringLiteral("varnic"), QStringLiteral("--data"),
        fixturePath(QStringLiteral("varnic_controller.dat"))};
}

} // namespace

// The simulator checked against frames worked out by hand, so it is known to speak the
// protocol before the program is run against it.
TEST(VarnicSimTest, AnswersReadsAndStoresWrites)
{
    SimulatorProcess sim(simArguments());
    ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
    MemorySettingsStore settings;
    sim.mapPort(settings, kCom);
    QtSerialLine line(settings);
    ASSERT_TRUE(line.setPortNumber(kCom));
    ASSERT_EQ(line.open(), OpenResult::Opened);
    // Drops any leftover input first, so a late byte from an earlier exchange cannot merge with
    // this reply; it returns whatever has arrived when the expected count is reached or the wait
    // runs out.
    const auto exchange = [&line](const QByteArray& request, int expected, int waitMs = 2000) {
        line.readAll();
        line.write(request);
        waitUntil([&] { return line.bytesAvailable() >= expected; }, waitMs);
        return line.readAll();
    };
    // 05 + "F1A0" sums to 237 = ED; the reply adds "34": 340 modulo 256 = 54.
    EXPECT_EQ(exchange(frame('\x05', "F1A0", "ED"), 11), frame('\x05', "F1A034", "54"));
    // 0x01 plus "F1A0" is 233 = E9; the reply adds "1234" (202), and 435 modulo 256 = 179 = B3.
    EXPECT_EQ(exchange(frame('\x01', "F1A0", "E9"), 13), frame('\x01', "F1A01234", "B3"));
    // The write is echoed: 0x02 plus "F1A2BEEF" sums to 510, and 510 modulo 256 = 254 = FE.
    EXPECT_EQ(exchange(frame('\x02', "F1A2BEEF", "FE"), 13), frame('\x02', "F1A2BEEF", "FE"));
    // 0x05 plus "F1A3" is 240 = F0; the byte BE read back from F1A3 shows the earlier write of
    // BEEF at F1A2 was stored, and 240 plus "BE" (135) gives 375 modulo 256 = 119 = 77.
    EXPECT_EQ(exchange(frame('\x05', "F1A3", "F0"), 11), frame('\x05', "F1A3BE", "77"));
    // A wrong checksum gets no answer.
    EXPECT_EQ(exchange(frame('\x05', "F1A0", "EE"), 11, 300), QByteArray());
}

// The whole path: the poll engine with the Varnic driver on a real serial line and real timers
// against the simulator, with the log file and the spreadsheet logging on.
TEST(VarnicEndToEndTest, PollsLogsWritesAndReadsBack)
{
    SimulatorProcess sim(simArguments());
    ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
    QTemporaryDir dir;
    MemorySettingsStore settings;
    sim.mapPort(settings, kCom);

    QtSerialLine comm(settings);
    QtTimer tick;
    QtTimer watchdog;
    QtTimer msgTimeout;
    LocationTable table;
    Options options;
    options.opt_Protocol = kProtocolVarnic;
    options.sld_MsgTimeout = 2;
    options.chk_GeneralLogging = {1, 1};
    options.txt_LogPath = dir.path();
    options.txt_PathToExcel = QStringLiteral("/opt/sheet/bin/sheet");
    RecordingMonitorView view;
    FakePrompts prompts;
    FakeClock clock;
    FakeFileDialogs dialogs;
    FakeLauncher launcher;
    CsvSpreadsheetLink sheet(launcher, QString());
    // The lambda supplies the screen file name that the log writes on its first line, as checked
    // below.
    CommLogFile log({dialogs, clock, options, table, prompts, sheet, [] { return QStringLiteral("C:\\boiler.vsn"); }},
        QLocale(QLocale::German));
    PollEngine engine({comm, tick, watchdog, msgTimeout, table, options, view, prompts, log});
    VarnicDriver driver(engine);
    engine.setDriver(kProtocolVarnic, &driver);
    ASSERT_TRUE(comm.setPortNumber(kCom));

    struct Location
    {
        const char* alias;
        const char* address;
        int storageType;
        int representation;
    };
    const Location locations[] = {
        {"Temp", "F1A0", 1, 0},
        {"Press", "F1A2", 4, 0},
        {"Flags", "F1A4", 1, 2},
    };
    for (int i = 1; i <= 3; ++i) {
        const Location& l = locations[i - 1];
        LocationRecord& record = table[i];
        record.Specification = 0;
        record.Alias = QString::fromLatin1(l.alias);
        record.Address = QString::fromLatin1(l.address);
        record.StorageType = l.storageType;
        record.Representation = l.representation;
        record.LogToFile = 1;
        // Only the first two locations go to the sheet, which is why no cell for Flags is checked.
        record.UseDDE = i < 3 ? 1 : 0;
        record.ExcelColumn = QString::number(i);
        // Registers each row in the recording view so valueText can report it.
        view.showLocation(i, record.Alias);
    }
    table.MaxId = 3;
    table.LocationCount = 3;
    dialogs.answerFile(dir.filePath(QStringLiteral("run.log")));

    engine.Start();
    ASSERT_TRUE(engine.CommActive);
    // The counter is the next sheet row to fill: names take row 1 and each cycle takes one row, so
    // it reaches 4 once rows 2 and 3 hold two cycles, as cell(row, 2) below also relies on.
    ASSERT_TRUE(waitUntil([&] { return engine.DDERowCounter >= 4; }, 5000)) << "two cycles did not complete";
    EXPECT_EQ(view.valueText(1), QStringLiteral("52"));
    EXPECT_EQ(view.valueText(2), QStringLiteral("-1"));
    EXPECT_EQ(view.valueText(3), QStringLiteral("00000101"));

    // A value write as the screen makes it, between two exchanges: tick paused, flag cleared.
    ASSERT_TRUE(waitUntil([&] { return engine.message_received; }, 3000));
    // Both timers are stopped so no poll tick or reply timeout fires while the write goes out; the
    // watchdog is the only timer left enabled.
    tick.stop();
    msgTimeout.stop();
    engine.message_received = false;
    // 0x0BEE is 3054 in decimal, the value expected back at location 2.
    driver.BuildVarnicWriteMessage(2, QStringLiteral("0BEE"));
    watchdog.setEnabled(true);
    const int row = engine.DDERowCounter;
    ASSERT_TRUE(waitUntil([&] { return engine.DDERowCounter > row; }, 5000));
    EXPECT_EQ(view.valueText(2), QStringLiteral("3054"));
    engine.Stop();

    EXPECT_TRUE(prompts.boxes().isEmpty()) << prompts.lastMessage().text.toStdString();
    const QStringList lines = readTextFile(dir.filePath(QStringLiteral("run.log"))).lines;
    // The date line, the header and two cycle lines, plus at least one line logged after the
    // write.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("3-Mar-2017\tC:\\boiler.vsn"));
    EXPECT_EQ(lines[1], QStringLiteral("\tTemp(F1A0)\tPress(F1A2)\tFlags(F1A4)"));
    EXPECT_EQ(lines[2], QStringLiteral("14:05:00\t52\t-1\t00000101"));
    EXPECT_EQ(lines[3], QStringLiteral("14:05:00\t52\t-1\t00000101"));
    // The cycle of the write goes on from the written location, whose read-back is logged.
    EXPECT_FALSE(lines.filter(QStringLiteral("\t3054\t00000101")).isEmpty()) << lines.join(u'|').toStdString();

    EXPECT_EQ(sheet.cell(1, 1), QStringLiteral("Temp"));
    EXPECT_EQ(sheet.cell(1, 2), QStringLiteral("Press"));
    EXPECT_EQ(sheet.cell(2, 1), QStringLiteral("52"));
    EXPECT_EQ(sheet.cell(3, 2), QStringLiteral("-1"));
    EXPECT_EQ(sheet.cell(row, 2), QStringLiteral("3054"));
}
