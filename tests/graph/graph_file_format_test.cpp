/*
 * Tests how the graph file turns values into text and back. Number, factor, boolean and text lines
 * are written as Latin-1 bytes, and strict readers accept a line only when all of it is in that
 * form. Sample lines are fourteen date and time digits, a blank and a raw value, read by
 * SampleLineReader as a sample, the end mark or damage. Converting GraphTime to calendar fields
 * and back must agree with QDateTime across years 1 to 9999. Random times come from a fixed seed,
 * so any failure repeats.
 */
#include "graph/graph_file_format.h"

#include <gtest/gtest.h>

#include <random>

TEST(GraphFileFormatTest, NumbersHaveTheirBlanksAndTheGivenSeparator)
{
    // A number at or above zero gets a blank where a minus would stand, and each of these lines
    // ends in a blank.
    EXPECT_EQ(graphNumberLine(0), QByteArray(" 0 "));
    EXPECT_EQ(graphNumberLine(16777215), QByteArray(" 16777215 "));
    EXPECT_EQ(graphNumberLine(-5), QByteArray("-5 "));
    struct Case
    {
        float factor;
        char16_t separator;
        const char* line;
    };
    // Factors lose the leading zero (0.1 writes as " .1 ") and take the given separator in place
    // of the point. Large ones switch to exponent form, so 1e10 writes as " 1E+10 ".
    const Case cases[] = {
        {0.1F, u'.', " .1 "},
        {0.1F, u',', " ,1 "},
        {30.0F, u',', " 30 "},
        {-0.5F, u'.', "-.5 "},
        {2.75F, u',', " 2,75 "},
        {1e10F, u'.', " 1E+10 "},
        {0.0F, u'.', " 0 "},
        // A separator that Latin-1 cannot hold would become "?" and the file unreadable.
        {0.1F, u'\u066B', " .1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(graphFactorLine(c.factor, QChar(c.separator)), QByteArray(c.line));
    }
    EXPECT_EQ(graphBooleanLine(true), QByteArray("True"));
    EXPECT_EQ(graphBooleanLine(false), QByteArray("False"));
    // A CR LF pair becomes two blanks and a lone CR or LF becomes one, so the text stays on a
    // single line. The degree sign comes out as its single Latin-1 byte.
    EXPECT_EQ(graphTextLine(QStringLiteral("two\r\nlines\rand\nmore")), QByteArray("two  lines and more"));
    EXPECT_EQ(graphTextLine(QString::fromUtf8("°C")),
        QByteArray("\xB0"
                   "C"));
}

TEST(GraphFileFormatTest, NumberLinesReadOnlyAsTheirForm)
{
    struct Case
    {
        const char* line;
        std::optional<double> value;
    };
    // The whole line must be one number. Blanks and tabs around it, a sign, a bare fraction, a
    // trailing point and an E or D exponent are accepted. An inner blank, hex form, a comma or an
    // exponent past double range are refused.
    const Case cases[] = {
        {" 0 ", 0.0},
        {"4368", 4368.0},
        {"\t-12 \t", -12.0},
        {" +7 ", 7.0},
        {" .1 ", 0.1},
        {" 1E-05 ", 1e-5},
        {" 2.5D+3 ", 2500.0},
        {" 5. ", 5.0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"Water pres", std::nullopt},
        {" 12abc ", std::nullopt},
        {" 1 2 ", std::nullopt},
        {" . ", std::nullopt},
        {" 1E ", std::nullopt},
        {" 1E999 ", std::nullopt},
        {" &HFF ", std::nullopt},
        {" ,1 ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(readGraphNumber(c.line), c.value);
    }

    // Integer reads round half to even and refuse values outside their type, such as 2147483648,
    // one past the int32 maximum, or 256 for a byte.
    EXPECT_EQ(readGraphInt32(" 2.5 "), 2);
    EXPECT_EQ(readGraphInt32(" 3.5 "), 4);
    EXPECT_EQ(readGraphInt32(" -2147483648 "), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(readGraphInt32(" 2147483648 "), std::nullopt);
    EXPECT_EQ(readGraphByte(" 255 "), 255);
    EXPECT_EQ(readGraphByte(" 256 "), std::nullopt);
    EXPECT_EQ(readGraphByte("-1 "), std::nullopt);
    EXPECT_EQ(readGraphInt16("-32768 "), -32768);
    EXPECT_EQ(readGraphInt16(" 40000 "), std::nullopt);

    // Both separators read as the decimal point, whatever the locale's.
    EXPECT_EQ(readGraphFactor(" ,1 ", QChar(u'.')), 0.1F);
    EXPECT_EQ(readGraphFactor(" .1 ", QChar(u',')), 0.1F);
    EXPECT_EQ(readGraphFactor(" 30 ", QChar(u',')), 30.0F);
    // 1E+39 fits a double but not a float, so it is refused. " 1,000.5 " carries two separators,
    // which read as two decimal points.
    EXPECT_EQ(readGraphFactor(" 1E+39 ", QChar(u'.')), std::nullopt);
    EXPECT_EQ(readGraphFactor(" 1,000.5 ", QChar(u'.')), std::nullopt);

    // The words match whatever their case and surrounding blanks; among numbers, 0 reads as false
    // and -1 as true.
    const std::pair<const char*, std::optional<bool>> booleans[] = {{"True", true}, {"False", false}, {" true ", true},
        {"FALSE", false}, {" 0 ", false}, {"-1", true}, {"Maybe", std::nullopt}, {"", std::nullopt}};
    for (const auto& [line, value] : booleans) {
        SCOPED_TRACE(line);
        EXPECT_EQ(readGraphBoolean(line), value);
    }
}

TEST(GraphFileFormatTest, SampleLinesAreFourteenDigitsABlankAndTheRawValue)
{
    const GraphTime t = toGraphTime(QDate(2026, 12, 13), QTime(21, 14, 20));
    QByteArray out;
    SampleLineWriter writer;
    ASSERT_TRUE(writer.append(out, t, 4660));
    // GraphTime counts seconds, so adding three hours to 21:14:20 crosses midnight and the written
    // date must carry over to the 14th.
    ASSERT_TRUE(writer.append(out, t + GraphTime{3} * 3600, -7)); // the next day, 00:14:20
    EXPECT_EQ(out, QByteArray("20261213211420 4660\r\n20261214001420 -7\r\n"));

    SampleLineReader reader;
    const SampleLineReader::Line line = reader.read("20261213211420 4660");
    EXPECT_EQ(line.kind, SampleLineReader::Kind::Sample);
    EXPECT_EQ(line.time, t);
    EXPECT_EQ(line.raw, 4660);
    // All-zero digits mark the end of the data rather than a damaged line.
    EXPECT_EQ(reader.read("00000000000000 0").kind, SampleLineReader::Kind::End);

    // Each row breaks one rule: too few digits, or a value that is missing, not a number or past
    // int32. Others hold a non-digit in the time, month 13, February 30, hour 24, minute 60,
    // second 60, or time 0.
    const char* const damaged[] = {
        "2026121321142",
        "20261213211420",
        "20261213211420 ",
        "20261213211420 x",
        "20261213211420 2147483648",
        "2026121321142x 1",
        "20261332000000 1",
        "20260230000000 1",
        "20240229240000 1",
        "20240229236000 1",
        "20240229235960 1",
        "19700101000000 1", // time 0 is an empty slot's mark
        "Measurement 5",
        "",
    };
    // One reader reads every line in turn, so each verdict must hold whatever line came before.
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        EXPECT_EQ(reader.read(text).kind, SampleLineReader::Kind::Damaged);
    }
    // A leap day reads, also right after a damaged line with the same date digits.
    EXPECT_EQ(reader.read("20240229235959 1").time, toGraphTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
}

TEST(GraphFileFormatTest, TimesMatchTheCalendarBothWays)
{
    // A fixed seed makes the drawn times the same in every run.
    std::mt19937_64 rng(7);
    // From year 1 to 9999, the range a sample line can hold.
    const GraphTime first = toGraphTime(QDate(1, 1, 1), QTime(0, 0));
    const GraphTime last = toGraphTime(QDate(9999, 12, 31), QTime(23, 59, 59));
    std::uniform_int_distribution<GraphTime> pick(first, last);
    for (int i = 0; i < 2000; ++i) {
        // The first two passes pin both ends of the range; the rest are drawn at random.
        const GraphTime t = i == 0 ? first : i == 1 ? last : pick(rng);
        const QDateTime when = fromGraphTime(t);
        const GraphDateTimeFields f = graphFields(t);
        // graphFields must agree with the QDateTime that fromGraphTime gives, and
        // graphTimeOfFields must map the fields back to t.
        ASSERT_EQ(QDate(f.year, f.month, f.day), when.date()) << t;
        ASSERT_EQ(QTime(f.hour, f.minute, f.second), when.time()) << t;
        ASSERT_EQ(graphTimeOfFields(f), t);

        QByteArray line;
        SampleLineWriter writer;
        ASSERT_TRUE(writer.append(line, t, 1));
        SampleLineReader reader;
        // chopped(2) drops the CR LF the writer appends before the line is read back.
        ASSERT_EQ(reader.read(line.chopped(2)).time, t) << line.constData();
    }
    QByteArray line;
    SampleLineWriter writer;
    // One second outside years 1 to 9999 cannot fit in fourteen digits, so append returns false
    // and, as the last check shows, writes nothing.
    EXPECT_FALSE(writer.append(line, first - 1, 1));
    EXPECT_FALSE(writer.append(line, last + 1, 1));
    EXPECT_TRUE(line.isEmpty());
}
