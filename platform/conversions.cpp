/*
 * Reads and writes numbers, texts and dates in the classic text forms. scanLeadingNumber strips
 * blanks, then reads "&H"/"&O" prefixes through radixNumber and decimal texts through Qt's double
 * parser. numberText and its kin reshape a printf exponent form in classicNumber, and the integer
 * conversions round half to even in roundedInto before checking the range. formatDateTime splits a
 * pattern into tokens, turns m tokens into minutes by their neighbours and writes each token with
 * fixed English names. No state is shared beyond constant tables.
 */
#include "platform/conversions.h"

#include <QHash>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The text with every blank removed, as the leading-number reader ignores them.
QString withoutBlanks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!isBlank(c)) {
            out.append(c);
        }
    }
    return out;
}

// The digits at the start of `digits` in base 16 or 8, and how many of them were read.
double radixNumber(const QString& digits, int radix, qsizetype& read)
{
    // Up to 4 hexadecimal digits (6 octal) are a 16-bit value, up to 8 (11 octal) a 32-bit
    // value; the two's complement applies in both widths.
    quint64 value = 0;
    int count = 0;
    read = 0;
    for (QChar c : digits) {
        int d = -1;
        if (c >= u'0' && c <= u'9') {
            d = c.unicode() - u'0';
        } else if (radix == 16 && c.toUpper() >= u'A' && c.toUpper() <= u'F') {
            d = c.toUpper().unicode() - u'A' + 10;
        }
        if (d < 0 || d >= radix) {
            break;
        }
        value = value * radix + d;
        ++count;
        ++read;
        // Stopping once the value passes 32 bits keeps value * radix within 64 bits on the next
        // digit; the digit that passed still counts as read.
        if (value > 0xFFFFFFFFull) {
            break;
        }
    }
    if (count == 0) {
        return 0;
    }
    // Hexadecimal width follows the digit count and octal width the value: "&HFFFF" (4 digits) is
    // -1 but "&H0FFFF" (5 digits) is 65535, while "&O0177777" is -1 like "&O177777".
    const bool word = radix == 16 ? count <= 4 : value <= 0xFFFF;
    if (word && value <= 0xFFFF) {
        return static_cast<int16_t>(static_cast<uint16_t>(value));
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value & 0xFFFFFFFFull));
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Formats with up to `digits` significant digits in the classic style: no trailing zeros,
// no zero before the decimal point, exponent "E+nn" outside the plain range.
QString classicNumber(double value, int digits)
{
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    }
    if (value == 0) {
        return QStringLiteral("0");
    }
    char buf[64];
    // With digits - 1 decimals the exponent form holds exactly `digits` significant digits,
    // rounded by printf; the code below rebuilds the text from those digits and the exponent.
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, value);
    // buf: [-]d.ddddde[+-]xx
    QString text = QString::fromLatin1(buf);
    const qsizetype ePos = text.indexOf(u'e');
    const int exponent = text.mid(ePos + 1).toInt();
    QString mantissa = text.left(ePos);
    const bool negative = mantissa.startsWith(u'-');
    if (negative) {
        mantissa.remove(0, 1);
    }
    QString allDigits = mantissa;
    allDigits.remove(u'.');
    // Trailing zeros go: 1234.5 at 15 digits prints "1.23450000000000e+03", leaving "12345" with
    // exponent 3.
    while (allDigits.size() > 1 && allDigits.endsWith(u'0')) {
        allDigits.chop(1);
    }
    QString result;
    // Exponent form starts at 10^digits and below 10^-digits: with 15 digits 1e15 gives "1E+15"
    // and 1e-16 "1E-16", but 1e-15 stays ".000000000000001".
    if (exponent >= digits || exponent < -digits) {
        result = allDigits.left(1);
        if (allDigits.size() > 1) {
            result += u'.' + allDigits.mid(1);
        }
        result += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        result += QString::number(std::abs(exponent)).rightJustified(2, u'0');
    } else if (exponent >= 0) {
        // Fewer digits than the integer part needs are padded: 100 leaves "1" with exponent 2 and
        // becomes "100"; otherwise 1234.5 splits into "1234" and "5".
        if (allDigits.size() <= exponent + 1) {
            result = allDigits + QString(exponent + 1 - allDigits.size(), u'0');
        } else {
            result = allDigits.left(exponent + 1) + u'.' + allDigits.mid(exponent + 1);
        }
    } else {
        // For 0.5 the exponent is -1, so no zeros go between the point and "5", giving ".5"; 0.05
        // gives ".05".
        result = u'.' + QString(-exponent - 1, u'0') + allDigits;
    }
    return negative ? u'-' + result : result;
}

