#pragma once

#include "graph/graph_layout.h"
#include "graph/graph_legend.h"
#include "graph/graph_time.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <vector>

class Canvas;
class Clock;
class Graphic;
struct GraphColorSet;

// One time label placed: which of lblX(0) to lblX(9), its text and its left edge in the
// time-label frame frm(1), in twips. Labels not listed are hidden. `ordinal` counts the label's
// instant in label spacings from 1970: labels left out for room are chosen by it, so the ones
// shown keep their times while the axis moves.
struct PlacedTimeLabel
{
    int index;
    QString text;
    double left;
    qint64 ordinal = 0;
    bool operator==(const PlacedTimeLabel&) const = default;
};

// The least room between two time labels' texts, in twips; half of it is kept at either end of
// the axis.
inline constexpr double kTimeLabelGap = 60;

// The time labels that an axis `width` twips wide shows whole and apart, each label's text
// centred in its kTimeLabelWidth and `textWidths[j]` twips wide (labels[j]): a label whose text
// would reach past an end of the axis is left out, and when neighbours' texts would touch, only
// every 2nd (5th, 10th) ordinal is shown.
std::vector<PlacedTimeLabel> legibleTimeLabels(
    const std::vector<PlacedTimeLabel>& labels, const std::vector<double>& textWidths, double width);

// The scroll bar HScroll1: its value is the window's left edge in whole minutes after the
// measurement's start.
struct ScrollBarState
{
    int Min = 0;
    int Max = 0;
    int SmallChange = 1;
    int LargeChange = 1;
    int Value = 0;
    bool operator==(const ScrollBarState&) const = default;
};

// What the redraw and the layout do to the graph window's controls. Implemented by the window's
// panel of controls (GraphPanel) and by a recording fake in tests.
class GraphPlotView
{
public:
    virtual ~GraphPlotView() = default;
    // Form_Resize: every control to its place; scale captions, date, Exit and Test labels in the
    // Caption colour on Back, the legend labels on Back.
    virtual void applyLayout(const GraphLayout& layout, const GraphColorSet& colours) = 0;
    // The redraw's colours: the window and the four frames on Back, the plot's text Caption and
    // background Graph.
    virtual void setColours(const GraphColorSet& colours) = 0;
    // The plot box's canvas for one redraw, `width` x `height` pixels; endPlot() shows the drawing.
    virtual Canvas& beginPlot(int width, int height) = 0;
    virtual void endPlot() = 0;
    // The time labels shown (the others hidden), on Back in the Caption colour.
    virtual void showTimeLabels(const std::vector<PlacedTimeLabel>& labels) = 0;
    // Legend line j on labels 4j to 4j + 3 (shown), every further label hidden.
    virtual void showLegend(const std::vector<LegendLine>& lines) = 0;
    // lblDate's caption and tooltip.
    virtual void showDate(const QString& text, const QString& toolTip) = 0;
    // HScroll1's range, steps and value, set without running the scroll rule.
    virtual void setScrollBar(const ScrollBarState& state) = 0;
};

// The plot of the graph window: its public state (time scale, right edge, cursor, follow mode,
// "Measured only") and the redraw and layout that put the graph on screen through a
// GraphPlotView. Owned by the graph window, which hands it the store, the clock and its panel of
// controls and calls it from its handlers (resize, timers, mouse, keys, scroll bar, menu); the
// graph menu, the settings dialog, the graph files and the printout read and set the state
// directly. Nothing is drawn piecemeal: every change ends in DrawAgain.
class GraphPlot
{
public:
    static constexpr int kScrollLimit = 30000; // minutes, about 20.8 days

    GraphPlot(Graphic& store, const Clock& clock, GraphPlotView& view, const QLocale& locale = QLocale::system());

    // Width of the visible time window in minutes (1, 5, 10, 20 or 60 from the graph menu).
    int16_t TimeScale = 10;
    // The time at the plot's right edge; in follow mode the current time at every redraw.
    GraphTime BaseTime = kNoGraphTime;
    // The cursor line's time; 0 = no cursor (the legend shows the newest values).
    GraphTime CursorTime = kNoGraphTime;
    // Follow mode: every redraw moves the right edge to the current time.
    bool AutoScroll = true;
    // Traces drawn as marks at the samples only (the graph menu's "Measured only" check mark).
    bool MeasuredOnly = false;

    // Redraws everything: colours, time labels and grid (in follow mode BaseTime and
    // LastMeasurementTime first become the current time), the horizontal grid, every shown
    // trace, the legend with the values at the cursor, the cursor line, the date label; then
    // BaseTime is kept at or before LastMeasurementTime (for the next redraw) and the scroll bar
    // is set over the recorded time.
    void DrawAgain();
    // Lays the window out for an inner area of W x H twips (FormResizeLayout), then DrawAgain.
    void Form_Resize(double W, double H);
    // The user moved the scroll bar to `value` minutes: when the window's new right edge
    // (MeasurementStart + value + TimeScale minutes) lies in another minute than BaseTime,
    // BaseTime moves there and the graph is redrawn; within the same minute nothing happens.
    void HScroll1_Change(int value);

    // The time at x pixels of the plot (x = its width at BaseTime, x = 0 TimeScale minutes
    // before), in whole seconds rounded half to even: where a left click puts the cursor.
    GraphTime cursorTimeAt(double x) const;
    // The plot box's size in pixels (its scale width and height), from the layout.
    int plotWidth() const;
    int plotHeight() const;
    const GraphLayout& layout() const { return m_layout; }
    // What the scroll bar shows for the state as it is now.
    ScrollBarState scrollBarState() const;

private:
    std::vector<PlacedTimeLabel> placedTimeLabels() const;
    QString dateText(GraphTime t) const;

    Graphic& m_store;
    const Clock& m_clock;
    GraphPlotView& m_view;
    QLocale m_locale;
    GraphLayout m_layout = GraphLayout::design();
};
