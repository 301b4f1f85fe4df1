#pragma once

#include <QFont>
#include <QString>

class QWidget;

// The program's window font and the one way a text is made to fit its control. The windows'
// places and sizes are laid out in twips for the classic 8-point dialog font at 15 twips to a
// pixel; Liberation Sans keeps the advance widths of Arial, which are within a few per cent of
// that font's at the same 11-pixel em, so the texts fit the places they were given. main() and
// the tests' main set it once for the whole application.
QFont windowFont();
void useWindowFont();

// The width in pixels that a label, line edit, push button, check box or option button has for
// its text: what is left of the control once its frame, margins and indicator are taken off.
int textRoom(const QWidget& control);

// `font` made smaller, a quarter point at a time, until `text` is at most `room` pixels wide (six
// points at the least).
QFont fittedFont(QFont font, const QString& text, int room);

// Gives `control` its own font back (as it was before the first fit), made smaller as far as
// `text` needs to fit textRoom(). Call it once the control has its size, with the text it shows;
// again whenever that text changes.
void fitText(QWidget& control, const QString& text);

// Keeps a control that a layout sizes at least as wide as `text`, the longest it shows, needs
// (its frame, margins and indicator included).
void reserveRoom(QWidget& control, const QString& text);
