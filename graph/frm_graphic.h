#pragma once

#include "graph/graph_engine.h"

#include <QDialog>

#include <functional>
#include <memory>

class GraphPanel;
class QLabel;
class QProgressDialog;
class frmContextMenu;
class frmGraphic;
struct ToolServices;

// The graph's windows that are opened from its menu: the settings dialog and the printout.
// Each is called with the open graph window (its engine holds the store, the plot and the menu);
// an empty function opens the real one (frmGraphConf, frmGraph2Printer). Tests replace them.
struct GraphDialogHooks
{
    // frmGraphConf, shown modally; the graph redraws when it returns.
    std::function<void(frmGraphic& window)> showGraphConf;
    // frmGraph2Printer: prints the graph with this header (its PrintGraph, printer dialog included).
    std::function<void(frmGraphic& window, const QString& HeaderText)> printGraph;
};

// The real-time graph window: the plot with its legend, scales, time labels, scroll bar, cursor,
// the "Exit" and "Test" labels, the communication label and the pop-up graph menu. A thin window
// over the GraphEngine, which it builds on the tools' services for one opening with the
// graph-properties file it is given; it forwards its controls' events and shows what the engine
// asks. Modal in the program; closing it auto-saves when "Auto save" is ticked and releases the
// port.
class frmGraphic : public QDialog, private GraphEngineView
{
    Q_OBJECT
public:
    frmGraphic(
        ToolServices& services, const QString& GraphicFile, GraphDialogHooks hooks = {}, QWidget* parent = nullptr);
    ~frmGraphic() override;

    // The window's start at its present size: tables, layout, the file, the port and polling.
    void Form_Load();

    GraphEngine& engine() { return *m_engine; }
    frmContextMenu& contextMenu() { return *m_contextMenu; }

    // How the window shows a dialog of its own (the test-mode dialog) modally; exec() in the
    // program, replaced by tests.
    std::function<int(QDialog&)> runModal;

    void done(int result) override;

    GraphPanel* panel = nullptr;
    QLabel* lblCommunicationError = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // GraphEngineView
    void setCommunicationLabel(bool visible, const QString& caption) override;
    void popUpMenu() override;
    void showGraphConf() override;
    void showTestMode() override;
    void printGraph(const QString& HeaderText) override;
    void setTestLabelColour(int32_t colour) override;
    void relayout() override;
    void closeWindow() override;
    void exportStarted(qint64 rows) override;
    bool exportAdvanced(qint64 written) override;
    void exportEnded() override;

    void placeCommunicationLabel();

    GraphDialogHooks m_hooks;
    std::unique_ptr<GraphEngine> m_engine;
    frmContextMenu* m_contextMenu = nullptr;
    // The text export's progress while it runs (objectName "ExportProgress").
    std::unique_ptr<QProgressDialog> m_exportProgress;
    qint64 m_exportRows = 0;
    bool m_loaded = false;
    bool m_unloaded = false;
};
