/*
 * Tests the main window's start-up, exit, options, layout and communication paths through
 * TestMain, a frm_Main whose screen and project saves only record their calls and return scripted
 * results. FrmMainTest::start wires each service the window uses to a fake held by the fixture. A
 * test can therefore preset the settings store, queue prompt answers, fire timers by hand and
 * advance the clock before or after building the window. Communication tests either use the fake
 * serial line, or map COM 3 to a pseudo-terminal pair with a FakeDriver on every protocol and read
 * and write its other end. Checks read the status-bar panels and menu actions by object name, the
 * options model, and the keys written to the store.
 */
#include "locations/frm_options.h"
#include "locations/id_description_file.h"
#include "locations/symbol_tables.h"
#include "model/options.h"
#include "model/twips.h"
#include "monitor/frm_main.h"
#include "platform/conversions.h"
#include "platform/make_control.h"
#include "platform/qt_serial_line.h"
#include "protocol/poll_engine.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_comm_log.h"
#include "tests/support/fake_driver.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/fake_timer.h"
#include "tests/support/location_boxes.h"
#include "tests/support/main_window_fakes.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/pty_pair.h"
#include "tests/support/test_util.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The main window with scripted results for the screen and project saves.
class TestMain : public frm_Main
{
public:
    using frm_Main::frm_Main;
    // Records which save was asked for, 0 for the current file and 1 for Save as, and returns the
    // scripted result without touching any file. The exit tests thus see only the order and
    // outcome of the saves.
    bool M_filesave_Click(int Index) override
    {
        screenSaves.append(Index);
        return screenSaveSucceeds;
    }
    // Counts project saves and returns the scripted result.
    bool mnuSaveProject_Click() override
    {
        ++projectSaves;
        return projectSaveSucceeds;
    }
    QList<int> screenSaves;
    int projectSaves = 0;
    // Both results default to success; tests set them false to make an exit or close stop.
    bool screenSaveSucceeds = true;
    bool projectSaveSucceeds = true;
};

// Section that holds most stored options.
const QString kComm = QStringLiteral("Communication");

} // namespace

// Each fake is a field, so tests can read or drive it directly while the window runs.
class FrmMainTest : public ::testing::Test
{
protected:
    // Builds a window on the fixture's fakes. rest supplies the services no test here inspects,
    // and the named fields replace the rest. A null comm means the fake serial line. Calling it
    // again replaces window with a fresh one on the same fakes, so what one window stored is what
    // the next one reads.
    TestMain& start(SerialLine* comm = nullptr)
    {
        Application::Services services = rest.services();
        services.settings = &settings;
        services.prompts = &prompts;
        services.fileDialogs = &dialogs;
        services.clock = &clock;
        services.comm = comm != nullptr ? comm : &fakeComm;
        services.commTimer = &tick;
        services.noResponse = &watchdog;
        services.msgTimeout = &msgTimeout;
        services.options = &options;
        services.log = &log;
        window = makeMainWindow<TestMain>(services);
        return *window;
    }

    // Starts the window on COM 3 of a pty with one location on the screen and a fake driver
    // for every protocol.
    TestMain& startOnPty()
    {
        // COM 3 is mapped to the pty in the store before the serial line and the window are built.
        // Commport 3 then makes the window choose that port.
        pty.mapPort(settings, 3);
        settings.setValue(kComm, QStringLiteral("Commport"), QStringLiteral("3"));
        ptyComm = std::make_unique<QtSerialLine>(settings);
        start(ptyComm.get());
        // The driver is made after start because it needs the window's engine. It is set for
        // protocols 0 to 2, so whichever protocol the options choose polls through it.
        driver = std::make_unique<FakeDriver>(window->engine());
        for (int p = 0; p < 3; ++p) {
            window->engine().setDriver(p, driver.get());
        }
        // One location, so polling has something to send.
        addLocation(QStringLiteral("Temp"));
        return *window;
    }

    // Puts a location on the screen as the screen file does: boxes of the next index, shown.
    void addLocation(const QString& name) { addLocationBoxes(*window, name); }

    // Reads the label on screen rather than the window's panelText, so it shows what is displayed
    // now; the display-rate test relies on the two differing.
    QString panel(int i) const
    {
        const auto* label = window->StatusBar1->findChild<QLabel*>(indexedName(QStringLiteral("Panels"), i));
        return label != nullptr ? label->text() : QStringLiteral("(no panel)");
    }
    QAction* action(const QString& name) const { return window->findChild<QAction*>(name); }
    // False for a missing action as well as a disabled one.
    bool menuEnabled(const QString& name) const
    {
        const QAction* a = action(name);
        return a != nullptr && a->isEnabled();
    }
    // The key must name an existing toolbar action.
    void clickToolbar(const QString& key) const { window->Toolbar1->findChild<QAction*>(key)->trigger(); }
    // The "(missing)" default tells an absent key from a stored empty value.
    QString stored(const QString& section, const QString& key) const
    {
        return settings.value(section, key, QStringLiteral("(missing)"));
    }

    // The state any stop must leave: engine off, port closed, timers stopped, both panels showing
    // the stop, and options usable again.
    void expectStopped() const
    {
        EXPECT_FALSE(window->engine().CommActive);
        EXPECT_FALSE(window->Comm.isOpen());
        EXPECT_FALSE(tick.isActive());
        EXPECT_FALSE(watchdog.isActive());
        EXPECT_EQ(panel(4), QStringLiteral("Communication Stopped"));
        EXPECT_EQ(panel(6), QStringLiteral("No Connection Active"));
        EXPECT_TRUE(menuEnabled(QStringLiteral("M_options")));
    }

    MemorySettingsStore settings;
    FakePrompts prompts;
    FakeFileDialogs dialogs;
    FakeClock clock;
    FakeSerialLine fakeComm;
    FakeTimer tick;
    FakeTimer watchdog;
    FakeTimer msgTimeout;
    Options options;
    FakeCommLog log;
    MainWindowFakes rest; // the services the tests here do not look at
    PtyPair pty;
    std::unique_ptr<QtSerialLine> ptyComm;
    // Declared after the fakes, the pty and its line, so it is destroyed before all of them.
    MainWindowHandle<TestMain> window;
    std::unique_ptr<FakeDriver> driver;
};

// Entries that must be disabled while communication runs and enabled again after a stop.
const QStringList kToolMenus{QStringLiteral("M_Graphics"), QStringLiteral("mnuLoadParameters"),
    QStringLiteral("M_ControlPanel"), QStringLiteral("mnuScanSlaves"), QStringLiteral("M_errgen"),
    QStringLiteral("mnuCfgCheck"), QStringLiteral("mnuSniffer")};

