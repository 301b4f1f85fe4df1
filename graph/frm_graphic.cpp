/*
 * Runs the graph window as a thin shell over a GraphEngine. The constructor builds the panel
 * first, then the engine over that panel and this window's GraphEngineView face, then the context
 * menu from the engine's menu, and finally wires the panel's signals to the engine's handlers.
 * Form_Load starts the engine at the window's size in twips; after that, each resize lays the
 * engine out again. The engine calls back through the private view methods to show labels, dialogs
 * and export progress. done hands the engine its unload once before the dialog closes.
 */
#include "graph/frm_graphic.h"

#include "graph/frm_context_menu.h"
#include "graph/frm_graph2_printer.h"
#include "graph/frm_graph_conf.h"
#include "graph/frm_test_mode.h"
#include "graph/graph_menu.h"
#include "graph/graph_panel.h"
#include "graph/graph_plot_box.h"
#include "model/twips.h"
#include "monitor/screen_geometry.h"
#include "platform/make_control.h"

#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QResizeEvent>

#include <algorithm>

namespace {

// The export's progress bar counts in thousandths of the rows.
constexpr int kExportSteps = 1000;
// A short export is done before its progress dialog would show.
constexpr int kExportShowAfterMs = 500;

// The key handler's codes: 37 and 39 for the arrows, 0 for any other key.
int keyCodeOf(int key)
{
    if (key == Qt::Key_Left) {
        return GraphEngine::kKeyLeft;
    }
    if (key == Qt::Key_Right) {
        return GraphEngine::kKeyRight;
    }
    return 0;
}

// Builds the engine's modifier bit set from the Qt flags, for example Shift with Ctrl gives
// kShiftMask | kCtrlMask; Alt adds the bit 4 directly.
int shiftOf(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        shift |= GraphEngine::kShiftMask;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        shift |= GraphEngine::kCtrlMask;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        shift |= 4;
    }
    return shift;
}

// The colour is packed as BGR and turned into a QColor by colorFromBgr before it is set as the
// widget's text colour.
void setTextColour(QWidget* widget, int32_t colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colorFromBgr(static_cast<uint32_t>(colour)));
    widget->setPalette(palette);
}

} // namespace

frmGraphic::frmGraphic(ToolServices& services, const QString& GraphicFile, GraphDialogHooks hooks, QWidget* parent)
    : QDialog(parent)
    , runModal([](QDialog& dialog) { return dialog.exec(); })
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("frmGraphic"));
    setWindowTitle(QStringLiteral("Graphic"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // The panel comes before the engine, because the engine is built on it.
    panel = new GraphPanel(this);
    lblCommunicationError =
        makeControl<QLabel>(this, QStringLiteral("lblCommunicationError"), QStringLiteral("Communication error"));
    lblCommunicationError->setTextFormat(Qt::PlainText);
    QFont bold = lblCommunicationError->font();
    bold.setBold(true);
    lblCommunicationError->setFont(bold);
    setTextColour(lblCommunicationError, 0xFF);
    lblCommunicationError->hide();

    m_engine = std::make_unique<GraphEngine>(services, *panel, static_cast<GraphEngineView&>(*this), GraphicFile);
    // The context menu wraps the engine's menu, so it has to be made after the engine.
    m_contextMenu = new frmContextMenu(m_engine->menu(), this);

    // Each handler calls m_engine, which is already built by this point; only the horizontal
    // position of a plot click is passed on.
    connect(panel, &GraphPanel::plotMousePressed, this,
        [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPointF position) {
            m_engine->GraphPan_MouseDown(button, position.x());
        });
    connect(panel, &GraphPanel::plotKeyPressed, this, [this](int key, Qt::KeyboardModifiers modifiers) {
        m_engine->GraphPan_KeyDown(keyCodeOf(key), shiftOf(modifiers));
    });
    connect(panel, &GraphPanel::frameMousePressed, this,
        [this](int index, Qt::MouseButton button) { m_engine->frm_MouseDown(index, button); });
    connect(panel, &GraphPanel::backgroundMousePressed, this,
        [this](Qt::MouseButton button) { m_engine->Form_MouseDown(button); });
    connect(panel, &GraphPanel::scrollChanged, this, [this](int value) { m_engine->HScroll1_Change(value); });
    connect(panel, &GraphPanel::testMousePressed, this,
        [this](Qt::MouseButton button) { m_engine->lblTest_MouseDown(button); });
    connect(panel, &GraphPanel::testMouseReleased, this, [this](Qt::MouseButton) { m_engine->lblTest_MouseUp(); });
    connect(panel, &GraphPanel::exitClicked, this, [this] { m_engine->lblExit_Click(); });

    // The design size: 9600 x 7200 twips inside.
    resize(twipsToPixels(9600), twipsToPixels(7200));
    // Before Form_Load only the panel follows the window's size; the engine is not started yet.
    panel->setGeometry(rect());
}

frmGraphic::~frmGraphic() = default;

void frmGraphic::Form_Load()
{
    panel->setGeometry(rect());
    // The engine is given the window's present size in twips, then m_loaded lets later resizes
    // reach relayout.
    m_engine->Form_Load(pixelsToTwips(width()), pixelsToTwips(height()));
    m_loaded = true;
    placeCommunicationLabel();
    // Focus goes to the plot so that arrow keys arrive as plotKeyPressed.
    panel->GraphPan->setFocus();
}

void frmGraphic::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    panel->setGeometry(rect());
    if (m_loaded) {
        relayout();
    }
}

