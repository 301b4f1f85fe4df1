/*
 * Keeps the project as a flat vector of nodes, each naming its parent by key: the root "p" and six
 * category nodes come first, and files are appended after them. Changes go through addNode,
 * removeSubtree, setRootText and the clear in InitNewProjectTree, and each is repeated on the
 * attached tree view, if any. Files arrive through the menu, through drops or from a read project
 * file, and every path ends in AddFileToProject, which checks the category, the extension and
 * duplicates. The project file is a list of quoted keys; reading it rebuilds the tree by each
 * item's extension.
 */
#include "monitor/project_model.h"

#include "locations/id_description_file.h"
#include "locations/symbol_tables.h"
#include "monitor/screen_file.h"
#include "platform/conversions.h"
#include "platform/file_dialogs.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/text_file.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

// One category node of the tree: its key and the text the tree shows for it.
struct Category
{
    QString key;
    QString text;
};

// The six categories, in the order InitNewProjectTree creates them under the root.
const std::array<Category, 6>& categories()
{
    static const std::array<Category, 6> list{{
        {kScreenCategory, QStringLiteral("Varnic Files")},
        {kParameterCategory, QStringLiteral("Parameter Files")},
        {kGraphicCategory, QStringLiteral("Graphic Files")},
        {kErrorCategory, QStringLiteral("Error Description")},
        {kIdCategory, QStringLiteral("ID Description")},
        {kMemoryMapCategory, QStringLiteral("Memory Map")},
    }};
    return list;
}

// The failures that the tree reports for an addition it cannot make.
constexpr int kErrElementNotFound = 35601;
constexpr int kErrBadFileName = 52;

const QString kAddErrorTitle = QStringLiteral("Error Adding File");
const QString kProjectFilter = QStringLiteral("Project Files (*.prj)|*.prj");

// A file may go under a category only when the project file's reader would sort it back there:
// its extension names the category (a memory map may end in "map" or "lst"), in any letter
// case. A path with a quote or a line break could not be stored as a quoted item.
bool nameFitsCategory(const QString& FileName, const QString& category)
{
    if (FileName.contains(u'"') || FileName.contains(u'\r') || FileName.contains(u'\n')) {
        return false;
    }
    // Example: "C:\job\Main.VSN" gives "vsn", which fits the category "vsn". A name without a dot
    // is compared whole.
    const QString ext = StripExtFromPath(FileName).toLower();
    if (category == kMemoryMapCategory) {
        return ext == u"lst" || ext == u"map";
    }
    return ext == category;
}

// Splits the lines of a project file into its items: quoted texts, or bare texts up to a comma,
// separated by commas or line ends. A quote that is not closed runs to the end of its line.
QStringList projectItems(const QStringList& lines)
{
    QStringList items;
    for (const QString& line : lines) {
        qsizetype pos = 0;
        const qsizetype size = line.size();
        // The do-while makes every line yield at least one item. An empty line gives "", which
        // readProjectItems skips as too short.
        do {
            while (pos < size && (line[pos] == u' ' || line[pos] == u'\t')) {
                ++pos;
            }
            if (pos < size && line[pos] == u'"') {
                qsizetype close = line.indexOf(u'"', pos + 1);
                if (close < 0) {
                    close = size;
                }
                items.append(line.mid(pos + 1, close - pos - 1));
                // Any text between the closing quote and the next comma is dropped.
                const qsizetype comma = line.indexOf(u',', close);
                // Example: for the line "a.vsn", b.par (with the quotes round a.vsn), the items
                // are a.vsn and b.par. A comma at the very end of a line starts no further item.
                pos = comma < 0 ? size : comma + 1;
            } else {
                qsizetype comma = line.indexOf(u',', pos);
                if (comma < 0) {
                    comma = size;
                }
                items.append(line.mid(pos, comma - pos).trimmed());
                pos = comma + 1;
            }
        } while (pos < size);
    }
    return items;
}

} // namespace

