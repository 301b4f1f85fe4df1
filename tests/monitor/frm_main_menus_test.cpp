/*
 * Drives frm_Main through its menu actions, which are found by object name and triggered, against
 * fakes for prompts, file dialogs, options, launcher, tool windows and printing. Each test checks
 * what the user would see: which tool window is asked for, which message or input box appears with
 * which text, title, icon and buttons, what is printed, and what the Export to DOC file holds byte
 * for byte. The fixture puts ObservingPrinting into the services before it builds the window, then
 * points the printer at the window so it can look at the menu and the cursor while printing.
 */
#include "locations/frm_about.h"
#include "locations/frm_options.h"
#include "locations/symbol_tables.h"
#include "model/options.h"
#include "monitor/frm_main.h"
#include "platform/paths.h"
#include "protocol/poll_engine.h"
#include "tests/support/fake_launcher.h"
#include "tests/support/fake_printing.h"
#include "tests/support/location_boxes.h"
#include "tests/support/main_window_fakes.h"
#include "tests/support/recording_tool_windows.h"
#include "tests/support/test_util.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Printing that notes, at the moment it prints, what the user sees of the window.
class ObservingPrinting : public FakePrinting
{
public:
    // Runs at the moment the window prints. It records whether the File menu is visible and the
    // cursor shape, then passes the job to FakePrinting so that the call count, orientation and
    // image are recorded as usual.
    PrintOutcome printImageOnDefaultPrinter(const QImage& image, QPageLayout::Orientation orientation) override
    {
        fileMenuVisibleWhilePrinting = main->M_file->menuAction()->isVisible();
        cursorWhilePrinting = main->cursor().shape();
        return FakePrinting::printImageOnDefaultPrinter(image, orientation);
    }
    // Set by the fixture once the window exists.
    const frm_Main* main = nullptr; // the window being printed
    // The defaults are the opposite of what a printing window should show, so the checks fail if
    // printing never reached this override.
    bool fileMenuVisibleWhilePrinting = true;
    Qt::CursorShape cursorWhilePrinting = Qt::ArrowCursor;
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // An absent file reads as "(missing)" rather than empty bytes, so it cannot match an expected
    // empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The last box shown is this message box.
void expectLastMessage(const FakePrompts& prompts, const QString& text, const QString& title, MsgIcon icon,
    MsgButtons buttons = MsgButtons::Ok)
{
    // An ASSERT in a void helper returns only from the helper; the calling test goes on and is
    // marked failed.
    ASSERT_FALSE(prompts.boxes().isEmpty());
    const ShownBox& box = prompts.boxes().constLast();
    EXPECT_EQ(box.kind, ShownBox::Kind::Message);
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.title, title);
    EXPECT_EQ(box.icon, icon);
    EXPECT_EQ(box.buttons, buttons);
}

} // namespace

class FrmMainMenusTest : public ::testing::Test
{
protected:
    FrmMainMenusTest()
    {
        // A copy of the fake services with printing replaced; the window must be built after this
        // so that it uses ObservingPrinting.
        Application::Services services = fakes.services();
        services.printing = printing.get();
        window = makeMainWindow(services);
        // Set only after construction, because the window needs the printing pointer first.
        printing->main = window.get();
    }

    QLineEdit* addLocation(const QString& name, const QString& value)
    {
        // addLocationBoxes returns the index of the new location, which selects its value box in
        // RAM_LOC_TEXT.
        return window->RAM_LOC_TEXT[static_cast<size_t>(addLocationBoxes(*window, name, value))];
    }

    void choose(const QString& entry) const
    {
        // An entry that is not found fails the assertion and returns without triggering anything.
        QAction* action = window->findChild<QAction*>(entry);
        ASSERT_NE(action, nullptr) << entry.toStdString();
        action->trigger();
    }

    // Runs Export to DOC with the given answers to the save dialog and the header box.
    void exportTo(const std::optional<QString>& path, const std::optional<QString>& header)
    {
        // The answers are queued before the action runs, because the dialog and the input box
        // appear while it runs; std::nullopt answers Cancel.
        dialogs.answerFile(path);
        prompts.answerInput(header);
        choose(QStringLiteral("mnuPrintToFile"));
    }

