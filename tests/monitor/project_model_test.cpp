/*
 * Tests ProjectModel, which keeps a tree made of a root "p", six category nodes and the file nodes
 * below them, and saves it as a project file of quoted keys. The model works with the rest of the
 * window through a host, a tree view, prompts, file dialogs and the symbol and ID loaders. The
 * fixture builds each of these on a fake that records calls, and uses a temporary folder for
 * files. The tests cover the file format round trip, refusal of faulty files, naming rules per
 * category, drops on the window versus drops on the tree, deletes, menu adds, saving, replacing a
 * changed project and double-click dispatch. A last test reads mutated copies of a good project
 * file.
 */
#include "locations/id_description_file.h"
#include "locations/symbol_tables.h"
#include "monitor/project_model.h"
#include "platform/file_dialogs.h"
#include "platform/text_file.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/file_mutations.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/recording_symbol_tables_view.h"
#include "tests/support/test_util.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The rest of the main window as the project sees it; records what the project asked of it.
class FakeProjectHost : public ProjectHost
{
public:
    bool ProjectChanged() const override { return projectChanged; }
    void setProjectChanged(bool changed) override { projectChanged = changed; }
    bool VSNChanged() const override { return vsnChanged; }
    // The new value is logged as 0 or 1, so the double-click test can see the flag cleared before
    // the screen opens.
    void setVSNChanged(bool changed) override
    {
        vsnChanged = changed;
        calls.append(QStringLiteral("VSNChanged=%1").arg(int(changed)));
    }
    // screenSaves lets a case make the save fail and check that the caller stops.
    bool saveScreen() override
    {
        calls.append(QStringLiteral("saveScreen"));
        return screenSaves;
    }
    void OpenVarnicFileBuildScreen(const QString& FileName) override
    {
        calls.append(QStringLiteral("open ") + FileName);
    }
    // Recent-project registrations are collected, so tests can see which reads and saves counted
    // as successful.
    void LoadShortCutsPrj(const QString& ActiveFileName) override { recentProjects.append(ActiveFileName); }
    QString orlexIdDefinition() const override { return idDefinition; }
    bool CommActive() const override { return commActive; }
    void setParameterFile(const QString& path) override { ParameterFile = path; }
    void setGraphicFile(const QString& path) override { GraphicFile = path; }
    // The tag carries the parameter file held at the time of the call, which shows that
    // setParameterFile ran before the window was shown.
    void showParameterWriter() override { calls.append(QStringLiteral("frmWriteParameters ") + ParameterFile); }
    void showGraphWindow() override { calls.append(QStringLiteral("frmGraphic ") + GraphicFile); }

    bool projectChanged = false;
    bool vsnChanged = false;
    bool screenSaves = true;
    bool commActive = false;
    QString idDefinition;
    QString ParameterFile;
    QString GraphicFile;
    QStringList calls;
    QStringList recentProjects;
};

// Records the tree control's calls, so a test sees the order the user would see.
class RecordingTreeView : public ProjectTreeView
{
public:
    void clearNodes() override { calls.append(QStringLiteral("clear")); }
    void addNode(const QString& parentKey, const QString& key, const QString& text) override
    {
        calls.append(QStringLiteral("add %1/%2 %3").arg(parentKey, key, text));
    }
    void removeNode(const QString& key) override { calls.append(QStringLiteral("remove ") + key); }
    void setNodeText(const QString& key, const QString& text) override
    {
        calls.append(QStringLiteral("text %1 %2").arg(key, text));
    }
    void expandNode(const QString& key) override { calls.append(QStringLiteral("expand ") + key); }
    QStringList calls;
};

// An unreadable file yields an empty array, so a comparison with real bytes fails instead of
// throwing.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The seven lines written for a project with no files: the root, then the six categories in tree
// order, each key in double quotes.
const QStringList kEmptyProjectLines{QStringLiteral("\"p\""), QStringLiteral("\"vsn\""), QStringLiteral("\"par\""),
    QStringLiteral("\"grp\""), QStringLiteral("\"erc\""), QStringLiteral("\"ids\""), QStringLiteral("\"lst\"")};

class ProjectModelTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // A file that exists, for double clicks.
    QString touch(const QString& name) const
    {
        // One line of text is enough to make the file exist for existence checks.
        writeTextFile(path(name), {QStringLiteral("x")});
        return path(name);
    }
    QString writeProject(const QString& name, const QStringList& lines) const
    {
        // A result of 0 from writeTextFile means the write succeeded, the same convention
        // writeProjectFile is checked against.
        EXPECT_EQ(writeTextFile(path(name), lines), 0);
        return path(name);
    }
    QStringList texts() const
    {
        QStringList out;
        for (const ShownBox& b : prompts.messages()) {
            out.append(b.text);
        }
        return out;
    }
    QStringList filesOf(const QString& category) const { return project.childKeys(category); }
    // Subtracts the root and the six categories; this holds only while no category has been
    // deleted.
    int fileCount() const { return static_cast<int>(project.nodes().size()) - 7; }

    QTemporaryDir dir;
    FakePrompts prompts;
    FakeFileDialogs dialogs;
    FileDialogState PrjCmnDlg;
    RecordingSymbolTablesView symbolsView;
    SymbolTables symbols{symbolsView};
    IdDescriptionFile idFile{symbolsView};
    FakeProjectHost host;
    // The project holds the members above it, which are built first because of declaration order.
    ProjectModel project{prompts, dialogs, PrjCmnDlg, symbols, symbolsView, idFile, host};
};

