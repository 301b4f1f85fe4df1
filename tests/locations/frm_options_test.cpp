/*
 * Tests the Options window against real option, symbol-table, ID-file and apply objects, with
 * settings, serial line, monitor, prompts and file dialogs faked. Clicks and edits write the live
 * Options struct at once, and only OK writes the store, through OptionsApply. Cancel or Escape
 * restores the Options captured when the window was shown, including the main window's micro type.
 * Browse buttons only fill their boxes; map and ID files are read when the options are applied.
 * The fixture builds the window on the same objects the application's composition root uses, so
 * apply, map loader and window share one Options and one micro type.
 */
#include "locations/frm_options.h"
#include "locations/id_description_file.h"
#include "locations/symbol_tables.h"
#include "platform/make_control.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/recording_monitor_view.h"
#include "tests/support/test_util.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The main window's side of the options, as the composition root wires it: one MicroType for
// the apply and the map loader, and the map loader's microprocessor choice forwarded to the
// Options window.
class MainWindowStandIn : public OptionsApplyView, public SymbolTablesView, public IdDescriptionView
{
public:
    // The one value the apply and the map loader both read and write. Its initial 0 lets tests see
    // a MicroSelect click reach the main window at once.
    int16_t MicroType() const override { return microType; }
    void setMicroType(int16_t value) override { microType = value; }
    int16_t MaxId() const override { return 0; }
    int16_t NumTextLabels() const override { return 0; }
    void InitForm() override {}
    void InitLocations() override {}
    QString firstProjectFile(const QString&) const override { return {}; }
    void showScanCheckBoxes(bool) override {}
    void optionsApplied() override {}
    // Forwarding to the window reproduces the real wiring: a map loaded during apply sets the
    // microprocessor choice shown in the Options window.
    void chooseMicroSelect(int member) override { window->chooseMicroSelect(member); }
    void setMicroChoiceLocked(bool locked) override { window->setMicroChoiceLocked(locked); }
    void setRefreshScreenEnabled(bool) override {}
    void setFrame9Caption(const QString&) override {}

    int16_t microType = 0;
    // Set in the fixture's constructor, after the window exists. The forwarding calls above need
    // it to be non-null before any apply that loads a map.
    frm_Options* window = nullptr;
};

class FrmOptionsTest : public ::testing::Test
{
protected:
    // Both default paths point at files that do not exist, so an apply in any test loads no map
    // and no ID items unless the test sets a fixture path itself.
    FrmOptionsTest()
    {
        options.txt_MapFile = QStringLiteral("/nonexistent/default.map");
        options.txt_OrlexIDDef = QStringLiteral("/nonexistent/default.ids");
        // Copies the live options into the controls. Tests that change options afterwards call
        // loadControls again to see them.
        window.loadControls();
        mainWindow.window = &window;
    }

