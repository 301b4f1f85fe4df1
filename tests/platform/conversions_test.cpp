/*
 * Tests the platform's text and number conversions: reading the number at the start of a text and
 * whether nothing else follows it, rounding half to even, and range-checked narrowing to 16-bit,
 * 32-bit and byte integers. It also covers decimal, hex and octal texts, padding and trimming,
 * date patterns and error messages. Each table-driven test wraps a case in SCOPED_TRACE so a
 * failure names its input.
 */
#include "platform/conversions.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ConversionsTest, LeadingNumberReadsTheNumberAtTheStart)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    // Leading blanks are skipped, and so are blanks between digits, so "1 2 3" gives 123. D marks
    // an exponent like E, so "1D2" is 100. &HFFFF and &H8000 come out as 16-bit two's-complement
    // values (-1 and -32768), &H10000 stays 65536, and &HFFFFFFFF comes out as -1 in 32 bits. No
    // digits, a lone sign or a prefix without digits gives 0.
    const Case cases[] = {
        {" 12abc", 12},
        {"&H1F", 31},
        {"&h1f", 31},
        {"x", 0},
        {"", 0},
        {"  -3.5e2xyz", -350},
        {"1 2 3", 123},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&O17", 15},
        {"&O", 0},
        {"&Hzz", 0},
        {".5", 0.5},
        {"1.5.5", 1.5},
        {"+7", 7},
        {"-", 0},
        {"12e", 12},
        {"1D2", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromLatin1(c.text)), c.expected);
    }
}

// found says digits were read, and whole says only blanks follow them. outOfRange says the value
// overflows: 9E999 does, while 1E-999 only underflows and 0E999 is zero, so neither of those is
// flagged. "12e" still finds 12 but is not whole.
TEST(ConversionsTest, TheNumberScanTellsWhetherTheTextIsWhollyANumber)
{
    const struct
    {
        const char* text;
        bool found;
        bool whole;
        bool outOfRange;
    } cases[] = {
        {" 12 ", true, true, false},
        {"12abc", true, false, false},
        {"abc", false, false, false},
        {"-", false, false, false},
        {"12e", true, false, false},
        {"1.5E+3", true, true, false},
        {"&H1F", true, true, false},
        {"&H1G", true, false, false},
        {"&H", false, false, false},
        {"9E999", true, true, true},
        {"-9D999", true, true, true},
        {"1E-999", true, true, false},
        {"0E999", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LeadingNumber n = scanLeadingNumber(QString::fromLatin1(c.text));
        EXPECT_EQ(n.found, c.found);
        EXPECT_EQ(n.whole, c.whole);
        EXPECT_EQ(n.outOfRange, c.outOfRange);
        // The scan's value must match leadingNumber in every case, so both read a text the same
        // way.
        EXPECT_DOUBLE_EQ(n.value, leadingNumber(QString::fromLatin1(c.text)));
    }
}

TEST(ConversionsTest, RoundsHalfToEven)
{
    const double cases[][2] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.51, 3}, {-0.4, -0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_DOUBLE_EQ(roundHalfEven(c[0]), c[1]);
    }
}

// Values are rounded half to even before the range check: 32767.5 rounds to 32768 and overflows,
// while -32768.5 rounds to -32768 and fits. NaN and a negative byte give nullopt rather than a
// wrapped value.
TEST(ConversionsTest, IntegerConversionsReportOverflowInsteadOfWrapping)
{
    EXPECT_EQ(toInt16(32767.4), std::optional<int16_t>(32767));
    EXPECT_EQ(toInt16(32767.5), std::nullopt);
    EXPECT_EQ(toInt16(-32768.5), std::optional<int16_t>(-32768));
    EXPECT_EQ(toInt16(NAN), std::nullopt);
    EXPECT_EQ(toInt32(2147483647.0), std::optional<int32_t>(2147483647));
    EXPECT_EQ(toInt32(2147483648.0), std::nullopt);
    EXPECT_EQ(toByte(255.4), std::optional<uint8_t>(255));
    EXPECT_EQ(toByte(-1), std::nullopt);
}

TEST(ConversionsTest, NumberTextKeepsTheLeadingBlankOfAPositiveNumber)
{
    EXPECT_EQ(numberText(5), QStringLiteral(" 5"));
    EXPECT_EQ(numberText(-3), QStringLiteral("-3"));
    EXPECT_EQ(numberText(0), QStringLiteral(" 0"));
    EXPECT_EQ(numberText(0.5), QStringLiteral(" .5"));
    EXPECT_EQ(numberText(-0.25), QStringLiteral("-.25"));
    EXPECT_EQ(numberText(1234.5), QStringLiteral(" 1234.5"));
    EXPECT_EQ(numberText(1e20), QStringLiteral(" 1E+20"));
    EXPECT_EQ(numberText(1.5e-20), QStringLiteral(" 1.5E-20"));
    EXPECT_EQ(numberText(0.1 + 0.2), QStringLiteral(" .3"));
    EXPECT_EQ(singleText(0.1f), QStringLiteral(" .1"));
    EXPECT_EQ(singleText(1234.567f), QStringLiteral(" 1234.567"));
    EXPECT_EQ(shortestSingleText(3435.0f), QStringLiteral("3435"));
    EXPECT_EQ(shortestText(-12.75), QStringLiteral("-12.75"));
}

