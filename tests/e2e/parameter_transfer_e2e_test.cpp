/*
 * Runs the whole program against a controller simulator process, with settings held in memory and
 * fakes for prompts, file dialogs, launching and printing. Polling is started and stopped through
 * the main window's toolbar actions and judged by the text of its first five value boxes. The
 * first test polls a screen from one controller, saves a parameter file from the generator window
 * while the screen still polls, then puts a second simulator on the same port and writes that file
 * back with Verify. The second test writes a hand-made file that the controller partly refuses and
 * compares the writer's summary and monitor text.
 */
#include "app/application.h"
#include "model/setting_keys.h"
#include "monitor/tool_services.h"
#include "platform/line_text_view.h"
#include "platform/text_file.h"
#include "protocol/poll_engine.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_launcher.h"
#include "tests/support/fake_printing.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/main_window_fakes.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/prompted_main.h"
#include "tests/support/simulator_process.h"
#include "tests/support/test_util.h"
#include "transfer/frm_gen_par_file.h"
#include "transfer/frm_write_parameters.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The program reads this number from the Commport setting, and startController maps the same
// number to the simulator's device.
constexpr int kCom = 11;

// The whole program against the controller simulator: a screen of parameters is polled from
// one controller, a parameter file is generated from it, and the file is written to a second
// controller with its own port, timers and the page codes of the settings.
class ParameterTransferE2eTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Each startController call maps this same port number again, so a later simulator is
        // reached without touching the program's settings.
        SettingKeys::Commport.write(settings, QString::number(kCom));
        SettingKeys::MsgTimeout.write(settings, QStringLiteral("1"));
        SettingKeys::LogPath.write(settings, dir.path());
        // Pairs with the simulator's --page-code argument in startController, so the program and
        // the simulator hold the same code for that page.
        settings.setValue(QStringLiteral("CodecPageWriteCodes"), QStringLiteral("80"), QStringLiteral("4D2A"));
    }

    void TearDown() override
    {
        // The window is destroyed before the simulator process it talks to.
        window.reset();
        sim.reset();
    }

    // A controller on the COM port: the one before it goes away.
    void startController(const QString& dataFile)
    {
        // The old process ends before the new one starts and maps the same port number.
        sim.reset();
        sim = std::make_unique<SimulatorProcess>(
            QStringList{QStringLiteral("--data"), fixturePath(dataFile), QStringLiteral("--address"),
                QStringLiteral("0"), QStringLiteral("--page-code"), QStringLiteral("80=4D2A")});
        // An ASSERT inside a void helper only returns from the helper, so the test itself goes on
        // after a failed start.
        ASSERT_TRUE(sim->start()) << sim->errorText().toStdString();
        sim->mapPort(settings, kCom);
    }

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

    void press(const QString& button)
    {
        // Actions are matched by object name. A missing one is a non-fatal failure, and the caller
        // goes on.
        for (QAction* action : window->Toolbar1->actions()) {
            if (action->objectName() == button) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no toolbar button " << button.toStdString();
    }

    QString boxes() const
    {
        QStringList texts;
        // Boxes 1 to 5 are joined with " | ", giving strings such as kSourceValues.
        for (int i = 1; i <= 5; ++i) {
            texts << window->RAM_LOC_VAL[static_cast<size_t>(i)]->text();
        }
        return texts.join(QStringLiteral(" | "));
    }

    // Polls the screen until its five parameters show `expected`, then goes on polling.
    void pollUntil(const QString& expected)
    {
        press(QStringLiteral("Start Communication"));
        ASSERT_TRUE(window->engine().CommActive) << prompts.lastMessage().text.toStdString();
        // Polling is left running, so callers can open other windows during polling and stop it
        // later.
        EXPECT_TRUE(waitUntil([&] { return boxes() == expected; }, 8000)) << boxes().toStdString();
    }

    void stopPolling()
    {
        press(QStringLiteral("Stop Communication"));
        ASSERT_FALSE(window->engine().CommActive);
    }

    // Writes `path` with Verify in the writer's window; the summary shown at the end and the
    // communication monitor.
    std::pair<QString, QString> writeWithVerify(const QString& path)
    {
        // The message count is read before the click, so the wait ends at the first message the
        // writer posts after it. That message is returned as the summary, next to the text of the
        // writer's monitor.
        frmWriteParameters writer(window.app().toolServices(), path);
        writer.show();
        writer.findChild<QCheckBox*>(QStringLiteral("chkVerify"))->setChecked(true);
        const qsizetype before = prompts.messages().size();
        writer.findChild<QPushButton*>(QStringLiteral("cmdWriteOrlex"))->click();
        EXPECT_TRUE(waitUntil([&] { return prompts.messages().size() > before; }, 20000));
        return {prompts.lastMessage().text,
            writer.findChild<LineTextView*>(QStringLiteral("txtScrollStatus"))->toPlainText()};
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

// The five boxes as the source controller shows them. After the write, the target must show the
// same.
const QString kSourceValues = QStringLiteral("60 | 0005 | -5 | 44 | 07");

} // namespace

TEST_F(ParameterTransferE2eTest, AFileGeneratedFromAPolledScreenIsWrittenToAnotherController)
{
    startController(QStringLiteral("parameter_source.dat"));
    startProgram();
    // The fake dialog is answered before the open action fires, so the open picks up the screen
    // fixture.
    dialogs.answerFile(fixturePath(QStringLiteral("parameter_screen.vsn")));
    window->M_fileopen->trigger();
    ASSERT_EQ(window->table().MaxId, 6) << prompts.lastMessage().text.toStdString();
    pollUntil(kSourceValues);

    // The generator opens while the screen polls; it uses no port.
    const QString path = dir.filePath(QStringLiteral("plant.par"));
    {
        // The generator lives in its own block, so it is gone before polling stops.
        frmGenParFile generator(window.app().toolServices());
        generator.show();
        dialogs.answerFile(path);
        // This answers the "Add file to project?" question, which the next lines check.
        prompts.answer(MsgAnswer::Yes);
        generator.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    }
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("Add file to project?"));
    EXPECT_EQ(window.app().toolServices().host.firstProjectFile(QStringLiteral("par")), path);
    EXPECT_TRUE(window.app().toolServices().host.ProjectChanged());
    stopPolling();
    const TextReadResult file = readTextFile(path);
    ASSERT_TRUE(file.ok());
    // The first three lines of the file are skipped. Each parameter gives a line "* name <- value"
    // and a line of class, ID and value in hex. Worked examples: Tset 60 is written as &H3C00,
    // which is 60 × 256. Offset -5 is written as &HFFFFFFFB, its 32-bit two's complement. Hyst 44
    // is written as &H2C.
    EXPECT_EQ(file.lines.mid(3),
        QStringList({QStringLiteral("* Tset <- 60"), QStringLiteral("5 &H0123 &H3C00"),
            QStringLiteral("* Mode <- 0005"), QStringLiteral("5 &H0124 &H5"), QStringLiteral("* Offset <- -5"),
            QStringLiteral("5 &H0125 &HFFFFFFFB"), QStringLiteral("* Hyst <- 44"), QStringLiteral("7 &H8010 &H2C"),
            QStringLiteral("* Steps <- 07"), QStringLiteral("7 &H8011 &H7")}));

    // Another controller on the same port, holding other values.
    startController(QStringLiteral("parameter_target.dat"));
    // The target first shows values that differ from the file, so the later poll proves the write.
    pollUntil(QStringLiteral("0 | 0009 | 0 | 0 | 00"));
    stopPolling();
    const auto [summary, monitor] = writeWithVerify(path);
    EXPECT_EQ(summary, QStringLiteral("All parameters set. And verified.")) << monitor.toStdString();

    // The controller holds what was written.
    pollUntil(kSourceValues);
    stopPolling();
}