TEST_F(FrmMainTest, AnEmptyStoreStartsWithTheDefaults)
{
    start();
    TestMain& w = *window;
    // 4000 by 3000 twips, converted to pixels, at the origin.
    EXPECT_EQ(QRect(w.pos(), w.size()), QRect(0, 0, twipsToPixels(4000), twipsToPixels(3000)));
    for (int i = 0; i < 4; ++i) {
        for (const QString& list : {QStringLiteral("M_fileHist"), QStringLiteral("M_fileHistPrj")}) {
            const QAction* entry = action(indexedName(list, i));
            ASSERT_NE(entry, nullptr) << list.toStdString() << i;
            EXPECT_EQ(entry->text(), QStringLiteral("<Free>"));
            EXPECT_FALSE(entry->isEnabled());
        }
    }
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Varnic for Windows: No file loaded"));
    // COM1 at 2400 baud, even parity, 8 data bits and 2 stop bits, matching the line settings
    // checked below.
    EXPECT_EQ(panel(1), QStringLiteral("COM1, 2400,E,8, 2"));
    EXPECT_EQ(panel(2), QStringLiteral("Locations : 0"));
    EXPECT_EQ(panel(3), QStringLiteral("Orlex Protocol"));
    EXPECT_EQ(panel(4), QStringLiteral("Communication Stopped"));
    // 0xFF8080 read as blue-green-red is red 128, green 128, blue 255, the colour the screen
    // area's palette shows.
    EXPECT_EQ(w.backColor(), 0xFF8080u);
    EXPECT_EQ(w.screenArea()->palette().color(QPalette::Window), QColor(128, 128, 255));
    EXPECT_EQ(w.Comm.portNumber(), 1);
    EXPECT_EQ(w.Comm.lineSettings(), (LineSettings{2400, 'E', 8, 2}));

    // The options as the table's defaults give them.
    EXPECT_EQ(options.opt_Protocol, 1);
    // These are option indices, not values: baud option 1 is the 2400 the panel shows.
    EXPECT_EQ(options.opt_Baudrate, 1);
    EXPECT_EQ(options.opt_CommPort, 0);
    EXPECT_EQ(options.ComPortNumber, QStringLiteral("1"));
    EXPECT_EQ(options.opt_stop, 1);
    EXPECT_EQ(options.opt_parity, 1);
    EXPECT_EQ(options.txt_PathToExcel, QStringLiteral("D:\\EXCEL.EXE"));
    EXPECT_EQ(options.chk_DisableCommErrors, 1);
    EXPECT_EQ(options.chk_GeneralLogging, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(options.sld_MsgTimeout, 3);
    EXPECT_EQ(options.ScanningBox, 0);
    EXPECT_EQ(options.txt_LogPath, QStringLiteral("C:"));
    EXPECT_EQ(options.txt_OrlexIDDef, QStringLiteral(".\\default.ids"));
    EXPECT_EQ(options.txt_databasefiles, QStringLiteral("."));
    EXPECT_EQ(options.txt_MapFile, QStringLiteral(".\\default.map"));
    EXPECT_EQ(w.MicroType, 0);
    for (const FileDialogState* dialog : {&w.VsnCmnDlg, &w.PrjCmnDlg, &w.ParCmnDlg, &w.GrpCmnDlg, &w.MssCmnDlg}) {
        EXPECT_EQ(dialog->initDir, QStringLiteral("C:\\"));
    }

    // The project window with the empty project.
    EXPECT_FALSE(w.trvProject->isHidden());
    // Shown, with its menu entry checked, since nothing stored says otherwise.
    EXPECT_FALSE(w.sstProject->isHidden());
    EXPECT_TRUE(action(QStringLiteral("mnuViewProjectWindow"))->isChecked());
    ASSERT_EQ(w.trvProject->topLevelItemCount(), 1);
    const QTreeWidgetItem* root = w.trvProject->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Unnamed Project"));
    // UserRole holds each node's key; the root's key is p, and the six children use the file kinds
    // as keys.
    EXPECT_EQ(root->data(0, Qt::UserRole).toString(), QStringLiteral("p"));
    EXPECT_TRUE(root->isExpanded());
    const std::pair<const char*, const char*> categories[] = {{"vsn", "Varnic Files"}, {"par", "Parameter Files"},
        {"grp", "Graphic Files"}, {"erc", "Error Description"}, {"ids", "ID Description"}, {"lst", "Memory Map"}};
    ASSERT_EQ(root->childCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(root->child(i)->data(0, Qt::UserRole).toString(), QString::fromLatin1(categories[i].first));
        EXPECT_EQ(root->child(i)->text(0), QString::fromLatin1(categories[i].second));
        EXPECT_FALSE(root->child(i)->isExpanded());
    }

    // Start-up applies the options as OK does, so it stores them back; it asks nothing.
    EXPECT_EQ(stored(kComm, QStringLiteral("Protocol")), QStringLiteral(" 1"));
    // Numbers go back with a leading space, as the expected strings show; the Commport text has
    // none.
    EXPECT_EQ(stored(kComm, QStringLiteral("Baudrate")), QStringLiteral(" 1"));
    EXPECT_EQ(stored(kComm, QStringLiteral("Commport")), QStringLiteral("1"));
    EXPECT_EQ(stored(kComm, QStringLiteral("StopBits")), QStringLiteral(" 1"));
    EXPECT_EQ(stored(QStringLiteral("Paths"), QStringLiteral("MemoryDefPath")), QStringLiteral(".\\default.map"));
    // Sixteen keys in all after a start from an empty store.
    EXPECT_EQ(settings.size(), 16);
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(FrmMainTest, TheWindowHasItsControlsAndPanelToolTips)
{
    start();
    // Each index 0 control is a hidden template that locations are copied from.
    for (const char* name : {"RAM_LOC_TEXT(0)", "RAM_LOC_VAL(0)", "RAM_LOC_CHECK(0)", "lbl_TextInfo(0)"}) {
        const QWidget* templ = window->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(templ, nullptr) << name;
        EXPECT_TRUE(templ->isHidden()) << name;
    }
    EXPECT_EQ(window->lbl_TextInfo[0]->text(), QStringLiteral("Textual Information"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("v2. Modbus Edition"));
    EXPECT_NE(window->findChild<QToolBar*>(QStringLiteral("Toolbar1")), nullptr);
    EXPECT_NE(window->findChild<QTabWidget*>(QStringLiteral("sstProject")), nullptr);
    const char* tips[] = {"Communication Parameters", "Number of locations on screen.", "Activated Protocol",
        "Communication Status", "Location which is read", "Remote Connection"};
    for (int i = 1; i <= 6; ++i) {
        const QLabel* p = window->findChild<QLabel*>(indexedName(QStringLiteral("Panels"), i));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->toolTip(), QString::fromLatin1(tips[i - 1]));
    }
    EXPECT_EQ(window->Toolbar1->findChild<QAction*>(QStringLiteral("Start Communication"))->toolTip(),
        QStringLiteral("Starts the communication with the microcontroller"));
    // The hidden template is never a location the engine polls.
    EXPECT_FALSE(window->isNameVisible(0));
    // Index 1 is not visible either, since no location has been added.
    EXPECT_FALSE(window->isNameVisible(1));
}

TEST_F(FrmMainTest, TheStoredPortNumberChoosesThePortOption)
{
    struct Case
    {
        const char* stored;
        const char* number; // after start-up
        // The expected option index after start-up; -1 marks the cases that keep the preset.
        int option; // -1: the option is left as it was
        int port;
    };
    // A number outside 1 to 16 leaves the option as it was (COM2 here), and the start-up's
    // apply then gives the number box that option's number. A fraction is rounded half to even.
    const Case cases[] = {{"7", "7", 4, 7}, {"3", "3", 2, 3}, {" 12", "12", 4, 12}, {"0", "2", -1, 2},
        {"17", "2", -1, 2}, {"abc", "2", -1, 2}, {"4.4", "4", 3, 4}, {"5.5", "6", 4, 6}, {"6.5", "6", 4, 6},
        {"2.5", "2", 1, 2}};
    // Worked mapping from the cases: port 2 is option 1, port 3 option 2, port 4 option 3, and 6,
    // 7 and 12 all give option 4, the choice with its own number box. "4.4" rounds to 4, "5.5" and
    // "6.5" both to 6, and "2.5" to 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        settings.setValue(kComm, QStringLiteral("Commport"), QString::fromLatin1(c.stored));
        // The preset is option 1, COM2, before each start, so the cases that leave the option
        // alone show it.
        options.opt_CommPort = 1;
        start();
        EXPECT_EQ(options.ComPortNumber, QString::fromLatin1(c.number));
        EXPECT_EQ(options.opt_CommPort, c.option < 0 ? 1 : c.option);
        EXPECT_EQ(window->Comm.portNumber(), c.port);
        // The first panel begins with COM, the number and a comma.
        EXPECT_TRUE(panel(1).startsWith(QStringLiteral("COM") + QString::fromLatin1(c.number) + u','));
    }
}

TEST_F(FrmMainTest, StoredOptionsReachTheModelThePortAndThePanels)
{
    const std::pair<const char*, const char*> values[] = {{"Protocol", " 2"}, {"Baudrate", " 5"}, {"Parity", " 2"},
        {"StopBits", " 0"}, {"Commport", "2"}, {"ExcelPath", "C:\\x\\excel.exe"}, {"IgnoreErrors", "0"},
        {"FileLogging", "1"}, {"DDELogging", "1"}, {"MsgTimeout", "12"}, {"Scanning", "1"}, {"Microprocessor", "2"}};
    for (const auto& [key, value] : values) {
        settings.setValue(kComm, QString::fromLatin1(key), QString::fromLatin1(value));
    }
    settings.setValue(QStringLiteral("Paths"), QStringLiteral("LogPath"), QStringLiteral("D:\\logs"));
    start();
    EXPECT_EQ(options.opt_Protocol, 2);
    EXPECT_EQ(options.opt_Baudrate, 5);
    EXPECT_EQ(options.opt_parity, 2);
    EXPECT_EQ(options.opt_stop, 0);
    // Commport "2" chooses option 1.
    EXPECT_EQ(options.opt_CommPort, 1);
    EXPECT_EQ(options.txt_PathToExcel, QStringLiteral("C:\\x\\excel.exe"));
    EXPECT_EQ(options.chk_DisableCommErrors, 0);
    EXPECT_EQ(options.chk_GeneralLogging, (std::array<int, 2>{1, 1}));
    EXPECT_EQ(options.sld_MsgTimeout, 12);
    EXPECT_EQ(options.ScanningBox, 1);
    EXPECT_EQ(options.txt_LogPath, QStringLiteral("D:\\logs"));
    EXPECT_EQ(window->MicroType, 2);
    EXPECT_EQ(options.MicroSelect, 2);
    // Baud option 5 shows as 38400, parity option 2 as O, and stop option 0 as one stop bit.
    EXPECT_EQ(panel(1), QStringLiteral("COM2, 38400,O,8, 1"));
    EXPECT_EQ(panel(3), QStringLiteral("ModBus Protocol"));
    EXPECT_EQ(window->Comm.lineSettings(), (LineSettings{38400, 'O', 8, 1}));
    // Under Modbus the Tools menu and four of its entries start disabled; the slave default
    // follows the stored protocol.
    EXPECT_FALSE(menuEnabled(QStringLiteral("M_Tools")));
    // Each of these four entries is disabled along with the menu.
    for (const char* name : {"M_Graphics", "mnuLoadParameters", "M_ControlPanel", "M_errgen"}) {
        EXPECT_FALSE(menuEnabled(QString::fromLatin1(name))) << name;
    }
    // The first location's slave default follows the stored protocol.
    EXPECT_EQ(window->table()[1].Slave, QStringLiteral("1"));
}

TEST_F(FrmMainTest, HandEditedValuesFallBackToTheDefaults)
{
    const std::pair<const char*, const char*> values[] = {
        {"Protocol", "7"}, {"Baudrate", "-1"}, {"MsgTimeout", "99"}, {"IgnoreErrors", "5"}, {"Microprocessor", "NEC"}};
    for (const auto& [key, value] : values) {
        settings.setValue(kComm, QString::fromLatin1(key), QString::fromLatin1(value));
    }
    // A project-window flag that is neither True nor False.
    settings.setValue(QStringLiteral("Project"), QStringLiteral("ProjectWindow"), QStringLiteral("maybe"));
    start();
    // Each value outside its range falls back to the default the empty-store test shows: protocol
    // 1, baud option 1, timeout 3, errors ignored and micro type 0.
    EXPECT_EQ(options.opt_Protocol, 1);
    EXPECT_EQ(options.opt_Baudrate, 1);
    EXPECT_EQ(options.sld_MsgTimeout, 3);
    EXPECT_EQ(options.chk_DisableCommErrors, 1);
    EXPECT_EQ(window->MicroType, 0);
    // The unknown flag leaves the project window shown.
    EXPECT_FALSE(window->trvProject->isHidden());
}

TEST_F(FrmMainTest, StoredPlacementRecentFilesAndFoldersAreRestored)
{
    settings.setValue(QStringLiteral("Startup"), QStringLiteral("Left"), QStringLiteral(" 1500"));
    settings.setValue(QStringLiteral("Startup"), QStringLiteral("Top"), QStringLiteral("-300"));
    settings.setValue(QStringLiteral("Startup"), QStringLiteral("Width"), QStringLiteral(" 9000"));
    settings.setValue(QStringLiteral("Startup"), QStringLiteral("Height"), QStringLiteral(" 6000"));
    settings.setValue(QStringLiteral("FileHistory"), QStringLiteral("Hist1"), QStringLiteral("C:\\s\\a.vsn"));
    settings.setValue(QStringLiteral("FileHistoryPrj"), QStringLiteral("Hist0"), QStringLiteral("C:\\p\\x.prj"));
    settings.setValue(QStringLiteral("ParCmnDlg"), QStringLiteral("InitDir"), QStringLiteral("D:\\par\\a.par"));
    start();
    // Twips become pixels at 15 to one: 1500 and -300 become 100 and -20, and 9000 and 6000 become
    // 600 and 400. The negative position is kept.
    EXPECT_EQ(QRect(window->pos(), window->size()), QRect(100, -20, 600, 400));
    // Hist1 fills the second entry only; the first stays free and disabled.
    EXPECT_EQ(action(QStringLiteral("M_fileHist(1)"))->text(), QStringLiteral("C:\\s\\a.vsn"));
    EXPECT_TRUE(menuEnabled(QStringLiteral("M_fileHist(1)")));
    EXPECT_FALSE(menuEnabled(QStringLiteral("M_fileHist(0)")));
    EXPECT_TRUE(menuEnabled(QStringLiteral("M_fileHistPrj(0)")));
    EXPECT_EQ(window->ParCmnDlg.initDir, QStringLiteral("D:\\par\\a.par"));
}

TEST_F(FrmMainTest, AHiddenProjectWindowIsStoredAgainUnlessShown)
{
    settings.setValue(QStringLiteral("Project"), QStringLiteral("ProjectWindow"), QStringLiteral("False"));
    start();
    EXPECT_TRUE(window->trvProject->isHidden());
    EXPECT_TRUE(window->sstProject->isHidden());
    EXPECT_FALSE(action(QStringLiteral("mnuViewProjectWindow"))->isChecked());
    // True means the exit went ahead; the hidden window is stored back as False.
    ASSERT_TRUE(window->M_exit_Click());
    EXPECT_EQ(stored(QStringLiteral("Project"), QStringLiteral("ProjectWindow")), QStringLiteral("False"));

    start();
    // The menu shows the window again, and the next exit stores True.
    window->mnuViewProjectWindow_Click();
    EXPECT_FALSE(window->trvProject->isHidden());
    EXPECT_TRUE(action(QStringLiteral("mnuViewProjectWindow"))->isChecked());
    ASSERT_TRUE(window->M_exit_Click());
    EXPECT_EQ(stored(QStringLiteral("Project"), QStringLiteral("ProjectWindow")), QStringLiteral("True"));
}

TEST_F(FrmMainTest, ExitWritesPlacementRecentFilesAndFolders)
{
    start();
    window->move(20, 30);
    window->resize(300, 200);
    window->M_fileHist[0]->setText(QStringLiteral("C:\\s\\b.vsn"));
    window->VsnCmnDlg.initDir = QStringLiteral("C:\\s\\b.vsn");
    // A marker value in an options key, to show that the exit does not rewrite the options.
    settings.setValue(kComm, QStringLiteral("Protocol"), QStringLiteral("as before"));
    ASSERT_TRUE(window->M_exit_Click());
    // Pixels become twips at 15 to one: position 20, 30 gives 300 and 450, and size 300 by 200
    // gives 4500 and 3000.
    EXPECT_EQ(stored(QStringLiteral("Startup"), QStringLiteral("Left")), QStringLiteral(" 300"));
    EXPECT_EQ(stored(QStringLiteral("Startup"), QStringLiteral("Top")), QStringLiteral(" 450"));
    EXPECT_EQ(stored(QStringLiteral("Startup"), QStringLiteral("Width")), QStringLiteral(" 4500"));
    EXPECT_EQ(stored(QStringLiteral("Startup"), QStringLiteral("Height")), QStringLiteral(" 3000"));
    EXPECT_EQ(stored(QStringLiteral("FileHistory"), QStringLiteral("Hist0")), QStringLiteral("C:\\s\\b.vsn"));
    // Unused history entries are stored as <Free> too.
    EXPECT_EQ(stored(QStringLiteral("FileHistory"), QStringLiteral("Hist3")), QStringLiteral("<Free>"));
    EXPECT_EQ(stored(QStringLiteral("FileHistoryPrj"), QStringLiteral("Hist2")), QStringLiteral("<Free>"));
    EXPECT_EQ(stored(QStringLiteral("VsnCmnDlg"), QStringLiteral("InitDir")), QStringLiteral("C:\\s\\b.vsn"));
    for (const char* dialog : {"PrjCmnDlg", "ParCmnDlg", "GrpCmnDlg", "MssCmnDlg"}) {
        EXPECT_EQ(stored(QString::fromLatin1(dialog), QStringLiteral("InitDir")), QStringLiteral("C:\\")) << dialog;
    }
    EXPECT_EQ(stored(QStringLiteral("Project"), QStringLiteral("ProjectWindow")), QStringLiteral("True"));
    // Only the exit's sections are written; the options are not.
    EXPECT_EQ(stored(kComm, QStringLiteral("Protocol")), QStringLiteral("as before"));
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(FrmMainTest, ThePlacementComesBackUnchangedAfterAShownSession)
{
    const std::pair<const char*, const char*> placement[] = {
        {"Left", " 1500"}, {"Top", " 900"}, {"Width", " 6000"}, {"Height", " 4500"}};
    for (const auto& [key, value] : placement) {
        settings.setValue(QStringLiteral("Startup"), QString::fromLatin1(key), QString::fromLatin1(value));
    }
    start();
    window->show();
    // Showing the window must not shift the placement that is stored back.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(window->M_exit_Click());
    for (const auto& [key, value] : placement) {
        EXPECT_EQ(stored(QStringLiteral("Startup"), QString::fromLatin1(key)), QString::fromLatin1(value)) << key;
    }
}

TEST_F(FrmMainTest, ExitWhileMinimisedKeepsThePlacement)
{
    settings.setValue(QStringLiteral("Startup"), QStringLiteral("Left"), QStringLiteral(" 150"));
    settings.setValue(QStringLiteral("Startup"), QStringLiteral("Width"), QStringLiteral(" 6000"));
    start();
    window->setWindowState(Qt::WindowMinimized);
    // Top was never stored and still is not, so the exit writes no placement while minimised, yet
    // the recent files are still written.
    ASSERT_TRUE(window->M_exit_Click());
    EXPECT_EQ(stored(QStringLiteral("Startup"), QStringLiteral("Left")), QStringLiteral(" 150"));
    EXPECT_EQ(stored(QStringLiteral("Startup"), QStringLiteral("Width")), QStringLiteral(" 6000"));
    EXPECT_EQ(stored(QStringLiteral("Startup"), QStringLiteral("Top")), QStringLiteral("(missing)"));
    EXPECT_EQ(stored(QStringLiteral("FileHistory"), QStringLiteral("Hist0")), QStringLiteral("<Free>"));
}

TEST_F(FrmMainTest, ExitWhileMaximisedStoresTheMaximisedPlacement)
{
    start();
    window->showMaximized();
    // Waits until the window is maximised and grown past the default width.
    ASSERT_TRUE(waitUntil([this] { return window->isMaximized() && window->width() > twipsToPixels(4000); }));
    const QRect placement(window->pos(), window->size());
    ASSERT_TRUE(window->M_exit_Click());
    // The stored values are the maximised size in twips.
    EXPECT_EQ(stored(QStringLiteral("Startup"), QStringLiteral("Width")), numberText(pixelsToTwips(placement.width())));
    EXPECT_EQ(
        stored(QStringLiteral("Startup"), QStringLiteral("Height")), numberText(pixelsToTwips(placement.height())));

    // The next start opens a normal window of that size.
    start();
    // The size is kept, but the maximised state is not stored.
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->size(), placement.size());
}

TEST_F(FrmMainTest, ExitAsksAboutTheScreenThenTheProject)
{
    start();
    window->VSNChanged = true;
    window->ProjectChanged = true;
    // Two No answers, taken in order by the screen question and then the project question.
    prompts.answer(MsgAnswer::No);
    prompts.answer(MsgAnswer::No);
    ASSERT_TRUE(window->M_exit_Click());
    const QList<ShownBox> boxes = prompts.messages();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].text, QStringLiteral("The screen was changed. Do you want to save the changes?"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("The project was changed. Do you want to save the changes?"));
    for (const ShownBox& box : boxes) {
        EXPECT_EQ(box.title, QStringLiteral("Varnic2"));
        EXPECT_EQ(box.buttons, MsgButtons::YesNo);
        EXPECT_EQ(box.icon, MsgIcon::Exclamation);
    }
    EXPECT_TRUE(window->screenSaves.isEmpty());
    EXPECT_EQ(window->projectSaves, 0);
    // Answering No clears both marks without saving.
    EXPECT_FALSE(window->VSNChanged);
    EXPECT_FALSE(window->ProjectChanged);

    // Yes saves: the screen to its current file (index 0), then the project.
    start();
    // No answers are queued this time, and the expected saves show both questions led to a save.
    window->VSNChanged = true;
    window->ProjectChanged = true;
    ASSERT_TRUE(window->M_exit_Click());
    EXPECT_EQ(window->screenSaves, QList<int>{0});
    EXPECT_EQ(window->projectSaves, 1);
    // The default 4000 twips become 267 pixels and are stored back as 267 × 15 = 4005.
    EXPECT_EQ(stored(QStringLiteral("Startup"), QStringLiteral("Width")), QStringLiteral(" 4005"));
}

