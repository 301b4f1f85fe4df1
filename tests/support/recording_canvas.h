#pragma once

#include "graph/canvas.h"

#include <QList>
#include <QString>

#include <optional>

// A Canvas that records what is drawn, with fixed font metrics so that a test can work out
// every position by hand: a text is 10 units wide per character and point of the font, and 20
// units high per point ("S" in a 7-point font: 70 x 140).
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
    struct Op
    {
        Kind kind;
        double x1;
        double y1;
        double x2;
        double y2;
        int32_t colour;
        int penStyle;
        double penWidth;
        QString text;
        QString font;
        double fontSize;
    };

    void setPenStyle(int style) override { m_style = style; }
    void setPenWidth(double width) override { m_width = width; }
    void setFont(const QString& family, double pointSize, bool /*bold*/) override
    {
        m_font = family;
        m_size = pointSize;
    }
    void line(double x1, double y1, double x2, double y2, int32_t colour) override
    {
        ops.append({Kind::Line, x1, y1, x2, y2, colour, m_style, m_width, {}, m_font, m_size});
    }
    void filledBox(double x1, double y1, double x2, double y2, int32_t colour) override
    {
        ops.append({Kind::FilledBox, x1, y1, x2, y2, colour, m_style, m_width, {}, m_font, m_size});
    }
    void rectangle(double x1, double y1, double x2, double y2, int32_t colour) override
    {
        ops.append({Kind::Rectangle, x1, y1, x2, y2, colour, m_style, m_width, {}, m_font, m_size});
    }
    void text(double x, double y, const QString& text, int32_t colour) override
    {
        ops.append({Kind::Text, x, y, x, y, colour, m_style, m_width, text, m_font, m_size});
    }
    double textWidth(const QString& text) const override { return 10.0 * m_size * static_cast<double>(text.size()); }
    double textHeight(const QString& /*text*/) const override { return 20.0 * m_size; }

    // The recorded operations of one kind in `colour` (every colour when nothing is given).
    QList<Op> of(Kind kind, std::optional<int32_t> colour = std::nullopt) const
    {
        QList<Op> out;
        for (const Op& op : ops) {
            if (op.kind == kind && (!colour || op.colour == *colour)) {
                out.append(op);
            }
        }
        return out;
    }
    // The text operation that drew `text`; nothing when none did.
    std::optional<Op> textOp(const QString& text) const
    {
        for (const Op& op : ops) {
            if (op.kind == Kind::Text && op.text == text) {
                return op;
            }
        }
        return std::nullopt;
    }

    QList<Op> ops;

private:
    int m_style = kSolid;
    double m_width = 1;
    QString m_font;
    double m_size = 10;
};