    // Finds a child of the window by object name, records a non-fatal failure when it is missing,
    // and returns null then.
    template <typename T> T* control(const QString& name) const
    {
        T* found = window.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Radio groups are looked up member by member through indexedName, the same naming the window
    // uses for its control arrays.
    QRadioButton* member(const QString& group, int index) const
    {
        return control<QRadioButton>(indexedName(group, index));
    }
    QPushButton* button(const QString& name) const { return control<QPushButton>(name); }

    // The live options, which the window edits directly and OptionsApply stores on OK.
    Options options;
    // An in-memory store; its size stays 0 until something is saved, which many tests use as proof
    // that nothing was stored.
    MemorySettingsStore settings;
    FakeSerialLine Comm;
    RecordingMonitorView monitor;
    FakePrompts prompts;
    FakeFileDialogs dialogs;
    FileDialogState CommonDialog;
    MainWindowStandIn mainWindow;
    SymbolTables symbols{mainWindow};
    IdDescriptionFile idFile{mainWindow};
    OptionsApply apply{options, settings, Comm, monitor, prompts, symbols, idFile, mainWindow};
    frm_Options window{apply, prompts, dialogs, CommonDialog};
};

// Verifies the design of the window: tab captions, the captions of each radio group in order,
// check boxes, slider range and the browse and OK/Cancel buttons.
TEST_F(FrmOptionsTest, HoldsEveryControlWithItsCaption)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Options"));
    auto* tabs = control<QTabWidget>(QStringLiteral("SSTab1"));
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Communication"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Path Settings"));

    const std::pair<const char*, QStringList> groups[] = {
        {"opt_Protocol", {"Varnic Protocol", "Orlex External Protocol", "ModBus"}},
        {"opt_Baudrate", {"1200", "2400", "4800", "9600", "19200", "38400"}},
        {"opt_CommPort", {"COM1", "COM2", "COM3", "COM4", "COM"}},
        {"opt_parity", {"None", "Even", "Odd"}},
        {"opt_stop", {"One", "Two"}},
        {"MicroSelect", {"ATMega", "XMega", "NEC", "Renesas"}},
    };
    for (const auto& [group, captions] : groups) {
        for (int i = 0; i < captions.size(); ++i) {
            EXPECT_EQ(member(QString::fromLatin1(group), i)->text(), captions[i]);
        }
        // Looking up the member one past the last caption must find nothing, so each group has
        // exactly the listed number of members.
        EXPECT_EQ(
            window.findChild<QRadioButton*>(indexedName(QString::fromLatin1(group), int(captions.size()))), nullptr);
    }
    EXPECT_EQ(member(QStringLiteral("opt_CommPort"), 4)->toolTip(), QStringLiteral("Set 1  to 16"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("ComPortNumber"))->toolTip(), QStringLiteral("Set 1  to 16"));
    EXPECT_EQ(control<QGroupBox>(QStringLiteral("frmMicro"))->title(), QStringLiteral("Microprocessor"));

    const std::pair<const char*, const char*> checks[] = {
        {"chk_GeneralLogging(0)", "File Logging"},
        {"chk_GeneralLogging(1)", "DDE Support"},
        {"chk_DisableCommErrors", "Ignore Communication Errors"},
        {"chkClearAllValues", "Clear all values at start of communication"},
        {"ScanningBox", "Scanning box"},
        {"chkGridOn", "Grid  on"},
    };
    for (const auto& [name, caption] : checks) {
        EXPECT_EQ(control<QCheckBox>(QString::fromLatin1(name))->text(), QString::fromLatin1(caption));
    }
    // Design values: clear-values and grid on, 3 seconds.
    EXPECT_TRUE(window.chkClearAllValues->isChecked());
    EXPECT_TRUE(window.chkGridOn->isChecked());
    // Timeout in seconds from 1 to 20, moving 5 per page key, starting at 3.
    auto* slider = control<QSlider>(QStringLiteral("sld_MsgTimeout"));
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 20);
    EXPECT_EQ(slider->pageStep(), 5);
    EXPECT_EQ(slider->value(), 3);

    // control() itself records a failure when a box is missing, so this loop only checks that
    // every path box exists.
    for (const char* name : {"txt_PathToExcel", "txt_LogPath", "txt_OrlexIDDef", "txt_databasefiles", "txt_MapFile"}) {
        control<QLineEdit>(QString::fromLatin1(name));
    }
    for (const char* name :
        {"cmdBrowseExcel", "cmdBrowseLogPath", "cmdBrowseOrlexIDFile", "cmdBrowseDatabasefiles", "cmdBrowseMapFile"}) {
        EXPECT_EQ(button(QString::fromLatin1(name))->text(), QStringLiteral("Browse..."));
    }
    EXPECT_EQ(button(QStringLiteral("cmd_OptionsOk"))->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(button(QStringLiteral("cmd_OptionsCancel"))->text(), QStringLiteral("&Cancel"));
}

// Every control writes its field of the live Options as soon as it changes, with no OK pressed.
TEST_F(FrmOptionsTest, ControlsWriteTheLiveOptionsAtOnce)
{
    member(QStringLiteral("opt_Baudrate"), 5)->click();
    member(QStringLiteral("opt_parity"), 2)->click();
    member(QStringLiteral("opt_stop"), 1)->click();
    member(QStringLiteral("opt_CommPort"), 4)->click();
    window.ComPortNumber->clear();
    // Typing key by key goes through the edit's change signal, the same way a user's typing does.
    QTest::keyClicks(window.ComPortNumber, QStringLiteral("12"));
    window.sld_MsgTimeout->setValue(9);
    // chk_GeneralLogging is a control array: member 1 maps to options.chk_GeneralLogging[1].
    window.chk_GeneralLogging[1]->click();
    window.chk_DisableCommErrors->click();
    // chkGridOn starts checked by design, so one click clears it and stores 0.
    window.chkGridOn->click();
    window.txt_LogPath->setText(QStringLiteral("/var/log/varnic"));

    EXPECT_EQ(options.opt_Baudrate, 5);
    EXPECT_EQ(options.opt_parity, 2);
    EXPECT_EQ(options.opt_stop, 1);
    EXPECT_EQ(options.opt_CommPort, 4);
    EXPECT_EQ(options.ComPortNumber, QStringLiteral("12"));
    EXPECT_EQ(options.sld_MsgTimeout, 9);
    EXPECT_EQ(options.chk_GeneralLogging[1], 1);
    EXPECT_EQ(options.chk_DisableCommErrors, 1);
    EXPECT_EQ(options.chkGridOn, 0);
    EXPECT_EQ(options.txt_LogPath, QStringLiteral("/var/log/varnic"));
    // Nothing is stored before OK.
    EXPECT_EQ(settings.size(), 0);
}

