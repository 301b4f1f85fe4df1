/*
 * Drives the graph window's screen plot from the store. GraphPlot keeps the visible window:
 * BaseTime is its right edge, TimeScale its width in minutes, plus follow mode and the cursor.
 * Each DrawAgain pushes colours, time labels, the drawn canvas, legend, date and scroll-bar state
 * to its GraphPlotView, in that order. Form_Resize recomputes the layout before redrawing, and
 * HScroll1_Change turns a bar position back into a BaseTime. The bar counts whole minutes from
 * MeasurementStart, and legibleTimeLabels thins the axis labels to those that fit apart.
 */
#include "graph/graph_plot.h"

#include "graph/graphic.h"
#include "graph/plot_drawing.h"
#include "graph/plot_zones.h"
#include "graph/time_axis.h"
#include "model/twips.h"
#include "platform/conversions.h"

#include <algorithm>
#include <cmath>

namespace {

// The number of minute boundaries from `from` to `to` (both cut to the minute).
qint64 minutesBetween(GraphTime from, GraphTime to)
{
    // Floors to the minute even before the epoch: C++ division truncates, so t = -1 gives q = 0
    // and the negative remainder moves it to -1.
    const auto minute = [](GraphTime t) {
        const GraphTime q = t / kSecondsPerMinute;
        return t % kSecondsPerMinute < 0 ? q - 1 : q;
    };
    // From 10:00:59 to 10:01:00 this is 1, although only one second passes.
    return minute(to) - minute(from);
}

int scrollMinutes(qint64 minutes)
{
    // The bar's range starts at 0; a negative count means the data spans less than one window.
    return static_cast<int>(std::clamp<qint64>(minutes, 0, GraphPlot::kScrollLimit));
}

} // namespace

GraphPlot::GraphPlot(Graphic& store, const Clock& clock, GraphPlotView& view, const QLocale& locale)
    : m_store(store)
    , m_clock(clock)
    , m_view(view)
    , m_locale(locale)
{}

int GraphPlot::plotWidth() const
{
    return twipsToPixels(m_layout.GraphPan.width());
}

int GraphPlot::plotHeight() const
{
    return twipsToPixels(m_layout.GraphPan.height());
}

void GraphPlot::Form_Resize(double W, double H)
{
    m_layout = FormResizeLayout(W, H, m_layout);
    m_view.applyLayout(m_layout, m_store.GraphColors);
    DrawAgain();
}

void GraphPlot::DrawAgain()
{
    const GraphColorSet colours = m_store.GraphColors;
    m_view.setColours(colours);

    // The time axis first: in follow mode it moves the window to now, and everything below
    // draws that window.
    if (AutoScroll) {
        BaseTime = graphNow(m_clock);
        m_store.LastMeasurementTime = BaseTime;
    }
    m_view.showTimeLabels(placedTimeLabels());

    const int SW = plotWidth();
    const int SH = plotHeight();
    const PlotScales scales(SW, SH, BaseTime, TimeScale);
    const double legendHeight = m_layout.frm[0].height();
    // One on/off row is one legend line, in plot pixels.
    const double rowHeight = legendHeight > 0 ? kLegendLabelHeight / legendHeight * SH : 0;
    Canvas& canvas = m_view.beginPlot(SW, SH);
    PlotDrawing drawing(canvas, m_store, scales, rowHeight, MeasuredOnly);
    drawing.clear(colours.Graph);
    drawing.drawVerticalGrid(colours.Grid);
    drawing.drawHorizontalGrid(colours.Grid);
    drawing.drawTraces();
    drawing.drawCursorLine(CursorTime, colours.Cursor);
    m_view.endPlot();

    m_view.showLegend(legendLines(m_store, CursorTime, legendHeight, m_locale));
    // With no cursor, or while following, the date shows the current time rather than a cursor
    // instant.
    const GraphTime shown = CursorTime == kNoGraphTime || AutoScroll ? graphNow(m_clock) : CursorTime;
    m_view.showDate(dateText(shown),
        dateText(m_store.MeasurementStart) + QStringLiteral("  <->  ") + dateText(m_store.LastMeasurementTime));

    // Takes effect in the scroll bar and the next redraw; this one has drawn the old window.
    if (BaseTime > m_store.LastMeasurementTime) {
        BaseTime = m_store.LastMeasurementTime;
    }
    m_view.setScrollBar(scrollBarState());
}

