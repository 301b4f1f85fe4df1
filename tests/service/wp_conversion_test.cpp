/*
 * Checks convertWaterPressure, which turns two calibration points of voltage and pressure, given
 * as text, into the integer factors WP_A, WP_B and WP_C. It also checks wpConversionTexts, which
 * formats those factors together with the resolution, the fault and the pressure range, and sets
 * two warning flags. Each row holds the inputs and every expected output, so one loop checks a
 * whole case. Unusable inputs give an empty optional instead of factors. Inputs accept only a
 * decimal point, in both locales tried, while the result texts follow the locale.
 */
#include "service/wp_conversion.h"

#include <gtest/gtest.h>

namespace {

// This locale writes decimals with a point, so the expected texts below can be written with
// points.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// One calibration case: the voltage and pressure of two points as typed, the expected factors A, B
// and C, the three result texts and the two warning flags.
struct Row
{
    const char* u1;
    const char* p1;
    const char* u2;
    const char* p2;
    int a;
    int b;
    int c;
    const char* resolution;
    const char* fault;
    const char* range;
    // Set when the resolution warns; the row with exactly 0.5 bar shows that this boundary already
    // warns.
    bool resolutionWarning;
    // Set when the fault text warns, as in the rows with an equal or a falling pressure.
    bool faultWarning;
};

} // namespace

TEST(WpConversionTest, FindsTheFactorsAndWhatTheyGive)
{
    const Row rows[] = {
        // The window's initial inputs.
        {"1.4", "0.5", "2.5", "2.5", 41, 115, 57, "0.0357", "0.0135", "-2.03 ... 7.06", false, false},
        // An exact fraction (10/51) and an offset of 25.5, rounded to the even 26.
        {"0.5", "0", "4.5", "4", 10, 51, 26, "0.0196", "0.0098", "-0.51 ... 4.49", false, false},
        // Equal pressures: slope 0, the smallest fraction; the negative offset becomes 0.
        {"1", "2", "3", "2", 1, 255, 0, "0.0004", "1.9800", "0.00 ... 0.10", false, true},
        // A falling line: every fraction is positive, so again the smallest.
        {"1", "3", "4", "1", 1, 255, 0, "0.0004", "2.9800", "0.00 ... 0.10", false, true},
        // A resolution of exactly 0.5 bar warns.
        {"1", "0", "2", "25.5", 5, 1, 51, "0.5000", "0.0000", "-25.50 ... 102.00", true, false},
        // An offset above 255 is clamped; blanks around a number are allowed.
        {" 4.9", "0", "5 ", "-0.1", 1, 255, 255, "0.0004", "0.1000", "-0.10 ... 0.00", false, false},
        // Voltage 2 below voltage 1 is just another line.
        {"2.5", "2.5", "1.4", "0.5", 41, 115, 57, "0.0357", "0.0135", "-2.03 ... 7.06", false, false},
    };
    for (const Row& r : rows) {
        // Names the case in any failure message, because the loop would otherwise hide which row
        // failed.
        SCOPED_TRACE(std::string(r.u1) + " V " + r.p1 + " bar, " + r.u2 + " V " + r.p2 + " bar");
        const std::optional<WpConversion> c = convertWaterPressure(QString::fromLatin1(r.u1), QString::fromLatin1(r.p1),
            QString::fromLatin1(r.u2), QString::fromLatin1(r.p2), kUs);
        // ASSERT ends the test on an empty result, so the dereferences below never touch an empty
        // optional.
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(c->WP_A, r.a);
        EXPECT_EQ(c->WP_B, r.b);
        EXPECT_EQ(c->WP_C, r.c);
        // The texts are built from the computed factors and the locale only, not from the typed
        // input.
        const WpConversionTexts t = wpConversionTexts(*c, kUs);
        EXPECT_EQ(t.factorA, QString::number(r.a));
        EXPECT_EQ(t.factorB, QString::number(r.b));
        EXPECT_EQ(t.factorC, QString::number(r.c));
        EXPECT_EQ(t.resolution, QString::fromLatin1(r.resolution));
        EXPECT_EQ(t.fault, QString::fromLatin1(r.fault));
        EXPECT_EQ(t.range, QString::fromLatin1(r.range));
        EXPECT_EQ(t.resolutionWarning, r.resolutionWarning);
        EXPECT_EQ(t.faultWarning, r.faultWarning);
    }
}

TEST(WpConversionTest, TheFaultTooltipNamesTheCalibrationPressures)
{
    const auto c = convertWaterPressure(
        QStringLiteral("1.4"), QStringLiteral("0.5"), QStringLiteral("2.5"), QStringLiteral("2.5"), kUs);
    ASSERT_TRUE(c.has_value());
    // The tooltip shows the two calibration pressures with two decimals each.
    EXPECT_EQ(
        wpConversionTexts(*c, kUs).faultTooltip, QStringLiteral("Divation of calculation in range 0.50 ... 2.50 Bar"));
}

// Each case spoils one input or makes the two points unusable, and none of them may produce
// factors.
TEST(WpConversionTest, InvalidInputGivesNoResult)
{
    const struct
    {
        const char* why;
        const char* u1;
        const char* p1;
        const char* u2;
        const char* p2;
    } cases[] = {
        {"not a number", "1.4", "abc", "2.5", "2.5"},
        {"empty", "", "0.5", "2.5", "2.5"},
        {"trailing letters", "1.4V", "0.5", "2.5", "2.5"},
        {"a decimal comma", "1.4", "0.5", "2,5", "2.5"},
        {"a thousands comma", "1,400", "0.5", "2.5", "2.5"},
        {"equal voltages", "2.5", "0.5", "2.5", "2.5"},
        {"equal voltages and pressures", "2.5", "2.5", "2.5", "2.5"},
        {"too large for single precision", "1e39", "0.5", "2.5", "2.5"},
        {"overflows when scaled", "1.4", "0.5", "2.5", "3.4e38"},
        {"infinity spelt out", "1.4", "0.5", "inf", "2.5"},
        {"not a number spelt out", "nan", "0.5", "2.5", "2.5"},
    };
    // The reason is printed with any failure.
    for (const auto& c : cases) {
        EXPECT_FALSE(convertWaterPressure(QString::fromLatin1(c.u1), QString::fromLatin1(c.p1),
            QString::fromLatin1(c.u2), QString::fromLatin1(c.p2), kUs)
                         .has_value())
            << c.why;
    }
    // A comma is refused also where the locale writes decimals with it.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_FALSE(convertWaterPressure(
        QStringLiteral("1,4"), QStringLiteral("0.5"), QStringLiteral("2.5"), QStringLiteral("2.5"), german)
                     .has_value());
    // The same input written with points passes under that locale, so the refusal comes from the
    // comma alone.
    EXPECT_TRUE(convertWaterPressure(
        QStringLiteral("1.4"), QStringLiteral("0.5"), QStringLiteral("2.5"), QStringLiteral("2.5"), german)
                    .has_value());
}

TEST(WpConversionTest, ResultsAreShownInTheLocalesNumberFormat)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const auto c = convertWaterPressure(
        QStringLiteral("1.4"), QStringLiteral("0.5"), QStringLiteral("2.5"), QStringLiteral("2.5"), german);
    ASSERT_TRUE(c.has_value());
    const WpConversionTexts t = wpConversionTexts(*c, german);
    // These are the same factors as in the first row, shown with the German decimal comma.
    EXPECT_EQ(t.resolution, QStringLiteral("0,0357"));
    EXPECT_EQ(t.range, QStringLiteral("-2,03 ... 7,06"));
}
