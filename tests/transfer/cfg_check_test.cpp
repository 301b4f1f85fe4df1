#include "platform/conversions.h"
#include "tests/support/late_controller.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"
#include "transfer/cfg_check.h"

#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>

namespace {

// The check's window as the engine sees it: the list as lines with their selection.
class RecordingCfgCheckView : public CfgCheckView
{
public:
    void showFileName(const QString& text) override { fileName = text; }
    void clearList() override
    {
        lines.clear();
        selected.clear();
    }
    void addLine(const QString& line) override
    {
        lines.append(line);
        selected.append(false);
    }
    void setLine(int index, const QString& line, bool isSelected) override
    {
        lines[index] = line;
        selected[index] = isSelected;
    }
    void setCheckEnabled(bool enabled) override { checkEnabled = enabled; }
    void setRunning(bool on) override { running = on; }
    void setProgressRange(int minimum, int maximum) override
    {
        progressMinimum = minimum;
        progressMaximum = maximum;
    }
    void setProgressValue(int value) override { progress = value; }
    void setProgressText(const QString& text) override { progressText = text; }

    QString fileName;
    QStringList lines;
    QList<bool> selected;
    bool checkEnabled = true;
    bool running = false;
    int progressMinimum = -1;
    int progressMaximum = -1;
    int progress = -1;
    QString progressText;
};

QByteArray idDigits(int id)
{
    return hexField(id, 4).toLatin1();
}

QByteArray byteDigits(int value)
{
    return hexField(value, 2).toLatin1();
}

// The requests of the check: a read of a parameter, a write of a value in the high byte.
QByteArray readRequest(int id)
{
    return orlexTestFrame(0x05, "0" + idDigits(id) + "0000");
}

QByteArray writeRequest(int id, int value)
{
    return orlexTestFrame(0x85, "0" + idDigits(id) + byteDigits(value) + "00");
}

// A reply of the controller at bus address 0, or of the device at `address`.
QByteArray replyFrame(uint8_t type, int id, int high, char address = '0')
{
    return orlexTestFrame(type, address + idDigits(id) + byteDigits(high) + "00");
}

const QString kConfirmation =
    QStringLiteral("The check writes test values to the controller for a moment: the minimum, the maximum and the "
                   "values just outside them, for every parameter whose limits are tested. Afterwards it writes "
                   "back the value it read.\r\nStart the check?");

class CfgCheckTest : public ::testing::Test
{
protected:
    CfgCheckTest()
        : services(fakes.services())
        , check(services, view)
        , line(*fakes.lines.lastLine())
        , tick(*fakes.timers.timer(0))
        , timeout(*fakes.timers.timer(1))
    {}

    void load(const QStringList& lines)
    {
        fakes.fileDialogs.answerFile(writeLines(dir, QStringLiteral("unit.cfg"), lines));
        check.OpenFile_Click();
    }
    // Check, then the start tick: the first request is on the line.
    void start()
    {
        check.cmd_Check_Click();
        ASSERT_TRUE(check.running());
        tick.fire();
    }

    // Plays a controller's part: each step of `script` is the request expected on the line and,
    // after ">", the answer fed back: "R" a read, "W7" a write of 7; "A7" a read acknowledge
    // with 7, "K" a write acknowledge, "O" out of range, "U" unknown data ID (each echoing the
    // request's data), "C" a corrupted-message reply.
    void play(int id, const QString& script)
    {
        for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
            SCOPED_TRACE(step.toStdString());
            const QStringList parts = step.split(u'>');
            ASSERT_EQ(parts.size(), 2);
            const QString& request = parts[0];
            const bool write = request.startsWith(u'W');
            const int written = write ? request.mid(1).toInt() : 0;
            ASSERT_EQ(line.lastWritten(), write ? writeRequest(id, written) : readRequest(id));
            const QString& answer = parts[1];
            const int echo = written;
            switch (answer.at(0).toLatin1()) {
            case 'A':
                line.feed(replyFrame(0x15, id, answer.mid(1).toInt()));
                break;
            case 'K':
                line.feed(replyFrame(0x95, id, echo));
                break;
            case 'O':
                line.feed(replyFrame(0x45, id, echo));
                break;
            case 'U':
                line.feed(replyFrame(0x65, id, echo));
                break;
            case 'C':
                line.feed(replyFrame(0x25, id, echo));
                break;
            default:
                FAIL() << "unknown answer";
            }
        }
    }

    // The check's timers that run.
    QList<FakeTimer*> activeTimers() const
    {
        QList<FakeTimer*> active;
        for (int i = 0; i < fakes.timers.madeCount(); ++i) {
            if (FakeTimer* timer = fakes.timers.timer(i); timer != nullptr && timer->isActive()) {
                active.append(timer);
            }
        }
        return active;
    }

    QTemporaryDir dir;
    ToolServicesFakes fakes;
    ToolServices services;
    RecordingCfgCheckView view;
    CfgCheck check;
    FakeSerialLine& line;
    FakeTimer& tick;
    FakeTimer& timeout;
};

} // namespace

TEST_F(CfgCheckTest, OpensWithThePortClosedAndCheckDisabled)
{
    EXPECT_EQ(view.fileName, QStringLiteral("Configuration file"));
    EXPECT_FALSE(view.checkEnabled);
    EXPECT_EQ(view.progressText, QStringLiteral("0/0"));
    EXPECT_EQ(fakes.lines.madeCount(), 1);
    EXPECT_FALSE(line.isOpen());
    EXPECT_EQ(tick.interval(), 100);
    EXPECT_EQ(timeout.interval(), 300);
    EXPECT_FALSE(tick.isActive());
    EXPECT_FALSE(timeout.isActive());
}

TEST_F(CfgCheckTest, OpenShowsTheFileAndItsLines)
{
    load({QStringLiteral("* defaults"), QStringLiteral("1Ah\t0\t10\t5\tMode\t1"),
        QStringLiteral("20h\t1\t9\t-\tSpare\t0")});
    ASSERT_EQ(fakes.fileDialogs.shown().size(), 1);
    const FileDialogState& shown = fakes.fileDialogs.shown().front().state;
    EXPECT_FALSE(fakes.fileDialogs.shown().front().save);
    EXPECT_EQ(shown.fileName, QStringLiteral("*.cfg"));
    EXPECT_EQ(shown.filter, QStringLiteral("Configuration default files (*.cfg)|*.cfg"));
    EXPECT_EQ(view.fileName, dir.filePath(QStringLiteral("unit.cfg")));
    EXPECT_EQ(view.lines,
        (QStringList{
            QStringLiteral("1Ah\t0\t10\t5\t0\t1\t\t\t\tMode"), QStringLiteral("20h\t1\t9\t-\t0\t0\t\t\t\tSpare")}));
    EXPECT_TRUE(view.checkEnabled);
    EXPECT_TRUE(check.fileLoaded());
    EXPECT_EQ(view.progressMinimum, 1);
    EXPECT_EQ(view.progressMaximum, 3);
    EXPECT_EQ(view.progress, 1);

    fakes.fileDialogs.answerFile(std::nullopt);
    check.OpenFile_Click();
    EXPECT_EQ(view.fileName, QStringLiteral("No file specified"));
    EXPECT_FALSE(check.fileLoaded());
    check.cmd_Check_Click();
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("The configuration file is not specified."));
    EXPECT_EQ(fakes.prompts.lastMessage().icon, MsgIcon::Information);
    EXPECT_FALSE(line.isOpen());
}