template <typename T> std::optional<T> roundedInto(double value)
{
    // NaN is turned away here because every comparison with it is false, so the range check below
    // would let it through; infinities fail that range check.
    if (std::isnan(value)) {
        return std::nullopt;
    }
    const double r = roundHalfEven(value);
    // The range is checked after rounding: toInt32(2147483647.5) rounds to the even 2147483648 and
    // gives nothing, while toInt16(-32768.5) rounds to -32768 and fits.
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max())) {
        return std::nullopt;
    }
    return static_cast<T>(r);
}

} // namespace

QString errorDescription(int errorNumber)
{
    static const QHash<int, QString> texts{
        {ErrInvalidProcedureCall, QStringLiteral("Invalid procedure call or argument")},
        {ErrOverflow, QStringLiteral("Overflow")},
        {ErrSubscriptOutOfRange, QStringLiteral("Subscript out of range")},
        {ErrTypeMismatch, QStringLiteral("Type mismatch")},
        {ErrFileNotFound, QStringLiteral("File not found")},
        {ErrInputPastEndOfFile, QStringLiteral("Input past end of file")},
        {ErrPermissionDenied, QStringLiteral("Permission denied")},
        {ErrPathFileAccess, QStringLiteral("Path/File access error")},
        {ErrPathNotFound, QStringLiteral("Path not found")},
        {ErrInvalidPortNumber, QStringLiteral("Invalid port number")},
        {ErrPortAlreadyOpen, QStringLiteral("Port already open")},
    };
    return texts.value(errorNumber, QStringLiteral("Application-defined or object-defined error"));
}

double leadingNumber(const QString& text)
{
    return scanLeadingNumber(text).value;
}

LeadingNumber scanLeadingNumber(const QString& text)
{
    // Blanks go before anything else is read, so "1 2 3" reads as 123 and "& H10" as hexadecimal.
    const QString s = withoutBlanks(text);
    LeadingNumber result;
    // A "&" followed by any letter other than H or O gives no number at all, not a decimal reading
    // of what follows; a lone "&" falls through to the decimal path and finds no digit.
    if (s.size() >= 2 && s[0] == u'&') {
        const QChar kind = s[1].toUpper();
        if (kind == u'H' || kind == u'O') {
            qsizetype read = 0;
            result.value = radixNumber(s.mid(2), kind == u'H' ? 16 : 8, read);
            result.found = read > 0;
            // Whole only when every character after the prefix was a digit that was read; "&HFFz"
            // is found but not whole.
            result.whole = result.found && 2 + read == s.size();
        }
        return result;
    }
    // Sign, digits, fraction, exponent (E or D), in that order.
    qsizetype i = 0;
    QString number;
    number.reserve(s.size());
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        number += s[i++];
    }
    bool anyDigit = false;
    while (i < s.size() && isAsciiDigit(s[i])) {
        number += s[i++];
        anyDigit = true;
    }
    if (i < s.size() && s[i] == u'.') {
        number += s[i++];
        while (i < s.size() && isAsciiDigit(s[i])) {
            number += s[i++];
            anyDigit = true;
        }
    }
    // A sign or point without any digit, as in "-." or ".e5", is no number.
    if (!anyDigit) {
        return result;
    }
    // The D exponent letter becomes "e" for Qt's parser; an exponent without digits ("1E", "2D+")
    // is left out and reading stops at its letter, so such a text is not whole.
    if (i < s.size() && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) {
            exponent += s[j++];
        }
        bool expDigit = false;
        while (j < s.size() && isAsciiDigit(s[j])) {
            exponent += s[j++];
            expDigit = true;
        }
        if (expDigit) {
            number += exponent;
            i = j;
        }
    }
    result.found = true;
    result.whole = i == s.size();
    bool ok = false;
    const double value = number.toDouble(&ok);
    // Beyond a double the conversion fails: too large gives an infinity, too small 0; both
    // read as 0 here.
    result.value = ok ? value : 0;
    // Only overflow is flagged: "1e-400" gives 0 with outOfRange false.
    result.outOfRange = !ok && std::isinf(value);
    return result;
}

QString numberText(double value)
{
    const QString text = classicNumber(value, 15);
    // NaN takes the blank as a positive value does; -0.0 compares equal to 0 and so shows " 0".
    return (value >= 0 || std::isnan(value)) ? u' ' + text : text;
}

