#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// Number, text and date conversions with the semantics that the program's stored files and
// message texts were written with: the leading-number reader, number texts that keep the
// leading blank of a positive number, round half to even, hexadecimal and octal texts,
// fixed-length texts and date patterns with English month names. Everything that turns a
// number into file text or reads one back goes through here, so the rules live in one place.

// Run-time error numbers with their standard descriptions; the failure paths show them.
enum RunTimeError : int
{
    ErrInvalidProcedureCall = 5,
    ErrOverflow = 6,
    ErrSubscriptOutOfRange = 9,
    ErrTypeMismatch = 13,
    ErrFileNotFound = 53,
    ErrInputPastEndOfFile = 62,
    ErrPermissionDenied = 70,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrInvalidPortNumber = 8002,
    ErrPortAlreadyOpen = 8005,
};
QString errorDescription(int errorNumber);

// Reads the number at the start of a text: blanks are skipped (also between digits), "&H" and
// "&O" prefixes read hexadecimal and octal (up to 4 digits as a 16-bit value, up to 8 as a
// 32-bit value, so "&HFFFF" is -1), a decimal number may have a sign, a fraction and an
// exponent; reading stops at the first character that does not belong. No number gives 0.
double leadingNumber(const QString& text);
// What the leading-number reader made of a text: the value it gives, whether the text starts
// with a number at all, whether that number takes the whole text (blanks aside), and whether a
// positive exponent took a non-zero number beyond the range of a double (the value is then 0).
// One pass over the text, whatever its length.
struct LeadingNumber
{
    double value = 0;
    bool found = false;
    bool whole = false;
    bool outOfRange = false;
};
LeadingNumber scanLeadingNumber(const QString& text);

// Number text: a positive number (and zero) gets a leading blank, a negative one its "-".
// Doubles show up to 15 significant digits, singles up to 7; a zero before the decimal point
// is dropped (" .5"), large and small magnitudes use "E+nn".
QString numberText(double value);
QString numberText(qint64 value);
inline QString numberText(int value)
{
    return numberText(static_cast<qint64>(value));
}
QString singleText(float value);
// The same text without the leading blank of a positive number.
QString shortestText(double value);
QString shortestSingleText(float value);

// Round half to even ("banker's rounding"): 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
double roundHalfEven(double value);
// Round half to even into a 16- or 32-bit integer; nothing when the result does not fit
// (the caller takes its overflow path, error 6) or the value is not a number.
std::optional<int16_t> toInt16(double value);
std::optional<int32_t> toInt32(double value);
std::optional<uint8_t> toByte(double value);

// Hexadecimal and octal texts in upper case without prefix or padding; a negative value is
// shown as its 32-bit two's complement ("FFFFFFFF" for -1). The 16-bit forms show a negative
// value as its 16-bit pattern ("FFFF").
QString hexText(qint64 value);
QString hexText16(int16_t value);
QString octText(qint64 value);
QString octText16(int16_t value);
// The last `width` hexadecimal digits of a value, filled with "0" on the left ("00FF" for 255
// in 4, "FF" for -1 in 2): the fixed-width hex field of a frame or a value box.
QString hexField(qint64 value, int width);

// Cuts a text to exactly `length` characters or pads it on the right with blanks.
QString fixedLength(const QString& text, int length);
// Pads a text on the left with "0" up to `width` characters; a longer text is kept whole.
QString zeroPad(const QString& text, int width);
// The rightmost / leftmost `count` characters (all of them when the text is shorter).
QString rightText(const QString& text, int count);
QString leftText(const QString& text, int count);
// Leading and trailing blanks removed (blanks only, not tabs), as the classic Trim does.
QString trimBlanks(const QString& text);
// Splits a line at commas into at most `limit` fields; the last field keeps the rest of the
// line, further commas included.
QStringList splitFields(const QString& text, qsizetype limit);

// Formats a date and time with a pattern of the classic form: "d", "dd", "ddd", "dddd",
// "m", "mm", "mmm", "mmmm", "yy", "yyyy", "h", "hh", "n", "nn", "s", "ss" and "AM/PM";
// "m"/"mm" right after an hour or right before seconds are minutes. Month and day names are
// English, so files do not depend on the locale. The named formats "Long Date",
// "Short Date", "Long Time" and "Short Time" use the given locale (the user's by default).
QString formatDateTime(const QDateTime& when, const QString& pattern, const QLocale& locale = QLocale::system());