TEST_F(CfgCheckTest, ChecksIdOneAWithTheExactFramesAndWritesTheDefaultBack)
{
    load({QStringLiteral("1Ah\t0\t10\t5\tMode\t1")});
    check.cmd_Check_Click();
    ASSERT_EQ(fakes.prompts.messages().size(), 1);
    EXPECT_EQ(fakes.prompts.lastMessage().text, kConfirmation);
    EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Configuration check"));
    EXPECT_EQ(fakes.prompts.lastMessage().buttons, MsgButtons::OkCancel);
    EXPECT_TRUE(line.isOpen());
    EXPECT_EQ(line.receiveThreshold(), 16);
    EXPECT_TRUE(tick.isActive());
    EXPECT_FALSE(view.checkEnabled);
    EXPECT_TRUE(view.running);
    EXPECT_EQ(view.progressText, QStringLiteral("1 / 1"));
    EXPECT_TRUE(line.written().isEmpty());

    tick.fire();
    // Step 0: read the value; the window's first request waits 300 ms.
    EXPECT_EQ(line.lastWritten(),
        QByteArray("\r\x05"
                   "0001A000022BC\n"));
    EXPECT_TRUE(timeout.isActive());
    EXPECT_EQ(timeout.interval(), 300);
    line.feed(QByteArray("\r\x15"
                         "0001A05005DDA\n"));
    // Step 1: write the minimum 0; every request after the first waits 1500 ms.
    EXPECT_EQ(line.lastWritten(),
        QByteArray("\r\x85"
                   "0001A0000C688\n"));
    EXPECT_EQ(timeout.interval(), 1500);
    line.feed(replyFrame(0x95, 0x1A, 0));
    // Step 2: read it back; with a minimum of 0, step 3 (below the minimum) is left out.
    EXPECT_EQ(line.lastWritten(), readRequest(0x1A));
    line.feed(replyFrame(0x15, 0x1A, 0));
    // Step 4: write the maximum 10.
    EXPECT_EQ(line.lastWritten(),
        QByteArray("\r\x85"
                   "0001A0A0029B0\n"));
    line.feed(QByteArray("\r\x95"
                         "0001A0A00BD26\n"));
    // Step 5: read it back.
    EXPECT_EQ(line.lastWritten(), readRequest(0x1A));
    line.feed(replyFrame(0x15, 0x1A, 10));
    // Step 6: write above the maximum; the refusal is the right answer.
    EXPECT_EQ(line.lastWritten(),
        QByteArray("\r\x85"
                   "0001A0B0070E0\n"));
    line.feed(QByteArray("\r\x45"
                         "0001A0B00E6CE\n"));
    // The default goes back and is read back.
    EXPECT_EQ(line.lastWritten(), writeRequest(0x1A, 5));
    EXPECT_TRUE(check.running());
    line.feed(replyFrame(0x95, 0x1A, 5));
    EXPECT_EQ(line.lastWritten(), readRequest(0x1A));
    line.feed(replyFrame(0x15, 0x1A, 5));

    EXPECT_EQ(line.written().size(), 8);
    EXPECT_EQ(view.lines, QStringList{QStringLiteral("1Ah\t0\t10\t5\t5\t1\tOK\t\t\tMode")});
    EXPECT_EQ(view.selected, QList<bool>{false});
    EXPECT_FALSE(check.running());
    EXPECT_FALSE(line.isOpen());
    EXPECT_FALSE(tick.isActive());
    EXPECT_FALSE(timeout.isActive());
    EXPECT_TRUE(view.checkEnabled);
    EXPECT_FALSE(view.running);
    EXPECT_EQ(fakes.prompts.messages().size(), 1) << "a run that ends well says nothing";
}

TEST_F(CfgCheckTest, EveryResultTextComesFromItsAnswers)
{
    struct Scenario
    {
        const char* name;
        const char* record; // ID 14h unless said otherwise
        const char* script;
        QString result;
        bool notRestored = false;
    };
    const QString notRestored = kCfgNotRestoredSuffix;
    const Scenario scenarios[] = {
        {"default only", "14h\t2\t20\t10\tx\t0", "R>A10", QStringLiteral("OK\t\t")},
        {"wrong default", "14h\t2\t20\t10\tx\t1", "R>A7", QStringLiteral("Wrong default value")},
        {"all limits right", "14h\t2\t20\t10\tx\t1", "R>A10 W2>K R>A2 W1>O W20>K R>A20 W21>O W10>K R>A10",
            QStringLiteral("OK\t\t")},
        {"minimum refused", "14h\t2\t20\t10\tx\t1", "R>A10 W2>O W10>K R>A10", QStringLiteral("Minimum is not written")},
        {"minimum not kept", "14h\t2\t20\t10\tx\t1", "R>A10 W2>K R>A3 W10>K R>A10",
            QStringLiteral("Minimum was not written")},
        {"below the minimum taken", "14h\t2\t20\t10\tx\t1", "R>A10 W2>K R>A2 W1>K W10>K R>A10",
            QStringLiteral("Minimum limit incorrect")},
        {"maximum refused", "14h\t2\t20\t10\tx\t1", "R>A10 W2>K R>A2 W1>O W20>O W10>K R>A10",
            QStringLiteral("Maximum is not written")},
        {"maximum not kept", "14h\t2\t20\t10\tx\t1", "R>A10 W2>K R>A2 W1>O W20>K R>A19 W10>K R>A10",
            QStringLiteral("Maximum was not written")},
        {"above the maximum taken", "14h\t2\t20\t10\tx\t1", "R>A10 W2>K R>A2 W1>O W20>K R>A20 W21>K W10>K R>A10",
            QStringLiteral("Maximum limit incorrect")},
        {"unknown at once", "14h\t2\t20\t10\tx\t1", "R>U", QStringLiteral("Unknown Data ID\t")},
        {"full range", "14h\t0\t255\t10\tx\t1", "R>A10 W0>K R>A0 W255>K R>A255 W10>K R>A10", QStringLiteral("OK\t\t")},
        // The write-back is judged by its read: a refused write of the value it already holds is fine.
        {"write-back refused, value there", "14h\t2\t20\t10\tx\t1", "R>A10 W2>O W10>O R>A10",
            QStringLiteral("Minimum is not written")},
        {"unknown in the limit test", "14h\t2\t20\t10\tx\t1", "R>A10 W2>K R>A2 W1>O W20>U W10>U R>U",
            QStringLiteral("Unknown Data ID") + notRestored, true},
        {"value not back", "14h\t2\t20\t10\tx\t1", "R>A10 W2>K R>A2 W1>O W20>K R>A20 W21>O W10>O R>A20",
            QStringLiteral("OK") + notRestored, true},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        fakes.prompts.clear();
        load({QString::fromLatin1(s.record)});
        start();
        play(0x14, QString::fromLatin1(s.script));
        EXPECT_FALSE(check.running());
        ASSERT_EQ(check.records().size(), 1U);
        EXPECT_EQ(check.records().front().Result, s.result);
        EXPECT_EQ(view.lines.front(), FormatCheckLine(check.records().front()));
        EXPECT_EQ(view.selected.front(), cfgResultFailed(s.result));
        if (s.notRestored) {
            EXPECT_EQ(fakes.prompts.lastMessage().text,
                QStringLiteral("These parameters may still hold a test value: 14h.\r\n"
                               "The check could not write back the value it read."));
            EXPECT_EQ(fakes.prompts.lastMessage().icon, MsgIcon::Exclamation);
        } else {
            EXPECT_NE(fakes.prompts.lastMessage().text.left(16), QStringLiteral("These parameters"));
        }
    }
}

TEST_F(CfgCheckTest, UnknownDataIdAtAnyStepEndsTheTestAndTheValueStillGoesBack)
{
    // The requests of ID 1A with minimum 0 and maximum 10, each with its right answer.
    const QStringList steps{QStringLiteral("R>A5"), QStringLiteral("W0>K"), QStringLiteral("R>A0"),
        QStringLiteral("W10>K"), QStringLiteral("R>A10"), QStringLiteral("W11>O")};
    for (qsizetype k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(k);
        load({QStringLiteral("1Ah\t0\t10\t5\tMode\t1")});
        start();
        QStringList script = steps.mid(0, k);
        script.append(steps[k].section(u'>', 0, 0) + QStringLiteral(">U"));
        if (k > 0) {
            // Something was written: the value read first goes back.
            script.append({QStringLiteral("W5>K"), QStringLiteral("R>A5")});
        }
        play(0x1A, script.join(u' '));
        EXPECT_FALSE(check.running());
        EXPECT_EQ(view.lines.front(),
            QStringLiteral("1Ah\t0\t10\t5\t") + (k > 0 ? u'5' : u'0') + QStringLiteral("\t1\tUnknown Data ID\t\tMode"));
        EXPECT_TRUE(view.selected.front());
    }
}

TEST_F(CfgCheckTest, OnlyAReplyThatAnswersTheStepIsJudged)
{
    load({QStringLiteral("14h\t2\t20\t10\tx\t1")});
    start();
    const QByteArray step0 = readRequest(0x14);
    const struct
    {
        const char* name;
        QByteArray reply;
    } unjudged[] = {
        {"another data ID", replyFrame(0x15, 0x15, 10)},
        {"unknown for another data ID", replyFrame(0x65, 0x15, 0)},
        {"another class", replyFrame(0x14, 0x14, 10)},
        {"a write acknowledge to a read", replyFrame(0x95, 0x14, 10)},
        {"an out of range to a read", replyFrame(0x45, 0x14, 10)},
        // A line that echoes what is sent (a two-wire bus adapter) brings the request back.
        {"the request itself", step0},
    };
    const int starts = timeout.starts();
    line.clearWritten();
    for (const auto& u : unjudged) {
        SCOPED_TRACE(u.name);
        line.feed(u.reply);
        // Passed over: the request waits on for its answer and goes again only at its time-out.
        EXPECT_TRUE(line.written().isEmpty());
        EXPECT_EQ(timeout.starts(), starts);
        EXPECT_TRUE(timeout.isActive());
        EXPECT_EQ(check.records().front().Step, 0);
        EXPECT_TRUE(check.running());
    }
    ASSERT_TRUE(timeout.fire());
    EXPECT_EQ(line.written(), QList<QByteArray>{step0});
    line.feed(replyFrame(0x15, 0x14, 10));
    EXPECT_EQ(line.lastWritten(), writeRequest(0x14, 2));

    // A read acknowledge does not answer a write: the write's own request is the only one out.
    fakes.clock.advance(60000);
    check.shutDown();
    load({QStringLiteral("14h\t2\t20\t10\tx\t1")});
    start();
    play(0x14, QStringLiteral("R>A10"));
    ASSERT_EQ(line.lastWritten(), writeRequest(0x14, 2));
    line.clearWritten();
    line.feed(replyFrame(0x15, 0x14, 2));
    EXPECT_TRUE(line.written().isEmpty());
    EXPECT_EQ(check.records().front().Step, 1);
    EXPECT_EQ(check.records().front().Result, kCfgResultLoaded);
}