QString StripFileFromPath(const QString& Path)
{
    return fileNameOf(Path);
}

QString StripExtFromPath(const QString& Path)
{
    // lastIndexOf gives -1 when there is no dot, so mid(0) returns the whole path. For
    // "dir.v2\file" the result is "v2\file".
    return Path.mid(Path.lastIndexOf(u'.') + 1);
}

ProjectModel::ProjectModel(Prompts& prompts, FileDialogs& dialogs, FileDialogState& PrjCmnDlg, SymbolTables& symbols,
    SymbolTablesView& symbolsView, IdDescriptionFile& idFile, ProjectHost& host)
    : m_prompts(prompts)
    , m_dialogs(dialogs)
    , m_prjDialog(PrjCmnDlg)
    , m_symbols(symbols)
    , m_symbolsView(symbolsView)
    , m_idFile(idFile)
    , m_host(host)
{
    // The tree holds its root and categories from construction on, before any view is attached.
    InitNewProjectTree();
}

void ProjectModel::setTreeView(ProjectTreeView* view)
{
    // A null view only detaches the old one; later changes then update the vector alone.
    m_view = view;
    if (!m_view) {
        return;
    }
    m_view->clearNodes();
    // Replaying the vector in stored order hands the view every parent before its children.
    for (const ProjectNode& n : m_nodes) {
        m_view->addNode(n.parentKey, n.key, n.text);
    }
    // The root is missing only after a Delete on "p" has removed the whole tree.
    if (node(kProjectRootKey)) {
        m_view->expandNode(kProjectRootKey);
    }
}

const ProjectNode* ProjectModel::node(const QString& key) const
{
    // A linear search by exact key: letter case counts, so "A.vsn" and "a.vsn" are different
    // files.
    const auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const ProjectNode& n) { return n.key == key; });
    return it == m_nodes.end() ? nullptr : &*it;
}

QStringList ProjectModel::childKeys(const QString& key) const
{
    QStringList keys;
    for (const ProjectNode& n : m_nodes) {
        if (n.parentKey == key) {
            keys.append(n.key);
        }
    }
    return keys;
}

QString ProjectModel::firstFile(const QString& category) const
{
    if (!node(category)) {
        return {};
    }
    const QStringList files = childKeys(category);
    // The first child in stored order is the earliest file added to the category.
    return files.isEmpty() ? QString() : files.constFirst();
}

QString ProjectModel::rootText() const
{
    const ProjectNode* root = node(kProjectRootKey);
    return root ? root->text : QString();
}

bool ProjectModel::isCategoryKey(const QString& key) const
{
    return std::any_of(categories().begin(), categories().end(), [&](const Category& c) { return c.key == key; });
}

void ProjectModel::InitNewProjectTree()
{
    // Both the vector and the view are emptied before the rebuild, so each call leaves exactly
    // seven nodes.
    m_nodes.clear();
    if (m_view) {
        m_view->clearNodes();
    }
    addNode({}, kProjectRootKey, kUnnamedProject);
    for (const Category& c : categories()) {
        addNode(kProjectRootKey, c.key, c.text);
    }
    if (m_view) {
        m_view->expandNode(kProjectRootKey);
    }
}

bool ProjectModel::AddFileToProject(const QString& parent, const QString& FileName)
{
    // The category is lowered so that "VSN" or "Lst" still find theirs; the file name keeps its
    // case.
    const QString category = parent.toLower();
    // An item such as "notes.txt" read from a project file has no "txt" node and fails here, as
    // does any category the user has deleted.
    if (!node(category)) {
        addFailure(kErrElementNotFound, QStringLiteral("Element not found"), FileName);
        return false;
    }
    // The root key exists but is not a category, so it stops here. A "map" file under "lst"
    // passes; a ".par" file under "vsn" fails.
    if (!isCategoryKey(category) || !nameFitsCategory(FileName, category)) {
        addFailure(kErrBadFileName, QStringLiteral("Bad file name or number"), FileName);
        return false;
    }
    // The full path is the key, so one path can be added only once, even across categories.
    if (node(FileName)) {
        m_prompts.message(
            QStringLiteral("File allready exists in project"), MsgButtons::Ok, MsgIcon::None, kAddErrorTitle);
        return false;
    }
    // The node shows only the file name, while its key keeps the full path written to the project
    // file.
    addNode(category, FileName, StripFileFromPath(FileName));
    return true;
}