TEST_F(FrmMainTest, ASaveThatDoesNotHappenKeepsTheProgramOpen)
{
    start();
    // Count of stored keys after start, to show that a refused exit writes nothing.
    const int storedAtStart = settings.size();
    window->show();
    window->VSNChanged = true;
    window->ProjectChanged = true;
    window->screenSaveSucceeds = false;
    // The screen save fails, so the project question is never asked and the exit returns false.
    EXPECT_FALSE(window->M_exit_Click());
    EXPECT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(window->VSNChanged);
    EXPECT_TRUE(window->ProjectChanged);
    EXPECT_EQ(settings.size(), storedAtStart);
    EXPECT_FALSE(window->isHidden());

    // Closing the window asks again; the project's save fails this time.
    prompts.clear();
    window->screenSaveSucceeds = true;
    window->projectSaveSucceeds = false;
    // close() asks the same questions. The screen save now succeeds and clears its mark, then the
    // project save fails and the close is refused.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompts.messages().size(), 2);
    EXPECT_FALSE(window->VSNChanged);
    EXPECT_TRUE(window->ProjectChanged);
    EXPECT_EQ(settings.size(), storedAtStart);
    EXPECT_FALSE(window->isHidden());

    // Answering No to the project goes on: the settings are written and the window closes.
    prompts.clear();
    prompts.answer(MsgAnswer::No);
    // Only the project is still changed, so the single No answers its question and the close goes
    // on.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(stored(QStringLiteral("Project"), QStringLiteral("ProjectWindow")), QStringLiteral("True"));
}