TEST_F(CfgCheckTest, AGarbledAnswerSendsTheRequestAgainAtOnce)
{
    const QByteArray written = writeRequest(0x14, 2);
    const QByteArray acknowledged = replyFrame(0x95, 0x14, 2);
    const struct
    {
        const char* name;
        QByteArray reply;
        bool again; // the request goes again at once
    } cases[] = {
        {"a corrupted-message reply", replyFrame(0x25, 0x14, 2), true},
        {"a corrupted-message reply without the data ID", replyFrame(0x25, 0, 0), true},
        {"a bad CRC", acknowledged.left(11) + "0000\n", true},
        {"a data field that is not hexadecimal", orlexTestFrame(0x95, "00014G200"), true},
        // A frame with a start character inside is the tail of one and the head of the next:
        // the frame that starts there is taken.
        {"a lost byte, then the acknowledgement", acknowledged.left(9) + acknowledged, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.clock.advance(60000);
        load({QStringLiteral("14h\t2\t20\t10\tx\t1")});
        start();
        play(0x14, QStringLiteral("R>A10"));
        ASSERT_EQ(line.lastWritten(), written);
        line.clearWritten();
        const int starts = timeout.starts();
        line.feed(c.reply);
        if (c.again) {
            EXPECT_EQ(line.written(), QList<QByteArray>{written});
            EXPECT_EQ(timeout.starts(), starts + 1) << "a whole reply time from the copy";
            EXPECT_EQ(timeout.interval(), 1500);
            EXPECT_EQ(check.records().front().Step, 1);
            line.clearWritten();
            line.feed(acknowledged);
        }
        // The acknowledgement is judged: the minimum is read back.
        EXPECT_EQ(line.written(), QList<QByteArray>{readRequest(0x14)});
        EXPECT_EQ(check.records().front().Step, 2);
        check.shutDown();
    }
}

TEST_F(CfgCheckTest, AControllerThatCannotReadItsRequestsKeepsTheListOfRequestsOutShort)
{
    load({QStringLiteral("14h\t2\t20\t10\tx\t1")});
    start();
    play(0x14, QStringLiteral("R>A10"));
    const QByteArray written = writeRequest(0x14, 2);
    const QByteArray acknowledged = replyFrame(0x95, 0x14, 2);
    const QByteArray unread = replyFrame(0x25, 0x14, 2);
    const QByteArray badCrc = acknowledged.left(11) + "0000\n";
    line.clearWritten();
    // Every copy is answered at once, a millisecond after it went, in turn with a
    // corrupted-message reply (the controller's answer to the oldest request out, which leaves
    // the list) and a bad CRC (which may be noise, so it takes nothing off). A copy goes at once
    // for each frame that comes while the newest copy is the one request out: the first, and
    // every bad CRC after a corrupted-message reply took the copy before.
    for (int i = 0; i < 1000; ++i) {
        line.feed(i % 2 == 0 ? unread : badCrc);
        fakes.clock.advance(1);
        ASSERT_LE(check.requestsOut(), 2u) << "after garbled answer " << i;
    }
    EXPECT_EQ(line.written(), QList<QByteArray>(501, written));
    // A bad CRC for a copy whose earlier copy is out sends nothing.
    for (int i = 0; i < 1000; ++i) {
        line.feed(badCrc);
        fakes.clock.advance(1);
    }
    EXPECT_EQ(check.requestsOut(), 2u);
    EXPECT_EQ(line.written().size(), 501);
    // The acknowledgement answers the oldest copy out: it is judged, and the minimum is read.
    line.feed(acknowledged);
    EXPECT_EQ(line.lastWritten(), readRequest(0x14));
    EXPECT_EQ(check.records().front().Step, 2);
}

TEST_F(CfgCheckTest, ARequestWithoutAnswerGoesAgainEveryTimeOut)
{
    load({QStringLiteral("14h\t2\t20\t10\tx\t0")});
    start();
    EXPECT_EQ(timeout.interval(), 300);
    for (int i = 0; i < 3; ++i) {
        line.clearWritten();
        ASSERT_TRUE(timeout.fire());
        EXPECT_EQ(line.written(), QList<QByteArray>{readRequest(0x14)});
        EXPECT_EQ(timeout.interval(), 1500);
        EXPECT_TRUE(timeout.isActive());
    }
    line.feed(replyFrame(0x15, 0x14, 10));
    EXPECT_FALSE(check.running());
    EXPECT_FALSE(timeout.isActive());

    // The next run's first request waits as long as the resends did.
    start();
    EXPECT_EQ(timeout.interval(), 1500);
}

TEST_F(CfgCheckTest, RecordsMarkedDashArePassedOverAndNeverSent)
{
    load({QStringLiteral("10h\t0\t10\t-\ta\t1"), QStringLiteral("11h\t0\t10\t5\tb\t0"),
        QStringLiteral("12h\t0\t10\t-\tc\t0"), QStringLiteral("13h\t0\t10\t-\td\t0")});
    // No limit test among the records that are sent: no question.
    start();
    EXPECT_TRUE(fakes.prompts.messages().isEmpty());
    EXPECT_EQ(view.lines[0], QStringLiteral("10h\t0\t10\t-\t0\t1\tID has not been checked\ta"));
    EXPECT_EQ(check.index(), 1);
    EXPECT_EQ(view.progressText, QStringLiteral("2 / 4"));
    EXPECT_EQ(line.lastWritten(), readRequest(0x11));
    line.feed(replyFrame(0x15, 0x11, 5));
    EXPECT_FALSE(check.running());
    EXPECT_EQ(line.written().size(), 1);
    EXPECT_EQ(view.lines[2], QStringLiteral("12h\t0\t10\t-\t0\t0\tID has not been checked\tc"));
    EXPECT_EQ(view.lines[3], QStringLiteral("13h\t0\t10\t-\t0\t0\tID has not been checked\td"));
    EXPECT_EQ(view.selected, (QList<bool>{false, false, false, false}));

    // A file with nothing to send is no file to check.
    load({QStringLiteral("10h\t0\t10\t-\ta\t1")});
    check.cmd_Check_Click();
    EXPECT_FALSE(check.running());
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("The configuration file is not specified."));
    EXPECT_EQ(view.lines[0], QStringLiteral("10h\t0\t10\t-\t0\t1\tID has not been checked\ta"));
    EXPECT_TRUE(view.checkEnabled);
}

TEST_F(CfgCheckTest, SeveralRecordsRunInTurnWithTheProgress)
{
    load({QStringLiteral("10h\t0\t10\t5\ta\t0"), QStringLiteral("11h\t0\t10\t6\tb\t0"),
        QStringLiteral("12h\t0\t10\t7\tc\t0")});
    start();
    line.feed(replyFrame(0x15, 0x10, 5));
    EXPECT_EQ(line.lastWritten(), readRequest(0x11));
    EXPECT_EQ(view.progress, 2);
    EXPECT_EQ(view.progressText, QStringLiteral("2 / 3"));
    line.feed(replyFrame(0x15, 0x11, 9));
    EXPECT_EQ(view.progress, 3);
    line.feed(replyFrame(0x65, 0x12, 0));
    EXPECT_FALSE(check.running());
    EXPECT_EQ(view.lines,
        (QStringList{QStringLiteral("10h\t0\t10\t5\t5\t0\tOK\t\t\ta"),
            QStringLiteral("11h\t0\t10\t6\t9\t0\tWrong default value\tb"),
            QStringLiteral("12h\t0\t10\t7\t0\t0\tUnknown Data ID\t\tc")}));
    EXPECT_EQ(view.selected, (QList<bool>{false, true, true}));

    // A second run judges every record again; a record that passes now is no longer selected.
    start();
    line.feed(replyFrame(0x15, 0x10, 5));
    line.feed(replyFrame(0x15, 0x11, 6));
    line.feed(replyFrame(0x15, 0x12, 7));
    EXPECT_EQ(view.selected, (QList<bool>{false, false, false}));
}

