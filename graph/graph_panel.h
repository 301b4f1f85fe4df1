#pragma once

#include "graph/graph_plot.h"

#include <QWidget>

#include <vector>

class GraphPlotBox;
class QFrame;
class QLabel;
class QScrollBar;

// The graph window's controls around the plot: the plot box GraphPan, the legend frame frm(0)
// with its labels lblVal(0) to lblVal(400), the time-label frame frm(1) with lblX(0) to lblX(9),
// the scale frames frm(2) and frm(3) with the captions lblYL and lblYR (0 to 21, element 0
// hidden), the scroll bar HScroll1 and the labels lblDate, lblExit and lblTest. The graph window
// places it over its whole inner area and hands it to its GraphPlot as the view; the panel shows
// what the redraw and the layout give it and reports the user's mouse presses, keys and scroll
// bar moves as signals, which the window handles.
class GraphPanel : public QWidget, public GraphPlotView
{
    Q_OBJECT
public:
    explicit GraphPanel(QWidget* parent = nullptr);
    ~GraphPanel() override;

    void applyLayout(const GraphLayout& layout, const GraphColorSet& colours) override;
    void setColours(const GraphColorSet& colours) override;
    Canvas& beginPlot(int width, int height) override;
    void endPlot() override;
    void showTimeLabels(const std::vector<PlacedTimeLabel>& labels) override;
    void showLegend(const std::vector<LegendLine>& lines) override;
    void showDate(const QString& text, const QString& toolTip) override;
    void setScrollBar(const ScrollBarState& state) override;

    GraphPlotBox* GraphPan = nullptr;
    std::vector<QFrame*> frm;
    std::vector<QLabel*> lblVal;
    std::vector<QLabel*> lblX;
    std::vector<QLabel*> lblYL;
    std::vector<QLabel*> lblYR;
    QScrollBar* HScroll1 = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblExit = nullptr;
    QLabel* lblTest = nullptr;

signals:
    // GraphPan: a mouse button pressed at `position` (plot pixels), a key pressed.
    void plotMousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position);
    void plotKeyPressed(int key, Qt::KeyboardModifiers modifiers);
    // A mouse button pressed on frame frm(index) or one of its labels.
    void frameMousePressed(int index, Qt::MouseButton button);
    // A mouse button pressed on the window's background.
    void backgroundMousePressed(Qt::MouseButton button);
    // The user moved HScroll1 (a click, a key, or the end of a drag) to `value`; never when the
    // redraw sets it.
    void scrollChanged(int value);
    void testMousePressed(Qt::MouseButton button);
    void testMouseReleased(Qt::MouseButton button);
    void exitClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void onScrollValueChanged(int value);

    bool m_settingScroll = false;
};