QString numberText(qint64 value)
{
    return value >= 0 ? u' ' + QString::number(value) : QString::number(value);
}

QString singleText(float value)
{
    // Seven digits hide the widening to double: 0.1f widens to about 0.100000001490116 but prints
    // as "1.000000e-01" and comes out " .1".
    const QString text = classicNumber(static_cast<double>(value), 7);
    return value >= 0 ? u' ' + text : text;
}

QString shortestText(double value)
{
    return classicNumber(value, 15);
}

QString shortestSingleText(float value)
{
    return classicNumber(static_cast<double>(value), 7);
}

double roundHalfEven(double value)
{
    if (!std::isfinite(value)) {
        return value;
    }
    const double floor = std::floor(value);
    // diff lies in [0, 1), so only an exact half reaches the even test; for -3.5 the floor is -4,
    // even, so the result is -4.
    const double diff = value - floor;
    if (diff > 0.5) {
        return floor + 1;
    }
    if (diff < 0.5) {
        return floor;
    }
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::optional<int16_t> toInt16(double value)
{
    return roundedInto<int16_t>(value);
}

std::optional<int32_t> toInt32(double value)
{
    return roundedInto<int32_t>(value);
}

std::optional<uint8_t> toByte(double value)
{
    return roundedInto<uint8_t>(value);
}

QString hexText(qint64 value)
{
    // Positive values keep all 64 bits (4294967296 gives "100000000"); negative ones keep their
    // low 32 bits, so -256 gives "FFFFFF00".
    const quint64 bits = value < 0 ? static_cast<quint32>(static_cast<qint32>(value)) : static_cast<quint64>(value);
    return QString::number(bits, 16).toUpper();
}

QString hexText16(int16_t value)
{
    // The 16-bit forms reinterpret the bits: -2 gives "FFFE" here and "177776" in octal.
    return QString::number(static_cast<uint16_t>(value), 16).toUpper();
}

QString octText(qint64 value)
{
    const quint64 bits = value < 0 ? static_cast<quint32>(static_cast<qint32>(value)) : static_cast<quint64>(value);
    return QString::number(bits, 8);
}

QString octText16(int16_t value)
{
    return QString::number(static_cast<uint16_t>(value), 8);
}

QString fixedLength(const QString& text, int length)
{
    if (length <= 0) {
        return {};
    }
    // A length of zero or less gives an empty text; "abc" at 5 becomes "abc  " and at 2 "ab".
    return text.size() >= length ? text.left(length) : text.leftJustified(length, u' ');
}

QString zeroPad(const QString& text, int width)
{
    return text.size() >= width ? text : text.rightJustified(width, u'0');
}

QString rightText(const QString& text, int count)
{
    return count <= 0 ? QString() : text.right(count);
}

QString hexField(qint64 value, int width)
{
    // A value with more digits than the width loses its high digits: 4096 in width 2 is "1000" cut
    // to "00".
    return rightText(zeroPad(hexText(value), width), width);
}

QString leftText(const QString& text, int count)
{
    return count <= 0 ? QString() : text.left(count);
}

QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ') {
        ++first;
    }
    while (last > first && text.at(last - 1) == u' ') {
        --last;
    }
    return text.mid(first, last - first);
}

QStringList splitFields(const QString& text, qsizetype limit)
{
    QStringList fields;
    qsizetype start = 0;
    // The loop stops one field short of the limit so the last field takes the rest: "a,b,c" with
    // limit 2 gives "a" and "b,c"; a limit of 1 or less, or a text without commas, gives one
    // field.
    while (fields.size() < limit - 1) {
        const qsizetype comma = text.indexOf(u',', start);
        if (comma < 0) {
            break;
        }
        fields.append(text.mid(start, comma - start));
        start = comma + 1;
    }
    fields.append(text.mid(start));
    return fields;
}

namespace {

const char* const kMonthShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthLong[] = {"January", "February", "March", "April", "May", "June", "July", "August", "September",
    "October", "November", "December"};
const char* const kDayShort[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kDayLong[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// One run of a pattern: a letter with its repeat count, or literal text; AM/PM is kept as letter
// 'a' with count 5.
struct Token
{
    QChar letter; // d, m, y, h, n, s, or 0 for literal text
    int count = 0;
    QString literal;
};

// The locale's long time format without its time-zone part: the system's long time ("ttttt")
// is hours, minutes, seconds and the AM/PM mark, never a zone name.
QString longTimeFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        // Quote marks are kept, so quoted text stays literal for QLocale::toString; only unquoted
        // t letters (the zone specifiers) are dropped, and trimming removes the blank left before
        // them, so "HH:mm:ss t" becomes "HH:mm:ss".
        if (c == u'\'') {
            quoted = !quoted;
        }
        if (!quoted && c == u't') {
            continue;
        }
        out += c;
    }
    return out.trimmed();
}

} // namespace

