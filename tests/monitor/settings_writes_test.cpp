// How often the program writes its settings file: once per user action at most (start-up, a
// screen open, the Options window's OK, the exit), and each time with everything the action
// stored. The memory store counts the writes of the whole store.

#include "locations/frm_options.h"
#include "model/setting_keys.h"
#include "monitor/frm_main.h"
#include "monitor/screen_file.h"
#include "tests/support/main_window_fakes.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kComm = QStringLiteral("Communication");

using Written = QMap<QPair<QString, QString>, QString>;

QString writtenValue(const Written& written, const SettingKey& key)
{
    return written.value({key.section, key.key}, QStringLiteral("(not written)"));
}

// A screen of one Modbus location, which the open reads as the Modbus protocol.
QString writeModbusScreen(const QTemporaryDir& dir)
{
    ScreenFileContent content;
    ScreenLocation location;
    location.record.Slave = QStringLiteral("1");
    location.record.ModbusFunction = QStringLiteral("&H03");
    location.tag = ScreenFile::recordTag(location.record, kProtocolModbus);
    content.locations.push_back(location);
    QString path = dir.filePath(QStringLiteral("modbus.vsn"));
    EXPECT_EQ(ScreenFile::write(path, content), 0);
    return path;
}

} // namespace

class SettingsWritesTest : public ::testing::Test, protected MainWindowFakes
{
protected:
    void startProgram() { window = makeMainWindow(services()); }

    MainWindowHandle<frm_Main> window;
    QTemporaryDir dir;
};

TEST_F(SettingsWritesTest, StartUpWritesTheAppliedOptionsOnceAndNothingWhenTheyAreStored)
{
    startProgram();
    EXPECT_EQ(settings.writes(), 1);
    // The one write holds every option the start-up's apply stored.
    const Written written = settings.written();
    EXPECT_EQ(writtenValue(written, SettingKeys::Protocol), QStringLiteral(" 1"));
    EXPECT_EQ(writtenValue(written, SettingKeys::MsgTimeout), QStringLiteral("3"));
    EXPECT_EQ(writtenValue(written, SettingKeys::MemoryDefPath), QStringLiteral(".\\default.map"));

    window.reset();
    startProgram();
    EXPECT_EQ(settings.writes(), 1);
}

TEST_F(SettingsWritesTest, AScreenOpenWritesOnceWhenItChangesTheOptions)
{
    startProgram();
    const int atStart = settings.writes();
    const QString path = writeModbusScreen(dir);

    window->OpenVarnicFileBuildScreen(path);
    EXPECT_EQ(settings.writes(), atStart + 1);
    EXPECT_EQ(writtenValue(settings.written(), SettingKeys::Protocol), QStringLiteral(" 2"));
    EXPECT_TRUE(prompts.boxes().isEmpty());

    // The same screen again stores what is stored already.
    window->OpenVarnicFileBuildScreen(path);
    EXPECT_EQ(settings.writes(), atStart + 1);
}

TEST_F(SettingsWritesTest, OkInTheOptionsWindowWritesOnceAndARejectedPortWritesNothing)
{
    startProgram();
    frm_Options& options = window->optionsWindow();
    window->M_options->trigger();
    options.opt_Protocol[2]->click();
    options.opt_Baudrate[5]->click();
    options.cmd_OptionsOk->click();
    const int afterOk = settings.writes();
    EXPECT_EQ(afterOk, 2);
    EXPECT_EQ(writtenValue(settings.written(), SettingKeys::Protocol), QStringLiteral(" 2"));
    EXPECT_EQ(writtenValue(settings.written(), SettingKeys::Baudrate), QStringLiteral(" 5"));

    // A port outside 1 to 16 is refused before anything is stored: nothing is written, not
    // even the baud rate chosen with it.
    window->M_options->trigger();
    options.opt_Baudrate[2]->click();
    options.opt_CommPort[4]->click();
    options.ComPortNumber->setText(QStringLiteral("20"));
    options.cmd_OptionsOk->click();
    EXPECT_EQ(settings.writes(), afterOk);
    EXPECT_EQ(writtenValue(settings.written(), SettingKeys::Baudrate), QStringLiteral(" 5"));
}

TEST_F(SettingsWritesTest, TheExitWritesPlacementRecentFilesFoldersAndTheProjectWindowInOneWrite)
{
    startProgram();
    const int atStart = settings.writes();
    window->move(20, 30);
    window->M_fileHist[0]->setText(QStringLiteral("C:\\s\\b.vsn"));
    window->VsnCmnDlg.initDir = QStringLiteral("C:\\s");
    ASSERT_TRUE(window->M_exit_Click());
    EXPECT_EQ(settings.writes(), atStart + 1);
    const Written written = settings.written();
    EXPECT_EQ(writtenValue(written, SettingKeys::Left), QStringLiteral(" 300"));
    EXPECT_EQ(writtenValue(written, SettingKeys::FileHistory(0)), QStringLiteral("C:\\s\\b.vsn"));
    EXPECT_EQ(writtenValue(written, SettingKeys::FileHistoryPrj(3)), QStringLiteral("<Free>"));
    EXPECT_EQ(writtenValue(written, SettingKeys::InitDir(QStringLiteral("VsnCmnDlg"))), QStringLiteral("C:\\s"));
    EXPECT_EQ(writtenValue(written, SettingKeys::ProjectWindow), QStringLiteral("True"));
}
