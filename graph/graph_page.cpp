/*
 * Draws the printed graph page onto a Canvas in twips. graphPageLayout measures the small font to
 * size the value panel, the caption columns and the plot. DrawGraph measures again and then draws,
 * in order, the frame, value panel, scale captions, time labels and grid, traces, cursor line and
 * header. Everything is drawn from the store's samples and the plot's BaseTime, TimeScale,
 * CursorTime and switches. Pen widths are rounded to whole printer dots.
 */
#include "graph/graph_page.h"

#include "graph/canvas.h"
#include "graph/graph_legend.h"
#include "graph/graph_plot.h"
#include "graph/graphic.h"
#include "graph/plot_zones.h"
#include "graph/sample_walk.h"
#include "graph/time_axis.h"

#include <cmath>

namespace {

struct PagePoint
{
    double x;
    double y;
};

} // namespace

GraphPageLayout graphPageLayout(Canvas& canvas, double pageWidth, double pageHeight)
{
    canvas.setFont(kPageSmallFont, kPageSmallFontSize, false);
    GraphPageLayout l;
    l.TH = canvas.textHeight(QStringLiteral("S"));
    l.PanelWidth = canvas.textWidth(QStringLiteral(" Temperature : 7000 rpm "));
    l.CaptionWidth = canvas.textWidth(QStringLiteral(" 7000 "));
    // The plot gets the page width less the value panel, two caption columns and both margins. Its
    // height leaves 1.2 text heights under it for the time labels.
    l.PlotWidth = pageWidth - l.PanelWidth - 2 * l.CaptionWidth - 2 * l.MarginX;
    l.PlotHeight = pageHeight - 1.2 * l.TH - 2 * l.MarginY;
    return l;
}

double printerPenWidth(double twips, double twipsPerDot)
{
    // A zero, negative or NaN dot size (the negated test catches NaN) returns the width unrounded.
    if (!(twipsPerDot > 0)) {
        return twips;
    }
    // Whole dots, at least one. At 15 twips a dot, 20 twips gives round(1.33) = 1 dot, 15 twips;
    // 40 gives round(2.67) = 3 dots, 45 twips.
    const double dots = std::max(1.0, std::nearbyint(twips / twipsPerDot));
    return dots * twipsPerDot;
}

GraphPage::GraphPage(Canvas& canvas, const Graphic& store, const GraphPlot& plot, double pageWidth, double pageHeight,
    double twipsPerDot, const QString& HeaderText, const QLocale& locale)
    : m_canvas(canvas)
    , m_store(store)
    , m_plot(plot)
    , m_pageWidth(pageWidth)
    , m_pageHeight(pageHeight)
    , m_twipsPerDot(twipsPerDot)
    , m_header(HeaderText)
    , m_locale(locale)
{
    // Measured here so TimeToX and the other mappings have sizes before DrawGraph runs, which
    // measures again.
    m_layout = graphPageLayout(m_canvas, m_pageWidth, m_pageHeight);
}

void GraphPage::thinPen()
{
    m_canvas.setPenStyle(Canvas::kSolid);
    m_canvas.setPenWidth(printerPenWidth(kThinPenTwips, m_twipsPerDot));
}

void GraphPage::thickPen(int style)
{
    m_canvas.setPenStyle(style);
    m_canvas.setPenWidth(printerPenWidth(kThickPenTwips, m_twipsPerDot));
}

void GraphPage::label(double x, double y, const QString& text)
{
    m_canvas.text(x, y, text, kPageBlack);
}

void GraphPage::DrawGraph()
{
    m_layout = graphPageLayout(m_canvas, m_pageWidth, m_pageHeight);
    const GraphPageLayout& l = m_layout;
    thinPen();
    m_canvas.rectangle(l.PlotLeft(), l.PlotTop(), l.PlotRight(), l.PlotBottom(), kPageGrey);
    DrawValuePanel();
    DrawLeftCaption();
    DrawRightCaption();
    DrawVerScale();
    DrawHorScale();
    // Traces come after the grid and frame so they lie over them, and the cursor line over the
    // traces.
    drawTraces();
    drawCursorLine();
    drawHeader();
}

QString GraphPage::stampText() const
{
    // The cursor time when a cursor is shown outside follow mode; otherwise BaseTime, the right
    // edge.
    const GraphTime t = !m_plot.AutoScroll && m_plot.CursorTime != kNoGraphTime ? m_plot.CursorTime : m_plot.BaseTime;
    return m_locale.toString(fromGraphTime(t), QStringLiteral("dd-MMM-yy HH:mm:ss"));
}