// loadControls shows stored values as they are. The protocol preset that a click runs must not
// fire when the radio is set from the options.
TEST_F(FrmOptionsTest, ShowsOptionsLoadedFromTheStore)
{
    options.opt_Protocol = 2;
    options.opt_Baudrate = 0;
    options.opt_CommPort = 4;
    options.ComPortNumber = QStringLiteral("7");
    options.ScanningBox = 1;
    options.txt_MapFile = QStringLiteral("C:\\maps\\x.map");

    window.loadControls();

    EXPECT_TRUE(member(QStringLiteral("opt_Protocol"), 2)->isChecked());
    // Showing a stored choice runs no presets.
    EXPECT_TRUE(member(QStringLiteral("opt_Baudrate"), 0)->isChecked());
    EXPECT_EQ(options.opt_Baudrate, 0);
    EXPECT_TRUE(member(QStringLiteral("opt_CommPort"), 4)->isChecked());
    EXPECT_EQ(window.ComPortNumber->text(), QStringLiteral("7"));
    // Port member 4 is the one with a free number, so showing it also enables the number box.
    EXPECT_TRUE(window.ComPortNumber->isEnabled());
    EXPECT_TRUE(window.ScanningBox->isChecked());
    EXPECT_EQ(window.txt_MapFile->text(), QStringLiteral("C:\\maps\\x.map"));
}

// Clicking a protocol presets the line. Each iteration first moves baud, parity, stop bits and
// timeout away from every preset, then clicks the protocol, and expects the preset on both the
// controls and the live options.
TEST_F(FrmOptionsTest, ProtocolClickPresetsTheLine)
{
    struct Preset
    {
        int protocol;
        int baud;
        int parity;
    };
    // From Varnic (the start): Modbus, Orlex, Varnic.
    options.opt_Protocol = 0;
    window.loadControls();
    // Each triple is protocol, baud index, parity index; stop bits always go to member 0 and the
    // timeout to 3 s. The order starts from protocol 0, so each click picks a protocol other than
    // the one checked before it.
    const Preset cases[] = {{2, 4, 1}, {1, 1, 0}, {0, 3, 0}};
    for (const Preset& c : cases) {
        SCOPED_TRACE(c.protocol);
        member(QStringLiteral("opt_Baudrate"), 5)->click();
        member(QStringLiteral("opt_parity"), 2)->click();
        member(QStringLiteral("opt_stop"), 1)->click();
        window.sld_MsgTimeout->setValue(15);

        member(QStringLiteral("opt_Protocol"), c.protocol)->click();

        EXPECT_TRUE(member(QStringLiteral("opt_Baudrate"), c.baud)->isChecked());
        EXPECT_TRUE(member(QStringLiteral("opt_parity"), c.parity)->isChecked());
        EXPECT_TRUE(member(QStringLiteral("opt_stop"), 0)->isChecked());
        EXPECT_EQ(window.sld_MsgTimeout->value(), 3);
        EXPECT_EQ(options.opt_Protocol, c.protocol);
        EXPECT_EQ(options.opt_Baudrate, c.baud);
        EXPECT_EQ(options.opt_parity, c.parity);
        EXPECT_EQ(options.opt_stop, 0);
        EXPECT_EQ(options.sld_MsgTimeout, 3);
    }
}

// The number box is enabled only while port member 4 is chosen; picking any fixed port disables it
// again.
TEST_F(FrmOptionsTest, PortNumberBoxOnlyForTheFreePort)
{
    member(QStringLiteral("opt_CommPort"), 4)->click();
    EXPECT_TRUE(window.ComPortNumber->isEnabled());
    member(QStringLiteral("opt_CommPort"), 2)->click();
    EXPECT_FALSE(window.ComPortNumber->isEnabled());
}

