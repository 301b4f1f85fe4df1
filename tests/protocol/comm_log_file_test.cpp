/*
 * Checks CommLogFile, which writes poll results to a tab-separated log file and, through a CSV
 * spreadsheet link, one sheet row per poll cycle. The fixture wires it into a PollEngine with a
 * Varnic driver, a fake serial line, timers, dialogs, prompts, launcher and clock. Tests either
 * call the log directly with appendTab, appendValue and endLine, or fire the tick and feed replies
 * so the engine calls it. Results are checked in file bytes, the shown save dialog, the prompts
 * and the CSV lines.
 */
#include "model/location_table.h"
#include "model/options.h"
#include "platform/csv_spreadsheet_link.h"
#include "platform/text_file.h"
#include "protocol/comm_log_file.h"
#include "protocol/poll_engine.h"
#include "protocol/varnic_driver.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_launcher.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/fake_timer.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/recording_monitor_view.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A missing file reads as "<missing>", so it never matches an expected content, the empty one
    // included.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A byte reply of the Varnic protocol carrying `data`.
QByteArray reply(const char* data)
{
    // The data is hex digits: a reply with 2B is shown as 43.
    return QByteArray("\x04\x05") + "0100" + data + "00" + '\x03';
}

} // namespace

class CommLogFileTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so sheet, log and engine get references to objects
    // already built; the lambda reads screenFile each time it is called.
    CommLogFileTest()
        : sheet(launcher, QString())
        , log({dialogs, clock, options, table, prompts, sheet, [this] { return screenFile; }}, QLocale(QLocale::German))
        , engine({comm, tick, watchdog, msgTimeout, table, options, view, prompts, log})
        , driver(engine)
    {
        options.opt_Protocol = kProtocolVarnic;
        options.txt_LogPath = dir.path();
        options.txt_PathToExcel = QStringLiteral("/opt/sheet/bin/sheet");
        // The driver is registered for the protocol selected in options.
        engine.setDriver(kProtocolVarnic, &driver);
    }

    void addLocation(int index, const QString& alias, const QString& address, bool logged)
    {
        view.showLocation(index, alias);
        LocationRecord& record = table[index];
        record.Specification = 0;
        record.Alias = alias;
        record.Address = address;
        record.StorageType = 1;
        record.Representation = 0;
        record.LogToFile = logged ? 1 : 0;
        // MaxId follows the highest index added; the proposed log file name is built from it.
        table.MaxId = static_cast<int16_t>(std::max<int>(table.MaxId, index));
        table.LocationCount = static_cast<int16_t>(table.LocationCount + 1);
    }

    void markForSheet(int index, const QString& column)
    {
        table[index].UseDDE = 1;
        table[index].ExcelColumn = column;
    }

    // One tick and, when a request went out, its reply.
    void pollOnce(const char* data)
    {
        // Clearing first means only the request of this tick is seen; a tick that sends none, as
        // for a deleted location, gets no reply.
        comm.clearWritten();
        tick.fire();
        if (!comm.written().isEmpty()) {
            comm.feed(reply(data));
        }
    }

    QString inDir(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QString screenFile = QStringLiteral("C:\\Screens\\boiler.vsn");
    FakeFileDialogs dialogs;
    FakeClock clock;
    Options options;
    LocationTable table;
    FakePrompts prompts;
    FakeLauncher launcher;
    CsvSpreadsheetLink sheet;
    CommLogFile log;
    FakeSerialLine comm;
    FakeTimer tick;
    FakeTimer watchdog;
    FakeTimer msgTimeout;
    RecordingMonitorView view;
    PollEngine engine;
    VarnicDriver driver;
};

