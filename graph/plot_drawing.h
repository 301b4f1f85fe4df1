#pragma once

#include "graph/graph_time.h"
#include "graph/plot_zones.h"

#include <cstdint>

class Canvas;
class Graphic;
struct GraphAttribute;

// The drawing of the plot box GraphPan on screen, one redraw at a time: the background, the
// vertical and horizontal grid, every shown item's trace or on/off row, and the cursor line, in
// the plot's pixels through a Canvas. Made by the redraw (GraphPlot::DrawAgain) for one pass with
// the store, the transforms of that moment, the height of one on/off row in pixels and the
// "Measured only" switch; it changes nothing but the canvas.
class PlotDrawing
{
public:
    PlotDrawing(Canvas& canvas, const Graphic& store, const PlotScales& scales, double rowHeight, bool MeasuredOnly);

    // The whole plot in `colour`.
    void clear(int32_t colour);
    // Ten vertical lines a tenth of the window apart (time_axis.h), each rounded to the nearest
    // whole pixel (halves to the even neighbour), solid and 1 pixel wide.
    void drawVerticalGrid(int32_t colour);
    // The 13 upper and 7 lower horizontal lines across the plot, solid and 1 pixel wide.
    void drawHorizontalGrid(int32_t colour);
    // Every item with ShowLine, in index order: items 0 to 99 by their unit (on/off rows for
    // unit 5, traces for the others), then items 100 to 115 as on/off rows whatever their unit;
    // the rows are numbered from 0 in drawing order.
    void drawTraces();
    // The item's trace: straight lines from sample to sample (2 pixels wide when solid, else 1),
    // or with "Measured only" a short stroke up and to the left of each sample but the newest.
    void DrawAnalogChannel(int item, const GraphAttribute& attribute);
    // The item's on/off row `row` in the band: a filled bar while on, a line on the row's bottom
    // while off, each sample's state held until the next newer sample; the newest drawn is a
    // 3-pixel stub. With "Measured only" every sample is a 3-pixel mark.
    void DrawOnOffChannel(int item, const GraphAttribute& attribute, int row);
    // A vertical line at the cursor time, solid and 1 pixel wide; none when CursorTime is 0.
    void drawCursorLine(GraphTime CursorTime, int32_t colour);

private:
    Canvas& m_canvas;
    const Graphic& m_store;
    const PlotScales& m_scales;
    double m_rowHeight;
    bool m_measuredOnly;
};
