#include "graph/qt_painter_canvas.h"

#include "monitor/screen_geometry.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

Qt::PenStyle qtPenStyle(int style)
{
    switch (style) {
    case Canvas::kDash:
        return Qt::DashLine;
    case Canvas::kDot:
        return Qt::DotLine;
    case Canvas::kDashDot:
        return Qt::DashDotLine;
    case Canvas::kDashDotDot:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

// Cuts the segment a-b to `r` (Cohen-Sutherland); false when nothing of it lies inside. Each
// crossing is computed from the end that stays, so a far-away end (a sample hours outside the
// window, a value far off its scale) does not cost precision near the surface.
bool clipToRect(QPointF& a, QPointF& b, const QRectF& r)
{
    const auto code = [&r](const QPointF& p) {
        int c = 0;
        if (p.x() < r.left()) {
            c |= 1;
        } else if (p.x() > r.right()) {
            c |= 2;
        }
        if (p.y() < r.top()) {
            c |= 4;
        } else if (p.y() > r.bottom()) {
            c |= 8;
        }
        return c;
    };
    int ca = code(a);
    int cb = code(b);
    for (int guard = 0; guard < 8; ++guard) {
        if ((ca | cb) == 0) {
            return true;
        }
        if ((ca & cb) != 0) {
            return false;
        }
        const bool moveA = ca != 0;
        QPointF& out = moveA ? a : b;
        const QPointF& stay = moveA ? b : a;
        const int c = moveA ? ca : cb;
        const double dx = out.x() - stay.x();
        const double dy = out.y() - stay.y();
        QPointF crossing;
        if ((c & 4) != 0 || (c & 8) != 0) {
            const double edge = (c & 4) != 0 ? r.top() : r.bottom();
            crossing = QPointF(stay.x() + dx * ((edge - stay.y()) / dy), edge);
        } else {
            const double edge = (c & 1) != 0 ? r.left() : r.right();
            crossing = QPointF(edge, stay.y() + dy * ((edge - stay.x()) / dx));
        }
        if (!std::isfinite(crossing.x()) || !std::isfinite(crossing.y())) {
            return false;
        }
        out = crossing;
        (moveA ? ca : cb) = code(out);
    }
    return (ca | cb) == 0;
}

bool isFinite(double x1, double y1, double x2, double y2)
{
    return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
}

// A device coordinate as a whole pixel, within `low` and `high` (both well inside int's range).
int snap(double value, double low, double high)
{
    return static_cast<int>(std::nearbyint(std::clamp(value, low, high)));
}

// Whether `rect` and `box` together are one box: the same columns and touching or overlapping
// vertically, or the same rows and touching or overlapping horizontally.
bool mergesInto(const QRect& box, const QRect& rect)
{
    const bool sameColumns = rect.left() == box.left() && rect.right() == box.right();
    const bool sameRows = rect.top() == box.top() && rect.bottom() == box.bottom();
    const bool touchVertically = rect.top() <= box.bottom() + 1 && rect.bottom() >= box.top() - 1;
    const bool touchHorizontally = rect.left() <= box.right() + 1 && rect.right() >= box.left() - 1;
    return (sameColumns && touchVertically) || (sameRows && touchHorizontally);
}

} // namespace

QtPainterCanvas::QtPainterCanvas(QPainter& painter, const QRectF& surface, double devicePerUnit, LineMode mode)
    : m_painter(painter)
    , m_surface(surface)
    , m_scale(devicePerUnit > 0 ? devicePerUnit : 1.0)
    , m_mode(mode)
    , m_font(painter.font())
{}

QtPainterCanvas::~QtPainterCanvas()
{
    flush();
}

void QtPainterCanvas::setPenStyle(int style)
{
    m_penStyle = style >= kSolid && style <= kDashDotDot ? style : kSolid;
}

void QtPainterCanvas::setPenWidth(double width)
{
    m_penWidth = width;
    const double pixels = std::nearbyint(width * m_scale);
    m_penPixels = std::isfinite(pixels) ? static_cast<int>(std::clamp(pixels, 1.0, 1000.0)) : 1;
}

void QtPainterCanvas::setFont(const QString& family, double pointSize, bool bold)
{
    flush();
    m_font = QFont(family);
    if (pointSize > 0) {
        m_font.setPointSizeF(pointSize);
    }
    m_font.setBold(bold);
}

void QtPainterCanvas::beginBatch(Batch kind, int32_t colour)
{
    const int width = m_penPixels;
    if (m_batch == kind && m_batchColour == colour &&
        (kind == Batch::Rects || (m_batchStyle == m_penStyle && m_batchWidth == width))) {
        return;
    }
    flush();
    m_batch = kind;
    m_batchColour = colour;
    m_batchStyle = m_penStyle;
    m_batchWidth = width;
    m_colour = colorFromBgr(static_cast<uint32_t>(colour));
}

void QtPainterCanvas::flush()
{
    if (m_batch == Batch::Rects) {
        if (m_hasPendingRect) {
            m_rects.push_back(m_pendingRect);
            m_hasPendingRect = false;
        }
        if (!m_rects.empty() && !fillDirectly()) {
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(m_colour);
            m_painter.drawRects(m_rects.data(), static_cast<int>(m_rects.size()));
        }
        m_rects.clear();
    } else if (m_batch == Batch::Chain) {
        flushChain();
    }
    m_batch = Batch::None;
}

bool QtPainterCanvas::fillDirectly()
{
    // Opaque boxes in whole pixels on a plain 32-bit image, with nothing between the painter and
    // the image's pixels (no transform, clipping, opacity or blending): the pixels the painter
    // would fill are written here, a row of a narrow box costing a store or two instead of a
    // call into the paint engine.
    auto* image = m_painter.device() != nullptr && m_painter.device()->devType() == QInternal::Image
        ? static_cast<QImage*>(m_painter.device())
        : nullptr;
    if (image == nullptr ||
        (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) ||
        m_colour.alpha() != 255 || !m_painter.transform().isIdentity() || m_painter.hasClipping() ||
        m_painter.opacity() != 1.0 || m_painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return false;
    }
    const QRgb pixel = m_colour.rgba();
    const QRect bounds = image->rect();
    const qsizetype stride = image->bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    QRgb* const bits = reinterpret_cast<QRgb*>(image->bits());
    for (const QRect& rect : m_rects) {
        const QRect r = rect.intersected(bounds);
        if (r.isEmpty()) {
            continue;
        }
        QRgb* row = bits + r.top() * stride + r.left();
        for (int y = r.top(); y <= r.bottom(); ++y, row += stride) {
            std::fill(row, row + r.width(), pixel);
        }
    }
    return true;
}

void QtPainterCanvas::flushChain()
{
    if (m_chain.size() >= 2) {
        QPen pen(m_colour, m_batchWidth, qtPenStyle(m_batchStyle), Qt::RoundCap, Qt::RoundJoin);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawPolyline(m_chain);
    }
    m_chain.clear();
}

void QtPainterCanvas::line(double x1, double y1, double x2, double y2, int32_t colour)
{
    if (!isFinite(x1, y1, x2, y2)) {
        return;
    }
    QPointF a = toDevice(x1, y1);
    QPointF b = toDevice(x2, y2);
    const int width = m_penPixels;
    const double margin = width + 1;
    if (!clipToRect(a, b, m_surface.adjusted(-margin, -margin, margin, margin))) {
        return;
    }
    if (m_mode == LineMode::PixelSpans && m_penStyle == kSolid) {
        beginBatch(Batch::Rects, colour);
        const double low = -1.0e6;
        const double high = 1.0e6;
        addSpanLine(QPoint(snap(a.x(), low, high), snap(a.y(), low, high)),
            QPoint(snap(b.x(), low, high), snap(b.y(), low, high)), width);
        return;
    }
    beginBatch(Batch::Chain, colour);
    if (m_mode == LineMode::PixelSpans) {
        // Whole pixels, as the solid lines.
        a = QPointF(std::nearbyint(a.x()), std::nearbyint(a.y()));
        b = QPointF(std::nearbyint(b.x()), std::nearbyint(b.y()));
    }
    addChainSegment(a, b);
}

void QtPainterCanvas::addChainSegment(const QPointF& a, const QPointF& b)
{
    // The trace procedures draw from the older point back to the newer one, so a segment
    // usually ends where the chain ends.
    if (!m_chain.isEmpty()) {
        if (m_chain.back() == b) {
            m_chain.append(a);
            return;
        }
        if (m_chain.back() == a) {
            m_chain.append(b);
            return;
        }
        flushChain();
    }
    m_chain.append(b);
    m_chain.append(a);
}

void QtPainterCanvas::addSpanLine(QPoint a, QPoint b, int width)
{
    // Pixels of a line `width` wide: each pixel of the one-pixel line widened to a square.
    const int o = -(width / 2);
    const auto runRect = [o, width](int left, int top, int right, int bottom) {
        return QRect(QPoint(left + o, top + o), QPoint(right + o + width - 1, bottom + o + width - 1));
    };
    const int dx = std::abs(b.x() - a.x());
    const int dy = std::abs(b.y() - a.y());
    if (dx == 0 || dy == 0) {
        addRect(
            runRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())));
        return;
    }
    // The line's pixels gathered into runs: one column of pixels per whole x of a steep line, one
    // row per whole y of a flat one. Along the line, pixel j belongs to the run whose centre is
    // nearest to it: run k takes the j from (k - 1/2) to (k + 1/2) steps' length along, so the
    // runs meet without a gap or an overlap and the first and last end at the line's ends. The
    // cost is one run per column (or row), however long the line is along its other axis.
    const bool steep = dy > dx;
    const int steps = steep ? dx : dy; // columns (rows) after the first
    const int length = steep ? dy : dx; // pixels along, after the first
    const int sAcross = (steep ? b.x() - a.x() : b.y() - a.y()) < 0 ? -1 : 1;
    const int sAlong = (steep ? b.y() - a.y() : b.x() - a.x()) < 0 ? -1 : 1;
    const int startAlong = steep ? a.y() : a.x();
    const int startAcross = steep ? a.x() : a.y();
    const double perStep = static_cast<double>(length) / steps; // at least 1
    const auto run = [&](int k) {
        const int from = k == 0 ? 0 : static_cast<int>(std::ceil((k - 0.5) * perStep));
        const int to = k == steps ? length : static_cast<int>(std::ceil((k + 0.5) * perStep)) - 1;
        const int first = startAlong + sAlong * from;
        const int last = startAlong + sAlong * to;
        const int at = startAcross + k * sAcross;
        return steep ? runRect(at, std::min(first, last), at, std::max(first, last))
                     : runRect(std::min(first, last), at, std::max(first, last), at);
    };
    // The runs go to addRect from the end that joins the box it holds, when only the far end
    // does: a trace of column strokes and short steep lines between them, drawn from column to
    // column, then merges into about one box per column. The pixels are the same either way.
    const QRect firstRun = run(0);
    const QRect lastRun = run(steps);
    const bool backwards =
        m_hasPendingRect && mergesInto(m_pendingRect, lastRun) && !mergesInto(m_pendingRect, firstRun);
    addRect(backwards ? lastRun : firstRun);
    for (int i = 1; i < steps; ++i) {
        addRect(run(backwards ? steps - i : i));
    }
    addRect(backwards ? firstRun : lastRun);
}