TEST_F(CommLogFileTest, GoldenLogFileForAFixedClock)
{
    // The first flag turns on the log file and the second the spreadsheet, as the tests below set
    // them.
    options.chk_GeneralLogging = {1, 0};
    addLocation(3, QStringLiteral("Temp"), QStringLiteral("0100"), true);
    addLocation(4, QStringLiteral("Quiet"), QStringLiteral("0103"), false);
    addLocation(5, QStringLiteral("Flow"), QStringLiteral("0101"), true);
    addLocation(7, QStringLiteral("Press"), QStringLiteral("0102"), true);
    dialogs.answerFile(inDir(QStringLiteral("run.log")));
    ASSERT_EQ(log.startFileLog(), CommLog::StartResult::Opened);
    EXPECT_TRUE(log.filelogging());

    const auto poll = [this](int index, const QString& value) {
        log.appendTab(index);
        log.appendValue(index, value);
    };
    poll(3, QStringLiteral("12"));
    poll(4, QStringLiteral("99")); // not marked for the log file
    poll(5, QStringLiteral("7"));
    poll(7, QStringLiteral("NA")); // an unknown data ID
    // The clock counts milliseconds: 2000 moves the time stamp from 14:05:00 to 14:05:02.
    clock.advance(2000);
    log.endLine();
    // Location 5 was deleted: its column stays, empty, and Press stays under its heading.
    poll(3, QStringLiteral("13"));
    poll(7, QStringLiteral("1A"));
    clock.advance(2000);
    log.endLine();
    poll(3, QStringLiteral("14"));
    log.CloseLogFile();
    EXPECT_FALSE(log.filelogging());

    // The header holds the date and the screen file, then Alias(Address) headings for logged
    // locations only. Each line is stamped with the time it started, so the first reads 14:05:00
    // though it ended at 14:05:02. The last line has no CR LF because CloseLogFile does not end
    // it.
    EXPECT_EQ(fileBytes(inDir(QStringLiteral("run.log"))),
        QByteArray("3-Mar-2017\tC:\\Screens\\boiler.vsn\r\n"
                   "\tTemp(0100)\tFlow(0101)\tPress(0102)\r\n"
                   "14:05:00\t12\t7\tNA\r\n"
                   "14:05:02\t13\t\t1A\r\n"
                   "14:05:04\t14\t\t"));
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(CommLogFileTest, ProposesLogMaxIdInTheLogFolderOrInTheFallbackFolder)
{
    QDir(dir.path()).mkdir(QStringLiteral("empty"));
    QDir(dir.path()).mkdir(QStringLiteral("hiddenOnly"));
    QFile(inDir(QStringLiteral("hiddenOnly/.keep"))).open(QIODevice::WriteOnly);
    // A visible file makes the log folder the one proposed; old.log is that file.
    QFile(inDir(QStringLiteral("old.log"))).open(QIODevice::WriteOnly);
    struct Case
    {
        QString folder;
        int maxId;
        QString proposed;
    };
    // A folder with a visible file is proposed with a backslash and log <MaxId>.log; an empty,
    // hidden-only or missing folder gives C:\log 5.log.
    const Case cases[] = {
        {dir.path(), 5, dir.path() + QStringLiteral("\\log 5.log")},
        {dir.path(), 12, dir.path() + QStringLiteral("\\log 12.log")},
        {inDir(QStringLiteral("empty")), 5, QStringLiteral("C:\\log 5.log")},
        {inDir(QStringLiteral("hiddenOnly")), 5, QStringLiteral("C:\\log 5.log")},
        {inDir(QStringLiteral("missing")), 5, QStringLiteral("C:\\log 5.log")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed.toStdString());
        options.txt_LogPath = c.folder;
        // A fresh table makes c.maxId the only MaxId.
        table = LocationTable();
        addLocation(c.maxId, QStringLiteral("Temp"), QStringLiteral("0100"), true);
        // No answer is queued for the dialog, and start reports Cancelled without logging.
        EXPECT_EQ(log.startFileLog(), CommLog::StartResult::Cancelled);
        ASSERT_FALSE(dialogs.shown().isEmpty());
        const FakeFileDialogs::Shown& shown = dialogs.shown().constLast();
        EXPECT_TRUE(shown.save);
        EXPECT_EQ(shown.state.dialogTitle, QStringLiteral("Save log file as"));
        EXPECT_EQ(shown.state.filter, QStringLiteral("Log File (*.log)|*.log"));
        EXPECT_EQ(shown.state.fileName, c.proposed);
        EXPECT_FALSE(log.filelogging());
    }
}

TEST_F(CommLogFileTest, AnEmptyAnswerWritesLogMaxIdInTheLogFolder)
{
    addLocation(5, QStringLiteral("Temp"), QStringLiteral("0100"), true);
    // An empty answer falls back to the proposed name log 5.log in the log folder.
    dialogs.answerFile(QString());
    ASSERT_EQ(log.startFileLog(), CommLog::StartResult::Opened);
    log.CloseLogFile();
    EXPECT_TRUE(fileBytes(inDir(QStringLiteral("log 5.log"))).startsWith("3-Mar-2017\t"));
}

TEST_F(CommLogFileTest, WithoutAMarkedLocationNoDialogIsShownAndNoFileWritten)
{
    addLocation(1, QStringLiteral("Temp"), QStringLiteral("0100"), false);
    // With no location marked LogToFile, start reports NotLogging before any dialog.
    EXPECT_EQ(log.startFileLog(), CommLog::StartResult::NotLogging);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_FALSE(log.filelogging());
}

TEST_F(CommLogFileTest, WithFileLoggingOffNoDialogIsShownAndNoFileWritten)
{
    options.chk_GeneralLogging = {0, 0};
    addLocation(1, QStringLiteral("Temp"), QStringLiteral("0100"), true);
    dialogs.answerFile(inDir(QStringLiteral("run.log")));
    engine.Start();
    ASSERT_TRUE(engine.CommActive);
    pollOnce("2A");
    pollOnce("2B");
    engine.Stop();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // Polling still runs: the reply 2B shows as 43.
    EXPECT_EQ(view.valueText(1), QStringLiteral("43"));
}

TEST_F(CommLogFileTest, AFileThatCannotBeCreatedStopsStartWithItsErrorNumber)
{
    options.chk_GeneralLogging = {1, 0};
    addLocation(1, QStringLiteral("Temp"), QStringLiteral("0100"), true);
    dialogs.answerFile(inDir(QStringLiteral("missing/run.log")));
    engine.Start();
    // A file that cannot be created keeps communication from starting and shows its error number,
    // 76 here, in the message.
    EXPECT_FALSE(engine.CommActive);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().text,
        QStringLiteral("Internal System Error # 76 occured, please contact distributor. Communication is stopped"));
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Internal System Error"));

    // A device that takes no bytes: the header cannot be written.
    dialogs.answerFile(QStringLiteral("/dev/full"));
    EXPECT_EQ(log.startFileLog(), CommLog::StartResult::Failed);
    // The failed header write gives error number 75, apart from the 76 of a missing folder.
    EXPECT_EQ(log.errorNumber(), 75);
    EXPECT_FALSE(log.filelogging());
}

