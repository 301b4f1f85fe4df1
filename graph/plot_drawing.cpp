#include "graph/plot_drawing.h"

#include "graph/canvas.h"
#include "graph/graphic.h"
#include "graph/sample_walk.h"
#include "graph/time_axis.h"

#include <cmath>

PlotDrawing::PlotDrawing(
    Canvas& canvas, const Graphic& store, const PlotScales& scales, double rowHeight, bool MeasuredOnly)
    : m_canvas(canvas)
    , m_store(store)
    , m_scales(scales)
    , m_rowHeight(rowHeight)
    , m_measuredOnly(MeasuredOnly)
{}

void PlotDrawing::clear(int32_t colour)
{
    m_canvas.filledBox(0, 0, m_scales.SW() - 1, m_scales.SH() - 1, colour);
}

void PlotDrawing::drawVerticalGrid(int32_t colour)
{
    if (!m_scales.hasTimeWindow()) {
        return;
    }
    m_canvas.setPenStyle(Canvas::kSolid);
    m_canvas.setPenWidth(1);
    const double phase = verticalGridPhase(m_scales.BaseTime(), m_scales.TimeScale());
    const double tenth = m_scales.SW() / 10;
    for (int i = 0; i <= 9; ++i) {
        const double x = std::nearbyint(tenth * i + (1 - phase) * tenth);
        m_canvas.line(x, 0, x, m_scales.SH(), colour);
    }
}

void PlotDrawing::drawHorizontalGrid(int32_t colour)
{
    m_canvas.setPenStyle(Canvas::kSolid);
    m_canvas.setPenWidth(1);
    for (const double y : horizontalGridY(m_scales.SH())) {
        m_canvas.line(0, y, m_scales.SW(), y, colour);
    }
}

void PlotDrawing::drawTraces()
{
    if (!m_scales.hasTimeWindow()) {
        return;
    }
    int row = 0;
    for (int item = 0; item < Graphic::kChannelBound; ++item) {
        const GraphAttribute& a = m_store.GraphAttributes[static_cast<size_t>(item)];
        if (!a.ShowLine) {
            continue;
        }
        if (a.Unit == kUnitOnOff) {
            DrawOnOffChannel(item, a, row++);
        } else {
            DrawAnalogChannel(item, a);
        }
    }
    for (int item = Graphic::kChannelBound; item <= Graphic::kItemBound; ++item) {
        const GraphAttribute& a = m_store.GraphAttributes[static_cast<size_t>(item)];
        if (a.ShowLine) {
            DrawOnOffChannel(item, a, row++);
        }
    }
}

namespace {

struct Point
{
    float x;
    float y;
    bool operator==(const Point&) const = default;
};

// A sample as the trace walk reads it: its time and decoded value.
struct Reading
{
    GraphTime t;
    float v;
};

} // namespace

