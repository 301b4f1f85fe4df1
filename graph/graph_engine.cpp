/*
 * Ties the graph window's parts together: the constructor builds the plot, files and poller on one
 * Graphic store and hooks the two timers to their handlers, and the window forwards its events
 * here. Form_Load resets state, fills the store's tables, reads an optional properties file, sets
 * test mode, and opens the port unless communication was already switched on during the load.
 * Mouse clicks and arrow keys move the plot's cursor and base time, then redraw. The engine also
 * acts as the poller's and the files' view, passing their calls on to the menu, the plot or its
 * own GraphEngineView.
 */
#include "graph/graph_engine.h"

#include "graph/graph_menu.h"
#include "monitor/tool_services.h"
#include "platform/timer.h"

// Members are built in declaration order, so m_store exists before the plot, the files and the
// poller take references to it. The casts hand this engine over as their views.
GraphEngine::GraphEngine(
    ToolServices& services, GraphPlotView& plotView, GraphEngineView& view, const QString& GraphicFile)
    : m_services(services)
    , m_view(view)
    , m_GraphicFile(GraphicFile)
    , m_plot(m_store, services.clock, plotView)
    , m_files(services, m_store, static_cast<GraphFileView&>(*this))
    , m_ScreenRefreshTimer(services.makeTimer())
    , m_AutoSaveTimer(services.makeTimer())
    , m_menu(std::make_unique<GraphMenu>(*this))
    , m_poller(std::make_unique<GraphPoller>(services, m_store, static_cast<GraphPollerView&>(*this)))
{
    QObject::connect(m_ScreenRefreshTimer.get(), &Timer::timeout, [this] { ScreenRefreshTimer_Timer(); });
    QObject::connect(m_AutoSaveTimer.get(), &Timer::timeout, [this] { AutoSaveTimer_Timer(); });
}

GraphEngine::~GraphEngine()
{
    // Stopping both timers first means no tick can reach a handler while the members are being
    // destroyed.
    m_ScreenRefreshTimer->stop();
    m_AutoSaveTimer->stop();
}

void GraphEngine::Form_Load(double W, double H)
{
    // Cleared before the file is read, because SetCommunication(true), which the files can call,
    // sets it. InitCom at the end then runs only when nothing switched communication on during the
    // load.
    m_comInitialised = false;
    m_plot.AutoScroll = true;
    m_plot.TimeScale = 10;
    m_ScreenRefreshTimer->setInterval(kFollowRefreshMs);
    m_ScreenRefreshTimer->setEnabled(true);

    const GraphTime now = graphNow(m_services.clock);
    m_store.MeasurementStart = now;
    m_store.LastMeasurementTime = now;

    // Defaults are set before the file, so a properties file can override tables, colours and
    // attributes.
    m_store.InitGraphData();
    m_store.DefaultColor();
    m_store.SetDefaultAttributes();

    Form_Resize(W, H);

    if (!m_GraphicFile.isEmpty()) {
        // Switches follow mode and polling on (which opens the port) before it reads.
        m_files.ReadGraphFile(m_GraphicFile, false);
    }

    // Set after the file is read, so every load ends with test mode on at power 100.
    m_poller->setTestModePower(100);
    m_poller->setTestModeOn(true);

    if (!m_comInitialised) {
        m_poller->InitCom();
    }
}

void GraphEngine::Form_Unload()
{
    m_ScreenRefreshTimer->stop();
    m_AutoSaveTimer->stop();
    // The flag keeps this save from nesting inside an auto-save whose error box is still open.
    if (m_menu->mnuAutoSave && !m_autoSaving) {
        m_autoSaving = true;
        m_files.AutoSaveNow();
        m_autoSaving = false;
    }
}

void GraphEngine::Form_Resize(double W, double H)
{
    m_plot.Form_Resize(W, H);
}

void GraphEngine::ScreenRefreshTimer_Timer()
{
    // Stopping before the draw and restarting after it puts the next tick a full interval after
    // the draw ends. If follow mode ended during the draw, the timer stays off.
    m_ScreenRefreshTimer->stop();
    m_plot.DrawAgain();
    // Follow mode may have ended while it drew (it shows no box, but stay with the switch).
    if (m_plot.AutoScroll) {
        m_ScreenRefreshTimer->start();
    }
}

void GraphEngine::AutoSaveTimer_Timer()
{
    // A save whose error box is still open is not started again by the next tick.
    if (!m_menu->mnuAutoSave || m_autoSaving) {
        return;
    }
    m_autoSaving = true;
    m_files.autoSaveIfDue();
    m_autoSaving = false;
}

