/*
 * Keeps an off-screen RGB32 image that the redraw paints and the widget copies to the screen.
 * beginPlot opens a painter and canvas on it, and endPlot closes them and schedules a repaint, so
 * the two must come in that order. Mouse presses and keys are passed on as signals.
 */
#include "graph/graph_plot_box.h"

#include "graph/qt_painter_canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

GraphPlotBox::GraphPlotBox(QWidget* parent)
    : QWidget(parent)
{
    // A click gives the plot the focus, so the arrow keys move the cursor.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

GraphPlotBox::~GraphPlotBox() = default;

Canvas& GraphPlotBox::beginPlot(int width, int height)
{
    // A plot still open is finished first, so only one painter ever works on the image.
    endPlot();
    // Sizes of zero or less become 1, so the image is never null.
    const QSize size(std::max(width, 1), std::max(height, 1));
    if (m_image.size() != size) {
        m_image = QImage(size, QImage::Format_RGB32);
    }
    m_painter = std::make_unique<QPainter>(&m_image);
    m_canvas = std::make_unique<QtPainterCanvas>(
        *m_painter, QRectF(QPointF(0, 0), QSizeF(size)), 1.0, QtPainterCanvas::LineMode::PixelSpans);
    return *m_canvas;
}

void GraphPlotBox::endPlot()
{
    if (!m_painter) {
        return;
    }
    // The canvas holds a reference to the painter, so it goes first.
    m_canvas.reset();
    m_painter->end();
    m_painter.reset();
    update();
}

void GraphPlotBox::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // The image may be smaller than the widget after a resize; the rest shows the window colour.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.drawImage(QPoint(0, 0), m_image);
}

void GraphPlotBox::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    emit mousePressed(event->button(), event->modifiers(), event->position());
}

void GraphPlotBox::keyPressEvent(QKeyEvent* event)
{
    emit keyPressed(event->key(), event->modifiers());
}
