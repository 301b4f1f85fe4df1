/*
 * Checks the two readers of the graph settings fields. readRequestField turns text into a whole
 * number no greater than a given highest, or refuses it. readFactorField turns text into a float
 * whatever the locale's decimal separator. Each case pairs input text with the result it must
 * give, std::nullopt meaning refused.
 */
#include "graph/graph_conf.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One row of the table: the field's text, the upper bound passed as highest, and the expected
// reading, with std::nullopt for a refusal.
struct FieldCase
{
    const char* text;
    int32_t highest;
    std::optional<int32_t> expected;
};

// The request fields' reading: leading number, half to even, "&H" of up to four digits unsigned,
// anything outside the field's range refused (the field keeps its value).
TEST(GraphConfFields, RequestFieldsReadTheLeadingNumberWithinTheirRange)
{
    // Worked cases: "2.5" gives 2 and "3.5" gives 4 under half to even, and "&H8000" gives 32768
    // rather than a negative number. Text with no leading number, "" or "abc", reads as 0 instead
    // of being refused.
    const FieldCase cases[] = {
        {"12", kHighestRequestWord, 12},
        {"12abc", kHighestRequestWord, 12},
        {"&H1F", kHighestRequestWord, 31},
        {"&h1f", kHighestRequestWord, 31},
        {"2.5", kHighestClass, 2},
        {"3.5", kHighestClass, 4},
        {"300", kHighestClass, std::nullopt},
        {"-1", kHighestClass, std::nullopt},
        {"8", kHighestClass, std::nullopt},
        {"7", kHighestClass, 7},
        {"", kHighestClass, 0},
        {"abc", kHighestClass, 0},
        {"&HF", kHighestSlaveAddress, 15},
        {"16", kHighestSlaveAddress, std::nullopt},
        {"4572", kHighestRequestWord, 4572},
        {"&HFFFF", kHighestRequestWord, 65535},
        {"&H8000", kHighestRequestWord, 32768},
        {"&O177777", kHighestRequestWord, 65535},
        {"&H10000", kHighestRequestWord, std::nullopt},
        {"&HFFFFFFFF", kHighestRequestWord, std::nullopt},
        {"65536", kHighestRequestWord, std::nullopt},
        {"65535", kHighestRequestWord, 65535},
        {"-0.4", kHighestRequestWord, 0},
        // Blanks inside a number are skipped, as the program's number reader does everywhere.
        {"1 2", kHighestRequestWord, 12},
        {" 4 572 ", kHighestRequestWord, 4572},
        {"1e3", kHighestRequestWord, 1000},
        {"1e30", kHighestRequestWord, std::nullopt},
    };
    for (const FieldCase& c : cases) {
        EXPECT_EQ(readRequestField(QString::fromLatin1(c.text), c.highest), c.expected) << c.text;
    }
}

// Unlike request fields, text with trailing junk such as "0.5x", or a value too large for a float
// such as "1e60", yields 0 instead of its leading number.
TEST(GraphConfFields, FactorTakesEitherSeparatorInEitherLocale)
{
    const QLocale dot(QLocale::English, QLocale::UnitedStates);
    const QLocale comma(QLocale::German, QLocale::Germany);
    // The same expectations run under a dot locale and a comma locale, so the result must not
    // depend on the locale's decimal point.
    for (const QLocale& locale : {dot, comma}) {
        EXPECT_FLOAT_EQ(readFactorField(QStringLiteral("0,5"), locale), 0.5F) << locale.name().toStdString();
        EXPECT_FLOAT_EQ(readFactorField(QStringLiteral("0.5"), locale), 0.5F) << locale.name().toStdString();
        EXPECT_FLOAT_EQ(readFactorField(QStringLiteral("30"), locale), 30.0F);
        EXPECT_FLOAT_EQ(readFactorField(QStringLiteral("-0.1"), locale), -0.1F);
        EXPECT_EQ(readFactorField(QStringLiteral("abc"), locale), 0.0F);
        EXPECT_EQ(readFactorField(QStringLiteral(""), locale), 0.0F);
        EXPECT_EQ(readFactorField(QStringLiteral("0.5x"), locale), 0.0F);
        EXPECT_EQ(readFactorField(QStringLiteral("1e60"), locale), 0.0F);
    }
}

} // namespace
