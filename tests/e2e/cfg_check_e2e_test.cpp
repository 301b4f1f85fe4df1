#include "platform/qt_serial_line.h"
#include "platform/qt_serial_line_factory.h"
#include "platform/qt_timer_factory.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/simulator_process.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"
#include "transfer/frm_cfg_check.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int kCom = 12;

// The configuration check as the program builds it, on the tools' services with a real serial
// line and real timers, against the simulator holding the parameters of cfg_check.cfg: ranges
// that match the file, a wrong default, ranges narrower and wider than the file's, faulty
// (clamping) limit checks and a parameter the controller does not know.
class CfgCheckE2eTest : public ::testing::Test
{
protected:
    explicit CfgCheckE2eTest(const QStringList& moreOptions = {})
        : sim(QStringList{QStringLiteral("--data"), fixturePath(QStringLiteral("cfg_check_target.dat"))} + moreOptions)
        , lines(fakes.settings)
        , services{fakes.settings, fakes.prompts, fakes.fileDialogs, fakes.dialogs, fakes.clock, fakes.printing,
              fakes.random, fakes.options, fakes.locations, fakes.screen, fakes.host, lines, timers}
    {}

    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.errorText().toStdString();
        sim.mapPort(fakes.settings, kCom);
        fakes.options.ComPortNumber = QString::number(kCom);
    }

    // One request on a line of the test's own; the whole answer.
    static QByteArray ask(QtSerialLine& line, uint8_t type, const QByteArray& text)
    {
        line.readAll();
        line.write(orlexTestFrame(type, text));
        waitUntil([&line] { return line.bytesAvailable() >= 16; });
        return line.readAll();
    }

    // Runs the check over cfg_check.cfg and presses Stop, as a user's click comes, once the first
    // parameter's minimum (0) is on its way; the window closes when the run has ended.
    void stopInTheFirstLimitTest()
    {
        frm_CfgCheck window(services);
        window.show();
        fakes.fileDialogs.answerFile(fixturePath(QStringLiteral("cfg_check.cfg")));
        window.OpenFile->click();
        bool stopped = false;
        QObject::connect(&window.check().line(), &SerialLine::dataReceived, &window, [&window, &stopped] {
            if (!stopped && window.check().running() && window.check().records().front().Step == 1) {
                stopped = true;
                QTimer::singleShot(0, window.cmd_Stop, &QPushButton::click);
            }
        });
        window.cmd_Check->click();
        ASSERT_TRUE(window.check().running()) << fakes.prompts.lastMessage().text.toStdString();
        ASSERT_TRUE(waitUntil([&window] { return !window.check().running(); }, 10000));
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(window.cmd_Check->isEnabled());
        EXPECT_TRUE(window.OpenFile->isEnabled());
        EXPECT_FALSE(window.check().line().isOpen());
        // The write-back was acknowledged: the question before the run and no box after it.
        EXPECT_EQ(fakes.prompts.messages().size(), 1);
        // The run went no further than the parameter it was stopped in, and that one's line shows
        // no result.
        EXPECT_EQ(window.ParametersList->item(0)->text(), QStringLiteral("10h\t0\t10\t5\t5\t1\t\t\t\tMode"));
        EXPECT_EQ(window.ParametersList->item(1)->text(), QStringLiteral("11h\t1\t255\t3\t0\t1\t\t\t\tHysteresis"));
        window.reject();
    }

    // Runs the whole of cfg_check.cfg in a new window, its first run, and checks every result;
    // then every parameter holds the value it had.
    void checkEveryParameter(int runLimitMs)
    {
        {
            frm_CfgCheck window(services);
            window.show();
            fakes.fileDialogs.answerFile(fixturePath(QStringLiteral("cfg_check.cfg")));
            window.OpenFile->click();
            window.cmd_Check->click();
            ASSERT_TRUE(window.check().running()) << fakes.prompts.lastMessage().text.toStdString();
            ASSERT_TRUE(waitUntil([&window] { return !window.check().running(); }, runLimitMs));

            const QStringList expected{
                QStringLiteral("10h\t0\t10\t5\t5\t1\tOK\t\t\tMode"),
                QStringLiteral("11h\t1\t255\t3\t3\t1\tOK\t\t\tHysteresis"),
                QStringLiteral("12h\t0\t10\t6\t7\t0\tWrong default value\tPump overrun"),
                QStringLiteral("13h\t0\t40\t20\t20\t0\tOK\t\t\tAnti-legionella"),
                QStringLiteral("14h\t2\t30\t10\t10\t1\tMinimum is not written\tMinimum power"),
                QStringLiteral("15h\t1\t20\t10\t10\t1\tMinimum was not written\tMaximum power"),
                QStringLiteral("16h\t2\t20\t10\t10\t1\tMinimum limit incorrect\tIgnition power"),
                QStringLiteral("18h\t0\t25\t10\t10\t1\tMaximum is not written\tFan speed"),
                QStringLiteral("19h\t0\t21\t10\t10\t1\tMaximum was not written\tFan ramp"),
                QStringLiteral("1Ah\t0\t20\t10\t10\t1\tMaximum limit incorrect\tPost purge"),
                QStringLiteral("1Bh\t0\t10\t5\t0\t1\tUnknown Data ID\t\tNot in this controller"),
                QStringLiteral("1Ch\t0\t10\t-\t0\t1\tID has not been checked\tService interval"),
            };
            QStringList shown;
            QList<bool> selected;
            for (int i = 0; i < window.ParametersList->count(); ++i) {
                shown.append(window.ParametersList->item(i)->text());
                selected.append(window.ParametersList->item(i)->isSelected());
            }
            EXPECT_EQ(shown, expected);
            EXPECT_EQ(
                selected, (QList<bool>{false, false, true, false, true, true, true, true, true, true, true, false}));
            // The question before the run and nothing after it: every value went back.
            ASSERT_EQ(fakes.prompts.messages().size(), 1);
            EXPECT_EQ(fakes.prompts.lastMessage().title, QStringLiteral("Configuration check"));
            EXPECT_FALSE(window.check().line().isOpen());
            window.reject();
        }

        QtSerialLine line(fakes.settings);
        ASSERT_TRUE(line.setPortNumber(kCom));
        ASSERT_EQ(line.open(), OpenResult::Opened);
        const std::pair<const char*, const char*> values[] = {{"00010", "0500"}, {"00011", "0300"}, {"00012", "0700"},
            {"00013", "1400"}, {"00014", "0A00"}, {"00015", "0A00"}, {"00016", "0A00"}, {"00018", "0A00"},
            {"00019", "0A00"}, {"0001A", "0A00"}, {"0001C", "0100"}};
        for (const auto& [id, value] : values) {
            SCOPED_TRACE(id);
            EXPECT_EQ(ask(line, 0x05, QByteArray(id) + "0000"), orlexTestFrame(0x15, QByteArray(id) + value));
        }
    }

    // The value the simulated controller holds for the first parameter, asked on a line of the
    // test's own.
    QByteArray firstParameterHeld()
    {
        QtSerialLine line(fakes.settings);
        if (!line.setPortNumber(kCom) || line.open() != OpenResult::Opened) {
            return {};
        }
        return ask(line, 0x05, "000100000");
    }

    ToolServicesFakes fakes;
    SimulatorProcess sim;
    QtSerialLineFactory lines;
    QtTimerFactory timers;
    ToolServices services;
};

