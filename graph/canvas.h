#pragma once

#include <QString>

#include <cstdint>

// What the graph's drawing procedures draw on: the plot box on screen, a printed page, or a
// recording for tests. Coordinates and pen widths are in the canvas's own unit (pixels of the
// plot box, twips of a page), x to the right and y downwards from the top-left corner; colours
// are 0x00BBGGRR. The pen (style and width) and the font stay as set until set again. A canvas
// cuts off whatever lies outside its surface, so callers pass coordinates as they compute them,
// also far outside or not finite.
class Canvas
{
public:
    // Pen styles by the number an item's DrawStyle holds.
    static constexpr int kSolid = 0;
    static constexpr int kDash = 1;
    static constexpr int kDot = 2;
    static constexpr int kDashDot = 3;
    static constexpr int kDashDotDot = 4;

    virtual ~Canvas() = default;

    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot; any other number draws solid.
    virtual void setPenStyle(int style) = 0;
    virtual void setPenWidth(double width) = 0;
    // The font of text() and of the text measurements, by family name and size in points.
    virtual void setFont(const QString& family, double pointSize, bool bold) = 0;

    // A line from (x1, y1) to (x2, y2), both ends included, with the current pen.
    virtual void line(double x1, double y1, double x2, double y2, int32_t colour) = 0;
    // A box with its corners at (x1, y1) and (x2, y2), filled with the colour, edges included.
    virtual void filledBox(double x1, double y1, double x2, double y2, int32_t colour) = 0;
    // The outline of that box with the current pen.
    virtual void rectangle(double x1, double y1, double x2, double y2, int32_t colour) = 0;
    // Text in the current font with the top-left corner of its line at (x, y), shown as it is.
    virtual void text(double x, double y, const QString& text, int32_t colour) = 0;
    virtual double textWidth(const QString& text) const = 0;
    virtual double textHeight(const QString& text) const = 0;
};
