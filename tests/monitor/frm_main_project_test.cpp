/*
 * Tests how the main window keeps a project: the Project menu, the tool host's view of the project
 * and of polling, adding, saving and reloading project files, the recent-project menu, file drops,
 * double clicks, the Delete key and the question at exit. ProjectMain records screen opening and
 * screen saving instead of doing them, so each test can check which actions reach them. The
 * fixture builds a fresh window over the MainWindowFakes services for each test. The fake dialogs
 * and prompts supply the user's answers and record every box shown, and the recording tool windows
 * log each tool call.
 */
#include "locations/symbol_tables.h"
#include "model/options.h"
#include "monitor/frm_main.h"
#include "monitor/tool_services.h"
#include "monitor/tool_windows.h"
#include "platform/make_control.h"
#include "platform/text_file.h"
#include "protocol/poll_engine.h"
#include "tests/support/location_boxes.h"
#include "tests/support/main_window_fakes.h"
#include "tests/support/recording_tool_windows.h"
#include "tests/support/test_util.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The main window with the screen opening and the screen save recorded.
class ProjectMain : public frm_Main
{
public:
    using frm_Main::frm_Main;
    // Records the file name instead of building the screen, so drops and double clicks that end in
    // opening a screen can be counted and compared.
    void OpenVarnicFileBuildScreen(const QString& FileName) override { openedScreens.append(FileName); }
    // Records the screen index and reports success, so a flow that saves a changed screen before
    // going on continues as if the save worked.
    bool M_filesave_Click(int Index) override
    {
        screenSaves.append(Index);
        return true;
    }
    QStringList openedScreens;
    QList<int> screenSaves;
};

} // namespace

// Each test gets its own window and temporary directory; the fakes from MainWindowFakes are what
// the window sees as dialogs, prompts, options and tool windows.
class FrmMainProjectTest : public ::testing::Test, protected MainWindowFakes
{
protected:
    void SetUp() override { window = makeMainWindow<ProjectMain>(services()); }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Writes a one-line file, for tests where the file must exist on disk, and returns its full
    // path.
    QString touch(const QString& name) const
    {
        writeTextFile(path(name), {QStringLiteral("x")});
        return path(name);
    }
    // Looks the action up by object name, so recent-project slots are found as "M_fileHistPrj(n)".
    QAction* action(const QString& name) const { return window->findChild<QAction*>(name); }
    // Categories are the children of the single root item; by these tests 0 holds screens, 1
    // parameter files, 2 graphic files and 5 memory layouts. The indices shift once a category is
    // deleted.
    QTreeWidgetItem* category(int index) const { return window->trvProject->topLevelItem(0)->child(index); }
    // Collects the shown names of one category's files in tree order; the category must exist.
    QStringList childTexts(int categoryIndex) const
    {
        QStringList texts;
        const QTreeWidgetItem* c = category(categoryIndex);
        for (int i = 0; i < c->childCount(); ++i) {
            texts.append(c->child(i)->text(0));
        }
        return texts;
    }
    // Makes the item current and selected, as a user's click on it would.
    void select(QTreeWidgetItem* item) const
    {
        window->trvProject->setCurrentItem(item);
        item->setSelected(true);
    }
    // Drops local files on a widget as a file manager would: as URLs and, as many file managers
    // also offer, as plain text.
    static void dropFiles(QWidget* target, const QStringList& files)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : files) {
            urls.append(QUrl::fromLocalFile(f));
        }
        data.setUrls(urls);
        data.setText(files.join(u'\n'));
        // Drops at the widget's centre so the point lies inside it; the enter event goes first, as
        // in a real drag.
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    // Texts of every message box shown so far, oldest first.
    QStringList texts() const
    {
        QStringList out;
        for (const ShownBox& b : prompts.messages()) {
            out.append(b.text);
        }
        return out;
    }

    QTemporaryDir dir;
    RecordingToolWindows* tools = &toolWindows;
    // Declared after dir, so the window is destroyed before the temporary directory is removed.
    MainWindowHandle<ProjectMain> window;
};

TEST_F(FrmMainProjectTest, TheProjectMenuListsItsEntriesInOrder)
{
    QStringList captions;
    for (const QAction* a : window->mnuProject->actions()) {
        // A separator shows as "-", any other entry as its object name and caption, with the &
        // accelerator marker kept.
        captions.append(a->isSeparator() ? QStringLiteral("-") : a->objectName() + u' ' + a->text());
    }
    EXPECT_EQ(captions,
        QStringList({QStringLiteral("mnuOpenProject &Open Project File"),
            QStringLiteral("mnuSaveProject &Save Project File"), QStringLiteral("mnuNewProject &New Project"),
            QStringLiteral("-"), QStringLiteral("mnuAddVarnicFile Add Varnic File"),
            QStringLiteral("mnuAddParameterFile Add Parameter File"),
            QStringLiteral("mnuAddGraphFile Add Graphic File"),
            QStringLiteral("mnuAddErrorDiscr Add Error Description"), QStringLiteral("mnuAddIDFile Add ID file"),
            QStringLiteral("mnuAddNecMap Add Memory Layout"), QStringLiteral("-"),
            QStringLiteral("mnuRefresh Refresh Memory Layout"), QStringLiteral("-"),
            QStringLiteral("mnuViewProjectWindow View Project Window")}));
}