TEST_F(CfgCheckTest, CancelledQuestionSendsNothing)
{
    load({QStringLiteral("14h\t2\t20\t10\tx\t1")});
    fakes.prompts.answer(MsgAnswer::Cancel);
    check.cmd_Check_Click();
    EXPECT_EQ(fakes.prompts.lastMessage().text, kConfirmation);
    EXPECT_FALSE(check.running());
    EXPECT_FALSE(line.isOpen());
    EXPECT_FALSE(tick.isActive());
    EXPECT_TRUE(view.checkEnabled);
}

TEST_F(CfgCheckTest, APortThatCannotBeOpenedIsReportedAndNothingRuns)
{
    load({QStringLiteral("14h\t2\t20\t10\tx\t0")});
    line.failNextOpens(OpenResult::Occupied, ErrPortAlreadyOpen);
    check.cmd_Check_Click();
    EXPECT_EQ(fakes.prompts.lastMessage().text, QStringLiteral("Error : 8005 Port already open"));
    EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Error Occured"));
    EXPECT_EQ(fakes.prompts.lastMessage().icon, MsgIcon::Critical);
    EXPECT_EQ(fakes.prompts.beeps(), 1);
    EXPECT_FALSE(check.running());
    EXPECT_FALSE(tick.isActive());
    EXPECT_TRUE(view.checkEnabled);
    EXPECT_FALSE(view.running);
    EXPECT_TRUE(line.written().isEmpty());
}

TEST_F(CfgCheckTest, StopThenCheckStartsAgainAtTheFirstCheckedRecordFromStepZero)
{
    load({QStringLiteral("10h\t0\t10\t-\ta\t1"), QStringLiteral("14h\t2\t20\t10\tb\t1"),
        QStringLiteral("15h\t2\t20\t10\tc\t1")});
    start();
    play(0x14, QStringLiteral("R>A10 W2>K R>A2 W1>O W20>K"));
    ASSERT_EQ(check.records()[1].Step, 5);
    check.cmd_Stop_Click();
    // The value read goes back first, once the request out is answered.
    play(0x14, QStringLiteral("R>A20 W10>K"));
    EXPECT_FALSE(check.running());
    EXPECT_FALSE(line.isOpen());
    EXPECT_TRUE(view.checkEnabled);

    line.clearWritten();
    start();
    EXPECT_EQ(check.index(), 1);
    EXPECT_EQ(line.written(), QList<QByteArray>{readRequest(0x14)});
    EXPECT_EQ(check.records()[1].Step, 0);
    EXPECT_EQ(check.records()[2].Step, 0);
    play(0x14, QStringLiteral("R>A10 W2>K R>A2 W1>O W20>K R>A20 W21>O W10>K R>A10"));
    EXPECT_EQ(line.lastWritten(), readRequest(0x15));

    // Stop while reading a value: nothing was written, so nothing is said.
    fakes.prompts.clear();
    check.cmd_Stop_Click();
    EXPECT_FALSE(check.running());
    EXPECT_FALSE(line.isOpen());
    EXPECT_EQ(check.records()[2].Result, kCfgResultLoaded);
    EXPECT_TRUE(fakes.prompts.messages().isEmpty());
}

TEST_F(CfgCheckTest, StopWritesTheValueBackOnceInALimitTestWaitsForAWriteBackOutAndEndsAtOnceOtherwise)
{
    // The requests of ID 14h with minimum 2 and maximum 20, each with its right answer: the
    // value, the limit test (1 to 6), then the write-back of the value read and its read.
    const QStringList steps{QStringLiteral("R>A10"), QStringLiteral("W2>K"), QStringLiteral("R>A2"),
        QStringLiteral("W1>O"), QStringLiteral("W20>K"), QStringLiteral("R>A20"), QStringLiteral("W21>O"),
        QStringLiteral("W10>K"), QStringLiteral("R>A10")};
    for (qsizetype k = 0; k < steps.size(); ++k) {
        const bool limitTest = k >= 1 && k <= 6;
        // Stop in a limit test sends the write-back; Stop while it is out waits for it too.
        const bool waits = limitTest || k == 7;
        for (const bool acknowledged : {true, false}) {
            SCOPED_TRACE(QStringLiteral("step %1, write-back %2")
                             .arg(k)
                             .arg(acknowledged ? QStringLiteral("acknowledged") : QStringLiteral("unanswered"))
                             .toStdString());
            // Each run a minute after the one before, whose unanswered requests are given up.
            fakes.clock.advance(60000);
            fakes.prompts.clear();
            load({QStringLiteral("14h\t2\t20\t10\tb\t1")});
            start();
            play(0x14, steps.mid(0, k).join(u' '));
            // The request of step k is out.
            const qsizetype sent = line.written().size();
            const int starts = timeout.starts();

            check.cmd_Stop_Click();
            if (waits) {
                // The value read goes back before the run ends; until then the run holds the
                // window, and the progress text says why.
                EXPECT_TRUE(check.running());
                EXPECT_TRUE(line.isOpen());
                EXPECT_FALSE(view.checkEnabled);
                EXPECT_TRUE(view.running);
                EXPECT_EQ(view.progressText, QStringLiteral("1 / 1 - writing back the value read"));
                EXPECT_EQ(line.written().size(), sent);
                EXPECT_EQ(timeout.starts(), starts) << "the request out keeps its reply time";
            }
            if (limitTest) {
                // The controller answers the request that is out, and the write-back follows.
                play(0x14, steps[k]);
                EXPECT_EQ(line.written().size(), sent + 1);
                EXPECT_EQ(line.lastWritten(), writeRequest(0x14, 10));
                EXPECT_TRUE(timeout.isActive());
                EXPECT_EQ(timeout.interval(), 1500);
                EXPECT_TRUE(check.running());
                EXPECT_FALSE(view.checkEnabled);
                EXPECT_TRUE(view.running);
            }
            if (waits) {
                if (acknowledged) {
                    line.feed(replyFrame(0x95, 0x14, 10));
                } else {
                    ASSERT_TRUE(timeout.fire());
                }
            }
            EXPECT_FALSE(check.running());
            EXPECT_FALSE(line.isOpen());
            EXPECT_FALSE(tick.isActive());
            EXPECT_FALSE(timeout.isActive());
            EXPECT_FALSE(timeout.fire());
            EXPECT_EQ(line.written().size(), sent + (limitTest ? 1 : 0)) << "the write-back goes once";
            EXPECT_TRUE(view.checkEnabled);
            EXPECT_FALSE(view.running);
            EXPECT_EQ(view.progressText, QStringLiteral("1 / 1"));

            // Only a parameter whose value was not confirmed back is named; one whose limit test
            // was cut short has no result, one whose test was over keeps its result, and its line
            // shows the value read. At step 8 the write-back was acknowledged before Stop.
            const bool named = k > 0 && k < 8 && !(waits && acknowledged);
            const QString result = limitTest ? (named ? kCfgNotRestored : kCfgResultLoaded)
                : k == 0                     ? kCfgResultLoaded
                : named                      ? QStringLiteral("OK") + kCfgNotRestoredSuffix
                                             : QStringLiteral("OK\t\t");
            EXPECT_EQ(check.records().front().Result, result);
            EXPECT_EQ(view.lines.front(), FormatCheckLine(check.records().front()));
            EXPECT_EQ(view.lines.front().section(u'\t', 4, 4), k > 0 ? QStringLiteral("10") : QStringLiteral("0"));
            EXPECT_EQ(view.selected.front(), named);
            ASSERT_EQ(fakes.prompts.messages().size(), named ? 2 : 1);
            if (named) {
                EXPECT_EQ(fakes.prompts.lastMessage().text,
                    QStringLiteral("These parameters may still hold a test value: 14h.\r\n"
                                   "The check could not write back the value it read."));
            }
        }
    }

    // Stop while the value read is being read back after the write-back was refused: the value
    // may not be back, and the parameter is named at once.
    fakes.clock.advance(60000);
    fakes.prompts.clear();
    load({QStringLiteral("14h\t2\t20\t10\tb\t1")});
    start();
    play(0x14, QStringLiteral("R>A10 W2>K R>A2 W1>O W20>K R>A20 W21>O W10>O"));
    check.cmd_Stop_Click();
    EXPECT_FALSE(check.running());
    EXPECT_EQ(check.records().front().Result, QStringLiteral("OK") + kCfgNotRestoredSuffix);
    EXPECT_EQ(fakes.prompts.messages().size(), 2);
}