TEST(ProjectPathTest, StripsFolderAndExtension)
{
    // The file part is the text after the last backslash or slash; a path ending in a separator
    // gives an empty string.
    EXPECT_EQ(StripFileFromPath(QStringLiteral("C:\\jobs\\boiler.vsn")), QStringLiteral("boiler.vsn"));
    EXPECT_EQ(StripFileFromPath(QStringLiteral("/home/eng/boiler.vsn")), QStringLiteral("boiler.vsn"));
    EXPECT_EQ(StripFileFromPath(QStringLiteral("boiler.vsn")), QStringLiteral("boiler.vsn"));
    EXPECT_EQ(StripFileFromPath(QStringLiteral("C:\\jobs\\")), QString());
    // The extension comes back with its case kept.
    EXPECT_EQ(StripExtFromPath(QStringLiteral("C:\\jobs\\boiler.VSN")), QStringLiteral("VSN"));
    // The last dot anywhere in the path counts, also one in a folder name.
    EXPECT_EQ(StripExtFromPath(QStringLiteral("C:\\v1.2\\boiler")), QStringLiteral("2\\boiler"));
    EXPECT_EQ(StripExtFromPath(QStringLiteral("boiler")), QStringLiteral("boiler"));
}

TEST_F(ProjectModelTest, ANewTreeHoldsTheRootAndSixCategoriesWithTheRootExpanded)
{
    RecordingTreeView view;
    // Clearing the log after attaching leaves only the calls made by InitNewProjectTree.
    project.setTreeView(&view);
    view.calls.clear();
    project.InitNewProjectTree();
    EXPECT_EQ(view.calls,
        QStringList({QStringLiteral("clear"), QStringLiteral("add /p Unnamed Project"),
            QStringLiteral("add p/vsn Varnic Files"), QStringLiteral("add p/par Parameter Files"),
            QStringLiteral("add p/grp Graphic Files"), QStringLiteral("add p/erc Error Description"),
            QStringLiteral("add p/ids ID Description"), QStringLiteral("add p/lst Memory Map"),
            QStringLiteral("expand p")}));
}

TEST_F(ProjectModelTest, WritesTheKeysInQuotesRootCategoriesThenFilesInOrderOfAddition)
{
    // Category keys are matched without regard to case, and the node's text is the bare file name
    // while its parent is the lower-case category.
    ASSERT_TRUE(project.AddFileToProject(QStringLiteral("grp"), QStringLiteral("C:\\j\\trend.grp")));
    ASSERT_TRUE(project.AddFileToProject(QStringLiteral("VSN"), QStringLiteral("C:\\j\\boiler.vsn")));
    ASSERT_TRUE(project.AddFileToProject(QStringLiteral("vsn"), QStringLiteral("C:\\j\\pump.vsn")));
    EXPECT_EQ(project.node(QStringLiteral("C:\\j\\boiler.vsn"))->text, QStringLiteral("boiler.vsn"));
    EXPECT_EQ(project.node(QStringLiteral("C:\\j\\boiler.vsn"))->parentKey, QStringLiteral("vsn"));
    ASSERT_EQ(project.writeProjectFile(path(QStringLiteral("job.prj"))), 0);
    // Each line ends in CR LF, and files follow the categories in the order they were added, not
    // grouped by category.
    EXPECT_EQ(fileBytes(path(QStringLiteral("job.prj"))),
        QByteArray("\"p\"\r\n\"vsn\"\r\n\"par\"\r\n\"grp\"\r\n\"erc\"\r\n\"ids\"\r\n\"lst\"\r\n"
                   "\"C:\\j\\trend.grp\"\r\n\"C:\\j\\boiler.vsn\"\r\n\"C:\\j\\pump.vsn\"\r\n"));
}

TEST_F(ProjectModelTest, AProjectFileReadsBackByteForByte)
{
    const QString map = fixturePath(QStringLiteral("nec_crlf.lst"));
    const QString ids = fixturePath(QStringLiteral("sample_crlf.ids"));
    // The items are in mixed order and include real ID and map fixtures, so reading also loads
    // them; the last path holds a comma.
    const QString original = writeProject(QStringLiteral("job.prj"),
        kEmptyProjectLines +
            QStringList{u'"' + ids + u'"', QStringLiteral("\"C:\\j\\b.vsn\""), QStringLiteral("\"C:\\j\\p.par\""),
                u'"' + map + u'"', QStringLiteral("\"C:\\j\\t.grp\""), QStringLiteral("\"C:\\j\\e.erc\""),
                QStringLiteral("\"C:\\j,k\\a.vsn\"")});
    ASSERT_TRUE(project.ReadProject(original));
    EXPECT_TRUE(prompts.messages().isEmpty());
    // The root node takes the project file's name.
    EXPECT_EQ(project.rootText(), QStringLiteral("job.prj"));
    // A comma inside the quotes belongs to the path.
    EXPECT_EQ(filesOf(QStringLiteral("vsn")),
        QStringList({QStringLiteral("C:\\j\\b.vsn"), QStringLiteral("C:\\j,k\\a.vsn")}));
    EXPECT_EQ(project.firstFile(QStringLiteral("lst")), map);
    EXPECT_EQ(project.firstFile(QStringLiteral("ids")), ids);
    // A successful read registers its path as a recent project once.
    EXPECT_EQ(host.recentProjects, QStringList{original});
    // The memory map and the ID file were loaded.
    EXPECT_EQ(symbolsView.MicroType(), kMapTypeNEC);
    EXPECT_GT(symbols.FirstFreeByteAdr(), 0);
    EXPECT_GT(idFile.IDItemCount(), 0);

    ASSERT_EQ(project.writeProjectFile(path(QStringLiteral("copy.prj"))), 0);
    // Files are written back in the order they were read, so the copy matches the original byte
    // for byte.
    EXPECT_EQ(fileBytes(path(QStringLiteral("copy.prj"))), fileBytes(original));
}

