#pragma once

#include "graph/canvas.h"

#include <QString>

#include <cstdint>
#include <vector>

// A Canvas that keeps what is drawn on it, in order, as primitives, with fixed font metrics: a
// text is 7 units wide a character at 8.25 points (in proportion for other sizes) and 13 units
// high. Tests compare the primitives a drawing procedure made.
class RecordingCanvas : public Canvas
{
public:
    enum class Kind
    {
        Line,
        FilledBox,
        Rectangle,
        Text
    };

    struct Primitive
    {
        Kind kind;
        double x1;
        double y1;
        double x2;
        double y2;
        int32_t colour;
        int style; // the pen when it was drawn
        double width;
        QString text;
    };

    static constexpr double kCharWidth = 7.0;
    static constexpr double kLineHeight = 13.0;

    void setPenStyle(int style) override { penStyle = style; }
    void setPenWidth(double width) override { penWidth = width; }
    void setFont(const QString& family, double pointSize, bool bold) override
    {
        fontFamily = family;
        fontSize = pointSize;
        fontBold = bold;
    }
    void line(double x1, double y1, double x2, double y2, int32_t colour) override
    {
        primitives.push_back({Kind::Line, x1, y1, x2, y2, colour, penStyle, penWidth, {}});
    }
    void filledBox(double x1, double y1, double x2, double y2, int32_t colour) override
    {
        primitives.push_back({Kind::FilledBox, x1, y1, x2, y2, colour, penStyle, penWidth, {}});
    }
    void rectangle(double x1, double y1, double x2, double y2, int32_t colour) override
    {
        primitives.push_back({Kind::Rectangle, x1, y1, x2, y2, colour, penStyle, penWidth, {}});
    }
    void text(double x, double y, const QString& text, int32_t colour) override
    {
        primitives.push_back({Kind::Text, x, y, x, y, colour, penStyle, penWidth, text});
    }
    double textWidth(const QString& text) const override
    {
        return kCharWidth * static_cast<double>(text.size()) * fontSize / 8.25;
    }
    double textHeight(const QString& text) const override
    {
        Q_UNUSED(text);
        return kLineHeight * fontSize / 8.25;
    }

    // The primitives of one colour, in order.
    std::vector<Primitive> inColour(int32_t colour) const
    {
        std::vector<Primitive> found;
        for (const Primitive& p : primitives) {
            if (p.colour == colour) {
                found.push_back(p);
            }
        }
        return found;
    }

    std::vector<Primitive> primitives;
    int penStyle = kSolid;
    double penWidth = 1;
    QString fontFamily;
    double fontSize = 8.25;
    bool fontBold = false;
};
