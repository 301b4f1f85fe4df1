#pragma once

#include <QColor>

#include <cstdint>

class QWidget;
struct BoxGeometry;

// Puts a box or label of the monitor screen where the screen model has it: its twips position
// and size in whole pixels, shown or hidden. The model keeps the exact twips, so a box that was
// never moved is saved with the position it was read with.
void setTwipsGeometry(QWidget* widget, const BoxGeometry& box);

// A colour value as the screen files keep it (0x00BBGGRR). A value with the high bit set names
// a system colour (0x80000005 the window background, 0x80000008 the window text, ...), shown
// with the application palette's colour of that role.
QColor colorFromBgr(uint32_t bgr);