TEST_F(ParameterTransferE2eTest, TheControllerRefusesAValueOutOfRangeAndAnUnknownId)
{
    startController(QStringLiteral("parameter_target.dat"));
    startProgram();
    const QString path = writeLines(dir, QStringLiteral("refused.par"),
        {QStringLiteral("5 &H0124 &H20"), QStringLiteral("5 &H0199 1"), QStringLiteral("5 &H0123 &H1400")});
    const auto [summary, monitor] = writeWithVerify(path);
    EXPECT_EQ(summary, QStringLiteral("3 parameters NOT send. 2 parameters NOT ok."));
    // Each refusal in the write pass is followed by "Continue with next parameter". The verify
    // pass sends all three again and reports the refused value as FAULT.
    EXPECT_EQ(monitor,
        QStringLiteral("Writing parameters\n"
                       "Sending  Class 5   ID  &H0124   Value   &H0020.. out range\n"
                       "Continue with next parameter\n"
                       "Sending  Class 5   ID  &H0199   Value   &H0001.. unknown ID\n"
                       "Continue with next parameter\n"
                       "Sending  Class 5   ID  &H0123   Value   &H1400.. OK\n"
                       "Verifing parameters\n"
                       "Sending  Class 5   ID  &H0124   Value   &H0020.. FAULT\n"
                       "Sending  Class 5   ID  &H0199   Value   &H0001.. unknown ID\n"
                       "Continue with next parameter\n"
                       "Sending  Class 5   ID  &H0123   Value   &H1400.. OK\n"));
}