TEST_F(CfgCheckTest, AStoppedLimitTestIsNamedUnlessTheWriteBacksOwnAcknowledgementComesWithinItsReplyTime)
{
    // Stop comes while the minimum (2) is being written; the value read was 10.
    const QByteArray minimumAcknowledged = replyFrame(0x95, 0x14, 2);
    const QByteArray writeBackAcknowledged = replyFrame(0x95, 0x14, 10);
    const QByteArray refused = replyFrame(0x45, 0x14, 10);
    const QByteArray corrupted = replyFrame(0x25, 0x14, 10);
    const QByteArray badCrc("\r\x95"
                            "000140A000000\n");
    const struct
    {
        const char* name;
        bool outAnswered; // the request out at Stop is answered, or times out
        QList<QByteArray> passedOver; // frames after the write-back went out, each on its own
        std::optional<QByteArray> answer; // what ends the wait; none: its time-out
        bool named;
    } cases[] = {
        {"the request out unanswered, then the write-back acknowledged", false, {}, writeBackAcknowledged, false},
        {"the late answer to the request out, then the acknowledgement", false, {minimumAcknowledged},
            writeBackAcknowledged, false},
        {"the answer before Stop once more, then the acknowledgement", true, {minimumAcknowledged},
            writeBackAcknowledged, false},
        {"the late answer and the acknowledgement in one piece", false, {}, minimumAcknowledged + writeBackAcknowledged,
            false},
        {"a refusal, a corrupted message and a bad CRC, then the acknowledgement", true, {refused, corrupted, badCrc},
            writeBackAcknowledged, false},
        // Each frame is taken from its start character.
        {"a stray byte, then the acknowledgement", true, {}, "\xFF" + writeBackAcknowledged, false},
        {"the tail of an answer whose head was flushed, then the acknowledgement", false, {},
            minimumAcknowledged.mid(6) + writeBackAcknowledged, false},
        {"the write-back refused", true, {refused}, std::nullopt, true},
        {"another value acknowledged", true, {minimumAcknowledged}, std::nullopt, true},
        {"unknown data ID", true, {replyFrame(0x65, 0x14, 10)}, std::nullopt, true},
        {"a corrupted message", true, {corrupted}, std::nullopt, true},
        {"another data ID", true, {replyFrame(0x95, 0x15, 10)}, std::nullopt, true},
        {"a bad CRC", true, {badCrc}, std::nullopt, true},
        // Another device on the bus acknowledges the same value for the same data ID: it is not
        // the controller's, which lost the write-back.
        {"another device's acknowledgement of the value read", true, {replyFrame(0x95, 0x14, 10, '1')}, std::nullopt,
            true},
        {"no answer to the write-back", true, {}, std::nullopt, true},
        {"no answer at all", false, {}, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.prompts.clear();
        load({QStringLiteral("14h\t2\t20\t10\tb\t1")});
        start();
        play(0x14, QStringLiteral("R>A10"));
        const qsizetype sent = line.written().size();
        const int requestStarts = timeout.starts();
        check.cmd_Stop_Click();
        // The request out keeps its own reply time; no other wait runs.
        EXPECT_EQ(timeout.starts(), requestStarts);
        EXPECT_EQ(activeTimers(), QList<FakeTimer*>{&timeout});
        if (c.outAnswered) {
            line.feed(minimumAcknowledged);
        } else {
            ASSERT_TRUE(timeout.fire());
        }
        ASSERT_EQ(line.written().size(), sent + 1);
        EXPECT_EQ(line.lastWritten(), writeRequest(0x14, 10)) << "the minimum is not sent again";
        // The write-back has a whole reply time from when it went out.
        EXPECT_EQ(timeout.starts(), requestStarts + 1);
        EXPECT_EQ(timeout.interval(), 1500);
        EXPECT_EQ(activeTimers(), QList<FakeTimer*>{&timeout});
        for (const QByteArray& frame : c.passedOver) {
            line.feed(frame);
            // Passed over: the wait goes on, its time still counted from the write-back.
            EXPECT_TRUE(check.running());
            EXPECT_TRUE(view.running);
            EXPECT_TRUE(line.isOpen());
            EXPECT_TRUE(timeout.isActive());
            EXPECT_EQ(timeout.starts(), requestStarts + 1);
            EXPECT_EQ(fakes.prompts.messages().size(), 1);
        }
        if (c.answer) {
            line.feed(*c.answer);
        } else {
            ASSERT_TRUE(timeout.fire());
        }
        EXPECT_FALSE(check.running());
        EXPECT_FALSE(line.isOpen());
        EXPECT_EQ(activeTimers(), QList<FakeTimer*>{});
        EXPECT_EQ(line.written().size(), sent + 1);
        EXPECT_TRUE(view.checkEnabled);
        EXPECT_FALSE(view.running);
        EXPECT_EQ(check.records().front().Result, c.named ? kCfgNotRestored : kCfgResultLoaded);
        EXPECT_EQ(fakes.prompts.messages().size(), c.named ? 2 : 1);
        if (c.answer) {
            // The controller answers in order: once the write-back has its answer, every request
            // before it had its own or will get none.
            EXPECT_EQ(check.requestsOut(), 0u);
        }
    }
}

TEST_F(CfgCheckTest, StopOrClosingDuringTheWriteBackOfAStopEndsAtOnce)
{
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing" : "second Stop");
        fakes.prompts.clear();
        load({QStringLiteral("14h\t2\t20\t10\tb\t1")});
        start();
        play(0x14, QStringLiteral("R>A10 W2>K R>A2"));
        check.cmd_Stop_Click();
        play(0x14, QStringLiteral("W1>O"));
        ASSERT_TRUE(check.running());
        ASSERT_EQ(line.lastWritten(), writeRequest(0x14, 10));
        const qsizetype sent = line.written().size();
        if (closing) {
            check.shutDown();
        } else {
            check.cmd_Stop_Click();
        }
        EXPECT_FALSE(check.running());
        EXPECT_FALSE(line.isOpen());
        EXPECT_FALSE(timeout.isActive());
        EXPECT_EQ(activeTimers(), QList<FakeTimer*>{});
        EXPECT_EQ(line.written().size(), sent);
        EXPECT_TRUE(view.checkEnabled);
        EXPECT_FALSE(view.running);
        EXPECT_EQ(check.records().front().Result, kCfgNotRestored);
        EXPECT_EQ(fakes.prompts.lastMessage().text,
            QStringLiteral("These parameters may still hold a test value: 14h.\r\n"
                           "The check could not write back the value it read."));
    }
}

TEST_F(CfgCheckTest, ASecondCheckClearsReadAndResultOfEveryRecordBeforeItsFirstRequest)
{
    load({QStringLiteral("10h\t0\t10\t5\ta\t0"), QStringLiteral("11h\t0\t10\t6\tb\t0"),
        QStringLiteral("12h\t0\t10\t-\tc\t0"), QStringLiteral("13h\t0\t10\t7\td\t0")});
    const QStringList loaded = view.lines;
    start();
    line.feed(replyFrame(0x15, 0x10, 5));
    line.feed(replyFrame(0x15, 0x11, 9));
    line.feed(replyFrame(0x15, 0x13, 254));
    ASSERT_FALSE(check.running());
    ASSERT_EQ(view.lines[3], QStringLiteral("13h\t0\t10\t7\t254\t0\tWrong default value\td"));

    check.cmd_Check_Click();
    ASSERT_TRUE(check.running());
    EXPECT_EQ(line.written().size(), 3) << "no request yet";
    EXPECT_EQ(view.lines, loaded);
    EXPECT_EQ(view.selected, (QList<bool>{false, false, false, false}));
    for (const CfgRecord& record : check.records()) {
        EXPECT_EQ(record.Read, 0);
        EXPECT_EQ(record.Result, kCfgResultLoaded);
    }

    // Stopped at 11h: what the run did not reach shows nothing of the run before.
    tick.fire();
    line.feed(replyFrame(0x15, 0x10, 5));
    check.cmd_Stop_Click();
    EXPECT_EQ(
        view.lines, (QStringList{QStringLiteral("10h\t0\t10\t5\t5\t0\tOK\t\t\ta"), loaded[1], loaded[2], loaded[3]}));
    EXPECT_EQ(view.selected, (QList<bool>{false, false, false, false}));
}

