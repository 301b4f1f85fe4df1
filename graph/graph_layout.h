#pragma once

#include "graph/plot_zones.h"

#include <QRectF>

#include <array>

// The graph window's layout in twips (1/1440 inch; 15 to a screen pixel), as a pure function of
// the window's inner size: the plot GraphPan, the legend frame frm(0), the time-label frame
// frm(1) under the plot, the scale frames frm(2) and frm(3) either side of it, the scroll bar
// HScroll1 under the time labels, the scale captions inside their frames, and the date, Exit and
// Test labels in the bottom-left corner. The window (its resize handler) applies it; the redraw
// reads the plot's and the frames' sizes from it.

// Design sizes of the labels, in twips.
inline constexpr double kLegendLabelHeight = 195; // lblVal(0): 525 x 195
inline constexpr double kLegendLabelWidth = 525;
inline constexpr double kDateLabelWidth = 1395;
inline constexpr double kDateLabelHeight = 315;
inline constexpr double kExitLabelWidth = 495;
inline constexpr double kExitLabelHeight = 375;
inline constexpr double kTestLabelWidth = 735;
inline constexpr double kTestLabelHeight = 375;
inline constexpr double kLeftScaleLabelWidth = 390;
inline constexpr double kRightScaleLabelWidth = 400;
inline constexpr double kScaleLabelHeight = 195;
// A time label holds "hh:mm:ss" centred; its frame frm(1) is 255 high.
inline constexpr double kTimeLabelWidth = 900;
inline constexpr double kTimeLabelHeight = 195;
inline constexpr double kTimeLabelTop = 30;

// The legend: four labels a line (alias, ":", value, unit) at these lefts in frm(0), each wide
// enough to reach the next column; at most 100 lines (labels 0 to 399, label 400 always hidden).
inline constexpr std::array<double, 4> kLegendColumnLefts{50, 1200, 1300, 1725};
inline constexpr std::array<double, 4> kLegendColumnWidths{1150, 100, 425, 275};
inline constexpr int kLegendLabelBound = 400;
inline constexpr int kLegendLineLimit = kLegendLabelBound / 4;
inline constexpr int kTimeLabelCount = 10;

// The panels lay out only while the inner area is larger than this in both directions.
inline constexpr double kSmallestFullLayout = 5000;

struct GraphLayout
{
    QRectF lblExit;
    QRectF lblTest;
    QRectF lblDate;
    QRectF GraphPan;
    std::array<QRectF, 4> frm;
    QRectF HScroll1;
    // Scale captions, in their frames frm(2) and frm(3).
    std::array<QRectF, kScaleCaptionCount> lblYL;
    std::array<QRectF, kScaleCaptionCount> lblYR;

    // The layout of the window as designed, before its first resize: that of a 9600 x 7200 inner
    // area (640 x 480 pixels).
    static GraphLayout design();
    bool operator==(const GraphLayout&) const = default;
};

// The layout for an inner area of W x H twips. The Exit, Test and date labels always move to the
// bottom-left corner; the panels and captions take their places only when W and H are both above
// 5000, and otherwise keep those of `previous`. The plot, the time labels and the scroll bar share
// their left edge (2500) and width (W - 2950); 50 twips are left on every side and between the
// panels.
GraphLayout FormResizeLayout(double W, double H, const GraphLayout& previous);
