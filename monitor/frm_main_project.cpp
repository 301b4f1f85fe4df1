// The main window's project window (the tab sstProject with the tree trvProject), the Project
// menu, dropped files and the recent-projects menu, over the core ProjectModel.

#include "locations/id_description_file.h"
#include "locations/symbol_tables.h"
#include "model/options.h"
#include "monitor/frm_main.h"
#include "monitor/frm_main_project_link.h"
#include "monitor/tool_windows.h"
#include "platform/make_control.h"
#include "protocol/poll_engine.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>

namespace {

// The key code trvProject_KeyDown compares against; projectWindowEvent passes this same constant
// when the tree gets Qt::Key_Delete, so both ends must use it.
constexpr int kDeleteKeyCode = 46;

// The local paths of the files in a drop; nothing when it carries anything else.
QStringList droppedFiles(const QMimeData* data)
{
    QStringList files;
    // A null payload or one without URLs yields an empty list, which every caller here treats as
    // "not a file drop" and refuses.
    if (data == nullptr || !data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        // Remote URLs are skipped, so a drop of only remote links also gives an empty list and is
        // refused like a text drop.
        if (url.isLocalFile()) {
            files.append(url.toLocalFile());
        }
    }
    return files;
}

} // namespace

// The filters installed here send the tree's, viewport's and tab's events to this window's event
// filter, where projectWindowEvent handles drops and the Delete key.
void frm_Main::connectProjectWindow()
{
    connect(trvProject, &QTreeWidget::itemDoubleClicked, this, [this] { trvProject_DblClick(); });
    // The filter on the tree itself is for key presses; drops arrive at the viewport, filtered
    // below.
    trvProject->installEventFilter(this);
    // Drops on the tree arrive at its viewport, drops on the tab's page and tab row at the tab.
    trvProject->setAcceptDrops(true);
    trvProject->viewport()->setAcceptDrops(true);
    trvProject->viewport()->installEventFilter(this);
    sstProject->setAcceptDrops(true);
    sstProject->installEventFilter(this);
    // Drops anywhere else on the window reach dragEnterEvent and dropEvent, which hand the files
    // to Form_OLEDragDrop.
    setAcceptDrops(true);
}

// The menu is built from a table so each action's member, object name, caption and handler stay
// together; the rows' order is the menu's order.
void frm_Main::createProjectMenu()
{
    struct Entry
    {
        QAction* frm_Main::*member;
        const char* name;
        const char* caption;
        void (frm_Main::*handler)();
    };
    static const Entry entries[] = {
        {&frm_Main::mnuOpenProject, "mnuOpenProject", "&Open Project File", &frm_Main::mnuOpenProject_Click},
        {&frm_Main::mnuSaveProject, "mnuSaveProject", "&Save Project File", nullptr},
        {&frm_Main::mnuNewProject, "mnuNewProject", "&New Project", &frm_Main::mnuNewProject_Click},
        {nullptr, nullptr, nullptr, nullptr},
        {&frm_Main::mnuAddVarnicFile, "mnuAddVarnicFile", "Add Varnic File", &frm_Main::mnuAddVarnicFile_Click},
        {&frm_Main::mnuAddParameterFile, "mnuAddParameterFile", "Add Parameter File",
            &frm_Main::mnuAddParameterFile_Click},
        {&frm_Main::mnuAddGraphFile, "mnuAddGraphFile", "Add Graphic File", &frm_Main::mnuAddGraphFile_Click},
        {&frm_Main::mnuAddErrorDiscr, "mnuAddErrorDiscr", "Add Error Description", &frm_Main::mnuAddErrorDiscr_Click},
        {&frm_Main::mnuAddIDFile, "mnuAddIDFile", "Add ID file", &frm_Main::mnuAddIDFile_Click},
        {&frm_Main::mnuAddNecMap, "mnuAddNecMap", "Add Memory Layout", &frm_Main::mnuAddNecMap_Click},
    };
    for (const Entry& e : entries) {
        // A row with a null member is a separator; its other fields are not read.
        if (e.member == nullptr) {
            mnuProject->addSeparator();
            continue;
        }
        QAction* action = addMenuEntry(mnuProject, QString::fromLatin1(e.name), QString::fromLatin1(e.caption));
        // Stores the new action in the member the row points at; this loop must run before the
        // connect below reads mnuSaveProject.
        this->*e.member = action;
        // A null handler means the action is connected separately.
        if (e.handler != nullptr) {
            connect(action, &QAction::triggered, this, e.handler);
        }
    }
    // mnuSaveProject_Click returns bool and so cannot sit in the table's void handler column; the
    // lambda connects it and drops the result.
    connect(mnuSaveProject, &QAction::triggered, this, [this] { mnuSaveProject_Click(); });
    // Each recent entry captures its own index by value; the click handler reads the entry's text
    // at click time, so after moveToTopOfRecentMenu reorders captions the entry opens whatever
    // path it then shows.
    for (int i = 0; i < static_cast<int>(M_fileHistPrj.size()); ++i) {
        connect(
            M_fileHistPrj[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] { M_fileHistPrj_Click(i); });
    }
}

// --- Procedures ----------------------------------------------------------------------------

bool frm_Main::AddFileToProject(const QString& parent, const QString& FileName)
{
    return m_project->AddFileToProject(parent, FileName);
}