TEST_F(CfgCheckTest, TheProgressTextTellsOfAWriteBackUntilTheNextParameter)
{
    load({QStringLiteral("14h\t2\t20\t10\tb\t1"), QStringLiteral("15h\t2\t20\t10\tc\t0")});
    start();
    play(0x14, QStringLiteral("R>A10 W2>O"));
    EXPECT_EQ(view.progressText, QStringLiteral("1 / 2 - writing back the value read"));
    play(0x14, QStringLiteral("W10>K"));
    EXPECT_EQ(view.progressText, QStringLiteral("1 / 2 - writing back the value read"));
    play(0x14, QStringLiteral("R>A10"));
    EXPECT_EQ(view.progressText, QStringLiteral("2 / 2"));
    EXPECT_EQ(line.lastWritten(), readRequest(0x15));
}

TEST_F(CfgCheckTest, ClosingDuringALimitTestReleasesThePortAndNamesTheParameter)
{
    load({QStringLiteral("1Ah\t2\t20\t10\tb\t1")});
    start();
    play(0x1A, QStringLiteral("R>A10 W2>K R>A2 W1>O W20>K R>A20 W21>O"));
    check.shutDown();
    EXPECT_FALSE(check.running());
    EXPECT_FALSE(line.isOpen());
    EXPECT_FALSE(tick.isActive());
    EXPECT_FALSE(timeout.isActive());
    EXPECT_EQ(check.records().front().Result, QStringLiteral("OK; value not restored"));
    EXPECT_EQ(fakes.prompts.lastMessage().text,
        QStringLiteral("These parameters may still hold a test value: 1Ah.\r\n"
                       "The check could not write back the value it read."));
}

TEST_F(CfgCheckTest, AVanishedPortEndsTheRunWithAMessage)
{
    load({QStringLiteral("14h\t2\t20\t10\tb\t1")});
    start();
    play(0x14, QStringLiteral("R>A10 W2>K"));
    line.close();
    line.raiseLineError(LineError::DeviceLost);
    EXPECT_FALSE(check.running());
    const QList<ShownBox> boxes = fakes.prompts.messages();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[1].text,
        QStringLiteral("Communication port 1 is no longer available.\r\n"
                       "The configuration check is stopped."));
    EXPECT_EQ(boxes[1].title, QStringLiteral("Communication Error"));
    EXPECT_EQ(boxes[2].text.left(45), QStringLiteral("These parameters may still hold a test value:"));
    EXPECT_TRUE(view.checkEnabled);
}

TEST_F(CfgCheckTest, OpenIsRefusedWhileARunGoesOn)
{
    load({QStringLiteral("14h\t2\t20\t10\tb\t0")});
    start();
    check.OpenFile_Click();
    EXPECT_EQ(fakes.fileDialogs.shown().size(), 1);
    EXPECT_EQ(check.records().size(), 1U);
    EXPECT_TRUE(view.running);
}

namespace {

// A configuration file with parameters of every kind of result: right limits, the maximum 255
// (no write above it) and the minimum 0 (no write below it), a default only, a wrong default, a
// refused minimum, a value below the minimum taken, a refused maximum, a parameter the controller
// does not know; and the values and limits a controller holds for it.
const QStringList kLateFile{QStringLiteral("10h\t2\t20\t10\ta\t1"), QStringLiteral("11h\t1\t255\t3\tb\t1"),
    QStringLiteral("12h\t0\t10\t5\tc\t0"), QStringLiteral("13h\t0\t10\t6\td\t1"),
    QStringLiteral("14h\t2\t30\t10\te\t1"), QStringLiteral("15h\t2\t20\t10\tf\t1"),
    QStringLiteral("16h\t0\t20\t10\tg\t1"), QStringLiteral("17h\t0\t10\t5\th\t1"),
    QStringLiteral("1Ah\t0\t10\t5\ti\t1")};
const QMap<int, LateController::Parameter> kLateHeld{{0x10, {10, 2, 20}}, {0x11, {3, 1, 255}}, {0x12, {5, 0, 10}},
    {0x13, {7, 0, 10}}, {0x14, {10, 3, 30}}, {0x15, {10, 1, 20}}, {0x16, {10, 0, 19}}, {0x1A, {5, 0, 10}}};

LateController::Delay answersAfter(int ms)
{
    return [ms](const QByteArray&, qsizetype) { return ms; };
}

// Every answer `ms` late, but that to the first write below the minimum of 10h: it is refused
// 1.6 s late, past its reply time, so it goes again and both copies are out when the first is
// answered.
LateController::Delay aRefusalLate(int ms)
{
    return [ms, belowMinimum = writeRequest(0x10, 1)](
               const QByteArray& frame, qsizetype copies) { return frame == belowMinimum && copies == 0 ? 1600 : ms; };
}

// `bytes` on the line `ms` after the first copy of `request` went.
LateController::Noise frameAfter(const QByteArray& request, int ms, const QByteArray& bytes)
{
    return [request, ms, bytes](const QByteArray& frame, qsizetype copies) {
        return frame == request && copies == 0 ? std::optional(LateController::Burst{ms, bytes}) : std::nullopt;
    };
}

// A burst of noise on the line `ms` after the first copy of `request` went.
LateController::Noise noiseAfter(const QByteArray& request, int ms)
{
    return frameAfter(request, ms, LateController::kNoiseFrame);
}

// A window's check with kLateFile loaded and a LateController on its line, in a time of its own:
// its first run is a window's first.
struct LateCheck
{
    LateCheck(const QTemporaryDir& dir, const QMap<int, LateController::Parameter>& held, LateController::Delay delay,
        bool refusalEchoes, LateController::Fates fates = {}, LateController::Sent sent = {},
        LateController::Noise noise = {})
        : services(fakes.services())
        , check(services, view)
        , line(*fakes.lines.lastLine())
        , controller(line, fakes.timers, fakes.clock, held, std::move(delay), refusalEchoes, std::move(fates),
              std::move(sent), std::move(noise))
    {
        fakes.fileDialogs.answerFile(writeLines(dir, QStringLiteral("late.cfg"), kLateFile));
        check.OpenFile_Click();
    }

    // Check, then the run to its end; false when it never ended.
    bool runToEnd()
    {
        check.cmd_Check_Click();
        return check.running() && controller.runUntil([this] { return !check.running(); });
    }

    // The requests sent from `from` on, each copy that followed its request left out.
    QList<QByteArray> requests(qsizetype from = 0) const
    {
        QList<QByteArray> sent = line.written().mid(from);
        sent.erase(std::unique(sent.begin(), sent.end()), sent.end());
        return sent;
    }

    ToolServicesFakes fakes;
    ToolServices services;
    RecordingCfgCheckView view;
    CfgCheck check;
    FakeSerialLine& line;
    LateController controller;
};

} // namespace

TEST_F(CfgCheckTest, ALateControllerGetsAPromptControllersResultsAndKeepsItsValues)
{
    const QStringList expected{QStringLiteral("10h\t2\t20\t10\t10\t1\tOK\t\t\ta"),
        QStringLiteral("11h\t1\t255\t3\t3\t1\tOK\t\t\tb"), QStringLiteral("12h\t0\t10\t5\t5\t0\tOK\t\t\tc"),
        QStringLiteral("13h\t0\t10\t6\t7\t1\tWrong default value\td"),
        QStringLiteral("14h\t2\t30\t10\t10\t1\tMinimum is not written\te"),
        QStringLiteral("15h\t2\t20\t10\t10\t1\tMinimum limit incorrect\tf"),
        QStringLiteral("16h\t0\t20\t10\t10\t1\tMaximum is not written\tg"),
        QStringLiteral("17h\t0\t10\t5\t0\t1\tUnknown Data ID\t\th"), QStringLiteral("1Ah\t0\t10\t5\t5\t1\tOK\t\t\ti")};
    struct Case
    {
        const char* name;
        LateController::Delay delay;
        int timeOuts; // the requests that go again: each at its own time-out
    };
    // The prompt controller's run comes first; it gives the requests every run must send.
    const Case cases[] = {
        {"prompt", answersAfter(0), 0},
        // Later than the window's first reply time (300 ms): that request goes again, once.
        {"every answer 400 ms late", answersAfter(400), 1},
        {"every answer 1.2 s late", answersAfter(1200), 1},
        // Every other answer comes after 100 ms.
        {"a refusal 1.6 s late", aRefusalLate(100), 1},
    };
    std::optional<QList<QByteArray>> promptRequests;
    for (const bool refusalEchoes : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (refusalEchoes ? ", refusals echo" : ", refusals carry 00"));
            LateCheck run(dir, kLateHeld, c.delay, refusalEchoes);
            ASSERT_TRUE(run.runToEnd());

            EXPECT_EQ(run.view.lines, expected);
            EXPECT_EQ(run.fakes.prompts.messages().size(), 1) << "every value went back: no box after the run";
            for (auto it = kLateHeld.cbegin(); it != kLateHeld.cend(); ++it) {
                EXPECT_EQ(run.controller.parameters()[it.key()].value, it.value().value) << "parameter " << it.key();
            }
            // The requests are the prompt controller's, and one goes again only at its time-out.
            EXPECT_EQ(run.controller.fired(1), c.timeOuts);
            if (!promptRequests) {
                promptRequests = run.requests();
            }
            EXPECT_EQ(run.requests(), *promptRequests);
            EXPECT_EQ(run.line.written().size(), promptRequests->size() + c.timeOuts);
        }
    }
}