TEST_F(FrmMainTest, ExitClosesAnOpenPortAndStopsTheWatchdog)
{
    start();
    addLocation(QStringLiteral("Temp"));
    clickToolbar(QStringLiteral("Start Communication"));
    ASSERT_TRUE(fakeComm.isOpen());
    // The first tick arms the watchdog.
    tick.fire();
    ASSERT_TRUE(watchdog.isActive());
    ASSERT_TRUE(window->M_exit_Click());
    EXPECT_FALSE(fakeComm.isOpen());
    EXPECT_FALSE(watchdog.isActive());
    EXPECT_FALSE(tick.isActive());
}

TEST_F(FrmMainTest, TheResizeRuleSizesTheProjectWindowAndMovesTheLabel)
{
    start();
    window->show();
    window->resize(400, 300);
    ASSERT_TRUE(waitUntil([this] { return window->size() == QSize(400, 300); }));
    // The rule works on the outer frame size in twips.
    const QRect outer = window->frameGeometry();
    // The tree's height is the outer height less 2565 twips, converted back to pixels.
    EXPECT_EQ(window->trvProject->height(), twipsToPixels(pixelsToTwips(outer.height()) - 2565));
    // The tab strip ends where the screen area ends.
    EXPECT_EQ(window->sstProject->geometry().bottom() + 1, window->screenArea()->height());
    // The label sits 1800 twips in from the right edge and 1500 up from the bottom.
    EXPECT_EQ(window->Label1->pos(),
        QPoint(
            twipsToPixels(pixelsToTwips(outer.width()) - 1800), twipsToPixels(pixelsToTwips(outer.height()) - 1500)));

    // Shorter than 2565 twips: the tree's height is 0, not negative.
    window->resize(400, 150);
    ASSERT_TRUE(waitUntil([this] { return window->height() == 150; }));
    EXPECT_EQ(window->trvProject->height(), 0);
}

