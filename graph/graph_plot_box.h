#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

class Canvas;
class QPainter;
class QtPainterCanvas;

// The plot box GraphPan: shows the image that the redraw paints in its pixels, and reports the
// mouse presses (in those pixels) and keys that the graph window handles. Owned by the graph
// window's panel of controls.
class GraphPlotBox : public QWidget
{
    Q_OBJECT
public:
    explicit GraphPlotBox(QWidget* parent = nullptr);
    ~GraphPlotBox() override;

    // A canvas on a fresh image of `width` x `height` pixels; endPlot() shows what was drawn.
    Canvas& beginPlot(int width, int height);
    void endPlot();
    // The last drawing.
    const QImage& image() const { return m_image; }

signals:
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<QtPainterCanvas> m_canvas;
};
