/*
 * Prints the graph window as one landscape page. printPage supplies a painter and the printable
 * size. The callback converts the device's dots to twips and has GraphPage draw the store and plot
 * state onto a QtPainterCanvas, and the outcome decides which message, if any, is shown.
 * BusyPointer keeps the hourglass on the graph window only while the page is drawn; its destructor
 * puts the pointer back on every path out.
 */
#include "graph/frm_graph2_printer.h"

#include "graph/graph_page.h"
#include "graph/qt_painter_canvas.h"
#include "monitor/tool_services.h"
#include "platform/printing.h"
#include "platform/prompts.h"

#include <QPaintDevice>
#include <QPainter>
#include <QWidget>

#include <exception>

const QString frmGraph2Printer::kNoPrinter = QStringLiteral("No printer is installed: the graph was not printed.");
const QString frmGraph2Printer::kPrintFailed = QStringLiteral("The printer failed: the graph was not printed.");
const QString frmGraph2Printer::kDocumentName = QStringLiteral("Varnic2 graph");

namespace {

constexpr double kTwipsPerInch = 1440;

// The graph window's pointer as the hourglass until the scope ends.
class BusyPointer
{
public:
    explicit BusyPointer(QWidget* window)
        : m_window(window)
    {}
    ~BusyPointer() { restore(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

    // A second call does nothing, and with a null window nothing is ever set, so restore has
    // nothing to undo.
    void set()
    {
        if (m_window != nullptr && !m_busy) {
            m_window->setCursor(Qt::WaitCursor);
            m_busy = true;
        }
    }
    void restore()
    {
        if (m_busy) {
            m_window->unsetCursor();
            m_busy = false;
        }
    }

private:
    QWidget* m_window;
    bool m_busy = false;
};

} // namespace

frmGraph2Printer::frmGraph2Printer(
    ToolServices& services, const Graphic& store, const GraphPlot& plot, QWidget* graphWindow, const QLocale& locale)
    : m_services(services)
    , m_store(store)
    , m_plot(plot)
    , m_graphWindow(graphWindow)
    , m_locale(locale)
{}

void frmGraph2Printer::PrintGraph()
{
    BusyPointer pointer(m_graphWindow);
    const PrintOutcome outcome = m_services.printing.printPage(
        QPageLayout::Landscape, kDocumentName, [&](QPainter& painter, const QSizeF& printable) {
            // The hourglass is set inside the callback, so it appears only when a page is actually
            // being drawn.
            pointer.set();
            const int dpi = painter.device()->logicalDpiX();
            // A device that reports no resolution would make the twips conversion divide by zero,
            // so the drawing is abandoned instead.
            if (dpi <= 0) {
                return false;
            }
            // At 600 dpi one dot is 1440 / 600 = 2.4 twips, so a printable width of 6000 dots
            // becomes 14400 twips (10 inches), and the canvas scale 1 / 2.4 maps twips back to
            // dots.
            const double twipsPerDot = kTwipsPerInch / dpi;
            try {
                QtPainterCanvas canvas(painter, QRectF(QPointF(0, 0), printable), 1.0 / twipsPerDot);
                GraphPage page(canvas, m_store, m_plot, printable.width() * twipsPerDot,
                    printable.height() * twipsPerDot, twipsPerDot, HeaderText, m_locale);
                page.DrawGraph();
                canvas.flush();
            } catch (const std::exception&) {
                return false; // the drawing ends here; the document is still ended
            }
            return true;
        });
    // The pointer is restored before the message boxes, so it is normal while the user reads them.
    pointer.restore();
    if (outcome == PrintOutcome::NoPrinter) {
        m_services.prompts.message(kNoPrinter, MsgButtons::Ok, MsgIcon::Exclamation);
    } else if (outcome == PrintOutcome::Failed) {
        m_services.prompts.message(kPrintFailed, MsgButtons::Ok, MsgIcon::Exclamation);
    }
}

void printGraph(ToolServices& services, const Graphic& store, const GraphPlot& plot, const QString& HeaderText,
    QWidget* graphWindow)
{
    // The locale defaults to the system locale, which GraphPage uses to format what it prints.
    frmGraph2Printer printer(services, store, plot, graphWindow);
    printer.HeaderText = HeaderText;
    printer.PrintGraph();
}
