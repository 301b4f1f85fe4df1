#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class FileDialogs;
class IdDescriptionFile;
class Prompts;
class SymbolTables;
class SymbolTablesView;
struct FileDialogState;

// Keys of the project tree: the root and the six categories, in the order they are created.
inline const QString kProjectRootKey = QStringLiteral("p");
inline const QString kUnnamedProject = QStringLiteral("Unnamed Project");
inline const QString kScreenCategory = QStringLiteral("vsn");
inline const QString kParameterCategory = QStringLiteral("par");
inline const QString kGraphicCategory = QStringLiteral("grp");
inline const QString kErrorCategory = QStringLiteral("erc");
inline const QString kIdCategory = QStringLiteral("ids");
inline const QString kMemoryMapCategory = QStringLiteral("lst");

// Option bits of the common file dialogs, as the dialog states carry them.
inline constexpr int kDlgOverwritePrompt = 0x2;
inline constexpr int kDlgHideReadOnly = 0x4;
inline constexpr int kDlgFileMustExist = 0x1000;

// One node of the project tree. The root's parent key is empty.
struct ProjectNode
{
    QString key;
    QString text;
    QString parentKey;
};

// The file name of a path: the text after the last "\" (or "/", the separator of this machine);
// all of the path when it holds none.
QString StripFileFromPath(const QString& Path);
// The text after the last "." anywhere in the path; all of the path when it holds none.
QString StripExtFromPath(const QString& Path);

// The tree control that shows the project; it mirrors every change of the model in order.
// A node is always added as the last child of its parent.
class ProjectTreeView
{
public:
    virtual ~ProjectTreeView() = default;
    virtual void clearNodes() = 0;
    virtual void addNode(const QString& parentKey, const QString& key, const QString& text) = 0;
    // Removes the node with every node below it.
    virtual void removeNode(const QString& key) = 0;
    virtual void setNodeText(const QString& key, const QString& text) = 0;
    virtual void expandNode(const QString& key) = 0;
};

// What the project needs of the rest of the main window: its ProjectChanged flag, the current
// screen, the recent-project menu, the Options window's default ID file, the polling state and
// the tool windows that a double click on a file opens. Implemented by the main window and by a
// fake in tests.
class ProjectHost
{
public:
    virtual ~ProjectHost() = default;
    // The tree was changed since the project was made new, read or saved.
    virtual bool ProjectChanged() const = 0;
    virtual void setProjectChanged(bool changed) = 0;
    virtual bool VSNChanged() const = 0;
    virtual void setVSNChanged(bool changed) = 0;
    // Save of the current screen (Save, not Save as); false when it failed or was cancelled.
    virtual bool saveScreen() = 0;
    virtual void OpenVarnicFileBuildScreen(const QString& FileName) = 0;
    virtual void LoadShortCutsPrj(const QString& ActiveFileName) = 0;
    virtual QString orlexIdDefinition() const = 0; // the text of txt_OrlexIDDef
    virtual bool CommActive() const = 0;
    virtual void setParameterFile(const QString& path) = 0;
    virtual void setGraphicFile(const QString& path) = 0;
    // Shown modally; each reads its hand-over value when it loads.
    virtual void showParameterWriter() = 0;
    virtual void showGraphWindow() = 0;
};

// Where a one-file refusal comes from: the two paths word their messages differently.
enum class OneFileSource
{
    Menu,
    Drop,
};

// The project: a tree of the files of one job (root "p", six categories, the files under them
// in the order they were added), its project file, the rules for adding files and the actions
// of the project menu, of dropped files and of the tree. The main window owns one for its
// lifetime; its tree control follows the model through ProjectTreeView. Every box goes through
// Prompts; the memory map and the ID file are loaded into the program's symbol tables.
class ProjectModel
{
public:
    ProjectModel(Prompts& prompts, FileDialogs& dialogs, FileDialogState& PrjCmnDlg, SymbolTables& symbols,
        SymbolTablesView& symbolsView, IdDescriptionFile& idFile, ProjectHost& host);

    void setTreeView(ProjectTreeView* view);

    // The tree.
    const std::vector<ProjectNode>& nodes() const { return m_nodes; }
    const ProjectNode* node(const QString& key) const;
    QStringList childKeys(const QString& key) const;
    // The first file of a category, "" when it holds none or was deleted.
    QString firstFile(const QString& category) const;
    QString rootText() const;
    bool isCategoryKey(const QString& key) const;

    bool ProjectChanged() const { return m_host.ProjectChanged(); }
    void setProjectChanged(bool changed) { m_host.setProjectChanged(changed); }

    void InitNewProjectTree();
    // Adds a file node under the category `parent` (any letter case); false after a reported failure.
    bool AddFileToProject(const QString& parent, const QString& FileName);
    // Replaces the tree by a project file; false after "Can not read project file.".
    bool ReadProject(const QString& FileName);
    // The project file's lines: the key of every node in quotes, in the order of addition.
    QStringList projectFileLines() const;
    // Writes the project file whole or not at all; 0 or the run-time error number.
    int writeProjectFile(const QString& path) const;

    // True when the category can take its one file; otherwise the box saying which file to
    // remove first has been shown.
    bool oneFileFree(const QString& category, OneFileSource source);

    // Project menu.
    void newProject();
    void openProject();
    // Save Project File; true when the project was written.
    bool saveProject();
    // The six Add commands; `category` names the command, `dialog` is its file dialog.
    void addFromMenu(const QString& category, FileDialogState& dialog);
    // A click on a recent-project entry.
    void openRecentProject(const QString& FileName);

    // Dropped files: on the main window only a single file is taken and a screen is opened;
    // on the project tab or tree every file is added.
    void dropOnWindow(const QStringList& paths);
    void dropOnProject(const QStringList& paths);
    void HandleFile(const QString& path, bool addToProject);

    // The tree's double click and Delete key on the selected node ("" for none).
    void doubleClick(const QString& key);
    void deleteKey(const QString& key);

private:
    bool askSaveChangedProject();
    bool askSaveChangedScreen();
    void addNode(const QString& parentKey, const QString& key, const QString& text);
    void removeSubtree(const QString& key);
    void setRootText(const QString& text);
    void addFailure(int number, const QString& description, const QString& FileName);
    bool readProjectItems(const QStringList& items);

    Prompts& m_prompts;
    FileDialogs& m_dialogs;
    FileDialogState& m_prjDialog;
    SymbolTables& m_symbols;
    SymbolTablesView& m_symbolsView;
    IdDescriptionFile& m_idFile;
    ProjectHost& m_host;
    ProjectTreeView* m_view = nullptr;
    std::vector<ProjectNode> m_nodes;
};
