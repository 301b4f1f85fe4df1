#pragma once

#include <QColor>

#include <cstdint>

class QWidget;

// Positions of boxes and labels on the monitor screen in twips. The screen file keeps them as
// floats; a widget keeps whole pixels. The twips position set here is remembered with the
// widget, so a box that was not moved since is saved with exactly the position it was read
// with, and a moved box with its new pixel position in twips.
void setTwipsPosition(QWidget* widget, float left, float top);
float twipsLeft(const QWidget* widget);
float twipsTop(const QWidget* widget);

// A colour value as the screen files keep it (0x00BBGGRR). A value with the high bit set names
// a system colour (0x80000005 the window background, 0x80000008 the window text, ...), shown
// with the application palette's colour of that role.
QColor colorFromBgr(uint32_t bgr);
