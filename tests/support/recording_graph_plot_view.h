#pragma once

#include "graph/graph_plot.h"
#include "graph/graphic.h"
#include "tests/support/recording_canvas.h"

#include <QString>

#include <vector>

// The graph window's controls as the redraw and the layout see them: what they were last given,
// the plot's primitives of the last redraw on a RecordingCanvas, and a count of redraws.
class RecordingGraphPlotView : public GraphPlotView
{
public:
    void applyLayout(const GraphLayout& l, const GraphColorSet& c) override
    {
        layout = l;
        layoutColours = c;
        ++layouts;
    }
    void setColours(const GraphColorSet& c) override { colours = c; }
    Canvas& beginPlot(int width, int height) override
    {
        canvas = RecordingCanvas{};
        plotWidth = width;
        plotHeight = height;
        return canvas;
    }
    void endPlot() override { ++plots; }
    void showTimeLabels(const std::vector<PlacedTimeLabel>& labels) override { timeLabels = labels; }
    void showLegend(const std::vector<LegendLine>& lines) override { legend = lines; }
    void showDate(const QString& text, const QString& toolTip) override
    {
        dateText = text;
        dateToolTip = toolTip;
    }
    void setScrollBar(const ScrollBarState& state) override { scroll = state; }

    GraphLayout layout;
    GraphColorSet layoutColours;
    GraphColorSet colours;
    RecordingCanvas canvas;
    int plotWidth = 0;
    int plotHeight = 0;
    std::vector<PlacedTimeLabel> timeLabels;
    std::vector<LegendLine> legend;
    QString dateText;
    QString dateToolTip;
    ScrollBarState scroll;
    int layouts = 0;
    int plots = 0;
};
