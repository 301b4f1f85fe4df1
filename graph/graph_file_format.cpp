/*
 * Turns graph values into one-line Latin-1 byte forms and reads them back, and converts between
 * graph times and civil date fields without QDateTime. Every reader trims blanks and funnels
 * numbers through readGraphNumber, which rebuilds the text in a form std::from_chars accepts and
 * gives nothing for any stray character. The integer readers try a digits-only path first and fall
 * back to that general reader. SampleLineWriter and SampleLineReader each keep the eight date
 * digits and the day number of the last line they handled. A run of lines from the same day
 * therefore reuses the date instead of recomputing it, so one instance should handle a file's
 * lines in order.
 */
#include "graph/graph_file_format.h"

#include "platform/conversions.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Strips only spaces and tabs from both ends; text that is all blanks gives an empty view.
QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text[first])) {
        ++first;
    }
    while (last > first && isBlank(text[last - 1])) {
        --last;
    }
    return text.sliced(first, last - first);
}

// Days from 1970-01-01 in the proleptic Gregorian calendar (the calendar of QDate).
qint64 daysFromCivil(qint64 y, int m, int d)
{
    // Counts years from March, so February and its leap day end the shifted year and the
    // month-to-day formula below needs no leap correction.
    y -= m <= 2 ? 1 : 0;
    // Works in 400-year eras of 146097 days; floorDiv keeps negative years in the right era.
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool isLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12, or the table is read out of range; every caller checks the month first.
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

// Reads exactly count characters and does not check them; callers have already checked that they
// are digits.
int digitsValue(const char* p, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        value = value * 10 + (p[i] - '0');
    }
    return value;
}

void putTwoDigits(char* p, int value)
{
    p[0] = static_cast<char>('0' + value / 10);
    p[1] = static_cast<char>('0' + value % 10);
}

// A plain decimal integer with an optional sign and blanks around it: the form the writer uses
// for raw values, read without the general number parser.
std::optional<int32_t> readPlainInt32(QByteArrayView text)
{
    const QByteArrayView t = trimmed(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        negative = t[i] == '-';
        ++i;
    }
    // Allowing at most ten digits keeps the qint64 accumulator from overflowing before the int32
    // range check below.
    if (i == t.size() || t.size() - i > 10) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        if (!isDigit(t[i])) {
            return std::nullopt;
        }
        value = value * 10 + (t[i] - '0');
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

// The raw value of a sample line: one blank and the decimal digits as the writer puts them,
// read straight; any other number form through the general reader.
std::optional<int32_t> readRawValue(QByteArrayView text)
{
    const qsizetype size = text.size();
    // A blank and one to six digits can be at most 999999, so the int32 accumulator cannot
    // overflow; any other form, such as a minus sign, goes to readGraphInt32.
    if (size >= 2 && size <= 7 && text[0] == ' ') {
        int32_t value = 0;
        qsizetype i = 1;
        for (; i < size && isDigit(text[i]); ++i) {
            value = value * 10 + (text[i] - '0');
        }
        if (i == size) {
            return value;
        }
    }
    return readGraphInt32(text);
}

} // namespace

QByteArray graphNumberLine(qint64 value)
{
    return numberText(value).toLatin1() + ' ';
}

QByteArray graphFactorLine(float value, QChar separator)
{
    QByteArray text = singleText(value).toLatin1() + ' ';
    const char point =
        separator.unicode() > 0 && separator.unicode() < 256 ? static_cast<char>(separator.unicode()) : '.';
    // Replaces every '.' that singleText produced, so " .1 " becomes " ,1 " for a comma.
    text.replace('.', point);
    return text;
}

QByteArray graphBooleanLine(bool value)
{
    return value ? QByteArrayLiteral("True") : QByteArrayLiteral("False");
}

QByteArray graphTextLine(const QString& text)
{
    QByteArray bytes = text.toLatin1();
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

std::optional<double> readGraphNumber(QByteArrayView line)
{
    const QByteArrayView t = trimmed(line);
    std::string number;
    qsizetype i = 0;
    // A plus sign is dropped from the rebuilt text, and the same is done in the exponent.
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        if (t[i] == '-') {
            number += '-';
        }
        ++i;
    }
    bool anyDigit = false;
    for (; i < t.size() && isDigit(t[i]); ++i) {
        number += t[i];
        anyDigit = true;
    }
    if (i < t.size() && t[i] == '.') {
        number += '.';
        for (++i; i < t.size() && isDigit(t[i]); ++i) {
            number += t[i];
            anyDigit = true;
        }
    }
    // The digits may all come before or all after the point, so "5." and ".5" both read, but a
    // lone "." does not.
    if (!anyDigit) {
        return std::nullopt;
    }
    // D is taken as an exponent mark like E: " 1.5D+3 " is rebuilt as "1.5e3" and reads as 1500.
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        number += 'e';
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
            number += t[i] == '-' ? "-" : "";
            ++i;
        }
        bool exponentDigit = false;
        for (; i < t.size() && isDigit(t[i]); ++i) {
            number += t[i];
            exponentDigit = true;
        }
        // An exponent mark must be followed by digits, so "1E" gives nothing.
        if (!exponentDigit) {
            return std::nullopt;
        }
    }
    // Any character left over, such as a second point or a letter, rejects the whole line.
    if (i != t.size()) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Values out of range or not finite give nothing.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int32_t> readGraphInt32(QByteArrayView line)
{
    // Plain integers skip the floating-point path, so large int32 values are read exactly.
    if (const auto plain = readPlainInt32(line)) {
        return plain;
    }
    const auto number = readGraphNumber(line);
    return number ? toInt32(*number) : std::nullopt;
}