    MainWindowFakes fakes; // the clock stands at 14:05 03-Mar-2017
    FakePrompts& prompts = fakes.prompts;
    FakeFileDialogs& dialogs = fakes.dialogs;
    Options& options = fakes.options;
    FakeLauncher& launcher = fakes.launcher;
    RecordingToolWindows* tools = &fakes.toolWindows;
    // Declared before window, so the window is destroyed first and never outlives the printing it
    // points to.
    std::unique_ptr<ObservingPrinting> printing = std::make_unique<ObservingPrinting>();
    MainWindowHandle<frm_Main> window;
    // Removed with its contents when each test ends, so exported files do not build up.
    QTemporaryDir dir;
};

TEST_F(FrmMainMenusTest, TheMenuBarHasEveryEntryWithItsCaptionShortcutAndSeparators)
{
    // Entry: objectName, caption and shortcut; "-" a separator.
    QStringList bar;
    // Walks each top-level menu and its entries. Separators appear as "  -" and shortcuts are
    // added in their text form, such as "F3".
    for (QAction* menuAction : window->menuBar()->actions()) {
        bar << menuAction->objectName() + u' ' + menuAction->text();
        for (QAction* entry : menuAction->menu()->actions()) {
            bar << (entry->isSeparator() ? QStringLiteral("  -")
                                         : QStringLiteral("  ") + entry->objectName() + u' ' + entry->text() +
                        (entry->shortcut().isEmpty() ? QString() : u' ' + entry->shortcut().toString()));
        }
    }
    const QStringList expected{
        QStringLiteral("M_file &File"),
        QStringLiteral("  M_fileopen Open Varnic File F3"),
        QStringLiteral("  M_filesave(0) Save Varnic File F2"),
        QStringLiteral("  M_filesave(1) Save Varnic File as"),
        QStringLiteral("  M_NewScreen New Screen"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuPrint Print Screen"),
        QStringLiteral("  mnuPrintToFile Export to DOC"),
        QStringLiteral("  -"),
        QStringLiteral("  M_options Options"),
        QStringLiteral("  -"),
        QStringLiteral("  M_fileHist(0) <Free>"),
        QStringLiteral("  M_fileHist(1) <Free>"),
        QStringLiteral("  M_fileHist(2) <Free>"),
        QStringLiteral("  M_fileHist(3) <Free>"),
        QStringLiteral("  -"),
        QStringLiteral("  M_fileHistPrj(0) <Free>"),
        QStringLiteral("  M_fileHistPrj(1) <Free>"),
        QStringLiteral("  M_fileHistPrj(2) <Free>"),
        QStringLiteral("  M_fileHistPrj(3) <Free>"),
        QStringLiteral("  -"),
        QStringLiteral("  M_exit E&xit"),
        QStringLiteral("M_Tools &Tools"),
        QStringLiteral("  M_Graphics Graphics"),
        QStringLiteral("  M_ControlPanel Control Panel"),
        QStringLiteral("  mnuScanSlaves Scan Slaves"),
        QStringLiteral("  mnuWPConversion WP conversion"),
        QStringLiteral("  mnuSniffer Sniffer"),
        QStringLiteral("  mnuCfgCheck Configuration Check"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuLoadParameters Load Parameters"),
        QStringLiteral("  mnuGenParaFile Gen Parameter File"),
        QStringLiteral("  -"),
        QStringLiteral("  M_EE_DOWN EEPROM Download"),
        QStringLiteral("  M_EEPROM E\u00B2PROM Programmer"),
        QStringLiteral("  M_errgen Error Generator"),
        QStringLiteral("mnuProject &Project"),
        QStringLiteral("  mnuOpenProject &Open Project File"),
        QStringLiteral("  mnuSaveProject &Save Project File"),
        QStringLiteral("  mnuNewProject &New Project"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuAddVarnicFile Add Varnic File"),
        QStringLiteral("  mnuAddParameterFile Add Parameter File"),
        QStringLiteral("  mnuAddGraphFile Add Graphic File"),
        QStringLiteral("  mnuAddErrorDiscr Add Error Description"),
        QStringLiteral("  mnuAddIDFile Add ID file"),
        QStringLiteral("  mnuAddNecMap Add Memory Layout"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuRefresh Refresh Memory Layout"),
        QStringLiteral("  -"),
        QStringLiteral("  mnuViewProjectWindow View Project Window"),
        QStringLiteral("M_Help &Help"),
        QStringLiteral("  M_HelpTopics Help Topics F1"),
        QStringLiteral("  M_About About Varnic for Windows"),
    };
    // The whole list is compared, so order, captions and separators must all match.
    EXPECT_EQ(bar, expected);
    // View Project Window starts checked.
    EXPECT_TRUE(window->mnuViewProjectWindow->isChecked());
}

TEST_F(FrmMainMenusTest, SevenToolsAreRefusedWhilePollingAndTheOthersOpen)
{
    const struct
    {
        const char* entry;
        const char* window;
        bool refused;
    } cases[] = {
        {"M_Graphics", "showGraphic GraphicFile=", true},
        {"M_ControlPanel", "showControlPanel SlaveAddress=0", true},
        {"mnuScanSlaves", "showScanSlaves", true},
        {"mnuWPConversion", "showWPconversion", false},
        {"mnuSniffer", "showSniffer", true},
        {"mnuCfgCheck", "showCfgCheck", true},
        {"mnuLoadParameters", "showWriteParameters ParameterFile=", true},
        {"mnuGenParaFile", "showGenParFile", false},
        {"M_EE_DOWN", "showEEPROMDown", false},
        {"M_EEPROM", "showEEPROM", false},
        {"M_errgen", "showIPMsgErr", true},
    };
    // Each entry runs once stopped and once polling. Only an entry marked refused, while polling,
    // opens no tool and shows the single Critical box.
    for (const bool polling : {false, true}) {
        window->engine().CommActive = polling;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.entry) + (polling ? " while polling" : " while stopped"));
            tools->clear();
            prompts.clear();
            choose(QString::fromLatin1(c.entry));
            if (polling && c.refused) {
                EXPECT_TRUE(tools->calls().isEmpty());
                EXPECT_EQ(prompts.boxes().size(), 1);
                expectLastMessage(prompts, QStringLiteral("Stop Communication First"),
                    QStringLiteral("Communication Error"), MsgIcon::Critical);
            } else {
                // Otherwise exactly one tool call, whose text includes any value handed over, such
                // as SlaveAddress=0.
                EXPECT_EQ(tools->calls(), QStringList{QString::fromLatin1(c.window)});
                EXPECT_TRUE(prompts.boxes().isEmpty());
            }
        }
    }
    window->engine().CommActive = false;
}

TEST_F(FrmMainMenusTest, HandOverValuesAreSetBeforeTheRefusalTest)
{
    // Old values that the refused actions must still clear: GraphicFile and ParameterFile become
    // empty and SlaveAddress becomes "0" before the polling test refuses the action.
    window->GraphicFile = QStringLiteral("/plant/old.grp");
    window->SlaveAddress = QStringLiteral("7");
    window->ParameterFile = QStringLiteral("/plant/old.par");
    window->engine().CommActive = true;
    choose(QStringLiteral("M_Graphics"));
    choose(QStringLiteral("M_ControlPanel"));
    choose(QStringLiteral("mnuLoadParameters"));
    EXPECT_EQ(prompts.messages().size(), 3);
    EXPECT_TRUE(tools->calls().isEmpty());
    EXPECT_EQ(window->GraphicFile, QString());
    EXPECT_EQ(window->SlaveAddress, QStringLiteral("0"));
    EXPECT_EQ(window->ParameterFile, QString());
    window->engine().CommActive = false;
}

TEST_F(FrmMainMenusTest, TheScanHandsItsSlaveToTheControlPanelAfterClosing)
{
    const struct
    {
        int16_t slave;
        const char* address;
    } cases[] = {{10, "A"}, {0, "0"}, {15, "F"}, {1, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        tools->clear();
        // The value the fake scan window returns when it closes.
        tools->scanHandsBack = c.slave;
        choose(QStringLiteral("mnuScanSlaves"));
        EXPECT_EQ(tools->calls(),
            (QStringList{QStringLiteral("showScanSlaves"),
                QStringLiteral("showControlPanel SlaveAddress=") + QString::fromLatin1(c.address)}));
        EXPECT_EQ(window->SlaveAddress, QString::fromLatin1(c.address));
    }

    // A scan closed without a slave opens nothing after it.
    tools->clear();
    // Cleared to std::nullopt to stand for a scan closed without choosing a slave.
    tools->scanHandsBack.reset();
    choose(QStringLiteral("mnuScanSlaves"));
    EXPECT_EQ(tools->calls(), QStringList{QStringLiteral("showScanSlaves")});
}

TEST_F(FrmMainMenusTest, HelpTopicsOpensTheHelpPageOfTheProgramFolder)
{
    choose(QStringLiteral("M_HelpTopics"));
    // The page is opened as a document, not started as a program.
    EXPECT_EQ(launcher.opened(), QStringList{programFolder() + QStringLiteral("/HELP.HTML")});
    EXPECT_TRUE(launcher.started().isEmpty());
    EXPECT_TRUE(prompts.boxes().isEmpty());

    // Where nothing opens the page the user is told.
    launcher.succeed(false);
    choose(QStringLiteral("M_HelpTopics"));
    EXPECT_EQ(prompts.boxes().size(), 1);
    expectLastMessage(prompts,
        QStringLiteral("The help page ") + programFolder() + QStringLiteral("/HELP.HTML could not be opened."),
        QStringLiteral("Varnic2"), MsgIcon::Exclamation);
}

TEST_F(FrmMainMenusTest, PrintScreenPrintsTheClientAreaInLandscape)
{
    printing->hasPrinter(true);
    window->resize(640, 480);
    window->show();
    // The layout is activated so that the menu bar has its height before printing.
    window->layout()->activate();
    const int menuBarHeight = window->menuBar()->height();
    ASSERT_GT(menuBarHeight, 0);
    choose(QStringLiteral("mnuPrint"));
    EXPECT_TRUE(prompts.boxes().isEmpty());
    ASSERT_EQ(printing->calls(), 1);
    EXPECT_EQ(printing->orientation(), QPageLayout::Landscape);
    EXPECT_FALSE(printing->fileMenuVisibleWhilePrinting);
    EXPECT_EQ(printing->cursorWhilePrinting, Qt::WaitCursor);
    // The window below its menu bar.
    EXPECT_EQ(printing->image().size(), QSize(640, 480 - menuBarHeight));
    // Once printing ends, the File menu is shown again and the cursor is back to the arrow.
    EXPECT_TRUE(window->M_file->menuAction()->isVisible());
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(FrmMainMenusTest, PrintScreenGoesToTheDefaultPrinterWithoutADialog)
{
    // A printer dialog would be cancelled: none may be asked for.
    printing->hasPrinter(true);
    // Any printer dialog opened would be cancelled, so printing succeeds only if none is opened;
    // dialogs() counts them.
    printing->cancelDialog(true);
    window->show();
    choose(QStringLiteral("mnuPrint"));
    EXPECT_EQ(printing->dialogs(), 0);
    EXPECT_TRUE(prompts.boxes().isEmpty());
    ASSERT_EQ(printing->calls(), 1);
    EXPECT_FALSE(printing->image().isNull());
}

TEST_F(FrmMainMenusTest, PrintScreenThatCannotPrintSaysSoAndRestoresTheWindow)
{
    const struct
    {
        const char* what;
        bool printer;
    } cases[] = {{"no printer", false}, {"the printer fails", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        printing->hasPrinter(c.printer);
        printing->failPrinter(c.printer);
        choose(QStringLiteral("mnuPrint"));
        EXPECT_EQ(prompts.boxes().size(), 1);
        expectLastMessage(
            prompts, QStringLiteral("The form can't be printed."), QStringLiteral("Varnic2"), MsgIcon::None);
        EXPECT_TRUE(window->M_file->menuAction()->isVisible());
        EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    }
}

TEST_F(FrmMainMenusTest, OptionsChoosesThePortOptionFromTheNumberBox)
{
    const struct
    {
        const char* number;
        int option;
    } cases[] = {{"12", 4}, {"5", 4}, {"2", 1}, {"1", 0}, {"4", 3}, {"", 4}, {"0", 4}, {"x", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // -1 shows when M_options did not set the option.
        options.opt_CommPort = -1;
        options.ComPortNumber = QString::fromLatin1(c.number);
        choose(QStringLiteral("M_options"));
        EXPECT_EQ(options.opt_CommPort, c.option);
        // The typed number itself is left unchanged.
        EXPECT_EQ(options.ComPortNumber, QString::fromLatin1(c.number));
        EXPECT_FALSE(window->optionsWindow().isHidden());
        // Cancel closes the Options window before the next case.
        window->optionsWindow().cmd_OptionsCancel->click();
    }
}

TEST_F(FrmMainMenusTest, OptionsAndAboutOpenAlsoWhilePolling)
{
    window->engine().CommActive = true;
    choose(QStringLiteral("M_options"));
    EXPECT_FALSE(window->optionsWindow().isHidden());
    window->optionsWindow().cmd_OptionsCancel->click();

    choose(QStringLiteral("M_About"));
    const frmAbout* about = window->findChild<frmAbout*>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    // The About box is a non-modal child of the window and opens while polling.
    EXPECT_FALSE(about->isModal());
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_TRUE(tools->calls().isEmpty());
    window->engine().CommActive = false;
}

TEST_F(FrmMainMenusTest, RefreshMemoryLayoutNeedsAMapInTheProject)
{
    choose(QStringLiteral("mnuRefresh"));
    EXPECT_EQ(prompts.boxes().size(), 1);
    expectLastMessage(prompts, QStringLiteral("No Memory Map file in this project."), QStringLiteral("Varnic2"),
        MsgIcon::Exclamation);
    // FirstFreeAtmelByteAdr stays 0 because no map was read.
    EXPECT_EQ(window->symbols().FirstFreeAtmelByteAdr(), 0);
}

TEST_F(FrmMainMenusTest, RefreshMemoryLayoutReadsTheProjectsFirstMap)
{
    // Two files are added as "lst", the map first; the symbol counts after the refresh show which
    // of the two was read.
    ASSERT_TRUE(
        window->project().AddFileToProject(QStringLiteral("lst"), fixturePath(QStringLiteral("atmega_lf.map"))));
    ASSERT_TRUE(window->project().AddFileToProject(QStringLiteral("lst"), fixturePath(QStringLiteral("nec_lf.lst"))));
    choose(QStringLiteral("mnuRefresh"));
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_GT(window->symbols().AtmelSymbols().size(), 1U);
    EXPECT_EQ(window->symbols().BitSymCount(), 0);
}

TEST_F(FrmMainMenusTest, ExportWritesTheScreenAsText)
{
    window->CurrentVarnicFile = QStringLiteral("C:\\Plant\\boiler.vsn");
    addLocation(QStringLiteral("Flow temp"), QStringLiteral(" 55"));
    // This location is hidden after it is added, and hidden locations are left out of the export.
    const int deleted = addLocationBoxes(*window, QStringLiteral("Deleted"), QStringLiteral("1"));
    addLocation(QStringLiteral("Pressure \u00B0"), QString());
    addLocation(QStringLiteral("Status"), QStringLiteral("00010010"));
    hideLocationBoxes(*window, deleted);
    const QString path = dir.filePath(QStringLiteral("boiler.doc"));

    exportTo(path, QStringLiteral("Service visit, pump replaced"));

    ASSERT_EQ(dialogs.shown().size(), 1);
    const FileDialogState& shown = dialogs.shown().constFirst().state;
    EXPECT_TRUE(dialogs.shown().constFirst().save);
    EXPECT_EQ(shown.fileName, QStringLiteral("boiler.doc"));
    EXPECT_EQ(shown.dialogTitle, QStringLiteral("Doc file"));
    EXPECT_EQ(shown.filter, QStringLiteral("Document File (*.doc)|*.doc"));
    // Flags 0 with cancelError set, so a Cancel in the save dialog is reported rather than
    // returning an empty name.
    EXPECT_EQ(shown.flags, 0);
    EXPECT_TRUE(shown.cancelError);
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes().constFirst().kind, ShownBox::Kind::Input);
    EXPECT_EQ(prompts.boxes().constFirst().text, QStringLiteral("Enter header text:"));
    EXPECT_EQ(prompts.boxes().constFirst().title, QStringLiteral("Export to DOC"));
    EXPECT_EQ(prompts.boxes().constFirst().defaultText, QString());

    // The file starts with the screen file name, two spaces and the fake clock's time, then two
    // blank lines, the header and one blank line. After that comes one "alias TAB value" line per
    // visible location, with CRLF endings. " 55" keeps its leading space, an empty value leaves
    // only the tab, and the degree sign is written as the single byte 0xB0, not as UTF-8.
    EXPECT_EQ(fileBytes(path),
        QByteArray("C:\\Plant\\boiler.vsn  14:05 03-Mar-2017\r\n"
                   "\r\n"
                   "\r\n"
                   "Service visit, pump replaced\r\n"
                   "\r\n"
                   "Flow temp\t 55\r\n"
                   "Pressure \xB0\t\r\n"
                   "Status\t00010010\r\n"));
}

TEST_F(FrmMainMenusTest, ExportWithoutAScreenOrAHeader)
{
    const QString path = dir.filePath(QStringLiteral("export.doc"));
    exportTo(path, std::nullopt); // the header box cancelled
    // With no CurrentVarnicFile, the suggested name is "export.doc".
    EXPECT_EQ(dialogs.shown().constFirst().state.fileName, QStringLiteral("export.doc"));
    // Without a screen file the first line starts with the two spaces. A cancelled header drops
    // both the header line and the blank line after it.
    EXPECT_EQ(fileBytes(path), QByteArray("  14:05 03-Mar-2017\r\n\r\n\r\n"));
}

TEST_F(FrmMainMenusTest, ExportCancelledInTheDialogWritesNothing)
{
    // A Cancel in the save dialog shows no header box and creates no file.
    exportTo(std::nullopt, QStringLiteral("unused"));
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(FrmMainMenusTest, AnExistingFileIsReplacedOnlyAfterOk)
{
    const QString path = dir.filePath(QStringLiteral("old.doc"));
    ASSERT_TRUE(writeBytes(path, QByteArray("an older report\r\nwith more lines\r\nthan the new one\r\n")));
    addLocation(QStringLiteral("Flow"), QStringLiteral("7"));

    // Answers Cancel to the overwrite question.
    prompts.answer(MsgAnswer::Cancel);
    dialogs.answerFile(path);
    choose(QStringLiteral("mnuPrintToFile"));
    EXPECT_EQ(prompts.boxes().size(), 1); // no header box after Cancel
    expectLastMessage(prompts, QStringLiteral("File exists, overwrite"), QStringLiteral("Export to DOC"),
        MsgIcon::Exclamation, MsgButtons::OkCancel);
    // The old file is left byte for byte as it was.
    EXPECT_EQ(fileBytes(path), QByteArray("an older report\r\nwith more lines\r\nthan the new one\r\n"));

    prompts.clear();
    prompts.answer(MsgAnswer::Ok);
    exportTo(path, QString());
    // After Ok the file holds only the new report; none of the longer old content remains.
    EXPECT_EQ(fileBytes(path), QByteArray("  14:05 03-Mar-2017\r\n\r\n\r\nFlow\t7\r\n"));
}

TEST_F(FrmMainMenusTest, AFailedExportNamesTheErrorAndTheScreenFile)
{
    window->CurrentVarnicFile = QStringLiteral("/plant/boiler.vsn");
    addLocation(QStringLiteral("Flow"), QStringLiteral("7"));
    // The directory "missing" does not exist, so the file cannot be created.
    const QString path = dir.filePath(QStringLiteral("missing/boiler.doc"));
    exportTo(path, QStringLiteral("Header"));
    EXPECT_EQ(prompts.boxes().size(), 2); // the header box, then the failure
    expectLastMessage(prompts,
        QStringLiteral("Path not found\r\n\r\nDuring saving screen to DOC file /plant/boiler.vsn"),
        QStringLiteral("Error writing file"), MsgIcon::Critical);
    EXPECT_FALSE(QFile::exists(path));
    // The location's value box keeps its text after the failure.
    EXPECT_EQ(window->valueText(1), QStringLiteral("7"));
}
