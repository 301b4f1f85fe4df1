#include "app/application.h"
#include "locations/frm_settings.h"
#include "model/setting_keys.h"
#include "platform/text_file.h"
#include "protocol/poll_engine.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_launcher.h"
#include "tests/support/fake_printing.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/main_window_fakes.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/modbus_slave_process.h"
#include "tests/support/prompted_main.h"
#include "tests/support/simulator_process.h"
#include "tests/support/test_util.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kCom = 9;

// The whole program as main() composes it: the real serial line, timers, log file and
// drivers behind the real main window, against the controller simulator. The settings file,
// the message boxes, the file dialogs, the launcher and the printer are the test's; the
// window's own prompts are answered through PromptedMain.
class MainWindowE2eTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SettingKeys::Commport.write(settings, QString::number(kCom));
        SettingKeys::MsgTimeout.write(settings, QStringLiteral("2"));
        SettingKeys::LogPath.write(settings, dir.path());
    }

    void TearDown() override
    {
        window.reset();
        sim.reset();
    }

    void startSimulator(const QStringList& arguments)
    {
        sim = std::make_unique<SimulatorProcess>(arguments);
        ASSERT_TRUE(sim->start()) << sim->errorText().toStdString();
        sim->mapPort(settings, kCom);
    }

    // Builds the program on the settings as they are now and shows its window.
    void startProgram()
    {
        Application::Services services;
        services.settings = &settings;
        services.prompts = &prompts;
        services.fileDialogs = &dialogs;
        services.launcher = &launcher;
        services.printing = &printing;
        window = makeMainWindow<PromptedMain>(services);
        window->show();
    }

    // Presses a toolbar button by its key, as the user clicks it.
    void press(const QString& button)
    {
        for (QAction* action : window->Toolbar1->actions()) {
            if (action->objectName() == button) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no toolbar button " << button.toStdString();
    }

    void startCommunication()
    {
        press(QStringLiteral("Start Communication"));
        ASSERT_TRUE(window->engine().CommActive) << prompts.lastMessage().text.toStdString();
    }

    QString box(int index) const { return window->RAM_LOC_VAL[static_cast<size_t>(index)]->text(); }

    QString boxes() const
    {
        QStringList texts;
        for (size_t i = 1; i < window->RAM_LOC_VAL.size(); ++i) {
            texts << window->RAM_LOC_VAL[i]->text();
        }
        return texts.join(QStringLiteral(" | "));
    }

    // Runs the program until the value boxes show these texts (a few seconds at most).
    bool shows(const QMap<int, QString>& expected, int timeoutMs = 5000) const
    {
        return waitUntil(
            [&] {
                for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                    if (box(it.key()) != it.value()) {
                        return false;
                    }
                }
                return true;
            },
            timeoutMs);
    }

    // Double clicks value box `index` and answers the value prompt. Like a user, the answer
    // comes after the reply to the request that was on the line (the prompt's modal loop
    // goes on receiving meanwhile).
    void writeFromBox(int index, const QString& answer, int format)
    {
        PollEngine& engine = window->engine();
        const PromptAnswer type = typeValue(answer, format);
        window->answers.push_back([&engine, type](QDialog& dialog) {
            EXPECT_TRUE(waitUntil([&] { return engine.message_received; }, 3000));
            type(dialog);
        });
        QTest::mouseDClick(window->RAM_LOC_VAL[static_cast<size_t>(index)], Qt::LeftButton);
        EXPECT_TRUE(window->answers.empty()) << "the value prompt was not shown";
    }

    QTemporaryDir dir;
    MemorySettingsStore settings;
    FakePrompts prompts;
    FakeFileDialogs dialogs;
    FakeLauncher launcher;
    FakePrinting printing;
    std::unique_ptr<SimulatorProcess> sim;
    MainWindowHandle<PromptedMain> window;
};

} // namespace

TEST_F(MainWindowE2eTest, OrlexScreenPollsWritesThroughThePromptAndStops)
{
    startSimulator({QStringLiteral("--data"), fixturePath(QStringLiteral("orlex_controller.dat")),
        QStringLiteral("--address"), QStringLiteral("0"), QStringLiteral("--page-code"), QStringLiteral("F1=4321")});
    settings.setValue(QStringLiteral("PageWriteCodes"), QStringLiteral("F1"), QStringLiteral("4321"));
    startProgram();

    // File, Open: the screen file chosen in the open dialog.
    dialogs.answerFile(fixturePath(QStringLiteral("main_window_orlex.vsn")));
    window->M_fileopen->trigger();
    ASSERT_EQ(window->table().MaxId, 5) << prompts.lastMessage().text.toStdString();
    EXPECT_EQ(window->panelText(2), QStringLiteral("Locations : 5"));
    EXPECT_EQ(box(1), QStringLiteral("Value 1"));

    startCommunication();
    EXPECT_EQ(window->panelText(4), QStringLiteral("Communication Running"));
    EXPECT_EQ(window->panelText(6), QStringLiteral("Local Connection Active"));
    EXPECT_TRUE(shows({{1, "4660"}, {2, "255"}, {3, "can not read"}, {4, "4660"}, {5, "5"}})) << boxes().toStdString();

    // The memory word written through the value prompt: low and high byte go to the
    // controller, and the read-back shows the new word.
    writeFromBox(4, QStringLiteral("22136"), 0);
    EXPECT_EQ(window->captions, QStringList{QStringLiteral("Write value to : Setpoint [F1A0]")});
    EXPECT_TRUE(shows({{4, "22136"}})) << boxes().toStdString();
    // Polling goes on after the write.
    EXPECT_TRUE(shows({{1, "4660"}, {5, "5"}})) << boxes().toStdString();

    press(QStringLiteral("Stop Communication"));
    EXPECT_FALSE(window->engine().CommActive);
    EXPECT_FALSE(window->Comm.isOpen());
    EXPECT_EQ(window->panelText(4), QStringLiteral("Communication Stopped"));
    EXPECT_EQ(window->panelText(6), QStringLiteral("No Connection Active"));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.lastMessage().text.toStdString();
}