TEST_F(ProjectModelTest, AProjectOfOnlyRootAndCategoriesReadsIntoAnEmptyProject)
{
    // Reading clears the changed flag even when it was set beforehand.
    project.setProjectChanged(true);
    ASSERT_TRUE(project.ReadProject(writeProject(QStringLiteral("empty.prj"), kEmptyProjectLines)));
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(fileCount(), 0);
    EXPECT_FALSE(project.ProjectChanged());
    EXPECT_EQ(project.rootText(), QStringLiteral("empty.prj"));
}

TEST_F(ProjectModelTest, AFaultyProjectFileLeavesAnEmptyTreeAndSaysSo)
{
    struct Case
    {
        const char* name;
        QStringList items;
        QStringList boxes;
    };
    const QString cannotRead = QStringLiteral("Can not read project file.");
    // A .txt item is unknown to the tree and gives error 35601, a repeated path gives the
    // duplicate box, and an item with the root's ".p" extension gives error 52; each is followed
    // by the read-failure box.
    const Case cases[] = {
        {"txt item", {QStringLiteral("\"C:\\j\\a.vsn\""), QStringLiteral("\"C:\\j\\notes.txt\"")},
            {QStringLiteral("Error 35601 : Element not found\r\nWith C:\\j\\notes.txt"), cannotRead}},
        {"duplicate", {QStringLiteral("\"C:\\j\\a.vsn\""), QStringLiteral("\"C:\\j\\a.vsn\"")},
            {QStringLiteral("File allready exists in project"), cannotRead}},
        {"file under the root", {QStringLiteral("\"C:\\j\\a.p\"")},
            {QStringLiteral("Error 52 : Bad file name or number\r\nWith C:\\j\\a.p"), cannotRead}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        // Reading a good project first shows that a failed read throws away the earlier tree and
        // resets the root text.
        project.ReadProject(writeProject(QStringLiteral("good.prj"), {QStringLiteral("\"C:\\j\\x.vsn\"")}));
        EXPECT_EQ(project.rootText(), QStringLiteral("good.prj"));
        EXPECT_FALSE(project.ReadProject(writeProject(QStringLiteral("bad.prj"), kEmptyProjectLines + c.items)));
        EXPECT_EQ(texts(), c.boxes);
        // The first box comes from adding the item and the last from the read as a whole, with
        // different titles.
        EXPECT_EQ(prompts.messages().constFirst().title, QStringLiteral("Error Adding File"));
        EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::Exclamation);
        EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Varnic2"));
        EXPECT_EQ(fileCount(), 0);
        EXPECT_EQ(project.rootText(), QStringLiteral("Unnamed Project"));
    }
    prompts.clear();
    EXPECT_FALSE(project.ReadProject(path(QStringLiteral("missing.prj"))));
    EXPECT_EQ(texts(), QStringList{cannotRead});
    // Only the three good reads register, while the failed reads and the missing file add nothing.
    EXPECT_EQ(host.recentProjects, QStringList(3, path(QStringLiteral("good.prj"))));
}

TEST_F(ProjectModelTest, AProjectOfOneHugeLineIsRefusedAndALongItemIsQuotedCut)
{
    const QString cannotRead = QStringLiteral("Can not read project file.");
    // One line of 32 MB: refused as a damaged file, without an error box that quotes the line.
    const QString huge = path(QStringLiteral("huge.prj"));
    ASSERT_TRUE(writeHugeLine(huge, "\"C:\\", 32));
    EXPECT_FALSE(project.ReadProject(huge));
    // Only the read-failure box appears, with no item box quoting the huge line.
    EXPECT_EQ(texts(), QStringList{cannotRead});
    EXPECT_EQ(fileCount(), 0);

    // A long item that the project cannot take is named by its beginning and its end.
    prompts.clear();
    // About twenty thousand characters with the refused ".p" extension; the error box keeps the
    // beginning and the end with "b...b" between them and stays within 300 characters.
    const QString longItem = QStringLiteral("C:\\") + QString(20000, u'b') + QStringLiteral("\\end.p");
    EXPECT_FALSE(
        project.ReadProject(writeProject(QStringLiteral("long.prj"), kEmptyProjectLines + QStringList{longItem})));
    ASSERT_EQ(texts().size(), 2);
    const QString box = texts().constFirst();
    EXPECT_TRUE(box.startsWith(QStringLiteral("Error 52 : Bad file name or number\r\nWith C:\\bbb")));
    EXPECT_TRUE(box.endsWith(QStringLiteral("bbb\\end.p")));
    EXPECT_TRUE(box.contains(QStringLiteral("b...b")));
    EXPECT_LE(box.size(), 300);
    EXPECT_EQ(texts().constLast(), cannotRead);
}

