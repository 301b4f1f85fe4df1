/*
 * Builds the graph's pop-up menu once as QActions under mnuContextMenu and routes each choice to
 * the matching GraphMenu handler. GraphMenu holds the state, and this form only mirrors it.
 * refreshMarks copies the auto-save, Orlex, time-scale, time-scroll and measured-only state onto
 * the check marks before every popUp, when the menu is about to show and after each handler. The
 * actions belong to their menus through Qt parenting, and the menu belongs to the graph window.
 */
#include "graph/frm_context_menu.h"

#include "graph/graph_menu.h"
#include "platform/make_control.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

// The captions of the time-scale entries; the first two begin with a blank so that all five
// line up.
constexpr std::array<const char*, 5> kScaleCaptions{
    " 1 minute", " 5 minutes", "10 minutes", "20 minutes", "60 minutes"};

} // namespace

// The handler is copied into the connection, so what it captures must live as long as the action;
// the handlers here capture the GraphMenu by reference. The marks are refreshed after the handler
// because one command can change several marks: choosing scale 2 must also clear the tick on the
// scale chosen before.
template <typename Handler>
QAction* frmContextMenu::item(QMenu* menu, const QString& name, const QString& caption, Handler handler, bool checkable)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setCheckable(checkable);
    connect(action, &QAction::triggered, this, [this, handler] {
        handler();
        refreshMarks();
    });
    return action;
}

void frmContextMenu::separator(QMenu* menu, const QString& name)
{
    // The separator gets an object name too, so it can be found by name like the items.
    menu->addSeparator()->setObjectName(name);
}

frmContextMenu::frmContextMenu(GraphMenu& menu, QWidget* window)
    : QObject(window)
    , m_menu(menu)
{
    setObjectName(QStringLiteral("frmContextMenu"));
    mnuContextMenu = makeControl<QMenu>(window, QStringLiteral("mnuContextMenu"), QStringLiteral("Context Menu"));

    auto* file = makeControl<QMenu>(mnuContextMenu, QStringLiteral("mnuFileMenu"), QStringLiteral("File"));
    // addMenu returns a new action that stands for the submenu inside the parent menu. That action
    // takes the control name mnuFile, while the QMenu itself is named mnuFileMenu.
    mnuFile = mnuContextMenu->addMenu(file);
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuSaveProperties = item(file, QStringLiteral("mnuSaveProperties"), QStringLiteral("Save properties"),
        [&menu] { menu.mnuSaveProperties_Click(); });
    mnuOpenProperties = item(file, QStringLiteral("mnuOpenProperties"), QStringLiteral("Open properties"),
        [&menu] { menu.mnuOpenProperties_Click(); });
    separator(file, QStringLiteral("mnuStr4"));
    mnuSaveMeasure = item(file, QStringLiteral("mnuSaveMeasure"), QStringLiteral("Save measurements"),
        [&menu] { menu.mnuSaveMeasure_Click(); });
    mnuOpenMeasure = item(file, QStringLiteral("mnuOpenMeasure"), QStringLiteral("Open measurements"),
        [&menu] { menu.mnuOpenMeasure_Click(); });
    separator(file, QStringLiteral("mnuStr3"));
    mnuExport = item(file, QStringLiteral("mnuExport"), QStringLiteral("Export"), [&menu] { menu.mnuExport_Click(); });
    mnuAutoSave = item(
        file, QStringLiteral("mnuAutoSave"), QStringLiteral("Auto save"), [&menu] { menu.mnuAutoSave_Click(); }, true);

    mnuGraphSettings = item(mnuContextMenu, QStringLiteral("mnuGraphSettings"), QStringLiteral("Graph settings"),
        [&menu] { menu.mnuGraphSettings_Click(); });
    separator(mnuContextMenu, QStringLiteral("mnuStr2"));
    mnuOrlexCom = item(
        mnuContextMenu, QStringLiteral("mnuOrlexCom"), QStringLiteral("Orlex communication"),
        [&menu] { menu.mnuOrlexCom_Click(); }, true);

    auto* scales = makeControl<QMenu>(mnuContextMenu, QStringLiteral("mnuTimeScaleMenu"), QStringLiteral("Time scale"));
    mnuTimeScale = mnuContextMenu->addMenu(scales);
    mnuTimeScale->setObjectName(QStringLiteral("mnuTimeScale"));
    // Each scale entry passes its index, 0 to 4, to mnuScale_Click. refreshMarks compares the same
    // index with the GraphMenu's mnuScale to decide which entry is ticked.
    for (int i = 0; i < static_cast<int>(kScaleCaptions.size()); ++i) {
        mnuScale.push_back(item(
            scales, indexedName(QStringLiteral("mnuScale"), i),
            QString::fromLatin1(kScaleCaptions[static_cast<size_t>(i)]), [&menu, i] { menu.mnuScale_Click(i); }, true));
    }
    mnuTimeScroll = item(
        mnuContextMenu, QStringLiteral("mnuTimeScroll"), QStringLiteral("Time Scroll"),
        [&menu] { menu.mnuTimeScroll_Click(); }, true);
    mnuMeasOnly = item(
        mnuContextMenu, QStringLiteral("mnuMeasOnly"), QStringLiteral("Measured only"),
        [&menu] { menu.mnuMeasOnly_Click(); }, true);
    separator(mnuContextMenu, QStringLiteral("mnuStr1"));
    mnuPrint =
        item(mnuContextMenu, QStringLiteral("mnuPrint"), QStringLiteral("Print"), [&menu] { menu.mnuPrint_Click(); });
    separator(mnuContextMenu, QStringLiteral("mnuStr0"));
    mnuExit = item(
        mnuContextMenu, QStringLiteral("mnuExit"), QStringLiteral("Quit Graphics"), [&menu] { menu.mnuExit_Click(); });

    connect(mnuContextMenu, &QMenu::aboutToShow, this, &frmContextMenu::refreshMarks);
    // The marks are set once at construction, so the actions show the GraphMenu's state even
    // before the menu first opens.
    refreshMarks();
}

frmContextMenu::~frmContextMenu() = default;

void frmContextMenu::popUp(const QPoint& globalPosition)
{
    refreshMarks();
    mnuContextMenu->popup(globalPosition);
}

void frmContextMenu::refreshMarks()
{
    mnuAutoSave->setChecked(m_menu.mnuAutoSave);
    mnuOrlexCom->setChecked(m_menu.mnuOrlexCom);
    for (size_t i = 0; i < mnuScale.size(); ++i) {
        // At most one scale entry is ticked. A mnuScale outside 0 to 4 leaves all five unticked.
        mnuScale[i]->setChecked(static_cast<int>(i) == m_menu.mnuScale);
    }
    mnuTimeScroll->setChecked(m_menu.mnuTimeScroll);
    // The measured-only state is read through a call, unlike the other marks, which are read from
    // fields.
    mnuMeasOnly->setChecked(m_menu.mnuMeasOnly());
}