ScrollBarState GraphPlot::scrollBarState() const
{
    ScrollBarState state;
    // With data from 10:00 to 12:00 and TimeScale 30, Max is 120 - 30 = 90: the bar's value is the
    // window's left edge in minutes.
    state.Max = scrollMinutes(minutesBetween(m_store.MeasurementStart, m_store.LastMeasurementTime) - TimeScale);
    state.LargeChange = TimeScale;
    state.Value =
        AutoScroll ? state.Max : scrollMinutes(minutesBetween(m_store.MeasurementStart, BaseTime) - TimeScale);
    state.SmallChange = 1;
    return state;
}

void GraphPlot::HScroll1_Change(int value)
{
    // Inverts scrollBarState: value 90 with TimeScale 30 puts the right edge at MeasurementStart +
    // 120 minutes.
    const GraphTime edge = m_store.MeasurementStart + (static_cast<GraphTime>(value) + TimeScale) * kSecondsPerMinute;
    // A value within BaseTime's minute draws nothing, so setting the bar to where it already is
    // leaves the view unchanged.
    if (minutesBetween(BaseTime, edge) != 0) {
        BaseTime = edge;
        DrawAgain();
    }
}

GraphTime GraphPlot::cursorTimeAt(double x) const
{
    const double W = plotWidth();
    if (W <= 0) {
        return BaseTime;
    }
    // The plot's right edge is BaseTime and its left edge TimeScale minutes earlier: with W = 600
    // and TimeScale 10, x = 300 gives -300 seconds.
    const double seconds = (x - W) / W * TimeScale * 60.0;
    return BaseTime + static_cast<GraphTime>(std::nearbyint(seconds));
}

std::vector<PlacedTimeLabel> GraphPlot::placedTimeLabels() const
{
    const double W = m_layout.frm[1].width();
    const GraphTime start = windowStart(BaseTime, TimeScale);
    const GraphTime spacing = timeLabelSpacing(TimeScale);
    std::vector<PlacedTimeLabel> placed;
    for (const TimeAxisLabel& label : timeAxisLabels(BaseTime, TimeScale)) {
        // The instant under the label's centre, a fraction of the way from the window's start to
        // BaseTime.
        const auto instant =
            start + static_cast<GraphTime>(std::llround(label.centre * static_cast<double>(BaseTime - start)));
        // The label box is centred on its point; the ordinal counts spacings, so multiples of it
        // stay aligned as the window moves.
        placed.push_back({label.index, label.text, W * label.centre - kTimeLabelWidth / 2, floorDiv(instant, spacing)});
    }
    return placed;
}

std::vector<PlacedTimeLabel> legibleTimeLabels(
    const std::vector<PlacedTimeLabel>& labels, const std::vector<double>& textWidths, double width)
{
    struct Text
    {
        const PlacedTimeLabel* label;
        double left;
        double right;
    };
    std::vector<Text> whole;
    for (size_t j = 0; j < labels.size() && j < textWidths.size(); ++j) {
        const double centre = labels[j].left + kTimeLabelWidth / 2;
        const Text text{&labels[j], centre - textWidths[j] / 2, centre + textWidths[j] / 2};
        // A text that would be cut at either end of the frame is dropped before spacing is tried.
        if (text.left >= kTimeLabelGap / 2 && text.right <= width - kTimeLabelGap / 2) {
            whole.push_back(text);
        }
    }
    std::sort(whole.begin(), whole.end(), [](const Text& a, const Text& b) { return a.left < b.left; });
    std::vector<PlacedTimeLabel> shown;
    // Tries every label, then every 2nd, 5th and 10th by ordinal; the first set whose texts all
    // keep the gap wins. If none does, the every-10th set is returned anyway.
    for (const qint64 every : {1, 2, 5, 10}) {
        shown.clear();
        double lastRight = -kTimeLabelGap;
        bool apart = true;
        for (const Text& text : whole) {
            if (floorDiv(text.label->ordinal, every) * every != text.label->ordinal) {
                continue;
            }
            apart = apart && text.left >= lastRight + kTimeLabelGap;
            lastRight = text.right;
            shown.push_back(*text.label);
        }
        if (apart) {
            break;
        }
    }
    return shown;
}

// Formats in the C locale regardless of the system locale.
QString GraphPlot::dateText(GraphTime t) const
{
    // English month names: what the window shows matches the files and printouts, whatever the
    // locale.
    return formatDateTime(fromGraphTime(t), QStringLiteral("dd-mmm-yy hh:mm:ss"), QLocale::c());
}