TEST_F(CfgCheckTest, ALostOrGarbledAnswerOrOneToAStoppedRunCostsNoMoreThanItsOwnRequestAgain)
{
    using Fate = LateController::Fate;
    const auto copyOf = [](const QByteArray& request, qsizetype copy, Fate fate) {
        return [request, copy, fate](const QByteArray& frame, qsizetype copies) {
            return frame == request && copies == copy ? fate : Fate::Answered;
        };
    };
    const auto firstCopyOf = [copyOf](const QByteArray& request, Fate fate) { return copyOf(request, 0, fate); };
    // As the copy of the late-refused write below the minimum of 10h goes, the clock is set an hour on.
    const LateController::Sent setOnWithBothCopiesOut = [](const QByteArray& frame, qsizetype copies,
                                                            FakeClock& clock) {
        if (frame == writeRequest(0x10, 1) && copies == 1) {
            clock.set(clock.now().addSecs(3600));
        }
    };
    // As the write of the minimum of 10h goes, the program stalls for 5 s, and then reads its
    // answer before its time-out runs.
    const LateController::Sent stallWithTheMinimumOut = [](const QByteArray& frame, qsizetype copies,
                                                            FakeClock& clock) {
        if (frame == writeRequest(0x10, 2) && copies == 0) {
            clock.advance(5000);
        }
    };
    struct Case
    {
        const char* name;
        LateController::Fates fates = {};
        int timeOuts; // the time-outs of the run judged
        int again; // the requests it sends again
        bool stoppedRunFirst = false;
        int setClockSecs = 0; // the wall clock is set on by this between the second Stop and Check
        LateController::Delay delay = {}; // every answer 50 ms late, 350 ms for a stopped run first
        LateController::Sent sent = {};
        LateController::Noise noise = {};
    };
    const Case cases[] = {
        // The copy sent at the time-out is answered; the next write of 10h is answered on time.
        {"the first write below the minimum lost", firstCopyOf(writeRequest(0x10, 1), Fate::Lost), 1, 1},
        {"the first write above the maximum lost", firstCopyOf(writeRequest(0x10, 21), Fate::Lost), 1, 1},
        // The request goes again at once.
        {"a corrupted-message reply to the write of the minimum", firstCopyOf(writeRequest(0x10, 2), Fate::Unread), 0,
            1},
        {"a bad CRC for the first read", firstCopyOf(readRequest(0x10), Fate::Garbled), 0, 1},
        // A window's first run with every answer 350 ms late (the first read goes again at
        // 300 ms), stopped twice while the minimum of 10h is being written, then Check at once:
        // the answers to the stopped run come in the new one. The new run finds 10h at its
        // minimum.
        {"Check at once after a second Stop", {}, 0, 0, true},
        // Setting the wall clock moves no wait of the check's.
        {.name = "Check at once after a second Stop, the clock set an hour on in between",
            .timeOuts = 0,
            .again = 0,
            .stoppedRunFirst = true,
            .setClockSecs = 3600},
        {.name = "Check at once after a second Stop, the clock set an hour back in between",
            .timeOuts = 0,
            .again = 0,
            .stoppedRunFirst = true,
            .setClockSecs = -3600},
        // The first refusal answers the first copy, the second is passed over: neither is taken
        // for the answer to the write of the maximum.
        {.name = "the clock set an hour on with both copies of a late-refused write out",
            .timeOuts = 1,
            .again = 1,
            .delay = aRefusalLate(50),
            .sent = setOnWithBothCopiesOut},
        // The newest copy of the current request is waited for however long it has been out.
        {.name = "a stall of 5 s with the write of the minimum out",
            .timeOuts = 0,
            .again = 0,
            .sent = stallWithTheMinimumOut},
        // With every answer 350 ms late the window's first read goes again at 300 ms. A garbled
        // answer to an earlier copy or request is passed over: the request out waits for its own.
        {.name = "the answer to the first copy of the first read garbled, the second copy out",
            .fates = firstCopyOf(readRequest(0x10), Fate::Garbled),
            .timeOuts = 1,
            .again = 1,
            .delay = answersAfter(350)},
        {.name = "the second copy of the first read unread, after the write of the minimum went",
            .fates = copyOf(readRequest(0x10), 1, Fate::Unread),
            .timeOuts = 1,
            .again = 1,
            .delay = answersAfter(350)},
        // A burst of noise while a write is out may be its answer garbled, so the write goes
        // again at once; but it takes no request off the list, so the answer to the first copy is
        // judged and that to the copy sent again is passed over.
        {.name = "noise 10 ms after the write below the minimum",
            .timeOuts = 0,
            .again = 1,
            .noise = noiseAfter(writeRequest(0x10, 1), 10)},
        {.name = "noise 49 ms after the write below the minimum",
            .timeOuts = 0,
            .again = 1,
            .noise = noiseAfter(writeRequest(0x10, 1), 49)},
        {.name = "noise 10 ms after the write above the maximum",
            .timeOuts = 0,
            .again = 1,
            .noise = noiseAfter(writeRequest(0x10, 21), 10)},
        // Its type and address bytes read as a corrupted-message reply of the controller, but its
        // CRC digits do not check: it is noise all the same.
        {.name = "noise that begins as a corrupted-message reply of address 0, 10 ms after the write below the "
                 "minimum",
            .timeOuts = 0,
            .again = 1,
            .noise = frameAfter(writeRequest(0x10, 1), 10, QByteArray::fromHex("0d27305aff3071803b7e651f4a2302c4"))},
        // Other devices share the bus (boilers in a cascade, a cascade manager or a room unit asking
        // their own controllers), and no frame of theirs answers a request of the check. Another
        // device's corrupted-message reply may as well be noise: it takes nothing off the list, and
        // the request goes again at once when it is the one request out.
        // The first copy of the read stays out, so noise before its answer sends no third copy.
        {.name = "another device's corrupted-message reply 10 ms after the first read, noise 5 ms after its copy",
            .timeOuts = 0,
            .again = 1,
            .noise = [](const QByteArray& frame, qsizetype copies) -> std::optional<LateController::Burst> {
                if (frame != readRequest(0x10) || copies > 1) {
                    return std::nullopt;
                }
                return copies == 0 ? LateController::Burst{10, replyFrame(0x25, 0x10, 0, '1')}
                                   : LateController::Burst{5};
            }},
        {.name = "another device's corrupted-message reply 10 ms after the write below the minimum",
            .timeOuts = 0,
            .again = 1,
            .noise = frameAfter(writeRequest(0x10, 1), 10, replyFrame(0x25, 0x10, 1, '1'))},
        {.name = "another device's corrupted-message reply 49 ms after the write below the minimum",
            .timeOuts = 0,
            .again = 1,
            .noise = frameAfter(writeRequest(0x10, 1), 49, replyFrame(0x25, 0x10, 1, '1'))},
        {.name = "another device's corrupted-message reply 10 ms after the write above the maximum",
            .timeOuts = 0,
            .again = 1,
            .noise = frameAfter(writeRequest(0x10, 21), 10, replyFrame(0x25, 0x10, 21, '1'))},
        // Its other answers are passed over, whatever their kind and data, and send nothing.
        {.name = "another device's read acknowledgement of 10h with 7, 10 ms after the first read",
            .timeOuts = 0,
            .again = 0,
            .noise = frameAfter(readRequest(0x10), 10, replyFrame(0x15, 0x10, 7, '1'))},
        {.name = "another device's refusal of 10h, 10 ms after the write of the minimum",
            .timeOuts = 0,
            .again = 0,
            .noise = frameAfter(writeRequest(0x10, 2), 10, replyFrame(0x45, 0x10, 2, '1'))},
        {.name = "another device's acknowledgement of 10h with 1, 10 ms after the write below the minimum",
            .timeOuts = 0,
            .again = 0,
            .noise = frameAfter(writeRequest(0x10, 1), 10, replyFrame(0x95, 0x10, 1, '1'))},
        {.name = "another device's acknowledgement of 10h with 21, 10 ms after the write above the maximum",
            .timeOuts = 0,
            .again = 0,
            .noise = frameAfter(writeRequest(0x10, 21), 10, replyFrame(0x95, 0x10, 21, '1'))},
        // The copy of the first read stays out after its first copy's garbled answer. Once it has
        // been out for two reply times (the program stalls as the write of the minimum goes) a
        // garbled frame gives it up, so the write's garbled answer sends the write again at once.
        {.name = "a bad CRC for the first read, then a stall of 5 s and a bad CRC for the write of the minimum",
            .fates =
                [](const QByteArray& frame, qsizetype copies) {
                    return (frame == readRequest(0x10) || frame == writeRequest(0x10, 2)) && copies == 0
                        ? Fate::Garbled
                        : Fate::Answered;
                },
            .timeOuts = 0,
            .again = 2,
            .sent = stallWithTheMinimumOut},
    };
    for (const bool refusalEchoes : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (refusalEchoes ? ", refusals echo" : ", refusals carry 00"));
            LateCheck run(dir, kLateHeld, c.delay ? c.delay : answersAfter(c.stoppedRunFirst ? 350 : 50), refusalEchoes,
                c.fates, c.sent, c.noise);
            if (c.stoppedRunFirst) {
                run.check.cmd_Check_Click();
                ASSERT_TRUE(
                    run.controller.runUntil([&run] { return run.line.lastWritten() == writeRequest(0x10, 2); }));
                run.check.cmd_Stop_Click();
                run.check.cmd_Stop_Click();
                ASSERT_FALSE(run.check.running());
                ASSERT_EQ(run.controller.parameters()[0x10].value, 2);
                run.fakes.clock.set(run.fakes.clock.now().addSecs(c.setClockSecs));
            }
            // The run judged, and a prompt controller's run from the values it finds.
            const QMap<int, LateController::Parameter> found = run.controller.parameters();
            LateCheck prompt(dir, found, answersAfter(0), refusalEchoes);
            ASSERT_TRUE(prompt.runToEnd());
            const qsizetype sentBefore = run.line.written().size();
            const int timeOutsBefore = run.controller.fired(1);
            run.fakes.prompts.clear();
            ASSERT_TRUE(run.runToEnd());

            EXPECT_EQ(run.view.lines, prompt.view.lines);
            EXPECT_EQ(run.fakes.prompts.messages().size(), 1) << "every value went back: no box after the run";
            for (auto it = found.cbegin(); it != found.cend(); ++it) {
                EXPECT_EQ(run.controller.parameters()[it.key()].value, it.value().value) << "parameter " << it.key();
            }
            EXPECT_EQ(run.controller.fired(1) - timeOutsBefore, c.timeOuts);
            EXPECT_EQ(run.requests(sentBefore), prompt.requests());
            EXPECT_EQ(run.line.written().size() - sentBefore, prompt.line.written().size() + c.again);
        }
    }
}

