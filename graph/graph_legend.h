#pragma once

#include "graph/graph_time.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <vector>

class Graphic;

// One line of the graph window's legend: the item listed, the line's top in the legend frame
// frm(0) in twips, its colour (the item's LineColor, 0x00BBGGRR) and the texts of its four labels
// (the alias with the description as tooltip, ":", the value at the cursor, the unit).
struct LegendLine
{
    int item;
    double top;
    int32_t colour;
    QString alias;
    QString description;
    QString value;
    QString unit;
    bool operator==(const LegendLine&) const = default;
};

// The legend for a frame of height F: every item with ShowCaption in index order, at most 100.
// Items of unit 1 or 3 fill downward from 50 twips, unit 5 from 0.45 x F, the others from
// 0.6 x F + 50 (the tops of the plot's upper zone, on/off band and lower zone), a line every
// 1.2 label heights (one label height for the on/off group), each top rounded to a whole twip.
// The value is the item's value at CursorTime (the newest when it is 0; 0 when the channel
// holds no sample).
std::vector<LegendLine> legendLines(const Graphic& store, GraphTime CursorTime, double F, const QLocale& locale);

// A value as the legend and the printed value panel show it: the shortest text of the single
// number (up to 7 significant digits; exponent form only for very large or small magnitudes),
// a "0" before a leading decimal separator, the locale's decimal separator, a minus sign and no
// leading blank.
QString legendValueText(float value, const QLocale& locale);
// "°C", "rpm", "bar", "%" for units 1 to 4; "" for any other unit.
QString unitText(int32_t unit);