void frmGraphic::placeCommunicationLabel()
{
    // Over the plot's top-left corner, where it cannot be missed.
    const QRect plot = panel->GraphPan->geometry();
    // The width shrinks to 0 rather than going negative on a plot narrower than 8 pixels; a
    // 100-pixel plot at (10, 20) gives a 92 x 20 label at (14, 24).
    lblCommunicationError->setGeometry(plot.left() + 4, plot.top() + 4, std::max(plot.width() - 8, 0), 20);
    lblCommunicationError->raise();
}

void frmGraphic::setCommunicationLabel(bool visible, const QString& caption)
{
    lblCommunicationError->setText(caption);
    lblCommunicationError->setVisible(visible);
}

void frmGraphic::popUpMenu()
{
    m_contextMenu->popUp(QCursor::pos());
}

void frmGraphic::showGraphConf()
{
    // A set hook replaces the real dialog.
    if (m_hooks.showGraphConf) {
        m_hooks.showGraphConf(*this);
        return;
    }
    // A change of the graph colours lays the window out again while the dialog is still open.
    showGraphSettings(
        m_engine->services(), m_engine->store(), [this] { relayout(); }, this);
}

void frmGraphic::showTestMode()
{
    // The dialog lives on the stack and reads the poller's test-mode settings when it is built.
    frmTestMode dialog(m_engine->poller(), this);
    runModal(dialog);
    // If runModal returned while the dialog is still shown, close() makes QDialog reject it, so
    // frmTestMode::done still hands its settings to the poller before the dialog is destroyed.
    if (dialog.isVisible()) {
        dialog.close();
    }
}

void frmGraphic::printGraph(const QString& HeaderText)
{
    if (m_hooks.printGraph) {
        m_hooks.printGraph(*this, HeaderText);
        return;
    }
    ::printGraph(m_engine->services(), m_engine->store(), m_engine->plot(), HeaderText, this);
}

void frmGraphic::setTestLabelColour(int32_t colour)
{
    setTextColour(panel->lblTest, colour);
}

void frmGraphic::relayout()
{
    m_engine->Form_Resize(pixelsToTwips(width()), pixelsToTwips(height()));
    placeCommunicationLabel();
}

void frmGraphic::closeWindow()
{
    close();
}

void frmGraphic::exportStarted(qint64 rows)
{
    m_exportRows = rows;
    // The dialog counts from 0 to kExportSteps; with setMinimumDuration it appears only if the
    // export runs past kExportShowAfterMs.
    m_exportProgress = std::make_unique<QProgressDialog>(
        QStringLiteral("Exporting measurement data"), QStringLiteral("Cancel"), 0, kExportSteps, this);
    m_exportProgress->setObjectName(QStringLiteral("ExportProgress"));
    m_exportProgress->setWindowTitle(GraphMenu::kExportTitle);
    m_exportProgress->setWindowModality(Qt::WindowModal);
    m_exportProgress->setMinimumDuration(kExportShowAfterMs);
    m_exportProgress->setValue(0);
}

bool frmGraphic::exportAdvanced(qint64 written)
{
    // Written rows are capped at the total and scaled in 64-bit arithmetic before the cast; 1000
    // of 4000 rows gives 250. A total of 0 shows the bar as full.
    m_exportProgress->setValue(m_exportRows > 0
            ? static_cast<int>(std::min(written, m_exportRows) * kExportSteps / m_exportRows)
            : kExportSteps);
    // Until the dialog shows, the window's own mouse and keys wait for the export's end, so a
    // click cannot start a second command in the middle of it; once shown, the dialog is modal
    // and takes them (Cancel). Repaints, timers and the port go on throughout.
    QCoreApplication::processEvents(
        m_exportProgress->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // Returns false once Cancel has been pressed.
    return !m_exportProgress->wasCanceled();
}

void frmGraphic::exportEnded()
{
    // Destroying the dialog removes it from the screen.
    m_exportProgress.reset();
}

void frmGraphic::done(int result)
{
    // The unload runs only after Form_Load and only once, even if done is called again; the
    // context menu is hidden before the engine unloads.
    if (m_loaded && !m_unloaded) {
        m_unloaded = true;
        m_contextMenu->mnuContextMenu->hide();
        m_engine->Form_Unload();
    }
    QDialog::done(result);
}