TEST_F(ProjectModelTest, UpperCaseMemoryMapsAreListedButNotLoadedByTheReader)
{
    // The reader lists upper-case .LST, .MAP and .Map files under the memory map, but makes no
    // symbol view calls for them, so it does not load them.
    for (const char* name : {"C:\\j\\firmware.LST", "C:\\j\\firmware.MAP", "C:\\j\\firmware.Map"}) {
        SCOPED_TRACE(name);
        symbolsView.clearCalls();
        const QString item = QString::fromLatin1(name);
        ASSERT_TRUE(project.ReadProject(
            writeProject(QStringLiteral("up.prj"), kEmptyProjectLines + QStringList{u'"' + item + u'"'})));
        EXPECT_EQ(project.firstFile(QStringLiteral("lst")), item);
        EXPECT_TRUE(symbolsView.calls().isEmpty());
    }
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(ProjectModelTest, TheReaderLoadsAnAvrMapByItsOwnType)
{
    const QString map = fixturePath(QStringLiteral("atmega_crlf.map"));
    // Presetting the NEC type checks that the reader takes the map's type from the file itself.
    symbolsView.presetMicroType(kMapTypeNEC);
    // A file line with no root or category lines before it is still accepted.
    ASSERT_TRUE(project.ReadProject(writeProject(QStringLiteral("avr.prj"), {u'"' + map + u'"'})));
    EXPECT_EQ(symbolsView.MicroType(), kMapTypeATMega);
    EXPECT_GT(symbols.FirstFreeAtmelByteAdr(), 0);
}

TEST_F(ProjectModelTest, AFileIsRefusedWhenItsNameWouldNotReadBack)
{
    struct Case
    {
        const char* category;
        const char* file;
    };
    // Refused names: an extension that does not fit the category, no extension, a quote or a line
    // break in the name, and a file under the root "p". Each gives error 52 with no icon.
    const Case cases[] = {
        {"vsn", "C:\\j\\a.par"},
        {"vsn", "C:\\j\\novsn"},
        {"vsn", "C:\\j\\say \"hi\".vsn"},
        {"vsn", "C:\\j\\two\r\nlines.vsn"},
        {"lst", "C:\\j\\a.ids"},
        {"p", "C:\\j\\a.p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        prompts.clear();
        const QString file = QString::fromLatin1(c.file);
        EXPECT_FALSE(project.AddFileToProject(QString::fromLatin1(c.category), file));
        EXPECT_EQ(texts(), QStringList{QStringLiteral("Error 52 : Bad file name or number\r\nWith ") + file});
        EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Error Adding File"));
        EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::None);
    }
    EXPECT_EQ(fileCount(), 0);
    // An upper-case .MAP is accepted for the memory map category.
    EXPECT_TRUE(project.AddFileToProject(QStringLiteral("lst"), QStringLiteral("C:\\j\\a.MAP")));
}

TEST_F(ProjectModelTest, OneFileCategoriesRefuseASecondFileWithTheTextOfTheirPath)
{
    struct Case
    {
        const char* first;
        const char* second;
        const char* category;
        const char* fromMenu;
        const char* fromDrop;
    };
    // The drop text and the menu text differ only in capitals for the ID and memory map cases.
    const Case cases[] = {
        {"a.erc", "b.erc", "erc", "First remove the current error description file from project.",
            "First remove the current error description file from project."},
        {"a.ids", "b.ids", "ids", "First remove the current ID file from project.",
            "First remove the current id file from project."},
        {"a.lst", "b.map", "lst", "First remove the current Memory Map file from project.",
            "First remove the current memory map file from project."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        const QString category = QString::fromLatin1(c.category);
        ASSERT_TRUE(project.AddFileToProject(category, path(QString::fromLatin1(c.first))));
        project.setProjectChanged(false);
        symbolsView.clearCalls();
        prompts.clear();

        // The drop runs before the menu add, so its box comes first in the expected list.
        project.dropOnProject({path(QString::fromLatin1(c.second))});
        FileDialogState dialog;
        project.addFromMenu(category, dialog);

        EXPECT_EQ(texts(), QStringList({QString::fromLatin1(c.fromDrop), QString::fromLatin1(c.fromMenu)}));
        for (const ShownBox& box : prompts.messages()) {
            EXPECT_EQ(box.icon, MsgIcon::Exclamation);
            EXPECT_EQ(box.title, QStringLiteral("Varnic2"));
        }
        // The menu add refuses before any file dialog is shown.
        EXPECT_TRUE(dialogs.shown().isEmpty());
        EXPECT_EQ(filesOf(category), QStringList{path(QString::fromLatin1(c.first))});
        EXPECT_FALSE(project.ProjectChanged());
        // No symbol view calls are made, so the refused second map is not loaded.
        EXPECT_TRUE(symbolsView.calls().isEmpty());
    }
}

TEST_F(ProjectModelTest, DropsOnTheWindowOpenAScreenAndDropsOnTheTreeAddFiles)
{
    const QString upper = path(QStringLiteral("BOILER.VSN"));
    // A single screen file dropped on the window is opened, not added, and its extension is
    // matched without regard to case.
    project.dropOnWindow({upper});
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("open ") + upper});
    EXPECT_EQ(fileCount(), 0);
    EXPECT_FALSE(project.ProjectChanged());

    host.calls.clear();
    // With two files dropped on the window, nothing is opened and nothing is added.
    project.dropOnWindow({upper, path(QStringLiteral("b.par"))});
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(fileCount(), 0);

    // A drop on the tree files each path under the category given by its extension, and the ID
    // fixture is loaded.
    project.dropOnProject({upper, path(QStringLiteral("b.par")), path(QStringLiteral("c.grp")),
        path(QStringLiteral("d.erc")), fixturePath(QStringLiteral("sample_crlf.ids"))});
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(filesOf(QStringLiteral("vsn")), QStringList{upper});
    EXPECT_EQ(filesOf(QStringLiteral("par")), QStringList{path(QStringLiteral("b.par"))});
    EXPECT_EQ(filesOf(QStringLiteral("grp")), QStringList{path(QStringLiteral("c.grp"))});
    EXPECT_EQ(filesOf(QStringLiteral("erc")), QStringList{path(QStringLiteral("d.erc"))});
    EXPECT_GT(idFile.IDItemCount(), 0);
    EXPECT_TRUE(project.ProjectChanged());
    EXPECT_TRUE(prompts.messages().isEmpty());

    // An unknown kind is refused on either target.
    project.dropOnWindow({path(QStringLiteral("notes.txt"))});
    project.dropOnProject({path(QStringLiteral("notes.txt"))});
    // Each of the two drops shows its own box.
    EXPECT_EQ(texts(), QStringList(2, QStringLiteral("Unknown file type.")));
    EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::Exclamation);
}