TEST_F(CommLogFileTest, AWriteFailureWhilePollingShowsOneMessageAndPollingGoesOn)
{
    options.chk_GeneralLogging = {1, 0};
    addLocation(1, QStringLiteral("Temp"), QStringLiteral("0100"), true);
    dialogs.answerFile(inDir(QStringLiteral("run.log")));
    engine.Start();
    ASSERT_TRUE(log.filelogging());
    {
        // The limit is the bytes already in the file plus 4, and a log line starts with an
        // eight-character time, so the cycle's line cannot fit.
        const FileSizeLimit limit(fileBytes(inDir(QStringLiteral("run.log"))).size() + 4);
        pollOnce("2A"); // the line of this cycle does not fit
    }
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Error writing file"));
    EXPECT_EQ(prompts.lastMessage().text,
        QStringLiteral("Path/File access error\r\nWriting log file ") + inDir(QStringLiteral("run.log")) +
            QStringLiteral("\r\nFile logging is stopped, communication goes on."));
    // File logging is off after the failure while communication stays active.
    EXPECT_FALSE(log.filelogging());
    EXPECT_TRUE(engine.CommActive);

    pollOnce("2B");
    EXPECT_EQ(view.valueText(1), QStringLiteral("43"));
    engine.Stop();
    // Later polls and the stop show no second message.
    EXPECT_EQ(prompts.messages().size(), 1);
}