TEST_F(CfgCheckTest, NoiseOrAnotherDevicesFrameWhileTheWriteAboveTheMaximumIsOutIsNotTakenForTheWriteBacksAnswer)
{
    // The copy sent at the noise (or at another device's corrupted-message reply) is refused
    // while the write-back is out: that refusal is passed over, so Stop as the value is read back
    // finds the write-back acknowledged, and 10h keeps its result and is not named.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"noise", LateController::kNoiseFrame},
        {"another device's corrupted-message reply", replyFrame(0x25, 0x10, 21, '1')},
    };
    for (const auto& c : cases) {
        for (const bool refusalEchoes : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (refusalEchoes ? ", refusals echo" : ", refusals carry 00"));
            LateCheck run(dir, kLateHeld, answersAfter(50), refusalEchoes, {}, {},
                frameAfter(writeRequest(0x10, 21), 10, c.bytes));
            run.check.cmd_Check_Click();
            ASSERT_TRUE(run.controller.runUntil([&run] {
                return run.line.written().contains(writeRequest(0x10, 21)) &&
                    run.line.lastWritten() == readRequest(0x10);
            }));
            run.check.cmd_Stop_Click();

            EXPECT_FALSE(run.check.running());
            EXPECT_EQ(run.view.lines.front(), QStringLiteral("10h\t2\t20\t10\t10\t1\tOK\t\t\ta"));
            EXPECT_EQ(run.fakes.prompts.messages().size(), 1) << "no parameter is named";
            EXPECT_EQ(run.controller.parameters()[0x10].value, 10);
        }
    }
}

TEST_F(CfgCheckTest, NoiseAfterOneRequestInTwentyChangesNoResult)
{
    // A burst of noise after one request in twenty, 1 to 49 ms after it went, at random (but the
    // same each time the test runs), while every answer comes 50 ms late.
    for (const bool refusalEchoes : {true, false}) {
        LateCheck prompt(dir, kLateHeld, answersAfter(0), refusalEchoes);
        ASSERT_TRUE(prompt.runToEnd());
        auto random = std::make_shared<std::mt19937>(refusalEchoes ? 54 : 45);
        const LateController::Noise noise = [random](
                                                const QByteArray&, qsizetype) -> std::optional<LateController::Burst> {
            if (std::uniform_int_distribution(0, 19)(*random) != 0) {
                return std::nullopt;
            }
            return LateController::Burst{std::uniform_int_distribution(1, 49)(*random)};
        };
        for (int i = 0; i < 100; ++i) {
            SCOPED_TRACE(
                std::string("run ") + std::to_string(i) + (refusalEchoes ? ", refusals echo" : ", refusals carry 00"));
            LateCheck run(dir, kLateHeld, answersAfter(50), refusalEchoes, {}, {}, noise);
            ASSERT_TRUE(run.runToEnd());

            EXPECT_EQ(run.view.lines, prompt.view.lines);
            EXPECT_EQ(run.fakes.prompts.messages().size(), 1) << "every value went back: no box after the run";
            for (auto it = kLateHeld.cbegin(); it != kLateHeld.cend(); ++it) {
                EXPECT_EQ(run.controller.parameters()[it.key()].value, it.value().value) << "parameter " << it.key();
            }
            EXPECT_EQ(run.controller.fired(1), 0);
            EXPECT_EQ(run.requests(), prompt.requests());
        }
    }
}

TEST_F(CfgCheckTest, AControllerWhoseAnswersComeGarbledForMinutesLeavesAHandfulOfRequestsOut)
{
    using Fate = LateController::Fate;
    // Every answer, 50 ms late, is a corrupted-message reply or comes with a bad CRC, at random
    // (but the same each time the test runs), for five minutes; then Stop.
    auto random = std::make_shared<std::mt19937>(54);
    LateCheck run(dir, kLateHeld, answersAfter(50), true, [random](const QByteArray&, qsizetype) {
        return std::bernoulli_distribution(0.5)(*random) ? Fate::Unread : Fate::Garbled;
    });
    run.check.cmd_Check_Click();
    std::size_t most = 0;
    ASSERT_TRUE(run.controller.runUntil([&run, &most] {
        most = std::max(most, run.check.requestsOut());
        return run.fakes.clock.monotonicMsecs() >= 300000;
    }));
    // A copy goes at once or at each time-out, and those two reply times old are given up.
    EXPECT_LE(most, 3u);
    EXPECT_GT(run.line.written().size(), 300000 / 1500);
    EXPECT_EQ(run.check.records().front().Step, 0);
    run.check.cmd_Stop_Click();
    EXPECT_FALSE(run.check.running());
}

TEST_F(CfgCheckTest, AControllerThatHearsNothingForTenMinutesLeavesAFewRequestsOutAndThenGetsItsResults)
{
    using Fate = LateController::Fate;
    // The controller hears none of the first 400 requests (a copy goes every reply time, so ten
    // minutes of them), then answers every request 50 ms late.
    auto heard = std::make_shared<int>(0);
    LateCheck run(dir, kLateHeld, answersAfter(50), true,
        [heard](const QByteArray&, qsizetype) { return ++*heard <= 400 ? Fate::Lost : Fate::Answered; });
    LateCheck prompt(dir, kLateHeld, answersAfter(0), true);
    ASSERT_TRUE(prompt.runToEnd());
    run.check.cmd_Check_Click();
    std::size_t most = 0;
    ASSERT_TRUE(run.controller.runUntil([&run, &most] {
        most = std::max(most, run.check.requestsOut());
        return !run.check.running();
    }));

    // Each copy gives up those two reply times old, so the silence leaves no more than a few.
    EXPECT_EQ(run.controller.fired(1), 400);
    EXPECT_LE(most, 3u);
    EXPECT_EQ(run.view.lines, prompt.view.lines);
    EXPECT_EQ(run.fakes.prompts.messages().size(), 1) << "every value went back: no box after the run";
    for (auto it = kLateHeld.cbegin(); it != kLateHeld.cend(); ++it) {
        EXPECT_EQ(run.controller.parameters()[it.key()].value, it.value().value) << "parameter " << it.key();
    }
    EXPECT_EQ(run.requests(), prompt.requests());
}