TEST_F(ProjectModelTest, ADroppedMemoryMapIsLoadedByItsOwnType)
{
    // With the NEC reader chosen, a dropped AVR map must still be read as an AVR map.
    symbolsView.presetMicroType(kMapTypeNEC);
    // A map dropped on the window is added to the project and loaded, and the chosen micro type
    // follows the file.
    project.dropOnWindow({fixturePath(QStringLiteral("atmega_crlf.map"))});
    EXPECT_EQ(project.firstFile(QStringLiteral("lst")), fixturePath(QStringLiteral("atmega_crlf.map")));
    EXPECT_EQ(symbolsView.MicroType(), kMapTypeATMega);
    EXPECT_EQ(symbolsView.microSelect, kMapTypeATMega);
    EXPECT_GT(symbols.FirstFreeAtmelByteAdr(), 0);
    EXPECT_TRUE(project.ProjectChanged());
}

TEST_F(ProjectModelTest, ADroppedScreenAsksToSaveTheChangedScreenFirst)
{
    const QString screen = path(QStringLiteral("a.vsn"));
    struct Case
    {
        const char* name;
        MsgAnswer answer;
        bool saves;
        QStringList calls;
    };
    // No opens without saving, Yes saves and then opens, and a failed save stops before the open.
    const Case cases[] = {
        {"no", MsgAnswer::No, true, {QStringLiteral("open ") + screen}},
        {"yes", MsgAnswer::Yes, true, {QStringLiteral("saveScreen"), QStringLiteral("open ") + screen}},
        {"yes but the save fails", MsgAnswer::Yes, false, {QStringLiteral("saveScreen")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        prompts.clear();
        host.vsnChanged = true;
        host.screenSaves = c.saves;
        prompts.answer(c.answer);
        project.dropOnWindow({screen});
        EXPECT_EQ(host.calls, c.calls);
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_EQ(
            prompts.lastMessage().text, QStringLiteral("The screen was changed. Do you want to save the changes?"));
        EXPECT_EQ(prompts.lastMessage().buttons, MsgButtons::YesNo);
        EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::Exclamation);
    }
}

TEST_F(ProjectModelTest, AddingAFileTwiceShowsTheTreeRefusalAndStillMarksTheProjectChanged)
{
    project.dropOnProject({path(QStringLiteral("a.par"))});
    project.setProjectChanged(false);
    // The repeated path is refused by the tree, yet the project is marked as changed anyway.
    project.dropOnProject({path(QStringLiteral("a.par"))});
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("File allready exists in project"));
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Error Adding File"));
    EXPECT_EQ(prompts.lastMessage().buttons, MsgButtons::Ok);
    EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::None);
    EXPECT_TRUE(project.ProjectChanged());
    EXPECT_EQ(fileCount(), 1);
}

TEST_F(ProjectModelTest, ADeletedCategoryCountsAsEmptyAndRefusesAdditions)
{
    RecordingTreeView view;
    project.setTreeView(&view);
    project.dropOnProject({path(QStringLiteral("a.par")), path(QStringLiteral("a.ids"))});
    project.setProjectChanged(false);
    view.calls.clear();

    // Cancel on the confirmation keeps the node and the changed flag.
    prompts.answer(MsgAnswer::Cancel);
    project.deleteKey(QStringLiteral("par"));
    EXPECT_TRUE(project.node(QStringLiteral("par")));
    EXPECT_FALSE(project.ProjectChanged());

    // The next two deletes are confirmed, as the view's remove calls show, and removing a category
    // also removes its file nodes.
    project.deleteKey(QStringLiteral("par"));
    project.deleteKey(QStringLiteral("ids"));
    EXPECT_EQ(texts(),
        QStringList({QStringLiteral("Are you sure you want to delete : Parameter Files?"),
            QStringLiteral("Are you sure you want to delete : Parameter Files?"),
            QStringLiteral("Are you sure you want to delete : ID Description?")}));
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Confirm Delete"));
    EXPECT_EQ(prompts.lastMessage().buttons, MsgButtons::OkCancel);
    EXPECT_EQ(view.calls, QStringList({QStringLiteral("remove par"), QStringLiteral("remove ids")}));
    EXPECT_FALSE(project.node(path(QStringLiteral("a.par"))));
    EXPECT_TRUE(project.ProjectChanged());
    // A deleted category has no first file.
    EXPECT_EQ(project.firstFile(QStringLiteral("ids")), QString());

    // The one-file test passes for the deleted "ids", then the tree refuses the addition.
    prompts.clear();
    dialogs.answerFile(path(QStringLiteral("b.par")));
    FileDialogState ParCmnDlg;
    // The par category node is gone, so the tree refuses the new file with error 35601.
    project.addFromMenu(QStringLiteral("par"), ParCmnDlg);
    project.dropOnProject({path(QStringLiteral("b.ids"))});
    EXPECT_EQ(texts(),
        QStringList({QStringLiteral("Error 35601 : Element not found\r\nWith ") + path(QStringLiteral("b.par")),
            QStringLiteral("Error 35601 : Element not found\r\nWith ") + path(QStringLiteral("b.ids"))}));
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Error Adding File"));
    // Five nodes remain: the root and four categories.
    EXPECT_EQ(project.nodes().size(), 5U);

    // A deleted category leaves no line in the project file.
    EXPECT_EQ(project.projectFileLines(),
        QStringList({QStringLiteral("\"p\""), QStringLiteral("\"vsn\""), QStringLiteral("\"grp\""),
            QStringLiteral("\"erc\""), QStringLiteral("\"lst\"")}));
    prompts.answer(MsgAnswer::Cancel);
    // Cancel skips saving the changed project, and the new project brings back every category, so
    // par accepts files again.
    project.newProject();
    EXPECT_TRUE(project.AddFileToProject(QStringLiteral("par"), path(QStringLiteral("b.par"))));
}