TEST_F(FrmMainTest, StartAndStopOverAPtyShowPanelsAndMenus)
{
    ASSERT_TRUE(pty.isValid());
    // The pty must exist, or the tests that use it stop here.
    startOnPty();
    clickToolbar(QStringLiteral("Start Communication"));
    ASSERT_TRUE(window->engine().CommActive);
    EXPECT_EQ(panel(6), QStringLiteral("Local Connection Active"));
    EXPECT_EQ(panel(4), QStringLiteral("Communication Running"));
    EXPECT_FALSE(menuEnabled(QStringLiteral("M_options")));
    for (const QString& menu : kToolMenus) {
        EXPECT_FALSE(menuEnabled(menu)) << menu.toStdString();
    }

    // The tick steps through location indices, so the second tick polls location 1.
    tick.fire(); // index 0: nothing sent
    tick.fire();
    // The fake driver's request for location 1 arrives on the pty's other end.
    EXPECT_EQ(pty.readFromProgram(2), QByteArray("R1"));
    pty.writeToProgram("42");
    // The reply reaches location 1's value box once the program reads it.
    ASSERT_TRUE(waitUntil([this] { return window->valueText(1) == QStringLiteral("42"); }));

    clickToolbar(QStringLiteral("Stop Communication"));
    expectStopped();
    for (const QString& menu : kToolMenus) {
        EXPECT_TRUE(menuEnabled(menu)) << menu.toStdString();
    }
    EXPECT_TRUE(prompts.boxes().isEmpty());
}