void ProjectModel::addFailure(int number, const QString& description, const QString& FileName)
{
    m_prompts.message(QStringLiteral("Error %1 : %2\r\nWith %3").arg(number).arg(description, boxQuote(FileName)),
        MsgButtons::Ok, MsgIcon::None, kAddErrorTitle);
}

bool ProjectModel::ReadProject(const QString& FileName)
{
    // The tree is reset first, so the items are added under a fresh root and fresh categories.
    InitNewProjectTree();
    const TextReadResult file = readTextFile(localPath(FileName));
    if (!file.ok() || !readProjectItems(projectItems(file.lines))) {
        // What was loaded from the items before the failure stays loaded.
        InitNewProjectTree();
        m_prompts.message(QStringLiteral("Can not read project file."), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    // The root shows the project file's name only after a full read. The changed flag is cleared
    // because the tree now matches the file.
    setRootText(StripFileFromPath(FileName));
    setProjectChanged(false);
    m_host.LoadShortCutsPrj(FileName);
    // An ID file in the project replaces the current ID items. Without one, the items are left as
    // they were.
    const QString idFile = firstFile(kIdCategory);
    if (!idFile.isEmpty()) {
        m_idFile.ReadIDItems(idFile);
    }
    return true;
}

bool ProjectModel::readProjectItems(const QStringList& items)
{
    for (const QString& item : items) {
        // The root and category keys are shorter than any file path.
        if (item.size() < 4) {
            continue;
        }
        const QString ext = StripExtFromPath(item);
        const QString lower = ext.toLower();
        if (lower == u"lst" || lower == u"map") {
            if (!AddFileToProject(kMemoryMapCategory, item)) {
                return false;
            }
            // Only a lower-case extension names the kind of map to load.
            if (ext == u"lst") {
                m_symbols.ReadNECLstFile(item);
                m_symbolsView.setMicroType(kMapTypeNEC);
            } else if (ext == u"map") {
                m_symbols.LoadClass7(item);
            }
        } else if (!AddFileToProject(ext, item)) {
            return false;
        }
    }
    return true;
}

QStringList ProjectModel::projectFileLines() const
{
    QStringList lines;
    for (const ProjectNode& n : m_nodes) {
        // One quoted key per line. The root "p" and the three-letter category keys are written
        // too; readProjectItems skips them on reading.
        lines.append(u'"' + n.key + u'"');
    }
    return lines;
}

int ProjectModel::writeProjectFile(const QString& path) const
{
    return writeTextFile(localPath(path), projectFileLines());
}

bool ProjectModel::oneFileFree(const QString& category, OneFileSource source)
{
    // A category with no file, including one deleted from the tree, is free.
    if (firstFile(category).isEmpty()) {
        return true;
    }
    QString text;
    // The Menu and Drop texts differ only in the letter case of the file kind. Any category other
    // than "erc" and "ids" gets the memory-map wording.
    if (category == kErrorCategory) {
        text = QStringLiteral("First remove the current error description file from project.");
    } else if (category == kIdCategory) {
        text = source == OneFileSource::Menu ? QStringLiteral("First remove the current ID file from project.")
                                             : QStringLiteral("First remove the current id file from project.");
    } else {
        text = source == OneFileSource::Menu ? QStringLiteral("First remove the current Memory Map file from project.")
                                             : QStringLiteral("First remove the current memory map file from project.");
    }
    m_prompts.message(text, MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
}

bool ProjectModel::askSaveChangedProject()
{
    if (!ProjectChanged()) {
        return true;
    }
    // Only OK saves. Cancel returns true and lets the caller go on without saving.
    const MsgAnswer answer = m_prompts.message(QStringLiteral("Project has changed. Save Project ?"),
        MsgButtons::OkCancel, MsgIcon::None, QStringLiteral("Project Changed"));
    // A save that was asked for but did not happen stops the replacing action, so the changed
    // project is not lost.
    return answer != MsgAnswer::Ok || saveProject();
}

bool ProjectModel::askSaveChangedScreen()
{
    return offerToSaveChangedScreen(m_prompts, m_host.VSNChanged(), [this] { return m_host.saveScreen(); });
}

void ProjectModel::newProject()
{
    if (!askSaveChangedProject()) {
        return;
    }
    // A new project loads the ID items from the default ID definition set in the Options window.
    InitNewProjectTree();
    setProjectChanged(false);
    m_idFile.ReadIDItems(m_host.orlexIdDefinition());
}

void ProjectModel::openProject()
{
    if (!askSaveChangedProject()) {
        return;
    }
    // The name is cleared so the open dialog starts blank; the start folder stays as last set.
    m_prjDialog.fileName.clear();
    m_prjDialog.filter = kProjectFilter;
    m_prjDialog.flags = kDlgFileMustExist | kDlgHideReadOnly;
    if (!m_dialogs.showOpen(m_prjDialog)) {
        return;
    }
    // The chosen path, file name included, becomes the next start folder.
    m_prjDialog.initDir = m_prjDialog.fileName;
    if (!m_prjDialog.fileName.isEmpty()) {
        // The root takes the file's name only when the file was read.
        ReadProject(m_prjDialog.fileName);
    }
}

bool ProjectModel::saveProject()
{
    // The dialog is offered the root's text as the file name; for a new tree that is "Unnamed
    // Project".
    m_prjDialog.fileName = rootText();
    m_prjDialog.filter = kProjectFilter;
    m_prjDialog.flags = kDlgOverwritePrompt | kDlgHideReadOnly;
    m_prjDialog.defaultExt.clear();
    if (!m_dialogs.showSave(m_prjDialog)) {
        return false;
    }
    const QString fileName = m_prjDialog.fileName;
    m_prjDialog.initDir = fileName;
    // An empty name after the dialog counts as not saved.
    if (fileName.isEmpty()) {
        return false;
    }
    const int error = writeProjectFile(fileName);
    // On a write error, the root text and the changed flag stay as they were.
    if (error != 0) {
        m_prompts.message(
            errorDescription(error) + QStringLiteral("\r\n\r\nDuring saving project file ") + boxQuote(fileName),
            MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Error writing file"));
        return false;
    }
    setRootText(StripFileFromPath(fileName));
    setProjectChanged(false);
    m_host.LoadShortCutsPrj(fileName);
    return true;
}

void ProjectModel::addFromMenu(const QString& category, FileDialogState& dialog)
{
    struct Command
    {
        QString category;
        QString filter;
        QString startFolder; // "" keeps the last chosen file as the start folder
        bool oneFile;
    };
    static const std::array<Command, 6> commands{{
        {kScreenCategory, QStringLiteral("Windows Varnic Screens (*.vsn)|*.vsn"), {}, false},
        {kParameterCategory, QStringLiteral("Parameter File (*.par)|*.par"), {}, false},
        {kGraphicCategory, QStringLiteral("Graphic Properties (*.grp)|*.grp"), {}, false},
        {kErrorCategory, QStringLiteral("Error Discription File (*.erc)|*.erc"), QStringLiteral("C:\\"), true},
        {kIdCategory, QStringLiteral("ID File (*.ids)|*.ids"), QStringLiteral("C:\\"), true},
        {kMemoryMapCategory, QStringLiteral("Memory Layout (*.map;*.lst)|*.map;*.lst"), QStringLiteral(".\\"), true},
    }};
    const auto command =
        std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.category == category; });
    if (command == commands.end()) {
        return;
    }
    // The one-file categories refuse a second file before any dialog opens.
    if (command->oneFile && !oneFileFree(category, OneFileSource::Menu)) {
        return;
    }
    dialog.fileName.clear();
    dialog.filter = command->filter;
    dialog.flags = kDlgFileMustExist | kDlgHideReadOnly;
    // The error, ID and map commands reset their fixed start folder before each show. The other
    // three start where the last pick was.
    if (!command->startFolder.isEmpty()) {
        dialog.initDir = command->startFolder;
    }
    if (!m_dialogs.showOpen(dialog)) {
        return;
    }
    const QString fileName = dialog.fileName;
    if (command->startFolder.isEmpty()) {
        dialog.initDir = fileName;
    }
    if (fileName.isEmpty()) {
        return;
    }
    // A map whose type cannot be told is refused before the tree changes.
    if (category == kMemoryMapCategory && SymbolTables::CheckMapFileType(fileName) == kMapTypeUnknown) {
        m_prompts.message(QStringLiteral("Unkonwn map file."), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // The result of the addition is not checked: the ID or map file is loaded and the project
    // marked changed either way.
    AddFileToProject(category, fileName);
    if (category == kIdCategory) {
        m_idFile.ReadIDItems(fileName);
    } else if (category == kMemoryMapCategory) {
        // Maps of both extensions go to LoadClass7 here, while readProjectItems sends a lower-case
        // "lst" to ReadNECLstFile.
        m_symbols.LoadClass7(fileName);
    }
    setProjectChanged(true);
}

void ProjectModel::openRecentProject(const QString& FileName)
{
    if (!askSaveChangedProject()) {
        return;
    }
    // The changed flag is cleared whether or not the read succeeded.
    ReadProject(FileName);
    setProjectChanged(false);
}

void ProjectModel::dropOnWindow(const QStringList& paths)
{
    // When two or more files are dropped on the window, none is taken and no message is shown.
    if (paths.size() == 1) {
        HandleFile(paths.constFirst(), false);
    }
}

void ProjectModel::dropOnProject(const QStringList& paths)
{
    for (const QString& path : paths) {
        HandleFile(path, true);
    }
}

void ProjectModel::HandleFile(const QString& path, bool addToProject)
{
    const QString kind = fileKind(path);
    // addToProject changes only what a screen file does; every other kind is handled the same way
    // for both drops.
    if (kind == u"vsn") {
        if (addToProject) {
            AddFileToProject(kScreenCategory, path);
            setProjectChanged(true);
        } else if (askSaveChangedScreen()) {
            m_host.OpenVarnicFileBuildScreen(path);
        }
    } else if (kind == u"lst" || kind == u"map") {
        if (oneFileFree(kMemoryMapCategory, OneFileSource::Drop)) {
            AddFileToProject(kMemoryMapCategory, path);
            // Loaded as "Add Memory Layout" loads it, so the map's own type decides the reader.
            m_symbols.LoadClass7(path);
            setProjectChanged(true);
        }
    } else if (kind == u"par" || kind == u"grp") {
        AddFileToProject(kind, path);
        setProjectChanged(true);
    } else if (kind == u"erc" || kind == u"ids") {
        if (oneFileFree(kind, OneFileSource::Drop)) {
            AddFileToProject(kind, path);
            if (kind == u"ids") {
                m_idFile.ReadIDItems(path);
            }
            setProjectChanged(true);
        }
    } else if (kind == u"prj") {
        // Here the changed flag is left to ReadProject, which clears it only on a successful read.
        if (askSaveChangedProject()) {
            ReadProject(path);
        }
    } else {
        m_prompts.message(QStringLiteral("Unknown file type."), MsgButtons::Ok, MsgIcon::Exclamation);
    }
}

void ProjectModel::doubleClick(const QString& key)
{
    // Only file nodes react; the root, the categories and an empty or unknown key do nothing.
    if (!node(key) || key == kProjectRootKey || isCategoryKey(key)) {
        return;
    }
    // A file moved or deleted since it was added is reported, not opened.
    if (!QFileInfo::exists(localPath(key))) {
        m_prompts.message(QStringLiteral("The file : ") + boxQuote(key) + QStringLiteral(" does not exist"),
            MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("File Error"));
        return;
    }
    // Upper-casing lets "Main.vsn" and "MAIN.VSN" both open as screens. A "map" memory map matches
    // no branch and does nothing.
    const QString ext = StripExtFromPath(key).toUpper();
    const bool parameters = ext == u"PAR";
    if (ext == u"VSN") {
        if (askSaveChangedScreen()) {
            // The screen flag is cleared before the screen is rebuilt from the file.
            m_host.setVSNChanged(false);
            m_host.OpenVarnicFileBuildScreen(key);
        }
    } else if (parameters || ext == u"GRP") {
        // The hand-over value is set even when the tool window is refused.
        if (parameters) {
            m_host.setParameterFile(key);
        } else {
            m_host.setGraphicFile(key);
        }
        if (m_host.CommActive()) {
            m_prompts.message(QStringLiteral("Stop Communication First"), MsgButtons::Ok, MsgIcon::Critical,
                QStringLiteral("Communication Error"));
        } else if (parameters) {
            m_host.showParameterWriter();
        } else {
            m_host.showGraphWindow();
        }
    } else if (ext == u"LST" || ext == u"ERC" || ext == u"IDS") {
        m_prompts.message(QStringLiteral("Use delete key to remove file / Project menu to add files."), MsgButtons::Ok,
            MsgIcon::Information);
    }
}

void ProjectModel::deleteKey(const QString& key)
{
    const ProjectNode* selected = node(key);
    if (!selected) {
        return;
    }
    // The box names the node's shown text, which for a file is its name rather than its full path.
    const MsgAnswer answer =
        m_prompts.message(QStringLiteral("Are you sure you want to delete : ") + boxQuote(selected->text) + u'?',
            MsgButtons::OkCancel, MsgIcon::None, QStringLiteral("Confirm Delete"));
    if (answer != MsgAnswer::Ok) {
        return;
    }
    // Deleting a category takes its files with it. Deleting the root empties the tree until the
    // next reset.
    removeSubtree(key);
    setProjectChanged(true);
}

void ProjectModel::addNode(const QString& parentKey, const QString& key, const QString& text)
{
    // Appending keeps each node after its parent in the vector, which removeSubtree relies on.
    m_nodes.push_back({key, text, parentKey});
    if (m_view) {
        m_view->addNode(parentKey, key, text);
    }
}

void ProjectModel::removeSubtree(const QString& key)
{
    // Example: deleting "vsn" with files a and b gives doomed = vsn, a, b in one pass, and
    // erase_if removes those three nodes.
    QStringList doomed{key};
    // Nodes are stored after their parent, so one pass in order finds every descendant.
    for (const ProjectNode& n : m_nodes) {
        if (doomed.contains(n.parentKey)) {
            doomed.append(n.key);
        }
    }
    std::erase_if(m_nodes, [&](const ProjectNode& n) { return doomed.contains(n.key); });
    if (m_view) {
        // The view gets only the top key and removes the nodes below it itself.
        m_view->removeNode(key);
    }
}

void ProjectModel::setRootText(const QString& text)
{
    // Does nothing when the root has been deleted.
    for (ProjectNode& n : m_nodes) {
        if (n.key == kProjectRootKey) {
            n.text = text;
            if (m_view) {
                m_view->setNodeText(n.key, text);
            }
        }
    }
}