TEST_F(ProjectModelTest, DeletingTheRootEmptiesTheTreeAndNothingElse)
{
    // Deleting the root removes every node, so no project lines are left.
    project.deleteKey(QStringLiteral("p"));
    EXPECT_TRUE(project.nodes().empty());
    EXPECT_TRUE(project.projectFileLines().isEmpty());
    prompts.clear();
    // An empty key shows no box.
    project.deleteKey(QString());
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(ProjectModelTest, MenuAddCommandsUseTheirDialogsFiltersAndStartFolders)
{
    struct Case
    {
        const char* category;
        const char* file;
        const char* filter;
        const char* startFolder; // "" = the chosen file
    };
    // Screen, parameter and graphic adds start in the dialog's old folder and remember the chosen
    // file; error, ID and map adds always start in a fixed folder.
    const Case cases[] = {
        {"vsn", "a.vsn", "Windows Varnic Screens (*.vsn)|*.vsn", ""},
        {"par", "a.par", "Parameter File (*.par)|*.par", ""},
        {"grp", "a.grp", "Graphic Properties (*.grp)|*.grp", ""},
        {"erc", "a.erc", "Error Discription File (*.erc)|*.erc", "C:\\"},
        {"ids", "sample_crlf.ids", "ID File (*.ids)|*.ids", "C:\\"},
        {"lst", "nec_crlf.lst", "Memory Layout (*.map;*.lst)|*.map;*.lst", ".\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        const QString file = fixturePath(QString::fromLatin1(c.file));
        FileDialogState dialog;
        dialog.initDir = QStringLiteral("/old");
        dialog.fileName = QStringLiteral("old.x");
        project.setProjectChanged(false);
        dialogs.answerFile(file);
        project.addFromMenu(QString::fromLatin1(c.category), dialog);
        const FileDialogState& shown = dialogs.shown().constLast().state;
        EXPECT_FALSE(dialogs.shown().constLast().save);
        // The dialog's file name is cleared before it is shown.
        EXPECT_EQ(shown.fileName, QString());
        EXPECT_EQ(shown.filter, QString::fromLatin1(c.filter));
        EXPECT_EQ(shown.flags, kDlgFileMustExist | kDlgHideReadOnly);
        const QString start = QString::fromLatin1(c.startFolder);
        EXPECT_EQ(shown.initDir, start.isEmpty() ? QStringLiteral("/old") : start);
        // The dialog state is written back: its initDir becomes the chosen file or the fixed
        // folder.
        EXPECT_EQ(dialog.initDir, start.isEmpty() ? file : start);
        EXPECT_EQ(project.firstFile(QString::fromLatin1(c.category)), file);
        EXPECT_TRUE(project.ProjectChanged());
    }
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_GT(idFile.IDItemCount(), 0);
    // The lst fixture is loaded as an NEC map.
    EXPECT_EQ(symbolsView.MicroType(), kMapTypeNEC);
}

TEST_F(ProjectModelTest, MenuAddCancelledOrUnknownMapChangesNothing)
{
    FileDialogState dialog;
    dialog.initDir = QStringLiteral("/old");
    // With no answer queued the dialog counts as cancelled; the empty name after it is treated the
    // same way, and together they leave the state's initDir empty.
    project.addFromMenu(QStringLiteral("vsn"), dialog); // cancelled
    dialogs.answerFile(QString());
    project.addFromMenu(QStringLiteral("vsn"), dialog); // empty name
    EXPECT_EQ(dialog.initDir, QString());
    dialogs.answerFile(fixturePath(QStringLiteral("atmega_upper.MAP")));
    project.addFromMenu(QStringLiteral("lst"), dialog);
    // This map, chosen from the menu, is refused with a box and is not added.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Unkonwn map file.")});
    EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::Exclamation);
    EXPECT_EQ(fileCount(), 0);
    EXPECT_FALSE(project.ProjectChanged());
}

TEST_F(ProjectModelTest, SaveProposesTheRootTextAndNamesTheRootAfterTheFile)
{
    // A dropped path does not have to exist to be added.
    project.dropOnProject({QStringLiteral("C:\\j\\a.vsn")});
    const QString target = path(QStringLiteral("job"));
    // The chosen name has no extension, and since defaultExt is empty the file is written under
    // exactly that name.
    dialogs.answerFile(target);
    ASSERT_TRUE(project.saveProject());
    const FileDialogState& shown = dialogs.shown().constLast().state;
    EXPECT_TRUE(dialogs.shown().constLast().save);
    // The save dialog proposes the root text as the file name.
    EXPECT_EQ(shown.fileName, QStringLiteral("Unnamed Project"));
    EXPECT_EQ(shown.filter, QStringLiteral("Project Files (*.prj)|*.prj"));
    EXPECT_EQ(shown.flags, kDlgOverwritePrompt | kDlgHideReadOnly);
    EXPECT_EQ(shown.defaultExt, QString());
    // The shared project dialog state remembers the saved path.
    EXPECT_EQ(PrjCmnDlg.initDir, target);
    EXPECT_EQ(project.rootText(), QStringLiteral("job"));
    EXPECT_FALSE(project.ProjectChanged());
    EXPECT_EQ(host.recentProjects, QStringList{target});
    EXPECT_EQ(readTextFile(target).lines, kEmptyProjectLines + QStringList{QStringLiteral("\"C:\\j\\a.vsn\"")});

    // Cancelled: nothing is written and nothing changes.
    project.setProjectChanged(true);
    // With no answer queued the save dialog is cancelled; it now proposes the name "job".
    EXPECT_FALSE(project.saveProject());
    EXPECT_EQ(dialogs.shown().constLast().state.fileName, QStringLiteral("job"));
    EXPECT_TRUE(project.ProjectChanged());
}

TEST_F(ProjectModelTest, AFailedSaveKeepsTheOldFileAndTheChangedMark)
{
    const QString target = writeProject(QStringLiteral("job.prj"), kEmptyProjectLines);
    const QByteArray old = fileBytes(target);
    project.dropOnProject({QStringLiteral("C:\\j\\a.vsn")});
    dialogs.answerFile(target);
    bool saved = true;
    {
        // While this limit is in scope, file writes are capped at 16 bytes, fewer than the project
        // text, so the save fails; the check on the old bytes shows the target is left as it was.
        FileSizeLimit limit(16);
        saved = project.saveProject();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(fileBytes(target), old);
    EXPECT_TRUE(project.ProjectChanged());
    EXPECT_EQ(project.rootText(), QStringLiteral("Unnamed Project"));
    EXPECT_TRUE(host.recentProjects.isEmpty());
    ASSERT_EQ(prompts.messages().size(), 1);
    // The message ends with two line breaks and the target path after the text of the write error.
    EXPECT_TRUE(prompts.lastMessage().text.endsWith(QStringLiteral("\r\n\r\nDuring saving project file ") + target));
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Error writing file"));
    EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::Critical);
}

TEST_F(ProjectModelTest, ReplacingAChangedProjectAsksFirstAndStopsWhenTheSaveDoesNotHappen)
{
    const QString other = writeProject(QStringLiteral("other.prj"), kEmptyProjectLines);
    const QString question = QStringLiteral("Project has changed. Save Project ?");
    // Each action replaces the project.
    const std::function<void()> actions[] = {
        [&] { project.newProject(); },
        [&] { project.openProject(); },
        [&] { project.dropOnWindow({other}); },
        [&] { project.openRecentProject(other); },
    };
    // Only openProject shows an open dialog, so only that action needs a file answer queued.
    const size_t openDialog = 1;
    for (size_t i = 0; i < std::size(actions); ++i) {
        SCOPED_TRACE(i);
        // Cancel skips the saving and goes on.
        project.InitNewProjectTree();
        project.dropOnProject({QStringLiteral("C:\\j\\a.vsn")});
        prompts.clear();
        prompts.answer(MsgAnswer::Cancel);
        if (i == openDialog) {
            dialogs.answerFile(other);
        }
        actions[i]();
        EXPECT_EQ(texts().value(0), question);
        EXPECT_EQ(prompts.messages().value(0).title, QStringLiteral("Project Changed"));
        EXPECT_EQ(prompts.messages().value(0).buttons, MsgButtons::OkCancel);
        // After Cancel the action goes on, leaving a project with no files that is not marked as
        // changed.
        EXPECT_EQ(fileCount(), 0);
        EXPECT_FALSE(project.ProjectChanged());

        // OK with the save dialog cancelled: the changed project stays.
        project.dropOnProject({QStringLiteral("C:\\j\\a.vsn")});
        prompts.clear();
        const qsizetype shownBefore = dialogs.shown().size();
        prompts.answer(MsgAnswer::Ok);
        // OK leads to the save dialog; cancelling it stops the action, so the changed project with
        // its one file stays.
        dialogs.answerFile(std::nullopt);
        actions[i]();
        EXPECT_EQ(dialogs.shown().size(), shownBefore + 1);
        EXPECT_TRUE(dialogs.shown().constLast().save);
        EXPECT_EQ(fileCount(), 1);
        EXPECT_TRUE(project.ProjectChanged());
    }
}

TEST_F(ProjectModelTest, OpenProjectReadsTheChosenFileAndAFailedReadDoesNotNameTheRoot)
{
    const QString good =
        writeProject(QStringLiteral("good.prj"), kEmptyProjectLines + QStringList{QStringLiteral("\"C:\\j\\a.vsn\"")});
    dialogs.answerFile(good);
    project.openProject();
    const FileDialogState& shown = dialogs.shown().constLast().state;
    EXPECT_EQ(shown.fileName, QString());
    EXPECT_EQ(shown.filter, QStringLiteral("Project Files (*.prj)|*.prj"));
    EXPECT_EQ(shown.flags, kDlgFileMustExist | kDlgHideReadOnly);
    // Opening also stores the chosen path in the shared project dialog state.
    EXPECT_EQ(PrjCmnDlg.initDir, good);
    EXPECT_EQ(project.rootText(), QStringLiteral("good.prj"));
    EXPECT_EQ(fileCount(), 1);

    // The bad project holds a .txt item, so the read fails and the root goes back to the default
    // name.
    dialogs.answerFile(writeProject(QStringLiteral("bad.prj"), {QStringLiteral("\"C:\\j\\a.txt\"")}));
    project.openProject();
    EXPECT_EQ(project.rootText(), QStringLiteral("Unnamed Project"));
    EXPECT_EQ(fileCount(), 0);
    EXPECT_EQ(texts().constLast(), QStringLiteral("Can not read project file."));
}

TEST_F(ProjectModelTest, NewProjectReloadsTheDefaultIdFileAndKeepsTheMemoryMap)
{
    project.dropOnProject({fixturePath(QStringLiteral("atmega_crlf.map"))});
    const int32_t symbols0 = symbols.FirstFreeAtmelByteAdr();
    project.setProjectChanged(false);
    // newProject reloads the IDs from the host's definition path but leaves the symbol tables as
    // they were.
    host.idDefinition = fixturePath(QStringLiteral("sample_lf.ids"));
    project.newProject();
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(fileCount(), 0);
    EXPECT_FALSE(project.ProjectChanged());
    EXPECT_GT(idFile.IDItemCount(), 0);
    EXPECT_EQ(symbols.FirstFreeAtmelByteAdr(), symbols0);
}

TEST_F(ProjectModelTest, ARecentProjectIsReadAndCountsAsUnchangedEvenAfterAFailure)
{
    project.dropOnProject({QStringLiteral("C:\\j\\a.vsn")});
    prompts.answer(MsgAnswer::Cancel);
    // Cancel skips the save, and the missing file fails to read; the project still ends up
    // unchanged and nothing is registered.
    project.openRecentProject(path(QStringLiteral("gone.prj")));
    EXPECT_EQ(texts(),
        QStringList(
            {QStringLiteral("Project has changed. Save Project ?"), QStringLiteral("Can not read project file.")}));
    EXPECT_FALSE(project.ProjectChanged());
    EXPECT_TRUE(host.recentProjects.isEmpty());
}

TEST_F(ProjectModelTest, DoubleClickOpensEachKindOfFileWithItsTool)
{
    const QString screen = touch(QStringLiteral("a.VSN"));
    const QString parameters = touch(QStringLiteral("a.par"));
    const QString graph = touch(QStringLiteral("a.grp"));
    const QString ids = touch(QStringLiteral("a.ids"));
    const QString map = touch(QStringLiteral("a.map"));
    project.dropOnProject({screen, parameters, graph, ids});
    ASSERT_TRUE(project.AddFileToProject(QStringLiteral("lst"), map));
    prompts.clear();
    host.vsnChanged = true;

    // Double-clicking the root, a category, an empty key or a memory map file opens nothing and
    // shows no box.
    for (const QString& key : {QStringLiteral("p"), QStringLiteral("vsn"), QStringLiteral("lst"), QString(), map}) {
        project.doubleClick(key);
    }
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(prompts.messages().isEmpty());

    // No declines saving the changed screen, and the changed flag is cleared before the screen
    // opens.
    prompts.answer(MsgAnswer::No);
    project.doubleClick(screen);
    project.doubleClick(parameters);
    project.doubleClick(graph);
    EXPECT_EQ(host.calls,
        QStringList({QStringLiteral("VSNChanged=0"), QStringLiteral("open ") + screen,
            QStringLiteral("frmWriteParameters ") + parameters, QStringLiteral("frmGraphic ") + graph}));

    // An ID file has no tool, so a double click on it shows a hint instead.
    project.doubleClick(ids);
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("Use delete key to remove file / Project menu to add files."));
    EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::Information);
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Varnic2"));
}