TEST_F(FrmMainTest, ABusyPortIsReportedAndCommunicationStops)
{
    ASSERT_TRUE(pty.isValid());
    startOnPty();
    // A second line opens COM 3 first, so the window's own open finds it busy.
    QtSerialLine holder(settings);
    holder.setPortNumber(3);
    ASSERT_EQ(holder.open(), OpenResult::Opened);
    clickToolbar(QStringLiteral("Start Communication"));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().text,
        QStringLiteral("Communication port 3 occupied.\r\nStop communication and try again."));
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Communication Error"));
    EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::Critical);
    // The failed open ends the start as a stop does.
    EXPECT_FALSE(window->engine().CommActive);
    EXPECT_EQ(panel(4), QStringLiteral("Communication Stopped"));
    EXPECT_TRUE(menuEnabled(QStringLiteral("M_options")));
}

TEST_F(FrmMainTest, AMissingPortGivesTheInternalSystemError)
{
    // COM 5 is mapped to a device path that does not exist.
    settings.setValue(QStringLiteral("Ports"), QStringLiteral("COM5"), QStringLiteral("/nonexistent/ttyVarnic"));
    settings.setValue(kComm, QStringLiteral("Commport"), QStringLiteral("5"));
    QtSerialLine comm(settings);
    start(&comm);
    addLocation(QStringLiteral("Temp"));
    clickToolbar(QStringLiteral("Start Communication"));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().text,
        QStringLiteral("Internal System Error # 8002 occured, please contact distributor. Communication is stopped"));
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Internal System Error"));
    EXPECT_FALSE(window->engine().CommActive);
    EXPECT_EQ(panel(4), QStringLiteral("Communication Stopped"));
}

TEST_F(FrmMainTest, TheWatchdogReopensThePtyAndPollingMovesOn)
{
    ASSERT_TRUE(pty.isValid());
    startOnPty();
    // A second location, so the move past an unanswered location shows as R2.
    addLocation(QStringLiteral("Pressure"));
    clickToolbar(QStringLiteral("Start Communication"));
    tick.fire();
    tick.fire();
    ASSERT_EQ(pty.readFromProgram(2), QByteArray("R1"));
    // No answer: the watchdog closes and reopens the port and the next location is polled.
    ASSERT_TRUE(watchdog.isActive());
    // The watchdog fires with no reply pending.
    watchdog.fire();
    EXPECT_TRUE(window->Comm.isOpen());
    EXPECT_TRUE(window->engine().CommActive);
    tick.fire();
    EXPECT_EQ(pty.readFromProgram(2), QByteArray("R2"));
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_EQ(panel(4), QStringLiteral("Communication Running"));
}

TEST_F(FrmMainTest, TheVarnicMessageTimeoutShowsOneBoxAndStops)
{
    ASSERT_TRUE(pty.isValid());
    // Protocol 0 is the Varnic protocol, the one whose request arms the message timeout.
    settings.setValue(kComm, QStringLiteral("Protocol"), QStringLiteral(" 0"));
    startOnPty();
    clickToolbar(QStringLiteral("Start Communication"));
    tick.fire();
    tick.fire();
    msgTimeout.start(3000); // as the Varnic request arms it
    msgTimeout.fire();
    // After the box every timer is stopped, so later fires do nothing and no second box comes.
    EXPECT_FALSE(msgTimeout.fire());
    EXPECT_FALSE(watchdog.fire());
    EXPECT_FALSE(tick.fire());
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("Slave is not responding"));
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Message Timeout"));
    expectStopped();
    for (const QString& menu : kToolMenus) {
        EXPECT_TRUE(menuEnabled(menu)) << menu.toStdString();
    }
}

