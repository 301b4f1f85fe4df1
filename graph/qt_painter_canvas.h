#pragma once

#include "graph/canvas.h"

#include <QColor>
#include <QFont>
#include <QPolygonF>
#include <QRect>
#include <QRectF>

#include <vector>

class QPainter;

// The Canvas on a QPainter: the plot box's image on screen, or a printed page. Canvas units are
// `devicePerUnit` device pixels (1 for the plot's pixels; the printer's dots per inch / 1440 for
// a page in twips), with (0, 0) at the top-left of `surface` (device pixels), outside which
// nothing is drawn. Colours are 0x00BBGGRR.
//
// Drawing is batched, in order: consecutive primitives of one colour and pen go to the painter in
// one call, connected lines as one polyline (so a dash pattern runs on along a trace), and boxes
// that touch merge. With LineMode::PixelSpans (a pixel surface such as the plot's image) solid
// lines are rasterised here into runs of whole pixels, as the classic plot box did with its
// integer coordinates, and drawn as filled rectangles: a trace of thousands of short segments
// then costs a few hundred rectangles. The batch is drawn by flush() and by the destructor.
class QtPainterCanvas : public Canvas
{
public:
    enum class LineMode
    {
        Strokes,
        PixelSpans
    };

    QtPainterCanvas(
        QPainter& painter, const QRectF& surface, double devicePerUnit = 1.0, LineMode mode = LineMode::Strokes);
    ~QtPainterCanvas() override;
    QtPainterCanvas(const QtPainterCanvas&) = delete;
    QtPainterCanvas& operator=(const QtPainterCanvas&) = delete;

    // Draws whatever is batched.
    void flush();

    void setPenStyle(int style) override;
    void setPenWidth(double width) override;
    void setFont(const QString& family, double pointSize, bool bold) override;
    void line(double x1, double y1, double x2, double y2, int32_t colour) override;
    void filledBox(double x1, double y1, double x2, double y2, int32_t colour) override;
    void rectangle(double x1, double y1, double x2, double y2, int32_t colour) override;
    void text(double x, double y, const QString& text, int32_t colour) override;
    double textWidth(const QString& text) const override;
    double textHeight(const QString& text) const override;

private:
    enum class Batch
    {
        None,
        Rects,
        Chain
    };

    QPointF toDevice(double x, double y) const
    {
        return {m_surface.left() + x * m_scale, m_surface.top() + y * m_scale};
    }
    // Starts a batch of `kind` in `colour` (and the current pen), drawing the one before it when
    // it differs.
    void beginBatch(Batch kind, int32_t colour);
    void addRect(const QRect& rect);
    void addSpanLine(QPoint a, QPoint b, int width);
    void addChainSegment(const QPointF& a, const QPointF& b);
    void flushChain();
    // Fills the batched boxes straight into the painter's image where that gives the painter's
    // own pixels; false (nothing drawn) where it may not.
    bool fillDirectly();

    QPainter& m_painter;
    QRectF m_surface;
    double m_scale;
    LineMode m_mode;
    int m_penStyle = kSolid;
    double m_penWidth = 1;
    int m_penPixels = 1; // the pen's width in whole device pixels, at least 1
    QFont m_font;

    Batch m_batch = Batch::None;
    int32_t m_batchColour = 0;
    int m_batchStyle = kSolid;
    int m_batchWidth = 1;
    QColor m_colour;
    std::vector<QRect> m_rects;
    QRect m_pendingRect;
    bool m_hasPendingRect = false;
    QPolygonF m_chain;
};