TEST_F(ProjectModelTest, DoubleClickIsRefusedWhilePollingButHandsTheFileOver)
{
    const QString parameters = touch(QStringLiteral("a.par"));
    const QString graph = touch(QStringLiteral("a.grp"));
    project.dropOnProject({parameters, graph});
    // While communication is active the tool windows are refused, but the paths are still handed
    // to the host.
    host.commActive = true;
    project.doubleClick(parameters);
    project.doubleClick(graph);
    EXPECT_EQ(texts(), QStringList(2, QStringLiteral("Stop Communication First")));
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("Communication Error"));
    EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::Critical);
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(host.ParameterFile, parameters);
    EXPECT_EQ(host.GraphicFile, graph);
}

TEST_F(ProjectModelTest, DoubleClickOnAMissingFileSaysItDoesNotExist)
{
    const QString gone = path(QStringLiteral("gone.par"));
    // A missing file can still be in the project; the double click checks that it exists before
    // handing the path over.
    project.dropOnProject({gone});
    project.doubleClick(gone);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("The file : ") + gone + QStringLiteral(" does not exist")});
    EXPECT_EQ(prompts.lastMessage().title, QStringLiteral("File Error"));
    EXPECT_EQ(prompts.lastMessage().icon, MsgIcon::Critical);
    EXPECT_EQ(host.ParameterFile, QString());
}

} // namespace

