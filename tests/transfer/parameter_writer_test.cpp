/*
 * Tests ParameterWriter against fakes. A recording view keeps everything the writer shows, and
 * ToolServicesFakes supplies the serial line, watchdog timer, prompts, file dialogs and settings.
 * The fixture sets a 2 s timeout, port 4 and a write code for page 80 before building the writer.
 * Each test loads a .par file, calls start, then feeds reply frames from orlexTestFrame or fires
 * the timer. It then checks the frames sent, the monitor lines and the closing summary box.
 * ShortnPath is tested on its own.
 */
#include "platform/conversions.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"
#include "transfer/parameter_writer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// The writer's window as the engine sees it: every text kept, the monitor as lines.
class RecordingWriterView : public ParameterWriterView
{
public:
    void showFileName(const QString& shortPath, const QString& fullPath) override
    {
        fileName = shortPath;
        toolTip = fullPath;
    }
    void clearMonitor() override { monitor.clear(); }
    // The scroll flag is ignored; newLine appends '\n', so the monitor text can be compared line
    // by line.
    void AppendStatus(const QString& text, bool /*scrollToEnd*/, bool newLine) override
    {
        monitor += newLine ? text + u'\n' : text;
    }
    void setMonitorText(const QString& text) override { monitor = text; }
    void setStatusBar(const QString& text) override { statusBar = text; }
    void setWriteEnabled(bool enabled) override { writeEnabled = enabled; }
    void setRunning(bool on) override { running = on; }
    void showProgress(int maximum) override
    {
        progressShown = true;
        progressMaximum = maximum;
        progress = 0;
    }
    void setProgress(int value) override { progress = value; }
    void hideProgress() override { progressShown = false; }

    QString fileName;
    QString toolTip;
    QString monitor;
    // A marker text, so a load that never touches the status bar is still visible afterwards.
    QString statusBar = QStringLiteral("(unchanged)");
    bool writeEnabled = true;
    bool running = false;
    // Starts opposite to what the writer should leave after construction, so the opening test
    // proves it hid the progress and disabled writing.
    bool progressShown = true;
    int progressMaximum = 0;
    int progress = -1;
};

class ParameterWriterTest : public ::testing::Test
{
protected:
    // The options and the settings entry are set before ToolServices and the writer are built, so
    // port 4 is already in place when the opening test checks it. sld_MsgTimeout 2 shows up as a
    // 2000 ms watchdog. The entry under "80" gives page 80 the write code 4D2A used in class 7
    // frames.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        fakes.options.sld_MsgTimeout = 2;
        fakes.options.ComPortNumber = QStringLiteral("4");
        fakes.settings.setValue(QStringLiteral("CodecPageWriteCodes"), QStringLiteral("80"), QStringLiteral("4D2A"));
        services = std::make_unique<ToolServices>(fakes.services());
        writer = std::make_unique<ParameterWriter>(*services, view);
    }

    QString file(const QStringList& lines, const QString& name = QStringLiteral("plant.par"))
    {
        return writeLines(dir, name, lines);
    }

    void load(const QStringList& lines) { writer->loadFile(file(lines)); }

    // The most recently created fake line and timer; these tests treat them as the writer's only
    // port and watchdog.
    FakeSerialLine& line() const { return *fakes.lines.lastLine(); }
    FakeTimer& watch() const { return *fakes.timers.lastTimer(); }
    QByteArray sent() const { return line().lastWritten(); }
    int frames() const { return static_cast<int>(line().written().size()); }
    // Feeds one whole frame into the line as if the controller had answered.
    void reply(uint8_t type, const char* text) { line().feed(orlexTestFrame(type, text)); }
    ShownBox summary() const { return fakes.prompts.lastMessage(); }

    QTemporaryDir dir;
    ToolServicesFakes fakes;
    std::unique_ptr<ToolServices> services;
    RecordingWriterView view;
    std::unique_ptr<ParameterWriter> writer;
};

// Monitor form of "5 &H0123 -5": the value shows only its low 16 bits as four digits, so -5 is
// &HFFFB, unlike parameterHex.
const QString kMinusFive = QStringLiteral("Class 5   ID  &H0123   Value   &HFFFB");

} // namespace