TEST_F(CommLogFileTest, SpreadsheetGetsNamesInRowOneAndOneRowPerCycle)
{
    // Only spreadsheet logging is on.
    options.chk_GeneralLogging = {0, 1};
    addLocation(1, QStringLiteral("Temp"), QStringLiteral("0100"), false);
    addLocation(2, QStringLiteral("Press"), QStringLiteral("0101"), false);
    addLocation(3, QStringLiteral("Other"), QStringLiteral("0102"), false);
    addLocation(4, QStringLiteral("Gone"), QStringLiteral("0103"), false);
    markForSheet(1, QStringLiteral("1"));
    markForSheet(2, QStringLiteral("3"));
    // Marked columns: location 1 in column 1, location 2 in column 3, and the hidden location 4 in
    // column 2, which stays empty.
    markForSheet(4, QStringLiteral("2"));
    view.hideLocation(4); // the last location is deleted, so each cycle ends without its reply
    engine.Start();
    ASSERT_TRUE(engine.CommActive);
    ASSERT_EQ(launcher.started().size(), 1);
    EXPECT_EQ(launcher.started().constFirst().program, options.txt_PathToExcel);
    // The sheet program gets the CSV path Sheet1.csv in the log folder.
    EXPECT_EQ(launcher.started().constFirst().arguments, QStringList{inDir(QStringLiteral("Sheet1.csv"))});

    // Three cycles of five ticks: locations 1 to 3 answer, 4 sends nothing, then the wrap.
    const char* values[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09"};
    size_t next = 0;
    // Each request takes the next value in order, so 01 to 09 go to locations 1, 2 and 3 over
    // three cycles.
    for (int t = 0; t < 15; ++t) {
        comm.clearWritten();
        tick.fire();
        if (!comm.written().isEmpty()) {
            ASSERT_LT(next, std::size(values));
            comm.feed(reply(values[next++]));
        }
    }
    // Row 1 holds names and rows 2 to 4 the three cycles, leaving the counter at 5.
    EXPECT_EQ(engine.DDERowCounter, 5);
    // Location 3 is not marked, so 03, 06 and 09 are not written; 01 becomes 1 in column 1 and 02
    // becomes 2 in column 3, giving 1,,2.
    EXPECT_EQ(readTextFile(sheet.filePath()).lines,
        QStringList(
            {QStringLiteral("Temp,,Press"), QStringLiteral("1,,2"), QStringLiteral("4,,5"), QStringLiteral("7,,8")}));
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(CommLogFileTest, TheSpreadsheetProgramStartsOnlyForAMarkedLocation)
{
    options.chk_GeneralLogging = {0, 1};
    addLocation(1, QStringLiteral("Temp"), QStringLiteral("0100"), false);
    engine.Start();
    EXPECT_TRUE(engine.CommActive);
    // Communication starts without a marked location, and no program is launched.
    EXPECT_TRUE(launcher.started().isEmpty());
    engine.Stop();

    markForSheet(1, QStringLiteral("1"));
    // With a marked location a failed launch keeps communication from starting.
    launcher.succeed(false);
    engine.Start();
    EXPECT_FALSE(engine.CommActive);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(
        prompts.lastMessage().text, QStringLiteral("Error in starting Excel Application, remove all DDE enables !"));
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Program Error"));
}

TEST_F(CommLogFileTest, ASpreadsheetWriteFailureShowsOneMessageAndPollingGoesOn)
{
    options.chk_GeneralLogging = {0, 1};
    addLocation(1, QStringLiteral("Temp"), QStringLiteral("0100"), false);
    markForSheet(1, QStringLiteral("1"));
    engine.Start();
    pollOnce("01");
    // The first cycle's value lands in row 2, column 1.
    ASSERT_EQ(sheet.cell(2, 1), QStringLiteral("1"));

    // Removing the temporary folder takes the sheet's file with it.
    ASSERT_TRUE(dir.remove()); // the sheet's folder is gone
    pollOnce("02");
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Program Error"));
    // R3C1 is row 3, column 1: the row the second cycle would have written.
    EXPECT_EQ(prompts.lastMessage().text,
        QStringLiteral("Error writing to the spreadsheet (item R3C1).\r\n"
                       "Spreadsheet logging is stopped, communication goes on."));
    EXPECT_FALSE(log.spreadsheetLogging());

    pollOnce("03");
    // Polling goes on: reply 03 shows as 3, with no new message.
    EXPECT_EQ(view.valueText(1), QStringLiteral("3"));
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(engine.CommActive);
}