TEST_F(ProjectModelTest, DamagedProjectFilesAreRefusedWholeOrReadBackTheSame)
{
    const QString original = writeProject(QStringLiteral("job.prj"),
        kEmptyProjectLines +
            QStringList{u'"' + fixturePath(QStringLiteral("sample_crlf.ids")) + u'"',
                QStringLiteral("\"C:\\j\\b.vsn\""), QStringLiteral("\"C:\\j\\p.par\""),
                u'"' + fixturePath(QStringLiteral("nec_crlf.lst")) + u'"', QStringLiteral("\"C:\\j\\t.grp\""),
                QStringLiteral("\"C:\\j\\e.erc\""), QStringLiteral("\"C:\\j,k\\a.vsn\"")});
    const QByteArray originalBytes = fileBytes(original);
    // The mutator's fixed seed is printed in the trace together with a description of each
    // mutation, so a failing case can be repeated.
    FileMutator mutator;
    int refused = 0;
    for (int c = 0; c < 300; ++c) {
        std::string what;
        const QByteArray bytes = mutator.mutate(originalBytes, what);
        SCOPED_TRACE("seed " + std::to_string(FileMutator::kSeed) + " case " + std::to_string(c) + ": " + what);
        const QString damaged = path(QStringLiteral("damaged.prj"));
        ASSERT_TRUE(writeFileBytes(damaged, bytes));
        prompts.clear();
        // A refused read must end with the read-failure box and leave an empty tree under the
        // default root name.
        if (!project.ReadProject(damaged)) {
            ++refused;
            EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("Can not read project file."));
            EXPECT_EQ(fileCount(), 0);
            EXPECT_EQ(project.rootText(), kUnnamedProject);
            continue;
        }
        // An accepted read must survive a write and a second read with the same lines.
        const QStringList lines = project.projectFileLines();
        ASSERT_EQ(project.writeProjectFile(path(QStringLiteral("copy.prj"))), 0);
        ASSERT_TRUE(project.ReadProject(path(QStringLiteral("copy.prj"))));
        EXPECT_EQ(project.projectFileLines(), lines);
        // Reading never writes the file it reads.
        EXPECT_EQ(fileBytes(damaged), bytes);
    }
    // Both bounds make sure the mutations produced refused and accepted files alike.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, 300);
}