void PlotDrawing::DrawAnalogChannel(int item, const GraphAttribute& attribute)
{
    m_canvas.setPenStyle(attribute.DrawStyle);
    m_canvas.setPenWidth(attribute.DrawStyle == Canvas::kSolid ? 2 : 1);
    const GraphChannelBuffer& samples = m_store.channel(Graphic::channelOfItem(item));
    const SampleWalk walk(samples, m_scales.BaseTime(), m_scales.start());
    if (walk.isEmpty()) {
        return;
    }
    const ValueMapping toY = m_scales.valueMapping(attribute.Unit);
    const SampleDecoder decode(attribute);
    const int32_t colour = attribute.LineColor;
    const auto read = [&](int n) {
        const GraphSample sample = samples.at(n);
        return Reading{sample.SampleTime, decode(sample.RawValue)};
    };
    const auto point = [&](const Reading& r) { return Point{m_scales.TimeToX(r.t), toY.y(r.v)}; };
    int n = walk.first();
    if (m_measuredOnly) {
        // A stroke up and to the left of every sample but the first; one per pixel is enough.
        float lastX = NAN;
        float lastY = NAN;
        for (; n > walk.last(); --n) {
            const Point c = point(read(n - 1));
            const float x = std::nearbyint(c.x);
            const float y = std::nearbyint(c.y);
            if (x != lastX || y != lastY) {
                m_canvas.line(c.x, c.y, c.x - 2, c.y - 2, colour);
                lastX = x;
                lastY = y;
            }
        }
        return;
    }

    // Straight lines from sample to sample, from the newest back, each from the older point to the
    // newer one. Two shortcuts keep a long trace cheap and cover the same pixels:
    // - Where several samples land on one pixel column, their lines there stay inside that column
    //   between its highest and its lowest point: the column is drawn as one stroke between
    //   those two (none when its samples are all equal), and the trace goes on from the column's
    //   last point. A value's y falls as the value rises, so the column keeps values and works
    //   out the y of its points only.
    // - A line that goes on level from where the one before it ended, the same way, lengthens
    //   that line instead of starting a new one.
    struct Column
    {
        float x; // the column: x rounded to the whole pixel
        Point entry;
        Reading highest;
        Reading lowest;
        Reading exit;
        int count;
    };
    Column column{};
    // With times in order, the samples of a column near the plot are those from the column's
    // earliest second on (x never falls as the time rises): the walk compares times only.
    const bool ascending = samples.isAscending();
    const double pixelsPerSecond = m_scales.pixelsPerSecond();
    const GraphTime start = m_scales.start();
    const auto columnOf = [&](GraphTime t) { return std::nearbyint(m_scales.TimeToX(t)); };
    GraphTime columnFrom = kNoGraphTime; // kNoGraphTime: decide sample by sample
    const auto findColumnFrom = [&](GraphTime t) {
        columnFrom = kNoGraphTime;
        if (!ascending || std::abs(column.x) >= 8192 || pixelsPerSecond <= 0) {
            return;
        }
        // An estimate of the earliest second that rounds to the column, then the exact one
        // found by stepping; should that take more than a few steps, the walk decides per sample.
        const double estimate = std::ceil((column.x - 0.5) / pixelsPerSecond);
        GraphTime from = std::min(t, start + static_cast<GraphTime>(estimate));
        for (int step = 0; step < 4 && columnOf(from) != column.x; ++step) {
            ++from;
        }
        if (columnOf(from) != column.x) {
            return;
        }
        int step = 0;
        while (step < 4 && from - 1 != kNoGraphTime && columnOf(from - 1) == column.x) {
            --from;
            ++step;
        }
        if (step < 4) {
            columnFrom = from;
        }
    };
    const auto startColumn = [&](const Reading& r) {
        const Point p = point(r);
        column = {std::nearbyint(p.x), p, r, r, r, 1};
        findColumnFrom(r.t);
        return p;
    };
    // Whether a time lands on the current column. Near the plot an estimate decides (its error
    // is far below the margin kept from the column's edges); at an edge, or far outside the plot
    // where single precision is coarse, x is worked out as the drawing uses it.
    const auto inColumn = [&](GraphTime t) {
        if (columnFrom != kNoGraphTime) {
            return t >= columnFrom;
        }
        if (std::abs(column.x) < 8192) {
            const double offset = static_cast<double>(t - start) * pixelsPerSecond - column.x;
            if (offset > -0.49 && offset < 0.49) {
                return true;
            }
        }
        return columnOf(t) == column.x;
    };
    // The line not yet drawn, from `older` to `newer`, which a level line may still lengthen.
    bool pending = false;
    Point older{};
    Point newer{};
    const auto drawPending = [&] {
        if (pending) {
            m_canvas.line(older.x, older.y, newer.x, newer.y, colour);
            pending = false;
        }
    };
    const auto segment = [&](const Point& from, const Point& to) {
        if (from == to) {
            return;
        }
        const bool goesOn = pending && to == older && from.y == to.y && older.y == newer.y &&
            ((from.x <= to.x && to.x <= newer.x) || (from.x >= to.x && to.x >= newer.x));
        if (goesOn) {
            older = from;
            return;
        }
        drawPending();
        older = from;
        newer = to;
        pending = true;
    };
    Point reached = startColumn(read(n)); // where the drawing has got to
    const auto finishColumn = [&] {
        if (column.count == 1 || column.highest.v == column.lowest.v) {
            // One sample, or all of one value: the column is the point where the trace entered.
            return;
        }
        segment(point(column.lowest), point(column.highest));
        reached = point(column.exit);
    };
    for (; n > walk.last(); --n) {
        const Reading r = read(n - 1);
        if (inColumn(r.t)) {
            if (r.v > column.highest.v) {
                column.highest = r;
            }
            if (r.v < column.lowest.v) {
                column.lowest = r;
            }
            column.exit = r;
            ++column.count;
            continue;
        }
        finishColumn();
        const Point c = startColumn(r);
        segment(c, reached);
        reached = c;
    }
    finishColumn();
    drawPending();
}

