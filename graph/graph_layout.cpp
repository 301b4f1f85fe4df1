/*
 * Places the graph window's controls for a given inner size. design() sends the 9600 x 7200 design
 * size through FormResizeLayout with an empty previous layout, and each resize passes the layout
 * last applied.
 */
#include "graph/graph_layout.h"

GraphLayout GraphLayout::design()
{
    return FormResizeLayout(9600, 7200, GraphLayout{});
}

GraphLayout FormResizeLayout(double W, double H, const GraphLayout& previous)
{
    GraphLayout layout = previous;
    layout.lblExit = QRectF(0, H - kExitLabelHeight, kExitLabelWidth, kExitLabelHeight);
    layout.lblTest = QRectF(kExitLabelWidth, H - kTestLabelHeight, kTestLabelWidth, kTestLabelHeight);
    layout.lblDate = QRectF(0, layout.lblExit.top() - 1.1 * kDateLabelHeight, kDateLabelWidth, kDateLabelHeight);
    // The corner labels are set before this test, so they follow the corner even when the window
    // is too small for the panels.
    if (H <= kSmallestFullLayout || W <= kSmallestFullLayout) {
        return layout;
    }
    // 660 leaves room for the time-label frame and the scroll bar (255 each) and three 50-twip
    // gaps. For H = 7200 the panels are 6540 high and frm(1) starts at 6590.
    const double panelHeight = H - 660;
    layout.GraphPan = QRectF(2500, 50, W - 2950, panelHeight);
    layout.frm[0] = QRectF(50, 50, 2000, panelHeight);
    layout.frm[1] = QRectF(2500, H - 610, W - 2950, 255);
    layout.frm[2] = QRectF(2100, 50, 400, panelHeight);
    layout.frm[3] = QRectF(W - 450, 50, 400, panelHeight);
    layout.HScroll1 = QRectF(2500, H - 305, W - 2950, 255);
    for (int k = 0; k < kScaleCaptionCount; ++k) {
        const double top = scaleCaptionTop(k, panelHeight, kScaleLabelHeight);
        layout.lblYL[static_cast<size_t>(k)] = QRectF(0, top, kLeftScaleLabelWidth, kScaleLabelHeight);
        layout.lblYR[static_cast<size_t>(k)] = QRectF(0, top, kRightScaleLabelWidth, kScaleLabelHeight);
    }
    return layout;
}
