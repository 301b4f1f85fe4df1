/*
 * Places monitor-screen widgets from their model geometry and turns stored colour values into
 * QColor. Twips become pixels, and BGR values or system-colour codes become palette or RGB
 * colours.
 */
#include "monitor/screen_geometry.h"

#include "model/twips.h"
#include "monitor/screen_layout.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

void setTwipsGeometry(QWidget* widget, const BoxGeometry& box)
{
    widget->setGeometry(
        twipsToPixels(box.left), twipsToPixels(box.top), twipsToPixels(box.width), twipsToPixels(box.height));
    // The geometry is set even for a hidden box.
    widget->setVisible(box.visible);
}

QColor colorFromBgr(uint32_t bgr)
{
    // Bit 31 selects a system colour by the low byte, so 0x80000012 yields the palette's button
    // text.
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
    // Red is the low byte and blue the third byte, so 0x00FF0000 gives (0, 0, 255). Bits 24 to 30
    // are ignored.
    return QColor(
        static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}