TEST_F(FrmMainProjectTest, AToolReachesTheProjectAndThePollingStateThroughItsServices)
{
    // The host is the one handed to tools through the application's tool services, not the window
    // itself.
    ToolHost& host = window.app().toolServices().host;
    const QString graph = path(QStringLiteral("boiler.grp"));
    EXPECT_FALSE(host.isProjectKey(graph));
    // The type is given in upper case; the later refusal of "grp" and the lookup by "grp" show
    // that the type key ignores case.
    ASSERT_TRUE(host.AddFileToProject(QStringLiteral("GRP"), graph));
    host.setProjectChanged(true);
    EXPECT_EQ(childTexts(2), QStringList{QStringLiteral("boiler.grp")});
    EXPECT_TRUE(host.isProjectKey(graph));
    EXPECT_TRUE(window->ProjectChanged);
    EXPECT_EQ(host.firstProjectFile(QStringLiteral("grp")), graph);

    // The same file again: the project's own refusal.
    EXPECT_FALSE(host.AddFileToProject(QStringLiteral("grp"), graph));
    // The duplicate is reported once through the fake prompts, with the text exactly as shown.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("File allready exists in project")});

    EXPECT_FALSE(host.CommActive());
    // The host reads the engine's flag each time it is asked, so setting it after the host was
    // taken shows at once.
    window->engine().CommActive = true;
    EXPECT_TRUE(host.CommActive());
    window->engine().CommActive = false;
    window->CurrentVarnicFile = QStringLiteral("/x/screen.vsn");
    EXPECT_EQ(host.CurrentVarnicFile(), QStringLiteral("/x/screen.vsn"));
}

