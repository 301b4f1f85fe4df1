#pragma once

#include "graph/graph_files.h"
#include "graph/graph_plot.h"
#include "graph/graph_poller.h"
#include "graph/graph_time.h"
#include "graph/graphic.h"

#include <QString>

#include <cstdint>
#include <memory>

class GraphMenu;
class Timer;
struct ToolServices;

// What the graph engine asks of its window beyond the plot's controls (those go through the
// GraphPlotView). Implemented by frmGraphic and by a recording fake in tests.
class GraphEngineView
{
public:
    virtual ~GraphEngineView() = default;
    // lblCommunicationError: shown or hidden, with its caption.
    virtual void setCommunicationLabel(bool visible, const QString& caption) = 0;
    // The graph menu pops up under the mouse.
    virtual void popUpMenu() = 0;
    // The settings dialog, modally; the engine redraws when it returns.
    virtual void showGraphConf() = 0;
    // The test-mode dialog, modally.
    virtual void showTestMode() = 0;
    // Prints the graph with this header (the printing form's PrintGraph).
    virtual void printGraph(const QString& HeaderText) = 0;
    // lblTest's text colour (0x00BBGGRR).
    virtual void setTestLabelColour(int32_t colour) = 0;
    // The window lays itself out again at its size as it is now (Form_Resize), in the colours
    // just loaded, and redraws.
    virtual void relayout() = 0;
    // The window closes (its unload runs then).
    virtual void closeWindow() = 0;
    // The text export's progress dialog (see GraphFileView): shown for `rows` rows, advanced
    // with the rows written (the window's waiting events run then; false once Cancel was
    // pressed), and closed.
    virtual void exportStarted(qint64 rows) = 0;
    virtual bool exportAdvanced(qint64 written) = 0;
    virtual void exportEnded() = 0;
};

// The real-time graph window's core: the store, the plot, the poller, the files, the graph
// menu's state and handlers, and the window's two timers (redraw and auto-save). Built by the
// graph window on the tools' services for one opening; everything starts clean, so a reopened
// window shows no old cursor, palette position or retry count. The window forwards its load,
// resize, mouse, key, scroll-bar, label and unload events here; the engine answers through the
// plot's view (drawing) and its own view (labels, dialogs, menu, closing). One thread: timer
// ticks and port events arrive between handlers, also while a box of the graph is open.
class GraphEngine : private GraphPollerView, private GraphFileView
{
public:
    static constexpr int kFollowRefreshMs = 5000;
    static constexpr int kAutoSaveTickMs = 60000;
    static constexpr int kKeyLeft = 37;
    static constexpr int kKeyRight = 39;
    // The key handler's shift states, as bits: Shift 1, Ctrl 2, Alt 4.
    static constexpr int kShiftMask = 1;
    static constexpr int kCtrlMask = 2;

    // `GraphicFile` is the graph-properties file to open at load ("" for none). The services
    // and both views must outlive the engine.
    GraphEngine(
        ToolServices& services, GraphPlotView& plotView, GraphEngineView& view, const QString& GraphicFile = {});
    ~GraphEngine() override;
    GraphEngine(const GraphEngine&) = delete;
    GraphEngine& operator=(const GraphEngine&) = delete;

    // The window's start for an inner area of W x H twips: state, tables, layout, the named
    // graph-properties file, the test-mode settings, then the port and the first request.
    void Form_Load(double W, double H);
    // The window's end: the auto-save file when "Auto save" is ticked; the timers stop. The
    // port is released when the engine goes.
    void Form_Unload();
    void Form_Resize(double W, double H);

    void ScreenRefreshTimer_Timer();
    void AutoSaveTimer_Timer();
    // A mouse button on the plot at x plot pixels.
    void GraphPan_MouseDown(Qt::MouseButton button, double x);
    // A key on the plot: `key` 37 left arrow, 39 right arrow (others move nothing), `shift` the
    // bits of kShiftMask and kCtrlMask.
    void GraphPan_KeyDown(int key, int shift);
    void HScroll1_Change(int value);
    void Form_MouseDown(Qt::MouseButton button);
    void frm_MouseDown(int index, Qt::MouseButton button);
    void lblTest_MouseDown(Qt::MouseButton button);
    void lblTest_MouseUp();
    void lblExit_Click();

    Graphic& store() { return m_store; }
    GraphPlot& plot() { return m_plot; }
    GraphPoller& poller() { return *m_poller; }
    GraphFiles& files() { return m_files; }
    GraphMenu& menu() { return *m_menu; }
    Timer& ScreenRefreshTimer() { return *m_ScreenRefreshTimer; }
    Timer& AutoSaveTimer() { return *m_AutoSaveTimer; }
    ToolServices& services() { return m_services; }
    GraphEngineView& view() { return m_view; }
    const QString& GraphicFile() const { return m_GraphicFile; }

    // The graph menu's switches, also reached by the graph files (through GraphFileView).
    void SetTimeScroll(bool Run) override;
    void SetCommunication(bool Run) override;
    void DrawAgain() override;

private:
    // GraphPollerView
    void setCommunicationLabel(bool visible, const QString& caption) override;
    void communicationSwitched(bool Run) override;
    // GraphFileView
    void setBaseAndCursorTime(GraphTime t) override;
    void exportStarted(qint64 rows) override;
    bool exportAdvanced(qint64 written) override;
    void exportEnded() override;

    ToolServices& m_services;
    GraphEngineView& m_view;
    QString m_GraphicFile;
    Graphic m_store;
    GraphPlot m_plot;
    GraphFiles m_files;
    std::unique_ptr<Timer> m_ScreenRefreshTimer;
    std::unique_ptr<Timer> m_AutoSaveTimer;
    std::unique_ptr<GraphMenu> m_menu;
    std::unique_ptr<GraphPoller> m_poller;
    // The port was initialised since the load began (a graph-properties file switches polling
    // on), so the load's own initialisation is not repeated.
    bool m_comInitialised = false;
    // An auto-save runs; a tick while its error box is open does nothing.
    bool m_autoSaving = false;
};