// The same controller answering every request 0.6 s late, as a slow controller or a 1200-baud
// line does: later than the window's first reply time (300 ms), so answers come after the
// request they belong to was sent again.
class CfgCheckSlowControllerE2eTest : public CfgCheckE2eTest
{
protected:
    CfgCheckSlowControllerE2eTest()
        : CfgCheckE2eTest({QStringLiteral("--reply-delay"), QStringLiteral("600")})
    {}
};

// The same controller answering every request 1.2 s late: past the window's first reply time,
// inside every later one.
class CfgCheckLateControllerE2eTest : public CfgCheckE2eTest
{
protected:
    CfgCheckLateControllerE2eTest()
        : CfgCheckE2eTest({QStringLiteral("--reply-delay"), QStringLiteral("1200")})
    {}
};

} // namespace

TEST_F(CfgCheckE2eTest, SimulatorAcknowledgesAndClampsWritesOfAFaultyLimitCheck)
{
    QtSerialLine line(fakes.settings);
    ASSERT_TRUE(line.setPortNumber(kCom));
    ASSERT_EQ(line.open(), OpenResult::Opened);
    // 0015 takes 2 to 20 and clamps: below and above are acknowledged, the limit is stored.
    EXPECT_EQ(ask(line, 0x85, "000150100"), orlexTestFrame(0x95, "000150100"));
    EXPECT_EQ(ask(line, 0x05, "000150000"), orlexTestFrame(0x15, "000150200"));
    EXPECT_EQ(ask(line, 0x85, "000151500"), orlexTestFrame(0x95, "000151500"));
    EXPECT_EQ(ask(line, 0x05, "000150000"), orlexTestFrame(0x15, "000151400"));
    // 0014 takes 3 to 30 and refuses the rest.
    EXPECT_EQ(ask(line, 0x85, "000140200"), orlexTestFrame(0x45, "000140200"));
    EXPECT_EQ(ask(line, 0x05, "000140000"), orlexTestFrame(0x15, "000140A00"));
}

TEST_F(CfgCheckE2eTest, EveryParameterGetsItsResultAndKeepsItsValue)
{
    checkEveryParameter(30000);
}

TEST_F(CfgCheckE2eTest, StopInALimitTestWritesTheValueReadBack)
{
    stopInTheFirstLimitTest();
    EXPECT_EQ(firstParameterHeld(), orlexTestFrame(0x15, "000100500"));
}

// Late answers to the request out at Stop are passed over while the write-back waits for its own
// acknowledgement.
TEST_F(CfgCheckSlowControllerE2eTest, StopInALimitTestWritesTheValueReadBackAndHearsItsAcknowledgement)
{
    stopInTheFirstLimitTest();
    EXPECT_EQ(firstParameterHeld(), orlexTestFrame(0x15, "000100500"));
}

// A window's first check: its first request goes again at 300 ms and both copies are answered,
// and every answer after that comes 1.2 s after its request.
TEST_F(CfgCheckLateControllerE2eTest, EveryParameterGetsItsResultAndKeepsItsValue)
{
    checkEveryParameter(240000);
}
