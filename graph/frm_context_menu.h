#pragma once

#include <QObject>

#include <vector>

class GraphMenu;
class QAction;
class QMenu;
class QPoint;
class QWidget;

// The graph menu's form: never shown, it carries the pop-up menu mnuContextMenu ("Context Menu")
// with the items of the graph's commands, each a QAction named after its control (mnuFile,
// mnuSaveProperties, ..., mnuScale(0) to mnuScale(4), mnuExit). Choosing an item calls its
// handler in the GraphMenu; the check marks are shown from the GraphMenu's state whenever the
// menu opens and after every command.
class frmContextMenu : public QObject
{
    Q_OBJECT
public:
    // The menu is made a child of `window`, the graph window.
    frmContextMenu(GraphMenu& menu, QWidget* window);
    ~frmContextMenu() override;

    // Pops the menu up at `globalPosition` (it returns at once; the item chosen runs later).
    void popUp(const QPoint& globalPosition);
    // The check marks from the GraphMenu's state.
    void refreshMarks();

    QMenu* mnuContextMenu = nullptr;
    QAction* mnuFile = nullptr;
    QAction* mnuSaveProperties = nullptr;
    QAction* mnuOpenProperties = nullptr;
    QAction* mnuSaveMeasure = nullptr;
    QAction* mnuOpenMeasure = nullptr;
    QAction* mnuExport = nullptr;
    QAction* mnuAutoSave = nullptr;
    QAction* mnuGraphSettings = nullptr;
    QAction* mnuOrlexCom = nullptr;
    QAction* mnuTimeScale = nullptr;
    std::vector<QAction*> mnuScale;
    QAction* mnuTimeScroll = nullptr;
    QAction* mnuMeasOnly = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuExit = nullptr;

private:
    // An item of `menu` named `name` whose choice runs `handler`, then the marks are shown.
    template <typename Handler>
    QAction* item(QMenu* menu, const QString& name, const QString& caption, Handler handler, bool checkable = false);
    void separator(QMenu* menu, const QString& name);

    GraphMenu& m_menu;
};