void GraphEngine::GraphPan_MouseDown(Qt::MouseButton button, double x)
{
    if (button == Qt::RightButton) {
        m_view.popUpMenu();
        return;
    }
    if (button != Qt::LeftButton) {
        return;
    }
    // A left click leaves follow mode: the refresh timer stops, the menu's time-scroll tick
    // clears, and the cursor moves to the time under x.
    m_plot.AutoScroll = false;
    m_ScreenRefreshTimer->stop();
    m_menu->mnuTimeScroll = false;
    m_plot.CursorTime = m_plot.cursorTimeAt(x);
    m_plot.DrawAgain();
}

void GraphEngine::GraphPan_KeyDown(int key, int shift)
{
    // Without a cursor, arrow keys do nothing.
    if (m_plot.CursorTime == kNoGraphTime) {
        return;
    }
    // Only Shift alone (exactly 1) moves by 10; Shift with Ctrl (3) moves by 1.
    const GraphTime step = shift == kShiftMask ? 10 : 1;
    if (key == kKeyLeft) {
        m_plot.CursorTime -= step;
    } else if (key == kKeyRight) {
        m_plot.CursorTime += step;
    }

    // With a window of 600 and BaseTime 1000, a cursor moved to 399 (d = 601) shifts BaseTime to
    // 999 if 399 is not before MeasurementStart; otherwise the cursor is held at 400. A cursor at
    // or past BaseTime pulls BaseTime along until LastMeasurementTime, after which it stays at
    // BaseTime.
    const GraphTime window = static_cast<GraphTime>(m_plot.TimeScale) * kSecondsPerMinute;
    const GraphTime d = m_plot.BaseTime - m_plot.CursorTime;
    if (d > 0 && d > window) {
        if (m_plot.CursorTime >= m_store.MeasurementStart) {
            m_plot.BaseTime = m_plot.CursorTime + window;
        } else {
            m_plot.CursorTime = m_plot.BaseTime - window;
        }
    } else if (d <= 0) {
        if (m_plot.CursorTime < m_store.LastMeasurementTime) {
            m_plot.BaseTime = m_plot.CursorTime;
        } else {
            m_plot.CursorTime = m_plot.BaseTime;
        }
    }
    m_plot.DrawAgain();
}

void GraphEngine::HScroll1_Change(int value)
{
    m_plot.HScroll1_Change(value);
}

void GraphEngine::Form_MouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton) {
        m_view.popUpMenu();
    }
}

void GraphEngine::frm_MouseDown(int index, Qt::MouseButton button)
{
    // The frames forward only the right button, which opens the menu; other non-left buttons do
    // nothing.
    if (button != Qt::LeftButton) {
        // As on the plot; the frames take no cursor, so only the menu.
        Form_MouseDown(button);
        return;
    }
    if (index == 0) {
        // The plot is redrawn after the modal dialog returns, since the dialog writes straight
        // into the store.
        m_view.showGraphConf();
        m_plot.DrawAgain();
    }
}

void GraphEngine::lblTest_MouseDown(Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        // The label turns white while the button is down; lblTest_MouseUp restores the caption
        // colour. Any other button opens the test-mode dialog.
        m_poller->requestTestCommand();
        m_view.setTestLabelColour(0xFFFFFF);
        return;
    }
    m_view.showTestMode();
}

void GraphEngine::lblTest_MouseUp()
{
    m_view.setTestLabelColour(m_store.GraphColors.Caption);
}

void GraphEngine::lblExit_Click()
{
    m_view.closeWindow();
}

void GraphEngine::SetTimeScroll(bool Run)
{
    m_menu->SetTimeScroll(Run);
}

void GraphEngine::SetCommunication(bool Run)
{
    if (Run) {
        // Only switching on marks the port as initialised, which lets Form_Load skip its own
        // InitCom.
        m_comInitialised = true;
    }
    m_menu->SetCommunication(Run);
}

void GraphEngine::DrawAgain()
{
    m_plot.DrawAgain();
}

void GraphEngine::setCommunicationLabel(bool visible, const QString& caption)
{
    m_view.setCommunicationLabel(visible, caption);
}

void GraphEngine::communicationSwitched(bool Run)
{
    // Only the menu's tick follows the poller; nothing else is switched here.
    m_menu->mnuOrlexCom = Run;
}

void GraphEngine::setBaseAndCursorTime(GraphTime t)
{
    m_plot.BaseTime = t;
    m_plot.CursorTime = t;
}

void GraphEngine::exportStarted(qint64 rows)
{
    m_view.exportStarted(rows);
}

bool GraphEngine::exportAdvanced(qint64 written)
{
    return m_view.exportAdvanced(written);
}

void GraphEngine::exportEnded()
{
    m_view.exportEnded();
}