// The tooltip follows the slider's value in whole seconds. PageUp adds the page step of 5, so 7
// becomes 12, and the live option follows.
TEST_F(FrmOptionsTest, SliderToolTipShowsTheSeconds)
{
    window.sld_MsgTimeout->setValue(7);
    EXPECT_EQ(window.sld_MsgTimeout->toolTip(), QStringLiteral("7 second(s)"));
    QTest::keyClick(window.sld_MsgTimeout, Qt::Key_PageUp);
    EXPECT_EQ(window.sld_MsgTimeout->toolTip(), QStringLiteral("12 second(s)"));
    EXPECT_EQ(options.sld_MsgTimeout, 12);
}

// Runs once for the Cancel button and once for Escape. Both must put back the Options as they were
// when the window was shown, undo the micro type sent to the main window, and store nothing.
TEST_F(FrmOptionsTest, CancelPutsBackTheOptionsOfTheOpening)
{
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Cancel");
        options.opt_Protocol = 1;
        options.MicroSelect = 0;
        mainWindow.microType = 0;
        window.show();
        // Taken after show(); the restore on Cancel is expected to match this copy field by field.
        const Options opening = options;

        member(QStringLiteral("opt_Protocol"), 2)->click();
        member(QStringLiteral("opt_CommPort"), 4)->click();
        window.ComPortNumber->setText(QStringLiteral("9"));
        member(QStringLiteral("MicroSelect"), 2)->click();
        EXPECT_EQ(mainWindow.microType, 2); // at once, before OK
        window.chkGridOn->click();
        window.txt_OrlexIDDef->setText(QStringLiteral("/tmp/other.ids"));
        // Makes sure the edits really changed the options, so the equality check after closing
        // cannot pass trivially.
        ASSERT_NE(options, opening);

        if (byEscape) {
            QTest::keyClick(&window, Qt::Key_Escape);
        } else {
            button(QStringLiteral("cmd_OptionsCancel"))->click();
        }

        EXPECT_TRUE(window.isHidden());
        EXPECT_EQ(options, opening);
        EXPECT_EQ(mainWindow.microType, 0);
        EXPECT_TRUE(member(QStringLiteral("opt_Protocol"), 1)->isChecked());
        EXPECT_TRUE(member(QStringLiteral("MicroSelect"), 0)->isChecked());
        // The restored port choice is not the free-number member, so the number box is disabled
        // again.
        EXPECT_FALSE(window.ComPortNumber->isEnabled());
        EXPECT_EQ(window.txt_OrlexIDDef->text(), QStringLiteral("/nonexistent/default.ids"));
        EXPECT_EQ(settings.size(), 0);
        // Nothing was applied, so the monitor's panel 3 is still empty.
        EXPECT_EQ(monitor.panelText(3), QString());
    }
}

// A refused port keeps the window open after OK. The later Cancel must still leave the store
// untouched, even though baud member 5 had been clicked before the refused OK.
TEST_F(FrmOptionsTest, ARefusedPortThenCancelLeavesTheStoreAsItWas)
{
    window.show();
    member(QStringLiteral("opt_Baudrate"), 5)->click();
    member(QStringLiteral("opt_CommPort"), 4)->click();
    window.ComPortNumber->setText(QStringLiteral("17"));
    button(QStringLiteral("cmd_OptionsOk"))->click();
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("Choose a port between 1 and 16"));
    EXPECT_FALSE(window.isHidden());
    button(QStringLiteral("cmd_OptionsCancel"))->click();
    // The next start reads the baud rate of the opening, as the live options hold it.
    EXPECT_EQ(settings.size(), 0);
}

// Return and Enter reach a line edit, the window, a focused OK and a focused Browse button in
// turn, and none of them acts as a click.
TEST_F(FrmOptionsTest, EnterPressesNoButton)
{
    window.show();
    window.txt_LogPath->setFocus();
    QTest::keyClick(window.txt_LogPath, Qt::Key_Return);
    QTest::keyClick(&window, Qt::Key_Enter);
    // Also not the button that has the focus.
    window.cmd_OptionsOk->setFocus();
    QTest::keyClick(window.cmd_OptionsOk, Qt::Key_Return);
    window.cmdBrowseExcel->setFocus();
    QTest::keyClick(window.cmdBrowseExcel, Qt::Key_Return);
    // No file dialog was opened, so Return did not press the focused Browse button.
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // The window stays shown and nothing is stored, so no Enter key pressed OK.
    EXPECT_FALSE(window.isHidden());
    EXPECT_EQ(settings.size(), 0);
    window.hide();
}