TEST_F(FrmMainTest, LineErrorsAreFlushedSilentlyWhenIgnored)
{
    ASSERT_TRUE(pty.isValid());
    startOnPty(); // "IgnoreErrors" defaults to 1
    clickToolbar(QStringLiteral("Start Communication"));
    // Raised so the five noise bytes are still waiting when the error arrives.
    window->Comm.setReceiveThreshold(100);
    pty.writeToProgram("noise");
    ASSERT_TRUE(waitUntil([this] { return window->Comm.bytesAvailable() == 5; }));
    // Emitted by hand to stand for a framing error on the port; while errors are ignored it
    // flushes the input.
    emit window->Comm.lineError(LineError::Framing);
    EXPECT_EQ(window->Comm.bytesAvailable(), 0);
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_TRUE(window->engine().CommActive);

    // With errors no longer ignored the error is shown, but polling goes on.
    options.chk_DisableCommErrors = 0;
    emit window->Comm.lineError(LineError::Framing);
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("Framing Error"));
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Communication Error"));
    EXPECT_TRUE(window->engine().CommActive);
}

TEST_F(FrmMainTest, OptionsMenuShowsTheWindowOnThePortOfTheNumber)
{
    // The number in the options and the port option the menu must choose for it.
    const std::pair<const char*, int> cases[] = {{"7", 4}, {"3", 2}, {"1", 0}};
    for (const auto& [number, option] : cases) {
        SCOPED_TRACE(number);
        start();
        // The number is set after start, so the menu itself derives the option from it.
        options.ComPortNumber = QString::fromLatin1(number);
        action(QStringLiteral("M_options"))->trigger();

        frm_Options& dialog = window->optionsWindow();
        EXPECT_FALSE(dialog.isHidden());
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(options.opt_CommPort, option);
        EXPECT_TRUE(dialog.opt_CommPort[static_cast<size_t>(option)]->isChecked());
        EXPECT_EQ(dialog.ComPortNumber->text(), QString::fromLatin1(number));
        // Only option 4 makes the number box editable.
        EXPECT_EQ(dialog.ComPortNumber->isEnabled(), option == 4);
        dialog.cmd_OptionsCancel->click();
        EXPECT_TRUE(dialog.isHidden());
    }
}

TEST_F(FrmMainTest, OkInTheOptionsWindowAppliesToTheMainWindow)
{
    start();
    action(QStringLiteral("M_options"))->trigger();
    frm_Options& dialog = window->optionsWindow();
    // Protocol 2, ModBus, and port option 1, COM2.
    dialog.opt_Protocol[2]->click();
    dialog.opt_CommPort[1]->click();
    dialog.cmd_OptionsOk->click();

    EXPECT_TRUE(dialog.isHidden());
    // The chosen protocol brings its own line settings, which the panel and the port take.
    EXPECT_EQ(panel(1), QStringLiteral("COM2, 19200,E,8, 1"));
    EXPECT_EQ(panel(3), QStringLiteral("ModBus Protocol"));
    EXPECT_EQ(window->Comm.lineSettings(), (LineSettings{19200, 'E', 8, 1}));
    EXPECT_EQ(window->Comm.portNumber(), 2);
    EXPECT_EQ(stored(kComm, QStringLiteral("Protocol")), QStringLiteral(" 2"));
    EXPECT_FALSE(menuEnabled(QStringLiteral("M_Tools")));
    EXPECT_FALSE(menuEnabled(QStringLiteral("M_Graphics")));

    // With a screen loaded the apply leaves the window alone but still sets the Tools menu.
    addLocation(QStringLiteral("Temp"));
    // A location has been added since, so the window now holds a screen.
    action(QStringLiteral("M_options"))->trigger();
    dialog.opt_Protocol[1]->click();
    dialog.cmd_OptionsOk->click();
    EXPECT_EQ(panel(3), QStringLiteral("Orlex Protocol"));
    EXPECT_EQ(panel(2), QStringLiteral("Locations : 0"));
    EXPECT_TRUE(menuEnabled(QStringLiteral("M_Tools")));
}

TEST_F(FrmMainTest, ScanCheckBoxesAreShownExactlyWhileScanningBoxIsApplied)
{
    start();
    addLocation(QStringLiteral("Temp"));
    addLocation(QStringLiteral("Deleted"));
    // Location 2 is hidden as deleted; its check box must stay hidden whatever the option.
    hideLocationBoxes(*window, 2);
    frm_Options& dialog = window->optionsWindow();
    // True while location i's check box is shown.
    const auto check = [this](int i) { return !window->RAM_LOC_CHECK[static_cast<size_t>(i)]->isHidden(); };

    action(QStringLiteral("M_options"))->trigger();
    dialog.ScanningBox->setChecked(true);
    dialog.cmd_OptionsOk->click();
    EXPECT_TRUE(check(1));
    EXPECT_FALSE(check(2));

    action(QStringLiteral("M_options"))->trigger();
    dialog.ScanningBox->setChecked(false);
    dialog.cmd_OptionsOk->click();
    EXPECT_FALSE(check(1));
    EXPECT_FALSE(check(2));
}

TEST_F(FrmMainTest, TheAppliedMemoryMapLocksTheMicroprocessorChoice)
{
    // At start-up the map named in the options is loaded.
    settings.setValue(
        QStringLiteral("Paths"), QStringLiteral("MemoryDefPath"), fixturePath(QStringLiteral("nec_lf.lst")));
    // The map named in the store is loaded at start-up.
    start();
    frm_Options& dialog = window->optionsWindow();
    // This map gives micro type 2, the matching radio button is checked, and the choice is locked.
    EXPECT_EQ(window->MicroType, 2);
    EXPECT_TRUE(dialog.MicroSelect[2]->isChecked());
    EXPECT_FALSE(dialog.frmMicro->isEnabled());
    EXPECT_GT(window->symbols().FirstFreeByteAdr(), 0);

    // The project's own map wins over the options' one.
    ASSERT_TRUE(window->project().AddFileToProject(QStringLiteral("lst"), fixturePath(QStringLiteral("xmega_lf.map"))));
    ASSERT_TRUE(
        window->project().AddFileToProject(QStringLiteral("ids"), fixturePath(QStringLiteral("sample_lf.ids"))));
    dialog.cmd_OptionsOk_Click();
    EXPECT_EQ(window->MicroType, 1);
    EXPECT_EQ(options.MicroSelect, 1);
    EXPECT_GT(window->symbols().FirstFreeAtmelByteAdr(), 0);
    // The project's id file with its two items is loaded too.
    EXPECT_EQ(window->idFile().IDItemCount(), 2);
    EXPECT_EQ(stored(kComm, QStringLiteral("Microprocessor")), QStringLiteral("2")); // stored before the map

    // A map that cannot be read unlocks the choice.
    window->project().InitNewProjectTree();
    // The project is emptied, and the options' map no longer exists.
    options.txt_MapFile = QStringLiteral("/nonexistent/none.map");
    dialog.cmd_OptionsOk_Click();
    EXPECT_TRUE(dialog.frmMicro->isEnabled());
}