void PlotDrawing::DrawOnOffChannel(int item, const GraphAttribute& attribute, int row)
{
    const double h = m_rowHeight;
    const double top = kUpperZoneBottom * m_scales.SH() + h * (row + 0.1);
    const double bottom = top + 0.6 * h;
    m_canvas.setPenStyle(attribute.DrawStyle);
    m_canvas.setPenWidth(2);
    const GraphChannelBuffer& samples = m_store.channel(Graphic::channelOfItem(item));
    const SampleWalk walk(samples, m_scales.BaseTime(), m_scales.start());
    if (walk.isEmpty()) {
        return;
    }
    int n = walk.first();
    const GraphSample newest = samples.at(n);
    if (newest.SampleTime == kNoGraphTime) {
        return;
    }
    const SampleDecoder decode(attribute);
    // Each sample's state spans from its x to the x of the next newer one (the newest drawn, a
    // 3-pixel stub ending at its own x): a filled bar while on, a line on the row's bottom while
    // off. Spans that follow on in the same state are drawn as one; the left end of a span is
    // kept as the time of its oldest sample until the span is drawn.
    const int32_t colour = attribute.LineColor;
    struct Span
    {
        bool on;
        float left;
        float right;
    };
    const auto draw = [&](const Span& span) {
        if (span.on) {
            m_canvas.filledBox(span.left, bottom, span.right, top, colour);
        } else {
            m_canvas.line(span.left, bottom, span.right, bottom, colour);
        }
    };
    const float x = m_scales.TimeToX(newest.SampleTime);
    Span span{decode(newest.RawValue) != 0, x - 3, x};
    if (m_measuredOnly) {
        // Every sample a mark of its own, 3 pixels wide, ending at its x; marks of one state that
        // meet are drawn as one.
        for (; n > walk.last(); --n) {
            const GraphSample sample = samples.at(n - 1);
            const float older = m_scales.TimeToX(sample.SampleTime);
            const bool on = decode(sample.RawValue) != 0;
            if (on == span.on && older >= span.left && older - 3 <= span.right) {
                span = {on, std::min(span.left, older - 3), std::max(span.right, older)};
            } else {
                draw(span);
                span = {on, older - 3, older};
            }
        }
        draw(span);
        return;
    }
    // The samples of a run in one state reach from the oldest one's x to the newer neighbour's,
    // the run's right end; with times in order that is all, and should the clock have stepped
    // back within the run, the run reaches over its earliest and latest samples as well.
    GraphTime earliest = kNoGraphTime;
    GraphTime latest = kNoGraphTime;
    const auto close = [&] {
        if (earliest != kNoGraphTime) {
            span.left = std::min(span.left, m_scales.TimeToX(earliest));
            span.right = std::max(span.right, m_scales.TimeToX(latest));
        }
        draw(span);
    };
    for (; n > walk.last(); --n) {
        const GraphSample sample = samples.at(n - 1);
        const bool on = decode(sample.RawValue) != 0;
        if (on != span.on) {
            close();
            // The run starts at the newer neighbour: the stub's left end, or that sample's x.
            const float newer = n == walk.first() ? x - 3 : m_scales.TimeToX(samples.time(n));
            span = {on, newer, newer};
            earliest = latest = kNoGraphTime;
        }
        if (earliest == kNoGraphTime || sample.SampleTime < earliest) {
            earliest = sample.SampleTime;
        }
        if (latest == kNoGraphTime || sample.SampleTime > latest) {
            latest = sample.SampleTime;
        }
    }
    close();
}

void PlotDrawing::drawCursorLine(GraphTime CursorTime, int32_t colour)
{
    if (CursorTime == kNoGraphTime || !m_scales.hasTimeWindow()) {
        return;
    }
    m_canvas.setPenStyle(Canvas::kSolid);
    m_canvas.setPenWidth(1);
    const float x = m_scales.TimeToX(CursorTime);
    m_canvas.line(x, 0, x, m_scales.SH(), colour);
}