// Port 17 is outside 1 to 16. OK shows the message, writes the upper bound 16 into the box and
// keeps the window open. A valid 5 then applies: the monitor line text, the serial line's port and
// the store entry all take 5.
TEST_F(FrmOptionsTest, RejectedPortKeepsTheWindowOpen)
{
    window.show();
    member(QStringLiteral("opt_CommPort"), 4)->click();
    window.ComPortNumber->setText(QStringLiteral("17"));

    button(QStringLiteral("cmd_OptionsOk"))->click();

    EXPECT_FALSE(window.isHidden());
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("Choose a port between 1 and 16"));
    EXPECT_EQ(window.ComPortNumber->text(), QStringLiteral("16"));

    window.ComPortNumber->setText(QStringLiteral("5"));
    button(QStringLiteral("cmd_OptionsOk"))->click();

    EXPECT_TRUE(window.isHidden());
    // The 9600 in the line text is the baud rate left from the fixture's defaults.
    EXPECT_EQ(monitor.panelText(1), QStringLiteral("COM5, 9600,N,8, 1"));
    EXPECT_EQ(Comm.portNumber(), 5);
    EXPECT_EQ(settings.value(QStringLiteral("Communication"), QStringLiteral("Commport")), QStringLiteral("5"));
}

// Picking fixed port member 2 replaces the free number 12. On OK the box shows 3 and the store
// keeps "3", so the stored port is always a number.
TEST_F(FrmOptionsTest, OkWithCom3ShowsThree)
{
    options.opt_CommPort = 4;
    options.ComPortNumber = QStringLiteral("12");
    window.show();
    member(QStringLiteral("opt_CommPort"), 2)->click();

    button(QStringLiteral("cmd_OptionsOk"))->click();

    EXPECT_EQ(window.ComPortNumber->text(), QStringLiteral("3"));
    EXPECT_EQ(settings.value(QStringLiteral("Communication"), QStringLiteral("Commport")), QStringLiteral("3"));
}

TEST_F(FrmOptionsTest, MicroChoiceLockedWhileAMapIsLoaded)
{
    options.MicroSelect = 3;
    options.txt_MapFile = fixturePath(QStringLiteral("nec_lf.lst"));
    window.loadControls();

    // Called directly rather than through the button, so the window need not be shown.
    window.cmd_OptionsOk_Click();

    EXPECT_FALSE(window.frmMicro->isEnabled());
    EXPECT_TRUE(member(QStringLiteral("MicroSelect"), 2)->isChecked());
    EXPECT_EQ(options.MicroSelect, 2);
    EXPECT_EQ(mainWindow.microType, 2);

    window.txt_MapFile->setText(QStringLiteral("/nonexistent/none.map"));
    window.cmd_OptionsOk_Click();

    EXPECT_TRUE(window.frmMicro->isEnabled());
    EXPECT_TRUE(member(QStringLiteral("MicroSelect"), 0)->isEnabled());
}