TEST_F(MainWindowE2eTest, VarnicScreenFromTheRecentMenuLogsEveryCycleToTheLogFile)
{
    startSimulator({QStringLiteral("--protocol"), QStringLiteral("varnic"), QStringLiteral("--data"),
        fixturePath(QStringLiteral("varnic_controller.dat"))});
    const QString screen = fixturePath(QStringLiteral("main_window_varnic.vsn"));
    SettingKeys::FileHistory(0).write(settings, screen);
    SettingKeys::FileLogging.write(settings, QStringLiteral("1"));
    startProgram();

    // The first entry of the recent-screens menu.
    ASSERT_EQ(window->M_fileHist[0]->text(), screen);
    window->M_fileHist[0]->trigger();
    ASSERT_EQ(window->CurrentVarnicFile, screen);

    const QString logPath = dir.filePath(QStringLiteral("cycles.log"));
    dialogs.answerFile(logPath);
    startCommunication();
    EXPECT_TRUE(shows({{1, "52"}, {2, "-1"}, {3, "00000101"}})) << boxes().toStdString();
    // A few whole cycles: each ends a log line.
    EXPECT_TRUE(waitUntil([&] { return window->engine().DDERowCounter >= 5; }, 5000));
    press(QStringLiteral("Stop Communication"));
    EXPECT_FALSE(window->Comm.isOpen());
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.lastMessage().text.toStdString();

    const TextReadResult log = readTextFile(logPath);
    ASSERT_EQ(log.error, 0);
    const QStringList& lines = log.lines;
    ASSERT_GE(lines.size(), 4) << lines.join(u'|').toStdString();
    // The date, then the screen file.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\t") + screen)) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].startsWith(u'\t')) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("\tTemp(F1A0)\tPress(F1A2)\tFlags(F1A4)"));
    const QRegularExpression cycle(QStringLiteral("^[^\t]+\t52\t-1\t00000101$"));
    for (int i = 2; i < 4; ++i) {
        EXPECT_TRUE(cycle.match(lines[i]).hasMatch()) << lines[i].toStdString();
    }
}

TEST_F(MainWindowE2eTest, ModbusScreenReadsARegisterGroupAndASingleRegister)
{
    startSimulator({QStringLiteral("--protocol"), QStringLiteral("modbus"), QStringLiteral("--data"),
        fixturePath(QStringLiteral("modbus_slave.dat"))});
    startProgram();

    window->OpenVarnicFileBuildScreen(fixturePath(QStringLiteral("main_window_modbus.vsn")));
    ASSERT_EQ(window->table().MaxId, 4) << prompts.lastMessage().text.toStdString();

    startCommunication();
    EXPECT_TRUE(shows({{1, "10"}, {2, "20"}, {3, "30"}, {4, "-32768"}})) << boxes().toStdString();
    press(QStringLiteral("Stop Communication"));
    EXPECT_FALSE(window->Comm.isOpen());
    EXPECT_EQ(window->panelText(6), QStringLiteral("No Connection Active"));
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.lastMessage().text.toStdString();
}

TEST_F(MainWindowE2eTest, ADeletedGroupMemberLeavesEveryOtherLocationItsOwnRegister)
{
    // The libmodbus slave: register i holds i x 11.
    ModbusSlaveProcess slave;
    ASSERT_TRUE(slave.start(19200)) << slave.errorText().toStdString();
    slave.mapPort(settings, kCom);
    startProgram();
    const QString screen = dir.filePath(QStringLiteral("group.vsn"));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("main_window_modbus_group.vsn")), screen));

    // Group A heads 0010 to 0012; Other reads 0063 on its own.
    window->OpenVarnicFileBuildScreen(screen);
    ASSERT_EQ(window->table().MaxId, 4) << prompts.lastMessage().text.toStdString();
    startCommunication();
    EXPECT_TRUE(shows({{1, "176"}, {2, "187"}, {3, "198"}, {4, "1089"}})) << boxes().toStdString();
    press(QStringLiteral("Stop Communication"));

    // Group B (0011) deleted in its dialog, the screen saved and opened again.
    window->RAM_LOC_TEXT_DblClick(2);
    prompts.answer(MsgAnswer::Yes);
    window->frmSettings().findChild<QPushButton*>(QStringLiteral("cmdDeleteLocation"))->click();
    ASSERT_TRUE(window->RAM_LOC_TEXT[2]->isHidden());
    ASSERT_TRUE(window->M_filesave_Click(0));
    window->OpenVarnicFileBuildScreen(screen);
    ASSERT_EQ(window->table().MaxId, 3) << prompts.lastMessage().text.toStdString();
    EXPECT_EQ(window->RAM_LOC_TEXT[2]->text(), QStringLiteral("Group C"));
    EXPECT_EQ(window->RAM_LOC_TEXT[3]->text(), QStringLiteral("Other"));

    startCommunication();
    EXPECT_TRUE(shows({{1, "176"}, {2, "198"}, {3, "1089"}})) << boxes().toStdString();
    press(QStringLiteral("Stop Communication"));
    EXPECT_EQ(prompts.messages().size(), 1) << prompts.lastMessage().text.toStdString(); // the delete question
}