TEST_F(FrmMainProjectTest, AddedFilesShowInTheTreeAndSavingNamesTheRootAndTheRecentMenu)
{
    const QString screen = path(QStringLiteral("boiler.vsn"));
    // The fake dialog returns this path for the next file dialog; the file need not exist for it
    // to be added.
    dialogs.answerFile(screen);
    action(QStringLiteral("mnuAddVarnicFile"))->trigger();
    EXPECT_EQ(childTexts(0), QStringList{QStringLiteral("boiler.vsn")});
    // The screen dialog's initDir keeps the last chosen file for its next use.
    EXPECT_EQ(window->VsnCmnDlg.initDir, screen);
    EXPECT_TRUE(window->ProjectChanged);

    const QString target = path(QStringLiteral("job.prj"));
    dialogs.answerFile(target);
    action(QStringLiteral("mnuSaveProject"))->trigger();
    EXPECT_EQ(window->trvProject->topLevelItem(0)->text(0), QStringLiteral("job.prj"));
    EXPECT_FALSE(window->ProjectChanged);
    EXPECT_EQ(window->PrjCmnDlg.initDir, target);
    EXPECT_EQ(action(QStringLiteral("M_fileHistPrj(0)"))->text(), target);
    EXPECT_TRUE(action(QStringLiteral("M_fileHistPrj(0)"))->isEnabled());
    // The saved file holds quoted lines: "p", then the six category types in tree order, then the
    // added file's full path.
    EXPECT_EQ(readTextFile(target).lines,
        QStringList({QStringLiteral("\"p\""), QStringLiteral("\"vsn\""), QStringLiteral("\"par\""),
            QStringLiteral("\"grp\""), QStringLiteral("\"erc\""), QStringLiteral("\"ids\""), QStringLiteral("\"lst\""),
            u'"' + screen + u'"'}));

    // New Project empties the tree; the saved project comes back from the recent menu.
    action(QStringLiteral("mnuNewProject"))->trigger();
    // New Project renames the root to "Unnamed Project" and leaves the categories empty.
    EXPECT_EQ(window->trvProject->topLevelItem(0)->text(0), QStringLiteral("Unnamed Project"));
    EXPECT_TRUE(childTexts(0).isEmpty());
    action(QStringLiteral("M_fileHistPrj(0)"))->trigger();
    EXPECT_EQ(childTexts(0), QStringList{QStringLiteral("boiler.vsn")});
    EXPECT_EQ(window->trvProject->topLevelItem(0)->text(0), QStringLiteral("job.prj"));
    // Reopening from the recent menu asks nothing, because the new, empty project had no changes.
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(FrmMainProjectTest, ARecentProjectMovesToTheTopAndAChangedProjectIsAskedAbout)
{
    QStringList projects;
    for (const char* name : {"a.prj", "b.prj"}) {
        projects.append(path(QString::fromLatin1(name)));
        writeTextFile(projects.constLast(), {QStringLiteral("\"p\"")});
        // Each read puts that project at the top of the recent list, so b.prj ends first and a.prj
        // second; unused slots show "<Free>" and are disabled.
        window->ReadProject(projects.constLast());
    }
    EXPECT_EQ(action(QStringLiteral("M_fileHistPrj(0)"))->text(), projects[1]);
    EXPECT_EQ(action(QStringLiteral("M_fileHistPrj(1)"))->text(), projects[0]);
    EXPECT_EQ(action(QStringLiteral("M_fileHistPrj(2)"))->text(), QStringLiteral("<Free>"));
    EXPECT_FALSE(action(QStringLiteral("M_fileHistPrj(2)"))->isEnabled());

    // Dropping a parameter file adds it and marks the project changed.
    window->Form_OLEDragDrop({path(QStringLiteral("x.par"))});
    ASSERT_TRUE(window->ProjectChanged);
    // With Cancel to the save question, a.prj is still opened, the changed flag is cleared and
    // a.prj moves to the top of the recent list.
    prompts.answer(MsgAnswer::Cancel);
    action(QStringLiteral("M_fileHistPrj(1)"))->trigger();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Project has changed. Save Project ?")});
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Project Changed"));
    EXPECT_FALSE(window->ProjectChanged);
    EXPECT_EQ(window->trvProject->topLevelItem(0)->text(0), QStringLiteral("a.prj"));
    EXPECT_EQ(action(QStringLiteral("M_fileHistPrj(0)"))->text(), projects[0]);
    EXPECT_EQ(action(QStringLiteral("M_fileHistPrj(1)"))->text(), projects[1]);
}

TEST_F(FrmMainProjectTest, FilesDroppedOnTheTreeTabAndWindowAreHandledByTheirTarget)
{
    const QString screen = path(QStringLiteral("BOILER.VSN"));
    const QString parameters = path(QStringLiteral("set.par"));
    // Drops go to the tree's viewport, where an item view receives them. "BOILER.VSN" lands among
    // the screens, so extensions match whatever their case.
    dropFiles(window->trvProject->viewport(), {screen, parameters});
    EXPECT_EQ(childTexts(0), QStringList{QStringLiteral("BOILER.VSN")});
    EXPECT_EQ(childTexts(1), QStringList{QStringLiteral("set.par")});

    // A drop on the project tab only adds files; it never opens a screen.
    dropFiles(window->sstProject, {path(QStringLiteral("trend.grp"))});
    EXPECT_EQ(childTexts(2), QStringList{QStringLiteral("trend.grp")});
    EXPECT_TRUE(window->openedScreens.isEmpty());

    // On the window itself two files open nothing; a single screen file is opened, and the screen
    // already in the project is not added again or reported.
    dropFiles(window.get(), {screen, parameters});
    EXPECT_TRUE(window->openedScreens.isEmpty());
    dropFiles(window.get(), {screen});
    EXPECT_EQ(window->openedScreens, QStringList{screen});
    EXPECT_EQ(childTexts(0), QStringList{QStringLiteral("BOILER.VSN")});
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(FrmMainProjectTest, AFileDroppedOnALocationBoxIsOpenedByTheWindow)
{
    // addLocationBoxes returns the index of new boxes whose name is "Flow" and whose value is
    // "12".
    const int index = addLocationBoxes(*window, QStringLiteral("Flow"), QStringLiteral("12"));
    const QString screen = path(QStringLiteral("other.vsn"));
    dropFiles(window->RAM_LOC_VAL[static_cast<size_t>(index)], {screen});
    EXPECT_EQ(window->openedScreens, QStringList{screen});
    // The drop is handed to the window to open, not inserted into the box, so the value box keeps
    // "12" and the name box keeps "Flow".
    EXPECT_EQ(window->RAM_LOC_VAL[static_cast<size_t>(index)]->text(), QStringLiteral("12"));
    dropFiles(window->RAM_LOC_TEXT[static_cast<size_t>(index)], {screen});
    EXPECT_EQ(window->openedScreens.size(), 2);
    EXPECT_EQ(window->RAM_LOC_TEXT[static_cast<size_t>(index)]->text(), QStringLiteral("Flow"));
}

TEST_F(FrmMainProjectTest, ADroppedMapIsLoadedIntoTheWindowsTables)
{
    // Starting from NEC shows that the map type is taken from the dropped file and stored in
    // options.MicroSelect as well.
    window->MicroType = kMapTypeNEC;
    window->Form_OLEDragDrop({fixturePath(QStringLiteral("atmega_crlf.map"))});
    EXPECT_EQ(window->MicroType, kMapTypeATMega);
    EXPECT_EQ(options.MicroSelect, kMapTypeATMega);
    EXPECT_GT(window->symbols().FirstFreeAtmelByteAdr(), 0);
    EXPECT_EQ(childTexts(5), QStringList{QStringLiteral("atmega_crlf.map")});
}

TEST_F(FrmMainProjectTest, DoubleClickHandsTheFileToItsToolWindowUnlessPolling)
{
    const QString parameters = touch(QStringLiteral("set.par"));
    const QString graph = touch(QStringLiteral("trend.grp"));
    const QString screen = touch(QStringLiteral("boiler.vsn"));
    // Calling the tab's drop handler directly places the three existing files by extension:
    // parameters in 1, graphics in 2, the screen in 0.
    window->sstProject_OLEDragDrop({parameters, graph, screen});

    // While polling, a double click is refused with a critical message and no tool is called,
    // though ParameterFile already names the file.
    window->engine().CommActive = true;
    select(category(1)->child(0));
    window->trvProject_DblClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Stop Communication First")});
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Communication Error"));
    EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::Critical);
    EXPECT_EQ(window->ParameterFile, parameters);
    EXPECT_TRUE(tools->calls().isEmpty());

    window->engine().CommActive = false;
    // Once polling stops the same item is still current, so a repeat double click opens it; the
    // emitted itemDoubleClicked signal shows that the tree's own signal reaches the handler too.
    window->trvProject_DblClick();
    select(category(2)->child(0));
    emit window->trvProject->itemDoubleClicked(category(2)->child(0), 0);
    EXPECT_EQ(tools->calls(),
        QStringList({QStringLiteral("showWriteParameters ParameterFile=") + parameters,
            QStringLiteral("showGraphic GraphicFile=") + graph}));

    // With the screen changed and Yes to the question, screen 0 is saved before the new one opens
    // and the changed flag is cleared.
    window->VSNChanged = true;
    prompts.answer(MsgAnswer::Yes);
    select(category(0)->child(0));
    window->trvProject_DblClick();
    EXPECT_EQ(window->screenSaves, QList<int>{0});
    EXPECT_EQ(window->openedScreens, QStringList{screen});
    EXPECT_FALSE(window->VSNChanged);
}

TEST_F(FrmMainProjectTest, TheDeleteKeyRemovesACategoryAndLaterAdditionsFail)
{
    window->Form_OLEDragDrop({path(QStringLiteral("set.par"))});
    window->ProjectChanged = false;
    // Selecting a category rather than a file, and pressing Delete, asks once and then removes the
    // whole category.
    select(category(1));
    QTest::keyClick(window->trvProject, Qt::Key_Delete);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Are you sure you want to delete : Parameter Files?")});
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Confirm Delete"));
    // Six categories become five, and Graphic Files move up to index 1.
    ASSERT_EQ(window->trvProject->topLevelItem(0)->childCount(), 5);
    EXPECT_EQ(category(1)->text(0), QStringLiteral("Graphic Files"));
    EXPECT_TRUE(window->ProjectChanged);

    prompts.clear();
    // With no parameter category left, adding a .par file shows error 35601 with the path, while
    // the dialog still remembers the chosen path.
    dialogs.answerFile(path(QStringLiteral("other.par")));
    action(QStringLiteral("mnuAddParameterFile"))->trigger();
    EXPECT_EQ(texts(),
        QStringList{QStringLiteral("Error 35601 : Element not found\r\nWith ") + path(QStringLiteral("other.par"))});
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Error Adding File"));
    EXPECT_EQ(window->ParCmnDlg.initDir, path(QStringLiteral("other.par")));

    // Other keys and no selection do nothing.
    prompts.clear();
    window->trvProject->clearSelection();
    // With nothing selected, neither the handler called directly nor the Insert key shows any
    // prompt.
    window->trvProject_KeyDown(46);
    QTest::keyClick(window->trvProject, Qt::Key_Insert);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(FrmMainProjectTest, AChangedProjectIsAskedAboutAtExit)
{
    window->sstProject_OLEDragDrop({path(QStringLiteral("set.par"))});
    prompts.answer(MsgAnswer::No);
    // With No to the save question, exit goes ahead after one question.
    EXPECT_TRUE(window->M_exit_Click());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("The project was changed. Do you want to save the changes?")});
}