// Browse opens an open dialog (not save) titled for the spreadsheet program, with a
// "description|pattern" filter and the box's current text as the start name. The chosen path goes
// into the box and the live option only. A cancelled dialog (nullopt) leaves the box as it was and
// shows no message.
TEST_F(FrmOptionsTest, BrowseExcelFillsOnlyItsBox)
{
    window.txt_PathToExcel->setText(QStringLiteral("D:\\EXCEL.EXE"));
    dialogs.answerFile(QStringLiteral("/usr/bin/Excel.exe"));
    button(QStringLiteral("cmdBrowseExcel"))->click();

    ASSERT_EQ(dialogs.shown().size(), 1);
    const FileDialogState& shown = dialogs.shown()[0].state;
    EXPECT_FALSE(dialogs.shown()[0].save);
    EXPECT_EQ(shown.dialogTitle, QStringLiteral("Excel"));
    EXPECT_EQ(shown.filter, QStringLiteral("(Excel.exe)|Excel.exe"));
    EXPECT_EQ(shown.fileName, QStringLiteral("D:\\EXCEL.EXE"));
    EXPECT_EQ(options.txt_PathToExcel, QStringLiteral("/usr/bin/Excel.exe"));
    EXPECT_EQ(settings.size(), 0);

    dialogs.answerFile(std::nullopt);
    button(QStringLiteral("cmdBrowseExcel"))->click();
    EXPECT_EQ(window.txt_PathToExcel->text(), QStringLiteral("/usr/bin/Excel.exe"));
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

// The ID file is only named here; its items are read when the options are applied, so the count
// stays 0.
TEST_F(FrmOptionsTest, BrowseIdFile)
{
    dialogs.answerFile(QStringLiteral("/data/plant.ids"));
    button(QStringLiteral("cmdBrowseOrlexIDFile"))->click();

    const FileDialogState& shown = dialogs.shown().constLast().state;
    EXPECT_EQ(shown.dialogTitle, QStringLiteral("Orlex ID definition file"));
    EXPECT_EQ(shown.filter, QStringLiteral("Orlex ID file (*.ids)|*.ids"));
    EXPECT_EQ(window.txt_OrlexIDDef->text(), QStringLiteral("/data/plant.ids"));
    EXPECT_EQ(idFile.IDItemCount(), 0); // read only when the options are applied
}

// Each fixture gives one message with the title, an icon and an OK button. A file of a known map
// type is taken into the box; the others are refused and the box keeps "old.map". No symbols are
// loaded until the options are applied.
TEST_F(FrmOptionsTest, BrowseMapFileChecksTheType)
{
    struct MapCase
    {
        const char* fixture;
        const char* message;
        MsgIcon icon;
        bool taken;
    };
    const MapCase cases[] = {
        {"atmega_lf.map", "ATMEGA map file found.", MsgIcon::Information, true},
        {"xmega_lf.map", "XMEGA map file found.", MsgIcon::Information, true},
        {"nec_crlf.lst", "NEC map file found.", MsgIcon::Information, true},
        {"sample_lf.ids", "Unkonwn map file.", MsgIcon::Exclamation, false},
        {"atmega_upper.MAP", "Unkonwn map file.", MsgIcon::Exclamation, false},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        window.txt_MapFile->setText(QStringLiteral("old.map"));
        // Cleared on every pass so the message count below counts only this click.
        prompts.clear();
        const QString path = fixturePath(QString::fromLatin1(c.fixture));
        dialogs.answerFile(path);

        button(QStringLiteral("cmdBrowseMapFile"))->click();

        const FileDialogState& shown = dialogs.shown().constLast().state;
        EXPECT_EQ(shown.dialogTitle, QStringLiteral("Memory map file"));
        EXPECT_EQ(shown.filter, QStringLiteral("Memory map file (*.map,*.lst)|*.map;*.lst"));
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_EQ(prompts.lastMessage().text, QString::fromLatin1(c.message));
        EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Varnic2"));
        EXPECT_EQ(prompts.lastMessage().icon, c.icon);
        EXPECT_EQ(prompts.lastMessage().buttons, MsgButtons::Ok);
        EXPECT_EQ(window.txt_MapFile->text(), c.taken ? path : QStringLiteral("old.map"));
        EXPECT_EQ(symbols.FirstFreeAtmelByteAdr(), 0); // nothing loaded before the apply
    }
}

// Each folder browse records its dialog title, even when cancelled. A returned path is cut at the
// first NUL character, so "/srv/db" plus junk stores "/srv/db". A cancelled dialog (nullopt) keeps
// the log path from the first browse.
TEST_F(FrmOptionsTest, BrowseFolders)
{
    dialogs.answerFolder(QStringLiteral("/home/engineer/logs"));
    button(QStringLiteral("cmdBrowseLogPath"))->click();
    dialogs.answerFolder(QStringLiteral("/srv/db") + QChar(u'\0') + QStringLiteral("garbage"));
    button(QStringLiteral("cmdBrowseDatabasefiles"))->click();
    dialogs.answerFolder(std::nullopt);
    button(QStringLiteral("cmdBrowseLogPath"))->click();

    EXPECT_EQ(dialogs.folderTitles(),
        (QStringList{
            QStringLiteral("Log file path"), QStringLiteral("Database files path"), QStringLiteral("Log file path")}));
    EXPECT_EQ(options.txt_LogPath, QStringLiteral("/home/engineer/logs"));
    EXPECT_EQ(options.txt_databasefiles, QStringLiteral("/srv/db"));
}

} // namespace