void QtPainterCanvas::addRect(const QRect& rect)
{
    if (!m_hasPendingRect) {
        m_pendingRect = rect;
        m_hasPendingRect = true;
        return;
    }
    QRect& p = m_pendingRect;
    if (mergesInto(p, rect)) {
        p = p.united(rect);
        return;
    }
    if (p.contains(rect)) {
        return;
    }
    m_rects.push_back(p);
    p = rect;
}

void QtPainterCanvas::filledBox(double x1, double y1, double x2, double y2, int32_t colour)
{
    if (!isFinite(x1, y1, x2, y2)) {
        return;
    }
    const QPointF a = toDevice(x1, y1);
    const QPointF b = toDevice(x2, y2);
    // Only the part on the surface, in whole pixels, both edges included.
    const double left = m_surface.left() - 1;
    const double right = m_surface.right() + 1;
    const double top = m_surface.top() - 1;
    const double bottom = m_surface.bottom() + 1;
    const QRect box(QPoint(snap(std::min(a.x(), b.x()), left, right), snap(std::min(a.y(), b.y()), top, bottom)),
        QPoint(snap(std::max(a.x(), b.x()), left, right), snap(std::max(a.y(), b.y()), top, bottom)));
    beginBatch(Batch::Rects, colour);
    addRect(box);
}