void GraphPage::DrawValuePanel()
{
    const GraphPageLayout& l = m_layout;
    m_canvas.setFont(kPageSmallFont, kPageSmallFontSize, false);
    // The same three group tops as the window's legend. Here each line moves its group down by one
    // text height, with no rounding and no 50-twip offset for the on/off group.
    double groupA = l.MarginY + 50;
    double groupB = l.MarginY + kUpperZoneBottom * l.PlotHeight;
    double groupC = l.MarginY + kOnOffBandBottom * l.PlotHeight + 50;
    const double colonX = l.MarginX + m_canvas.textWidth(QStringLiteral(" Temperature "));
    const double valueX = l.MarginX + m_canvas.textWidth(QStringLiteral(" Temperature : "));
    const double unitX = l.MarginX + m_canvas.textWidth(QStringLiteral(" Temperature : 7000 "));
    for (int item = 0; item <= Graphic::kItemBound; ++item) {
        const GraphAttribute& a = m_store.GraphAttributes.at(static_cast<size_t>(item));
        if (!a.ShowCaption) {
            continue;
        }
        // Any unit other than 1, 3 or 5 goes to the lower group.
        double* y = &groupC;
        if (a.Unit == kUnitCelsius || a.Unit == kUnitBar) {
            y = &groupA;
        } else if (a.Unit == kUnitOnOff) {
            y = &groupB;
        }
        const QString value = legendValueText(m_store.GetValueAtCursor(item, m_plot.CursorTime), m_locale);
        m_canvas.text(l.MarginX, *y, a.Alias, a.LineColor);
        m_canvas.text(colonX, *y, QStringLiteral(":"), a.LineColor);
        m_canvas.text(valueX, *y, value, a.LineColor);
        const QString unit = unitText(a.Unit);
        if (!unit.isEmpty()) {
            m_canvas.text(unitX, *y, unit, a.LineColor);
        }
        *y += l.TH;
    }
    // The time stamp sits under the panel, level with the time labels under the plot.
    label(l.MarginX, l.PlotBottom(), stampText());
}

void GraphPage::DrawLeftCaption()
{
    const GraphPageLayout& l = m_layout;
    m_canvas.setFont(kPageSmallFont, kPageSmallFontSize, false);
    const auto atLeft = [this, &l](
                            double y, const QString& text) { label(l.PlotLeft() - m_canvas.textWidth(text), y, text); };
    for (int k = 1; k <= kUpperDivisions; ++k) {
        // Each upper label is centred on its division line, k = 1 being the first line below the
        // top: "110 ". The trailing blank keeps right-aligned text off the frame.
        atLeft(l.MarginY + kUpperZoneBottom * l.PlotHeight * k / kUpperDivisions - l.TH / 2,
            QString::number(120 - 10 * k) + u' ');
    }
    for (int k = 0; k < kLowerDivisions; ++k) {
        // Lower labels start at the lower zone's top (k = 0) with the highest rpm value and step
        // down. The "0 " below sits with its bottom on the plot's bottom edge.
        atLeft(l.MarginY + kOnOffBandBottom * l.PlotHeight + kLowerZoneHeight * l.PlotHeight * k / kLowerDivisions -
                l.TH / 2,
            QString::number((kLowerDivisions - k) * 1000) + u' ');
    }
    atLeft(l.PlotBottom() - l.TH, QStringLiteral("0 "));
}

void GraphPage::DrawRightCaption()
{
    const GraphPageLayout& l = m_layout;
    m_canvas.setFont(kPageSmallFont, kPageSmallFontSize, false);
    for (int k = 1; k <= kUpperDivisions; ++k) {
        label(l.PlotRight(), l.MarginY + kUpperZoneBottom * l.PlotHeight * k / kUpperDivisions - l.TH / 2,
            u' ' + m_locale.toString((kUpperDivisions - k) * 0.5, 'f', 1));
    }
    for (int k = 0; k < kLowerDivisions; ++k) {
        label(l.PlotRight(),
            l.MarginY + kOnOffBandBottom * l.PlotHeight + kLowerZoneHeight * l.PlotHeight * k / kLowerDivisions -
                l.TH / 2,
            u' ' + QString::number((kLowerDivisions - k) * 20));
    }
    label(l.PlotRight(), l.PlotBottom() - l.TH, QStringLiteral(" 0"));
}