void frm_Main::ReadProject(const QString& FileName)
{
    m_project->ReadProject(FileName);
}

void frm_Main::HandleFile(const QString& path, bool addToProject)
{
    m_project->HandleFile(path, addToProject);
}

// Uses the same routine as the screen files' LoadShortCuts, on the project history entries.
void frm_Main::LoadShortCutsPrj(const QString& ActiveFileName)
{
    moveToTopOfRecentMenu(M_fileHistPrj, ActiveFileName);
}

// --- Project menu --------------------------------------------------------------------------

void frm_Main::mnuNewProject_Click()
{
    m_project->newProject();
}

void frm_Main::mnuOpenProject_Click()
{
    m_project->openProject();
}

bool frm_Main::mnuSaveProject_Click()
{
    return m_project->saveProject();
}

void frm_Main::mnuAddVarnicFile_Click()
{
    // Screen and parameter and graphic adds keep their own dialog state; error, ID and memory-map
    // adds share CommonDialog.
    m_project->addFromMenu(kScreenCategory, VsnCmnDlg);
}

void frm_Main::mnuAddParameterFile_Click()
{
    m_project->addFromMenu(kParameterCategory, ParCmnDlg);
}

void frm_Main::mnuAddGraphFile_Click()
{
    m_project->addFromMenu(kGraphicCategory, GrpCmnDlg);
}

void frm_Main::mnuAddErrorDiscr_Click()
{
    m_project->addFromMenu(kErrorCategory, CommonDialog);
}

void frm_Main::mnuAddIDFile_Click()
{
    m_project->addFromMenu(kIdCategory, CommonDialog);
}

void frm_Main::mnuAddNecMap_Click()
{
    m_project->addFromMenu(kMemoryMapCategory, CommonDialog);
}

void frm_Main::M_fileHistPrj_Click(int Index)
{
    // An out-of-range index is ignored; the entry's caption is the path and goes as is to
    // openRecentProject.
    if (Index < 0 || Index >= static_cast<int>(M_fileHistPrj.size())) {
        return;
    }
    m_project->openRecentProject(M_fileHistPrj[static_cast<size_t>(Index)]->text());
}

// --- Dropped files, double click, Delete ----------------------------------------------------

void frm_Main::Form_OLEDragDrop(const QStringList& files)
{
    // Drops outside the project window go to dropOnWindow, while tab and tree drops both go to
    // dropOnProject, so the model can treat the two places apart.
    m_project->dropOnWindow(files);
}

void frm_Main::sstProject_OLEDragDrop(const QStringList& files)
{
    m_project->dropOnProject(files);
}

void frm_Main::trvProject_OLEDragDrop(const QStringList& files)
{
    m_project->dropOnProject(files);
}

QString frm_Main::selectedProjectKey() const
{
    // Only a current item that is also selected counts, otherwise the key is empty; the key is the
    // one addNode stored under Qt::UserRole.
    const QTreeWidgetItem* item = trvProject->currentItem();
    return item != nullptr && item->isSelected() ? item->data(0, Qt::UserRole).toString() : QString();
}

void frm_Main::trvProject_DblClick()
{
    m_project->doubleClick(selectedProjectKey());
}

void frm_Main::trvProject_KeyDown(int KeyCode)
{
    // Any other key code does nothing.
    if (KeyCode == kDeleteKeyCode) {
        m_project->deleteKey(selectedProjectKey());
    }
}

void frm_Main::dragEnterEvent(QDragEnterEvent* event)
{
    // Refusing drags without local files shows the no-drop pointer, and Qt then sends no dropEvent
    // for them.
    if (!droppedFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void frm_Main::dropEvent(QDropEvent* event)
{
    // The list is worked out again here, as nothing is kept from dragEnterEvent.
    const QStringList files = droppedFiles(event->mimeData());
    if (!files.isEmpty()) {
        event->acceptProposedAction();
        Form_OLEDragDrop(files);
    }
}

// Returns true when the event is used up here; false lets the caller or the widget handle it as
// usual.
bool frm_Main::projectWindowEvent(QObject* watched, QEvent* event)
{
    // The tree is always there: the constructor makes it before it filters any widget whose
    // events come here (the screen area, filtered earlier, is handled before this is called).
    Q_ASSERT(trvProject != nullptr);
    const bool onTree = watched == trvProject->viewport();
    const bool onTab = watched == sstProject;
    if (onTree || onTab) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // QDragEnterEvent derives from QDragMoveEvent, so both event types can be read through
            // this cast.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!droppedFiles(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
            }
            // The event is used up even when refused, so the tree's own drag handling never sees
            // it.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList files = droppedFiles(drop->mimeData());
            if (!files.isEmpty()) {
                drop->acceptProposedAction();
                // Viewport drops go to the tree's handler and tab drops to the tab's; both
                // currently end in dropOnProject.
                if (onTree) {
                    trvProject_OLEDragDrop(files);
                } else {
                    sstProject_OLEDragDrop(files);
                }
            }
            return true;
        }
    }
    // Key presses reach the tree widget, not its viewport; consuming Delete keeps the tree from
    // processing it as well.
    if (watched == trvProject && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        trvProject_KeyDown(kDeleteKeyCode);
        return true;
    }
    return false;
}