void QtPainterCanvas::rectangle(double x1, double y1, double x2, double y2, int32_t colour)
{
    if (!isFinite(x1, y1, x2, y2)) {
        return;
    }
    flush();
    const QPointF a = toDevice(x1, y1);
    const QPointF b = toDevice(x2, y2);
    m_painter.setPen(QPen(colorFromBgr(static_cast<uint32_t>(colour)), m_penPixels, qtPenStyle(m_penStyle),
        Qt::SquareCap, Qt::MiterJoin));
    m_painter.setBrush(Qt::NoBrush);
    // Edges far off the surface are brought nearer; they stay off it, so nothing visible moves.
    const QRectF near = m_surface.adjusted(-1.0e4, -1.0e4, 1.0e4, 1.0e4);
    const auto inside = [&near](const QPointF& p) {
        return QPointF(std::clamp(p.x(), near.left(), near.right()), std::clamp(p.y(), near.top(), near.bottom()));
    };
    m_painter.drawRect(QRectF(inside(a), inside(b)).normalized());
}

void QtPainterCanvas::text(double x, double y, const QString& text, int32_t colour)
{
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return;
    }
    flush();
    const QPointF at = toDevice(x, y);
    m_painter.setFont(m_font);
    m_painter.setPen(colorFromBgr(static_cast<uint32_t>(colour)));
    const QFontMetricsF metrics(m_font, m_painter.device());
    m_painter.drawText(QPointF(at.x(), at.y() + metrics.ascent()), text);
}

double QtPainterCanvas::textWidth(const QString& text) const
{
    return QFontMetricsF(m_font, m_painter.device()).horizontalAdvance(text) / m_scale;
}

double QtPainterCanvas::textHeight(const QString& text) const
{
    Q_UNUSED(text);
    return QFontMetricsF(m_font, m_painter.device()).height() / m_scale;
}