QString formatDateTime(const QDateTime& when, const QString& pattern, const QLocale& locale)
{
    // The named formats match in any case; "Short Time" is always the 24-hour "HH:mm", whatever
    // the locale.
    const QString lower = pattern.toLower();
    if (lower == u"long date") {
        return locale.toString(when.date(), QLocale::LongFormat);
    }
    if (lower == u"short date") {
        return locale.toString(when.date(), QLocale::ShortFormat);
    }
    if (lower == u"long time") {
        return locale.toString(when.time(), longTimeFormat(locale));
    }
    if (lower == u"short time") {
        return locale.toString(when.time(), QStringLiteral("HH:mm"));
    }

    std::vector<Token> tokens;
    bool twelveHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        // AM/PM is tested before the letters, and anywhere in the pattern it switches every hour
        // token to 12-hour form.
        if (pattern.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            tokens.push_back({QChar(u'a'), 5, {}});
            twelveHour = true;
            i += 5;
            continue;
        }
        if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u'n' || c == u's') {
            qsizetype j = i;
            while (j < pattern.size() && pattern[j].toLower() == c) {
                ++j;
            }
            tokens.push_back({c, static_cast<int>(j - i), {}});
            i = j;
            continue;
        }
        if (tokens.empty() || !tokens.back().letter.isNull()) {
            tokens.push_back({QChar(), 0, {}});
        }
        tokens.back().literal += pattern[i];
        ++i;
    }
    // "m" right after an hour, or right before seconds, means minutes.
    for (size_t k = 0; k < tokens.size(); ++k) {
        // Only m and mm can be minutes; literal tokens in between are skipped, so in "hh:mm" and
        // "mm:ss" they are minutes while in "dd/mm/yy" they stay the month.
        if (tokens[k].letter != u'm' || tokens[k].count > 2) {
            continue;
        }
        auto previous = [&]() -> QChar {
            for (size_t p = k; p-- > 0;) {
                if (!tokens[p].letter.isNull()) {
                    return tokens[p].letter;
                }
            }
            return {};
        };
        auto next = [&]() -> QChar {
            for (size_t q = k + 1; q < tokens.size(); ++q) {
                if (!tokens[q].letter.isNull()) {
                    return tokens[q].letter;
                }
            }
            return {};
        };
        if (previous() == u'h' || next() == u's') {
            tokens[k].letter = u'n';
        }
    }

    const QDate date = when.date();
    const QTime time = when.time();
    QString out;
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    for (const Token& t : tokens) {
        if (t.letter.isNull()) {
            out += t.literal;
            continue;
        }
        switch (t.letter.unicode()) {
        case u'd':
            if (t.count == 1) {
                out += QString::number(date.day());
            } else if (t.count == 2) {
                out += two(date.day());
            } else if (t.count == 3) {
                out += QLatin1String(kDayShort[date.dayOfWeek() - 1]);
            } else {
                out += QLatin1String(kDayLong[date.dayOfWeek() - 1]);
            }
            break;
        case u'm':
            if (t.count == 1) {
                out += QString::number(date.month());
            } else if (t.count == 2) {
                out += two(date.month());
            } else if (t.count == 3) {
                out += QLatin1String(kMonthShort[date.month() - 1]);
            } else {
                out += QLatin1String(kMonthLong[date.month() - 1]);
            }
            break;
        case u'y':
            // One or two y give the last two digits (year 7 gives "07"); three or more give at
            // least four digits ("0007").
            out += t.count <= 2 ? two(date.year() % 100) : QString::number(date.year()).rightJustified(4, u'0');
            break;
        case u'h': {
            int hour = time.hour();
            if (twelveHour) {
                // The 12-hour form maps 0 to 12 and 13 to 1; the AM/PM token itself reads the
                // 24-hour hour.
                hour = hour % 12 == 0 ? 12 : hour % 12;
            }
            out += t.count == 1 ? QString::number(hour) : two(hour);
            break;
        }
        case u'n':
            out += t.count == 1 ? QString::number(time.minute()) : two(time.minute());
            break;
        case u's':
            out += t.count == 1 ? QString::number(time.second()) : two(time.second());
            break;
        case u'a':
            out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            break;
        default:
            break;
        }
    }
    return out;
}