void GraphPage::DrawHorScale()
{
    const GraphPageLayout& l = m_layout;
    thinPen();
    // horizontalGridY gives offsets from the plot's top, so MarginY is added.
    for (const double y : horizontalGridY(l.PlotHeight)) {
        m_canvas.line(l.PlotLeft(), l.MarginY + y, l.PlotRight(), l.MarginY + y, kPageGrey);
    }
}

void GraphPage::DrawVerScale()
{
    const GraphPageLayout& l = m_layout;
    m_canvas.setFont(kPageSmallFont, kPageSmallFontSize, false);
    for (const TimeAxisLabel& t : timeAxisLabels(m_plot.BaseTime, m_plot.TimeScale)) {
        const double x = l.PlotLeft() + l.PlotWidth * t.centre;
        label(x - m_canvas.textWidth(t.text) / 2, l.PlotBottom(), t.text);
    }
    if (m_plot.TimeScale < 1) {
        return;
    }
    thinPen();
    // Lines sit at (i + 1 - phase) tenths of the width, so they move with BaseTime. With phase 0
    // the last line lies on the right edge. Each x is rounded to a whole twip.
    const double phase = verticalGridPhase(m_plot.BaseTime, m_plot.TimeScale);
    for (int i = 0; i < 10; ++i) {
        const double x = std::nearbyint(l.PlotLeft() + l.PlotWidth / 10 * (i + 1 - phase));
        m_canvas.line(x, l.MarginY, x, l.PlotBottom(), kPageGrey);
    }
}

double GraphPage::TimeToX(GraphTime t) const
{
    // With no time window, every time maps to the left edge.
    if (m_plot.TimeScale < 1) {
        return m_layout.PlotLeft();
    }
    return m_layout.PlotLeft() + (m_layout.PlotWidth - 1) * timeFraction(t, m_plot.BaseTime, m_plot.TimeScale);
}

double GraphPage::TempToY(double v) const
{
    // The upper zone spans 130 degrees: 120 at the top (MarginY), -10 at the zone's bottom.
    return m_layout.MarginY + kUpperZoneBottom * m_layout.PlotHeight / 130 * (120 - v);
}

double GraphPage::BarToY(double v) const
{
    // 6.5 bar at the top, 0 at the upper zone's bottom.
    return m_layout.MarginY + kUpperZoneBottom * m_layout.PlotHeight / 6.5 * (6.5 - v);
}

double GraphPage::RpmToY(double v) const
{
    // 0 rpm at the plot's bottom, 7000 at the lower zone's height above it. The percent scale
    // below puts 140 at the same height.
    return m_layout.PlotBottom() - kLowerZoneHeight * m_layout.PlotHeight / 7000 * v;
}

double GraphPage::PercentToY(double v) const
{
    return m_layout.PlotBottom() - kLowerZoneHeight * m_layout.PlotHeight / 140 * v;
}

double GraphPage::ValueToY(double v, int32_t unit) const
{
    // Every unit but 1, 2 and 3 uses the percent scale. Unit 5 never reaches here, because
    // drawTraces sends it to DrawOnOffChannel.
    switch (unit) {
    case kUnitCelsius:
        return TempToY(v);
    case kUnitBar:
        return BarToY(v);
    case kUnitRpm:
        return RpmToY(v);
    default:
        return PercentToY(v);
    }
}

void GraphPage::drawTraces()
{
    if (m_plot.TimeScale < 1) {
        return; // no time window
    }
    int row = 0;
    // The row counter gives each on/off trace its own band in item order. Items from
    // StatusWordChannel up are always drawn as on/off rows after those below it, whatever their
    // unit.
    for (int item = 0; item < Graphic::StatusWordChannel; ++item) {
        const GraphAttribute& a = m_store.GraphAttributes.at(static_cast<size_t>(item));
        if (!a.ShowLine) {
            continue;
        }
        if (a.Unit == kUnitOnOff) {
            DrawOnOffChannel(item, a, row++);
        } else {
            DrawAnalogChannel(item, a);
        }
    }
    for (int item = Graphic::StatusWordChannel; item <= Graphic::kItemBound; ++item) {
        const GraphAttribute& a = m_store.GraphAttributes.at(static_cast<size_t>(item));
        if (a.ShowLine) {
            DrawOnOffChannel(item, a, row++);
        }
    }
}