std::optional<int16_t> readGraphInt16(QByteArrayView line)
{
    const auto number = readGraphNumber(line);
    return number ? toInt16(*number) : std::nullopt;
}

std::optional<uint8_t> readGraphByte(QByteArrayView line)
{
    const auto number = readGraphNumber(line);
    return number ? toByte(*number) : std::nullopt;
}

std::optional<float> readGraphFactor(QByteArrayView line, QChar separator)
{
    QByteArray text = line.toByteArray();
    // Commas are changed first, so "1,5" reads as 1.5 whatever the separator is.
    text.replace(',', '.');
    if (separator.unicode() > 0 && separator.unicode() < 256) {
        text.replace(static_cast<char>(separator.unicode()), '.');
    }
    const auto number = readGraphNumber(text);
    // Values beyond the float range give nothing; tiny values simply become zero.
    if (!number || std::fabs(*number) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(*number);
}

std::optional<bool> readGraphBoolean(QByteArrayView line)
{
    const QByteArrayView t = trimmed(line);
    if (t.compare("True", Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (t.compare("False", Qt::CaseInsensitive) == 0) {
        return false;
    }
    const auto number = readGraphNumber(t);
    if (!number) {
        return std::nullopt;
    }
    // Any nonzero number, including 0.5 or -1, reads as true.
    return *number != 0;
}

bool SampleLineWriter::append(QByteArray& out, GraphTime t, int32_t raw)
{
    // floorDiv keeps the second of the day in 0 to 86399, also for times before the epoch.
    const qint64 day = floorDiv(t, kSecondsPerDay);
    // The date digits are computed only when the day changes; the checks below also run only then.
    if (!m_hasDay || day != m_day) {
        const GraphDateTimeFields f = graphFields(t);
        if (f.year < 1 || f.year > 9999) {
            return false;
        }
        putTwoDigits(m_date, f.year / 100);
        putTwoDigits(m_date + 2, f.year % 100);
        putTwoDigits(m_date + 4, f.month);
        putTwoDigits(m_date + 6, f.day);
        m_day = day;
        m_hasDay = true;
    }
    const auto second = static_cast<int>(t - day * kSecondsPerDay);
    char line[32];
    std::memcpy(line, m_date, 8);
    // Second 3725 of a day gives "010205".
    putTwoDigits(line + 8, second / 3600);
    putTwoDigits(line + 10, second / 60 % 60);
    putTwoDigits(line + 12, second % 60);
    line[14] = ' ';
    // The blank at index 14 always precedes the value, and a positive raw gets no sign, which is
    // the form readRawValue reads directly. At most 15 + 11 characters plus CR LF are needed,
    // which fits the 32-byte buffer. The limit of sizeof - 2 keeps room for CR LF.
    char* end = std::to_chars(line + 15, line + sizeof line - 2, raw).ptr;
    *end++ = '\r';
    *end++ = '\n';
    out.append(line, end - line);
    return true;
}

SampleLineReader::Line SampleLineReader::read(QByteArrayView line)
{
    // Checked before the length, so a short "0000" line also ends the block. A line dated year 0
    // reads as the end too.
    if (line.startsWith("0000")) {
        return {Kind::End};
    }
    if (line.size() < 15) {
        return {};
    }
    const char* p = line.data();
    for (int i = 0; i < 14; ++i) {
        if (!isDigit(p[i])) {
            return {};
        }
    }
    // Validation and the day count run only when the eight date digits differ from the last valid
    // date; an invalid date is never cached.
    if (!m_hasDay || std::memcmp(p, m_date, 8) != 0) {
        const int year = digitsValue(p, 4);
        const int month = digitsValue(p + 4, 2);
        const int day = digitsValue(p + 6, 2);
        if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
            return {};
        }
        std::memcpy(m_date, p, 8);
        m_day = daysFromCivil(year, month, day);
        m_hasDay = true;
    }
    const int hour = digitsValue(p + 8, 2);
    const int minute = digitsValue(p + 10, 2);
    const int second = digitsValue(p + 12, 2);
    if (hour > 23 || minute > 59 || second > 59) {
        return {};
    }
    // The slice keeps the blank at index 14 that readRawValue expects.
    const auto raw = readRawValue(line.sliced(14));
    const GraphTime t = m_day * kSecondsPerDay + GraphTime{hour} * 3600 + GraphTime{minute} * 60 + second;
    // Time 0 marks an empty slot, so no sample can have it.
    if (!raw || t == kNoGraphTime) {
        return {};
    }
    return {Kind::Sample, t, *raw};
}

GraphDateTimeFields graphFields(GraphTime t)
{
    const qint64 days = floorDiv(t, kSecondsPerDay);
    // floorDiv makes this 0 to 86399, so the hour, minute and second below are never negative:
    // 45296 gives 12:34:56.
    const auto second = static_cast<int>(t - days * kSecondsPerDay);
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    const qint64 z = days + 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const auto d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const auto m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const qint64 y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    // A year outside int cannot be represented and becomes 0.
    const int year =
        y < std::numeric_limits<int>::min() || y > std::numeric_limits<int>::max() ? 0 : static_cast<int>(y);
    return {year, m, d, second / 3600, second / 60 % 60, second % 60};
}

std::optional<GraphTime> graphTimeOfFields(const GraphDateTimeFields& f)
{
    // The month is checked before daysInMonth because || stops at the first true test; the year
    // itself is not limited.
    if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > daysInMonth(f.year, f.month) || f.hour < 0 || f.hour > 23 ||
        f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59) {
        return std::nullopt;
    }
    return daysFromCivil(f.year, f.month, f.day) * kSecondsPerDay + GraphTime{f.hour} * 3600 +
        GraphTime{f.minute} * 60 + f.second;
}