// Negative values print as their 32-bit two's complement, or 16-bit for the 16 variants: -1 gives
// FFFFFFFF, FFFF, or octal 177777.
TEST(ConversionsTest, HexAndOctalTextsUseTwosComplement)
{
    EXPECT_EQ(hexText(-1), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(hexText(255), QStringLiteral("FF"));
    EXPECT_EQ(hexText(0), QStringLiteral("0"));
    EXPECT_EQ(hexText16(-1), QStringLiteral("FFFF"));
    EXPECT_EQ(hexText16(-32768), QStringLiteral("8000"));
    EXPECT_EQ(octText(8), QStringLiteral("10"));
    EXPECT_EQ(octText16(-1), QStringLiteral("177777"));
    EXPECT_EQ(octText(-1), QStringLiteral("37777777777"));
}

// The value is zero-filled to the width, and a wider value keeps only its last digits, so 0x12345
// in four gives 2345.
TEST(ConversionsTest, HexFieldKeepsTheLastDigitsZeroFilled)
{
    EXPECT_EQ(hexField(255, 4), QStringLiteral("00FF"));
    EXPECT_EQ(hexField(0x12345, 4), QStringLiteral("2345"));
    EXPECT_EQ(hexField(-1, 2), QStringLiteral("FF"));
    EXPECT_EQ(hexField(0, 2), QStringLiteral("00"));
}

TEST(ConversionsTest, TrimBlanksRemovesOnlyBlanksAtBothEnds)
{
    EXPECT_EQ(trimBlanks(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    // Only spaces are trimmed, so a tab at either end stops the trim.
    EXPECT_EQ(trimBlanks(QStringLiteral("\ta \t")), QStringLiteral("\ta \t"));
    EXPECT_EQ(trimBlanks(QStringLiteral("   ")), QString());
}

// fixedLength pads with blanks or cuts to the length. zeroPad only pads and never cuts. rightText
// and leftText take the last or first characters without padding.
TEST(ConversionsTest, FixedLengthAndPadding)
{
    EXPECT_EQ(fixedLength(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
    EXPECT_EQ(fixedLength(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(fixedLength(QStringLiteral("abc"), 0), QString());
    EXPECT_EQ(zeroPad(QStringLiteral("A"), 4), QStringLiteral("000A"));
    EXPECT_EQ(zeroPad(QStringLiteral("12345"), 4), QStringLiteral("12345"));
    EXPECT_EQ(rightText(QStringLiteral("12345"), 4), QStringLiteral("2345"));
    EXPECT_EQ(rightText(QStringLiteral("12"), 4), QStringLiteral("12"));
    EXPECT_EQ(trimBlanks(QStringLiteral("  a b \t ")), QStringLiteral("a b \t"));
    EXPECT_EQ(trimBlanks(QStringLiteral("   ")), QString());
    EXPECT_EQ(leftText(QStringLiteral("12345"), 2), QStringLiteral("12"));
}

// Month and day names are English whatever the locale. mm means minutes after hh or before ss and
// the month elsewhere, nn gives minutes, and AM/PM turns h into 12-hour time, as in "2:05 PM".
TEST(ConversionsTest, DatePatternsUseEnglishNamesAndMinutesAfterHours)
{
    const QDateTime when(QDate(2017, 3, 3), QTime(14, 5, 9));
    const QLocale german(QLocale::German);
    struct Case
    {
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {"dd-mmm-yyyy", "03-Mar-2017"},
        {"hh:mm", "14:05"},
        {"hh:mm:ss", "14:05:09"},
        {"hh:mm dd-mmm-yyyy", "14:05 03-Mar-2017"},
        {"d/m/yy", "3/3/17"},
        {"mmmm dddd", "March Friday"},
        {"h:nn AM/PM", "2:05 PM"},
        {"yyyymmdd", "20170303"},
        {"mm:ss", "05:09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(formatDateTime(when, QString::fromLatin1(c.pattern), german), QString::fromLatin1(c.expected));
    }
    // A named format such as Short Date is taken from the locale instead of being read as a
    // pattern.
    EXPECT_EQ(
        formatDateTime(when, QStringLiteral("Short Date"), german), german.toString(when.date(), QLocale::ShortFormat));
}

// Long Time follows the locale's own time form, 24-hour for German and 12-hour with PM for US
// English, with seconds and no time zone.
TEST(ConversionsTest, LongTimeIsTheLocaleTimeWithSecondsAndNoZone)
{
    const QDateTime when(QDate(2017, 3, 3), QTime(14, 5, 9));
    EXPECT_EQ(formatDateTime(when, QStringLiteral("Long Time"), QLocale(QLocale::German)), QStringLiteral("14:05:09"));
    EXPECT_EQ(formatDateTime(when, QStringLiteral("Long Time"), QLocale(QLocale::English, QLocale::UnitedStates)),
        QStringLiteral("2:05:09 PM"));
}

// Runtime error numbers map to fixed English messages, including the port errors numbered in the
// 8000s.
TEST(ConversionsTest, ErrorDescriptions)
{
    EXPECT_EQ(errorDescription(53), QStringLiteral("File not found"));
    EXPECT_EQ(errorDescription(5), QStringLiteral("Invalid procedure call or argument"));
    EXPECT_EQ(errorDescription(9), QStringLiteral("Subscript out of range"));
    EXPECT_EQ(errorDescription(62), QStringLiteral("Input past end of file"));
    EXPECT_EQ(errorDescription(13), QStringLiteral("Type mismatch"));
    EXPECT_EQ(errorDescription(6), QStringLiteral("Overflow"));
    EXPECT_EQ(errorDescription(75), QStringLiteral("Path/File access error"));
    EXPECT_EQ(errorDescription(76), QStringLiteral("Path not found"));
    EXPECT_EQ(errorDescription(70), QStringLiteral("Permission denied"));
    EXPECT_EQ(errorDescription(8002), QStringLiteral("Invalid port number"));
    EXPECT_EQ(errorDescription(8005), QStringLiteral("Port already open"));
}