void GraphPage::DrawAnalogChannel(int item, const GraphAttribute& attribute)
{
    const GraphChannelBuffer& samples = m_store.channel(Graphic::channelOfItem(item));
    const SampleWalk walk(samples, m_plot.BaseTime, windowStart(m_plot.BaseTime, m_plot.TimeScale));
    if (walk.isEmpty()) {
        return;
    }
    const SampleDecoder decode(attribute);
    const double left = m_layout.PlotLeft();
    const double right = m_layout.PlotRight();
    const auto point = [&](int n) {
        return PagePoint{TimeToX(samples.time(n)), ValueToY(decode(samples.raw(n)), attribute.Unit)};
    };
    thickPen(attribute.DrawStyle);
    PagePoint p = point(walk.first());
    // The walk runs from the newest index (first) down to the oldest (last), joining sample n to n
    // - 1.
    for (int n = walk.first(); n > walk.last(); --n) {
        PagePoint c = point(n - 1);
        // An end past the right edge is moved onto it by linear interpolation. p at right + 100, y
        // 0 and c at right - 100, y 200 make p (right, 100). The x test avoids dividing by zero on
        // a vertical segment.
        if (p.x > right && p.x != c.x) {
            p.y = c.y + (right - c.x) * (p.y - c.y) / (p.x - c.x);
            p.x = right;
        }
        if (c.x < left && c.x != p.x) {
            c.y = p.y + (left - p.x) * (c.y - p.y) / (c.x - p.x);
            c.x = left;
        }
        // Measured only: each segment becomes a 2-twip diagonal ending at the sample, so only the
        // measured points show.
        if (m_plot.MeasuredOnly) {
            p = {c.x - 2, c.y - 2};
        }
        m_canvas.line(c.x, c.y, p.x, p.y, attribute.LineColor);
        p = c;
    }
}

void GraphPage::DrawOnOffChannel(int item, const GraphAttribute& attribute, int row)
{
    const GraphChannelBuffer& samples = m_store.channel(Graphic::channelOfItem(item));
    const SampleWalk walk(samples, m_plot.BaseTime, windowStart(m_plot.BaseTime, m_plot.TimeScale));
    // A channel whose newest slot has no time draws nothing.
    if (walk.isEmpty() || samples.time(walk.first()) == kNoGraphTime) {
        return;
    }
    const SampleDecoder decode(attribute);
    const double h = m_layout.TH;
    // Each row sits below the upper zone, row + 0.1 text heights down, with marks 0.6 text heights
    // high.
    const double top = m_layout.MarginY + kUpperZoneBottom * m_layout.PlotHeight + h * (row + 0.1);
    const double bottom = top + 0.6 * h;
    const double left = m_layout.PlotLeft();
    const int32_t colour = attribute.LineColor;
    thickPen(attribute.DrawStyle);
    const auto mark = [&](double from, double to, float value) {
        if (value == 0.0F) {
            m_canvas.line(from, bottom, to, bottom, colour);
        } else {
            m_canvas.filledBox(from, bottom, to, top, colour);
        }
    };
    const double right = m_layout.PlotRight();
    // The newest value gets a fixed-width mark at the right edge. Each older value then fills from
    // its time to the start of the newer mark, clamped at the left edge. Zero draws the bottom
    // line; any other value draws a filled box.
    mark(right - kOnOffMarkWidth, right, decode(samples.raw(walk.first())));
    double previous = right - kOnOffMarkWidth;
    for (int n = walk.first(); n > walk.last(); --n) {
        const double x = std::max(TimeToX(samples.time(n - 1)), left);
        // Measured only: each mark is kOnOffMarkWidth wide, ending at its sample time, instead of
        // reaching the next one.
        if (m_plot.MeasuredOnly) {
            previous = x - kOnOffMarkWidth;
        }
        mark(x, previous, decode(samples.raw(n - 1)));
        previous = x;
    }
}

void GraphPage::drawCursorLine()
{
    if (m_plot.AutoScroll || m_plot.CursorTime == kNoGraphTime || m_plot.TimeScale < 1) {
        return;
    }
    const double x = TimeToX(m_plot.CursorTime);
    // The cursor is drawn only strictly inside the plot; on or past an edge it is left out.
    if (!(x > m_layout.PlotLeft() && x < m_layout.PlotRight())) {
        return;
    }
    thickPen(Canvas::kSolid);
    m_canvas.line(x, m_layout.MarginY, x, m_layout.PlotBottom(), m_store.GraphColors.Cursor);
}

void GraphPage::drawHeader()
{
    if (m_header.isEmpty()) {
        return;
    }
    m_canvas.setFont(kPageHeaderFont, kPageHeaderFontSize, false);
    // Centred on the page width, halfway down the top margin, in the header font.
    label(m_pageWidth / 2 - m_canvas.textWidth(m_header) / 2, m_layout.MarginY / 2, m_header);
}
