#include "monitor/screen_geometry.h"

#include "monitor/twips.h"

#include <QApplication>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace {

const char* const kLeftProperty = "twipsLeft";
const char* const kTopProperty = "twipsTop";

// The remembered twips value when the widget still stands where it put it, else the pixel
// position in twips.
float twipsOf(const QWidget* widget, const char* property, int pixels)
{
    const QVariant stored = widget->property(property);
    if (stored.isValid()) {
        const float twips = stored.toFloat();
        if (twipsToPixels(twips) == pixels) {
            return twips;
        }
    }
    return static_cast<float>(pixelsToTwips(pixels));
}

} // namespace

void setTwipsPosition(QWidget* widget, float left, float top)
{
    widget->move(twipsToPixels(left), twipsToPixels(top));
    widget->setProperty(kLeftProperty, left);
    widget->setProperty(kTopProperty, top);
}

float twipsLeft(const QWidget* widget)
{
    return twipsOf(widget, kLeftProperty, widget->x());
}

float twipsTop(const QWidget* widget)
{
    return twipsOf(widget, kTopProperty, widget->y());
}

QColor colorFromBgr(uint32_t bgr)
{
    if ((bgr & 0x80000000u) != 0) {
        const QPalette palette = QApplication::palette();
        switch (bgr & 0xFFu) {
        case 5: // window background
            return palette.color(QPalette::Base);
        case 15: // button face
            return palette.color(QPalette::Button);
        case 18: // button text
            return palette.color(QPalette::ButtonText);
        default: // window text and the rest
            return palette.color(QPalette::Text);
        }
    }
    return QColor(
        static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}