// The root and first folder are kept, the middle folders become "...", and the file name stays;
// both separator kinds count. Paths with at most one folder, and the empty path, come back
// unchanged.
TEST(ShortnPathTest, KeepsTheFirstFolderAndTheFileName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Projects\\Plant\\Boiler\\unit.par", "C:\\Projects\\...\\unit.par"},
        {"/home/user/plant/boiler/unit.par", "/home/.../unit.par"},
        {"C:\\Work/plant\\x.par", "C:\\Work/...\\x.par"},
        {"C:\\a\\b.par", "C:\\a\\b.par"},
        {"C:\\abcdefghijk.par", "C:\\abcdefghijk.par"},
        {"C:\\Projects\\unit.par", "C:\\Projects\\unit.par"},
        {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(ShortnPath(QString::fromLatin1(path)), QString::fromLatin1(expected)) << path;
    }
}

// After construction nothing is loaded, writing is off, progress is hidden, and port 4 is
// configured but not opened, with a receive threshold of 16.
TEST_F(ParameterWriterTest, OpensWithNothingLoadedAndItsPortClosed)
{
    EXPECT_TRUE(writer->IsListEmpty());
    EXPECT_FALSE(view.writeEnabled);
    EXPECT_FALSE(view.progressShown);
    EXPECT_EQ(line().portNumber(), 4);
    EXPECT_FALSE(line().isOpen());
    EXPECT_EQ(line().receiveThreshold(), 16);
}

