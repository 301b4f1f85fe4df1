#pragma once

#include <QLocale>
#include <QString>

class Graphic;

// The measurement as a tab-separated text table, for a spreadsheet: a header line ("Time", the
// alias of every channel 0 to 99 that holds samples, "Status bits"), then one row per second
// from MeasurementStart to LastMeasurementTime: the time in the locale's short date and long
// time (the date alone at midnight) and, per channel, the newest sample at or before that second
// (before a channel's first sample, its oldest one). A channel's value is its item's selected
// raw part times its factor, shortest form with up to 15 significant digits and the locale's
// decimal separator; an on/off item shows its bit (0 or 1); "Status bits" shows the status
// word's raw value, and stays empty when the status channel has no sample. Every row has as many
// TABs as the header; TABs and line ends inside an alias become blanks.
class MeasurementTextExport
{
public:
    // Writes the table to `path` whole or not at all: 0, or the run-time error number.
    static int write(const Graphic& store, const QString& path, const QLocale& locale);
};
