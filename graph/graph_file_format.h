#pragma once

#include "graph/graph_time.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>

// The line forms of the graph's files (graph-properties and measurement files): one value per
// line, as Latin-1 bytes. A number has a leading blank when it is zero or positive (a minus sign
// otherwise), its digits and a trailing blank; a fraction drops the zero before the decimal
// separator and uses the separator it is given. Booleans are "True" and "False" in any locale;
// a text is written as it is, except that CR and LF become blanks so that it stays one line.
// The readers are strict: a line that does not read as its form gives nothing.

// " 12 ", "-5 ".
QByteArray graphNumberLine(qint64 value);
// The factor as a single-precision number text (up to 7 significant digits) with the decimal
// separator `separator`: " .1 " or " ,1 ". A separator outside Latin-1 is written as ".".
QByteArray graphFactorLine(float value, QChar separator);
QByteArray graphBooleanLine(bool value);
QByteArray graphTextLine(const QString& text);

// A number line: blanks around it, a sign, digits with an optional "." fraction and an optional
// exponent (E or D); at least one digit.
std::optional<double> readGraphNumber(QByteArrayView line);
// A whole-number line of the given range; a fraction is rounded half to even.
std::optional<int32_t> readGraphInt32(QByteArrayView line);
std::optional<int16_t> readGraphInt16(QByteArrayView line);
std::optional<uint8_t> readGraphByte(QByteArrayView line);
// A factor line: "," and the locale's separator `separator` both read as the decimal point,
// so files move between locales; the value must fit a single-precision number.
std::optional<float> readGraphFactor(QByteArrayView line, QChar separator);
// "True" or "False" (any letter case, blanks around), or a number: 0 False, any other True.
std::optional<bool> readGraphBoolean(QByteArrayView line);

// The line that ends a channel's samples in a measurement file.
inline constexpr QByteArrayView kEndOfSamplesLine = "00000000000000 0";

// Writes the sample lines of a measurement file: the time as 14 digits (year, month, day,
// hour 00 to 23, minute, second), one blank and the raw value in decimal, CR LF. The digits of
// the date are kept from one line to the next while the day stays the same.
class SampleLineWriter
{
public:
    // Appends the sample's line to `out`; false, with nothing appended, for a time whose year
    // does not have four digits (it cannot be written in the file's form).
    bool append(QByteArray& out, GraphTime t, int32_t raw);

private:
    qint64 m_day = 0;
    bool m_hasDay = false;
    char m_date[8] = {};
};

// Reads the lines of a channel's block in a measurement file.
class SampleLineReader
{
public:
    enum class Kind
    {
        Sample,
        End, // the line begins with "0000": the end of the channel's samples
        Damaged, // not a sample: a short line, a date or time that does not exist, no number
    };
    struct Line
    {
        Kind kind = Kind::Damaged;
        GraphTime time = kNoGraphTime;
        int32_t raw = 0;
    };

    Line read(QByteArrayView line);

private:
    qint64 m_day = 0;
    bool m_hasDay = false;
    char m_date[8] = {};
};

// The civil date and time of a graph time in the file's fields, and back; used by the readers
// and writers instead of QDateTime, which would cost more than the rest of a sample line.
struct GraphDateTimeFields
{
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
GraphDateTimeFields graphFields(GraphTime t);
// Nothing for fields that do not name an existing date and time of day.
std::optional<GraphTime> graphTimeOfFields(const GraphDateTimeFields& fields);