TEST_F(ParameterWriterTest, LoadingShowsTheLinesOrSaysWhyNot)
{
    // message holds %1, filled with the shortened path; an empty message means no box may appear.
    struct Case
    {
        const char* name;
        QStringList lines;
        QString status;
        bool writable;
        QString monitor;
        QString message; // "" for none; the shortened path follows
    };
    // Data lines are redrawn with four-digit hex. After a bad line, the status reads "0
    // parameters" and the monitor shows only that line. "0 0 0" parses but still gives 0
    // parameters and no writing, with no box. Files with no data line leave the status bar
    // untouched and report a read error.
    const Case cases[] = {
        {"two", {QStringLiteral("* boiler"), QStringLiteral("5 &H0123 &H3C00 extra"), QStringLiteral("7 &H8010 &H2C")},
            QStringLiteral("2 parameters"), true,
            QStringLiteral("* boiler\nClass 5   ID  &H0123   Value   &H3C00\nClass 7   ID  &H8010   Value   &H002C\n"),
            {}},
        {"bad second line", {QStringLiteral("5 1 1"), QStringLiteral("8 1 1"), QStringLiteral("5 2 2")},
            QStringLiteral("0 parameters"), false, QStringLiteral("8 1 1"), QStringLiteral("Error in file %1 line 2")},
        {"blank line", {QStringLiteral("5 1 1"), QString(), QStringLiteral("5 2 2")}, QStringLiteral("0 parameters"),
            false, QString(), QStringLiteral("Error in file %1 line 2")},
        {"memory address too large", {QStringLiteral("7 &H10000 1")}, QStringLiteral("0 parameters"), false,
            QStringLiteral("7 &H10000 1"), QStringLiteral("Error in file %1 line 1")},
        {"zeros only", {QStringLiteral("0 0 0")}, QStringLiteral("0 parameters"), false,
            QStringLiteral("Class 0   ID  &H0000   Value   &H0000\n"), {}},
        {"comments only", {QStringLiteral("* one"), QStringLiteral("* two")}, QStringLiteral("(unchanged)"), false,
            QStringLiteral("* one\n* two\n"), QStringLiteral("Error reading file %1")},
        {"empty", {}, QStringLiteral("(unchanged)"), false, QString(), QStringLiteral("Error reading file %1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the marker and the prompts are reset per case, so each case's status and box count
        // are its own.
        view.statusBar = QStringLiteral("(unchanged)");
        fakes.prompts.clear();
        const QString path = file(c.lines, QString::fromLatin1(c.name) + QStringLiteral(".par"));
        writer->loadFile(path);
        EXPECT_EQ(view.fileName, ShortnPath(path));
        EXPECT_EQ(view.toolTip, path);
        EXPECT_EQ(view.statusBar, c.status);
        EXPECT_EQ(view.writeEnabled, c.writable);
        EXPECT_EQ(view.monitor, c.monitor);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
        } else {
            ASSERT_EQ(fakes.prompts.messages().size(), 1);
            EXPECT_EQ(fakes.prompts.lastMessage().text, c.message.arg(ShortnPath(path)));
            EXPECT_EQ(fakes.prompts.lastMessage().icon, MsgIcon::Critical);
            EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Varnic2"));
        }
        // In every case the empty list matches disabled writing.
        EXPECT_EQ(writer->IsListEmpty(), !c.writable);
    }

    fakes.prompts.clear();
    // A file that does not exist gets the read-error box and leaves writing disabled.
    writer->loadFile(dir.filePath(QStringLiteral("missing.par")));
    EXPECT_EQ(fakes.prompts.lastMessage().text,
        QStringLiteral("Error reading file ") + ShortnPath(dir.filePath(QStringLiteral("missing.par"))));
    EXPECT_FALSE(view.writeEnabled);
}

TEST_F(ParameterWriterTest, BrowseLoadsTheChosenFileAndCancelChangesNothing)
{
    load({QStringLiteral("5 1 1")});
    // No dialog answer is queued, so browse returns false and the loaded list of one record stays.
    EXPECT_FALSE(writer->browse());
    EXPECT_EQ(writer->parameters().size(), 1U);

    const QString path = file({QStringLiteral("5 1 1"), QStringLiteral("5 2 2")}, QStringLiteral("other.par"));
    fakes.fileDialogs.answerFile(path);
    EXPECT_TRUE(writer->browse());
    const FileDialogState& shown = fakes.fileDialogs.shown().constLast().state;
    EXPECT_FALSE(fakes.fileDialogs.shown().constLast().save);
    EXPECT_EQ(shown.fileName, QString());
    EXPECT_EQ(shown.filter, QStringLiteral("Parameter Files (*.par)|*.par"));
    EXPECT_EQ(shown.flags, kFlagFileMustExist | kFlagHideReadOnly);
    // The chosen path is stored as the dialog's next starting folder.
    EXPECT_EQ(fakes.dialogs.ParCmnDlg.initDir, path);
    EXPECT_EQ(writer->filePath(), path);
    EXPECT_EQ(view.statusBar, QStringLiteral("2 parameters"));
}

// A write-and-verify run of one class 5 record. The write frame is a carriage return, the type
// byte 0x85, slave "0", ID "0123", value "FFFB" (the low 16 bits of -5), four CRC digits and a
// newline. An acknowledge of type 0x95 echoing the text moves the run on to a read frame of type
// 0x05 with value "0000". A 0x15 answer carrying the value completes the run.
TEST_F(ParameterWriterTest, WritesAndVerifiesAClassFiveValueWithTheExactFrames)
{
    load({QStringLiteral("5 &H0123 -5")});
    writer->start(QStringLiteral("0"), true);
    EXPECT_TRUE(view.running);
    EXPECT_TRUE(view.progressShown);
    EXPECT_EQ(view.progressMaximum, 1);
    EXPECT_EQ(view.statusBar, QStringLiteral("Writing to Orlex"));
    EXPECT_EQ(sent(),
        QByteArray("\r\x85"
                   "00123FFFB1A62\n"));
    // sld_MsgTimeout 2 becomes a 2000 ms watchdog, armed while an answer is awaited.
    EXPECT_EQ(watch().interval(), 2000);
    EXPECT_TRUE(watch().isActive());

    const QByteArray ack = orlexTestFrame(0x95, "00123FFFB");
    EXPECT_TRUE(ack.endsWith("8EF4\n"));
    line().feed(ack);
    EXPECT_EQ(sent(),
        QByteArray("\r\x05"
                   "0012300000D38\n"));
    EXPECT_EQ(view.statusBar, QStringLiteral("Verifing parameters"));
    reply(0x15, "00123FFFB");

    EXPECT_EQ(view.monitor,
        QStringLiteral("Writing parameters\nSending  ") + kMinusFive +
            QStringLiteral(".. OK\nVerifing parameters\nSending  ") + kMinusFive + QStringLiteral(".. OK\n"));
    const ShownBox box = summary();
    EXPECT_EQ(box.text, QStringLiteral("All parameters set. And verified."));
    EXPECT_EQ(box.title, QStringLiteral("Write & verify settings"));
    EXPECT_EQ(box.icon, MsgIcon::Information);
    EXPECT_FALSE(view.running);
    EXPECT_FALSE(view.progressShown);
    EXPECT_EQ(view.statusBar, QString());
    EXPECT_FALSE(line().isOpen());
    EXPECT_FALSE(watch().isActive());
    // A fresh port for every frame.
    EXPECT_EQ(line().openCount(), 2);
    EXPECT_EQ(writer->phase(), 2);
}

// For class 7 ID 8010, page 80 maps to code 4D2A. The frame then carries address byte 10 and the
// value's low byte F2, giving "04D2A10F2". The class 5 value 12345 is cut to 2345.
TEST_F(ParameterWriterTest, AMemoryParameterSendsItsLowByteUnderThePageCode)
{
    load({QStringLiteral("7 &H8010 &H1F2"), QStringLiteral("5 &H12 &H12345")});
    writer->start(QString(), true);
    // Page 80's code, the low address byte and the value's low byte; an empty slave box is "0".
    EXPECT_EQ(sent(), orlexTestFrame(0x87, "04D2A10F2"));
    reply(0x97, "04D2A10F2");
    // The other parameter keeps the low 16 bits of its value.
    EXPECT_EQ(sent(), orlexTestFrame(0x85, "000122345"));
    reply(0x95, "000122345");
    EXPECT_EQ(sent(), orlexTestFrame(0x07, "0FFAB8010"));
    // The byte at the address is the low data byte; the next one does not count.
    reply(0x17, "0FFAB33F2");
    EXPECT_EQ(sent(), orlexTestFrame(0x05, "000120000"));
    reply(0x15, "000122345");
    EXPECT_EQ(summary().text, QStringLiteral("All parameters set. And verified."));
}

// The first character of the slave box replaces "0" in every frame. The false flag means write
// only, with no verify pass.
TEST_F(ParameterWriterTest, TheSlaveBoxsFirstCharacterAddressesTheFrame)
{
    load({QStringLiteral("5 1 1")});
    writer->start(QStringLiteral("A"), false);
    EXPECT_EQ(sent(), orlexTestFrame(0x85, "A00010001"));
}

// Nothing ever answers, so each firing times out one try. Each parameter gets a first send and two
// retries, so 2 parameters give 6 firings, 6 frames and 6 port opens. fire returns false once the
// timer is no longer armed, which ends the loop.
TEST_F(ParameterWriterTest, ADeadSlaveGetsThreeTriesPerParameter)
{
    load({QStringLiteral("5 &H0123 -5"), QStringLiteral("5 &H0124 7")});
    writer->start(QStringLiteral("0"), false);
    int fired = 0;
    while (watch().fire()) {
        ++fired;
    }
    EXPECT_EQ(fired, 6);
    EXPECT_EQ(frames(), 6);
    const QString second = QStringLiteral("Class 5   ID  &H0124   Value   &H0007");
    EXPECT_EQ(view.monitor,
        QStringLiteral("Writing parameters\n") + QStringLiteral("Sending  ") + kMinusFive +
            QStringLiteral(".. TimeOut\n") + QStringLiteral("Retry  ") + kMinusFive + QStringLiteral(".. TimeOut\n") +
            QStringLiteral("Retry  ") + kMinusFive + QStringLiteral(".. TimeOut\nContinue with next parameter\n") +
            QStringLiteral("Sending  ") + second + QStringLiteral(".. TimeOut\n") + QStringLiteral("Retry  ") + second +
            QStringLiteral(".. TimeOut\n") + QStringLiteral("Retry  ") + second +
            QStringLiteral(".. TimeOut\nContinue with next parameter\n"));
    const ShownBox box = summary();
    // In a write-only run, unsent parameters give a Critical box titled "Write settings".
    EXPECT_EQ(box.text, QStringLiteral("2 parameters NOT send."));
    EXPECT_EQ(box.title, QStringLiteral("Write settings"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(line().openCount(), 6);
    EXPECT_FALSE(line().isOpen());
}

TEST_F(ParameterWriterTest, ARefusalGivesTheParameterUpAfterOneTry)
{
    // Reply types 0x65 and 0x45 are refusals: the parameter is dropped without a retry and counted
    // as not sent.
    const std::pair<uint8_t, const char*> refusals[] = {{0x65, "unknown ID"}, {0x45, "out range"}};
    for (const auto& [type, word] : refusals) {
        SCOPED_TRACE(word);
        load({QStringLiteral("5 &H0123 -5")});
        // Clears frames from earlier rounds, so frames() counts only this run.
        line().clearWritten();
        writer->start(QStringLiteral("0"), false);
        reply(type, "00123FFFB");
        EXPECT_EQ(frames(), 1);
        EXPECT_EQ(view.monitor,
            QStringLiteral("Writing parameters\nSending  ") + kMinusFive + QStringLiteral(".. ") +
                QString::fromLatin1(word) + QStringLiteral("\nContinue with next parameter\n"));
        EXPECT_EQ(summary().text, QStringLiteral("1 parameters NOT send."));
    }
}

TEST_F(ParameterWriterTest, AWrongReplyInTheWritePassIsRetried)
{
    struct Case
    {
        const char* name;
        QByteArray reply;
        const char* word;
    };
    // An answer whose type, class, ID or echoed value does not match, or whose CRC is wrong, is
    // logged as "error". Type 0x25 is logged as "corrupt msg". Either way the same frame is sent
    // again, and the good reply that follows ends the run with OK.
    const Case cases[] = {
        {"read acknowledge", orlexTestFrame(0x15, "00123FFFB"), "error"},
        {"other word echoed", orlexTestFrame(0x95, "00123FFFA"), "error"},
        {"other data ID", orlexTestFrame(0x95, "00122FFFB"), "error"},
        {"other class", orlexTestFrame(0x94, "00123FFFB"), "error"},
        {"bad CRC",
            QByteArray("\r\x95"
                       "00123FFFB0000\n"),
            "error"},
        {"corrupted", orlexTestFrame(0x25, "00123FFFB"), "corrupt msg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load({QStringLiteral("5 &H0123 -5")});
        writer->start(QStringLiteral("0"), false);
        line().feed(c.reply);
        reply(0x95, "00123FFFB");
        EXPECT_EQ(view.monitor,
            QStringLiteral("Writing parameters\nSending  ") + kMinusFive + QStringLiteral(".. ") +
                QString::fromLatin1(c.word) + QStringLiteral("\nRetry  ") + kMinusFive + QStringLiteral(".. OK\n"));
        EXPECT_EQ(summary().text, QStringLiteral("All parameters set."));
        EXPECT_EQ(summary().icon, MsgIcon::Information);
    }
}

// In the verify pass, a read answer with another value (0009 against 0001) is logged FAULT and not
// retried. A write acknowledge in its place is logged "error" and retried until the tries run out.
// That given-up read counts as both not sent and not ok. With verify on, the box stays
// Information.
TEST_F(ParameterWriterTest, AVerifyFailureIsNotOkAndAReadGivenUpIsNotSentToo)
{
    load({QStringLiteral("5 1 1"), QStringLiteral("5 2 2")});
    writer->start(QStringLiteral("0"), true);
    reply(0x95, "000010001");
    reply(0x95, "000020002");
    // Read back: the first holds another word, the second answers with a write acknowledge
    // (retried) and then never again.
    reply(0x15, "000010009");
    reply(0x95, "000020002");
    while (watch().fire()) {}
    EXPECT_TRUE(view.monitor.endsWith(QStringLiteral("Verifing parameters\n"
                                                     "Sending  Class 5   ID  &H0001   Value   &H0001.. FAULT\n"
                                                     "Sending  Class 5   ID  &H0002   Value   &H0002.. error\n"
                                                     "Retry  Class 5   ID  &H0002   Value   &H0002.. TimeOut\n"
                                                     "Retry  Class 5   ID  &H0002   Value   &H0002.. TimeOut\n"
                                                     "Continue with next parameter\n")))
        << view.monitor.toStdString();
    EXPECT_EQ(summary().text, QStringLiteral("1 parameters NOT send. 2 parameters NOT ok."));
    EXPECT_EQ(summary().title, QStringLiteral("Write & verify settings"));
    EXPECT_EQ(summary().icon, MsgIcon::Information);
}

TEST_F(ParameterWriterTest, NotSentCountsWhatWasGivenUpInBothPasses)
{
    struct Case
    {
        const char* name;
        QStringList lines;
        // The controller's answers in turn: the write pass, then the verify pass.
        std::vector<std::pair<uint8_t, const char*>> replies;
        QString summary;
    };
    // A refusal in the verify pass counts as both not sent and not ok, and refused writes are
    // still read back. In the last case, three write refusals plus one verify refusal make 4 not
    // sent. Two wrong values plus that refusal make 3 not ok.
    const Case cases[] = {
        {"unknown in both passes", {QStringLiteral("5 1 1"), QStringLiteral("5 2 2")},
            {{0x65, "000010001"}, {0x95, "000020002"}, {0x65, "000010000"}, {0x15, "000020002"}},
            QStringLiteral("2 parameters NOT send. 1 parameters NOT ok.")},
        {"written, then unknown", {QStringLiteral("5 1 1")}, {{0x95, "000010001"}, {0x65, "000010000"}},
            QStringLiteral("1 parameters NOT send. 1 parameters NOT ok.")},
        {"written, then out of range", {QStringLiteral("5 1 1")}, {{0x95, "000010001"}, {0x45, "000010000"}},
            QStringLiteral("1 parameters NOT send. 1 parameters NOT ok.")},
        {"two refused writes and an unknown ID",
            {QStringLiteral("5 &H0124 &H20"), QStringLiteral("5 &H0999 1"), QStringLiteral("5 &H0125 5"),
                QStringLiteral("5 &H0123 &H1400")},
            {{0x45, "001240020"}, {0x65, "009990001"}, {0x45, "001250005"}, {0x95, "001231400"}, {0x15, "001240000"},
                {0x65, "009990000"}, {0x15, "001250000"}, {0x15, "001231400"}},
            QStringLiteral("4 parameters NOT send. 3 parameters NOT ok.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.prompts.clear();
        load(c.lines);
        writer->start(QStringLiteral("0"), true);
        for (const auto& [type, text] : c.replies) {
            reply(type, text);
        }
        EXPECT_FALSE(writer->running());
        ASSERT_EQ(fakes.prompts.messages().size(), 1);
        EXPECT_EQ(summary().text, c.summary);
        EXPECT_EQ(summary().title, QStringLiteral("Write & verify settings"));
        EXPECT_EQ(summary().icon, MsgIcon::Information);
    }
}

// Page F1 has no code in the settings, so its parameter is refused without sending a frame or
// retrying, and is counted as not sent. The only frame is the class 5 one.
TEST_F(ParameterWriterTest, AMemoryWriteToAPageWithoutACodeIsRefusedAndNothingIsSent)
{
    load({QStringLiteral("7 &HF1A0 5"), QStringLiteral("5 1 1")});
    writer->start(QStringLiteral("0"), false);
    EXPECT_EQ(frames(), 1);
    EXPECT_EQ(sent(), orlexTestFrame(0x85, "000010001"));
    reply(0x95, "000010001");
    EXPECT_EQ(view.monitor,
        QStringLiteral("Writing parameters\n"
                       "Sending  Class 7   ID  &HF1A0   Value   &H0005.. refused, page F1 has no "
                       "write code\n"
                       "Continue with next parameter\n"
                       "Sending  Class 5   ID  &H0001   Value   &H0001.. OK\n"));
    EXPECT_EQ(summary().text, QStringLiteral("1 parameters NOT send."));
}

TEST_F(ParameterWriterTest, APortThatCannotBeOpenedEndsTheRun)
{
    load({QStringLiteral("5 1 1")});
    // Every open attempt now fails as occupied, until failNextOpens is called again.
    line().failNextOpens(OpenResult::Occupied, ErrPortAlreadyOpen);
    writer->start(QStringLiteral("0"), false);
    // A failed open ends the run: one error box, one beep, nothing sent, the port closed and the
    // timer stopped.
    ASSERT_EQ(fakes.prompts.messages().size(), 1);
    const ShownBox box = fakes.prompts.lastMessage();
    EXPECT_EQ(box.text, QStringLiteral("Error : 8005 Port already open"));
    EXPECT_EQ(box.title, QStringLiteral("Error Occured"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(fakes.prompts.beeps(), 1);
    EXPECT_FALSE(writer->running());
    EXPECT_FALSE(view.running);
    EXPECT_FALSE(view.progressShown);
    EXPECT_FALSE(line().isOpen());
    EXPECT_FALSE(watch().isActive());
    EXPECT_EQ(frames(), 0);

    // The next try, with the port free, runs.
    line().failNextOpens(OpenResult::Opened, 0);
    writer->start(QStringLiteral("0"), false);
    EXPECT_EQ(frames(), 1);
}

// cancel right after the first frame closes the port and stops the timer. Firing afterwards does
// nothing, no second frame goes out and no summary box appears.
TEST_F(ParameterWriterTest, CancelInTheMiddleSendsNothingMore)
{
    load({QStringLiteral("5 1 1"), QStringLiteral("5 2 2")});
    writer->start(QStringLiteral("0"), false);
    writer->cancel();
    EXPECT_FALSE(line().isOpen());
    EXPECT_FALSE(watch().isActive());
    EXPECT_FALSE(view.running);
    EXPECT_FALSE(watch().fire());
    EXPECT_EQ(frames(), 1);
    EXPECT_TRUE(fakes.prompts.boxes().isEmpty());
}
