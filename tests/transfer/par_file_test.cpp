/*
 * Tests the parameter-file parser. ParseLine turns one text line into class, ID and value, or
 * refuses it. parameterHex formats a value. parseParameterLines turns a list of lines into
 * comments, records and the number of the first bad line. The first test runs a table of lines
 * through ParseLine; the others check the fields of the returned ParameterFileContent.
 */
#include "transfer/par_file.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One table row, pairing an input line with the record it should give, or with nothing if it is
// refused.
struct LineCase
{
    const char* line;
    std::optional<ParameterRecord> expected; // nothing: the line is no valid data line
};

} // namespace

TEST(ParFileTest, ParseLineReadsThreeNumbersOrRefusesTheLine)
{
    // Accepted lines have three space-separated numbers, each decimal or &H hex in either case,
    // and trailing words are ignored. A full 32-bit hex value wraps, so &HFFFFFFFB reads as -5.
    // Class 8, class -1, tabs, a missing number, values outside 32 bits, a bare &H, a plus sign
    // and decimals are refused.
    const LineCase cases[] = {
        {"5 &H0123 &H3C00 extra", ParameterRecord{5, 0x123, 0x3C00}},
        {"5 1 &HFFFFFFFB", ParameterRecord{5, 1, -5}},
        {"  7   &H8010  &H2C  ", ParameterRecord{7, 0x8010, 0x2C}},
        {"0 0 0", ParameterRecord{0, 0, 0}},
        {"7 -2147483648 0", ParameterRecord{7, -2147483647 - 1, 0}},
        {"5 2147483647 -12", ParameterRecord{5, 2147483647, -12}},
        {"5 &h1f &HabCD", ParameterRecord{5, 0x1F, 0xABCD}},
        {"8 1 1", std::nullopt},
        {"-1 1 1", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"5\t1\t1", std::nullopt},
        {"5 1", std::nullopt},
        {"5 1 &H123456789", std::nullopt},
        {"5 1 2147483648", std::nullopt},
        {"5 1 -2147483649", std::nullopt},
        {"5 1 &H", std::nullopt},
        {"5 1 &HG1", std::nullopt},
        {"5 1 +3", std::nullopt},
        {"5 1 1.5", std::nullopt},
        {"5 1 -", std::nullopt},
        {"5 1 99999999999999999999999", std::nullopt},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Seeded with -9 so that a field left unset on an accepted line fails the comparison
        // instead of matching a zero.
        ParameterRecord record{-9, -9, -9};
        const bool valid = ParseLine(QString::fromLatin1(c.line), record.Class, record.ID, record.Value);
        // ASSERT ends this case when validity differs, so an expected record is never read from a
        // refused line.
        ASSERT_EQ(valid, c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(record, *c.expected);
        }
    }
}

TEST(ParFileTest, ParameterHexHasNoLeadingZerosAndShowsNegativesAsEightDigits)
{
    // Output is uppercase with no padding, and a negative value prints as its 32-bit two's
    // complement, so -5 gives FFFFFFFB.
    EXPECT_EQ(parameterHex(0), QStringLiteral("&H0"));
    EXPECT_EQ(parameterHex(0x3C00), QStringLiteral("&H3C00"));
    EXPECT_EQ(parameterHex(-5), QStringLiteral("&HFFFFFFFB"));
}

TEST(ParFileTest, LinesKeepCommentsAndStopAtTheFirstBadLine)
{
    // Lines starting with '*' go to comments in their order; the data lines become records.
    const ParameterFileContent good = parseParameterLines(
        {QStringLiteral("* header"), QStringLiteral("5 &H0123 &H3C00"), QStringLiteral("*x"), QStringLiteral("7 1 2")});
    EXPECT_TRUE(good.valid());
    EXPECT_EQ(good.comments, QStringList({QStringLiteral("* header"), QStringLiteral("*x")}));
    EXPECT_EQ(good.records, (std::vector<ParameterRecord>{{5, 0x123, 0x3C00}, {7, 1, 2}}));

    // A blank line between data lines is no data line; the lines before it are dropped too.
    const ParameterFileContent blank =
        parseParameterLines({QStringLiteral("5 1 2"), QString(), QStringLiteral("5 3 4")});
    // badLine counts from 1, badText holds the refused line (empty here), and records already read
    // are discarded.
    EXPECT_FALSE(blank.valid());
    EXPECT_EQ(blank.badLine, 2);
    EXPECT_EQ(blank.badText, QString());
    EXPECT_TRUE(blank.records.empty());

    // A comment mark only counts as the first character.
    EXPECT_EQ(parseParameterLines({QStringLiteral(" * not a comment")}).badLine, 1);
}

TEST(ParFileTest, AMemoryAddressOutsideSixteenBitsStopsReading)
{
    for (const char* line : {"7 -2147483648 0", "7 &H10000 1", "7 -1 1"}) {
        SCOPED_TRACE(line);
        const ParameterFileContent content = parseParameterLines({QStringLiteral("5 1 1"), QString::fromLatin1(line)});
        EXPECT_EQ(content.badLine, 2);
    }
    // Other classes keep any ID: their frames carry its low 16 bits.
    EXPECT_TRUE(parseParameterLines({QStringLiteral("5 &H10000 1"), QStringLiteral("7 &HFFFF 1")}).valid());
}