TEST_F(FrmMainTest, AReadingThatDoesNotChangeLeavesTheValueBoxAsTheUserHasIt)
{
    start();
    addLocation(QStringLiteral("Temp"));
    window->setValueText(1, QStringLiteral("1234"));
    QLineEdit* box = window->RAM_LOC_VAL[1];
    // The user marks part of the value to copy it while polling goes on.
    box->setSelection(1, 2);
    // The same text again leaves the box and the user's selection alone.
    window->setValueText(1, QStringLiteral("1234"));
    EXPECT_EQ(box->selectedText(), QStringLiteral("23"));
    // A second later a different reading replaces the text and clears the selection.
    clock.advance(1000);
    window->setValueText(1, QStringLiteral("1235"));
    EXPECT_EQ(box->text(), QStringLiteral("1235"));
    EXPECT_FALSE(box->hasSelectedText());
}

TEST_F(FrmMainTest, TheNextReadingReplacesWhatTheUserTypedIntoAValueBox)
{
    start();
    addLocation(QStringLiteral("Temp"));
    QLineEdit* box = window->RAM_LOC_VAL[1];
    struct Case
    {
        const char* reading;
        bool typed;
    };
    // Readings equal to and different from the one shown, each with and without the user typing
    // first.
    const Case cases[] = {{"1234", true}, {"1235", true}, {"1234", false}, {"1235", false}};
    for (const Case& c : cases) {
        // The reading comes after a quiet spell (shown at once) or within the display interval
        // (kept, then shown by the display timer).
        for (const bool withinInterval : {false, true}) {
            SCOPED_TRACE(QStringLiteral("reading %1 typed %2 within the interval %3")
                             .arg(QLatin1String(c.reading))
                             .arg(c.typed)
                             .arg(withinInterval)
                             .toStdString());
            // A quiet spell, so 1234 is shown at once.
            clock.advance(1000);
            window->setValueText(1, QStringLiteral("1234"));
            ASSERT_EQ(box->text(), QStringLiteral("1234"));
            if (c.typed) {
                box->selectAll();
                QTest::keyClicks(box, QStringLiteral("999"));
                ASSERT_EQ(box->text(), QStringLiteral("999"));
            }
            // 40 ms falls inside the display interval and 100 does not, as the display test below
            // also shows.
            clock.advance(withinInterval ? 40 : 100);
            window->setValueText(1, QString::fromLatin1(c.reading));
            // Fires the display timer, which shows a kept reading; a reading already shown stays.
            rest.displayRate.fire();
            EXPECT_EQ(box->text(), QString::fromLatin1(c.reading));
            EXPECT_EQ(window->valueText(1), QString::fromLatin1(c.reading));
        }
    }
}

TEST_F(FrmMainTest, WhatChangesWithTheExchangesIsShownAtDisplayRateWithoutLayingTheStatusBarOut)
{
    start();
    addLocation(QStringLiteral("Flow"));
    addLocation(QStringLiteral("Return"));
    window->show();
    // Lets the status bar lay its panels out before their sizes are read.
    QCoreApplication::processEvents();
    const auto* label = window->StatusBar1->findChild<QLabel*>(QStringLiteral("Panels(5)"));
    ASSERT_NE(label, nullptr);
    // The label keeps the size the status bar gives its panel, so a text does not resize it.
    EXPECT_EQ(label->minimumSize(), label->maximumSize());
    // Minimum equals maximum, so a long text cannot change this size.
    const QSize size = label->size();
    QLineEdit* flow = window->RAM_LOC_VAL[1];
    QLineEdit* back = window->RAM_LOC_VAL[2];
    FakeTimer& display = rest.displayRate;
    clock.advance(1000); // a quiet spell

    // After a quiet spell a text is shown at once.
    window->setPanelText(5, QStringLiteral("1: Flow temperature of the second heating circuit"));
    EXPECT_EQ(panel(5), QStringLiteral("1: Flow temperature of the second heating circuit"));
    QCoreApplication::processEvents();
    EXPECT_EQ(label->size(), size);
    // Requests and replies faster than anyone reads: the screen shows their last texts once
    // the interval is over; the window reads back every text as it was set.
    clock.advance(20);
    // 20 ms after the last showing is inside the interval: this text and the next ones are kept,
    // not shown.
    window->setValueText(1, QStringLiteral("41"));
    window->setPanelText(5, QStringLiteral("2: Return"));
    window->setValueText(2, QStringLiteral("30"));
    window->setPanelText(6, QStringLiteral("Exception code:2"));
    clock.advance(20);
    window->setValueText(1, QStringLiteral("42"));
    window->setPanelText(5, QStringLiteral("1: Flow"));
    // The screen still shows the first text while the window's getters return the latest.
    EXPECT_EQ(panel(5), QStringLiteral("1: Flow temperature of the second heating circuit"));
    EXPECT_EQ(flow->text(), QString());
    EXPECT_EQ(window->panelText(5), QStringLiteral("1: Flow"));
    EXPECT_EQ(window->panelText(6), QStringLiteral("Exception code:2"));
    EXPECT_EQ(window->valueText(1), QStringLiteral("42"));
    EXPECT_EQ(window->valueText(2), QStringLiteral("30"));
    clock.advance(60);
    // 60 ms more makes 100 since the last showing, so this text is shown, and the kept ones with
    // it.
    window->setPanelText(5, QStringLiteral("2: Return"));
    EXPECT_EQ(panel(5), QStringLiteral("2: Return"));
    EXPECT_EQ(panel(6), QStringLiteral("Exception code:2"));
    EXPECT_EQ(flow->text(), QStringLiteral("42"));
    EXPECT_EQ(back->text(), QStringLiteral("30"));

    // When the exchanges stop coming, the timer shows the last texts when the interval that
    // began with the last showing is over.
    clock.advance(20);
    window->setValueText(2, QStringLiteral("31"));
    // 80 is the 100 ms interval less the 20 ms since the last showing.
    EXPECT_EQ(display.interval(), 80);
    EXPECT_TRUE(display.fire());
    EXPECT_EQ(back->text(), QStringLiteral("31"));

    // Stopping communication is shown at once.
    window->setPanelText(5, QStringLiteral("1: Flow"));
    // Stop shows the kept panel 5 text and the communication panel at once, without waiting for
    // the timer.
    window->engine().Stop();
    EXPECT_EQ(panel(5), QStringLiteral("1: Flow"));
    EXPECT_EQ(panel(4), QStringLiteral("Communication Stopped"));
}
