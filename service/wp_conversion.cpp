#include "service/wp_conversion.h"

#include "platform/conversions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr float kCountsPerVolt = 51.0F;
constexpr float kTenthsPerBar = 10.0F;
constexpr int kLargestTerm = 255;
constexpr double kWarningBar = 0.5;
// The system's default count of decimals for a number shown without a format of its own.
constexpr int kDefaultDecimals = 2;

// A number as the user may type one: in the locale's notation or in plain notation, blanks
// around it allowed. Infinity and NaN spelt out are not numbers here.
bool isNumber(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = locale.toDouble(trimmed, &ok);
    if (!ok) {
        value = QLocale::c().toDouble(trimmed, &ok);
    }
    return ok && std::isfinite(value);
}

// The text's number as a single-precision value; nothing when it does not fit one.
std::optional<float> singleValue(const QString& text)
{
    const double value = leadingNumber(text);
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

bool allFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

std::optional<WpConversion> convertWaterPressure(
    const QString& U1, const QString& Pres1, const QString& U2, const QString& Pres2, const QLocale& locale)
{
    const std::array<const QString*, 4> inputs{&U1, &U2, &Pres1, &Pres2};
    for (const QString* input : inputs) {
        if (!isNumber(*input, locale)) {
            return std::nullopt;
        }
    }
    // A comma is refused even where the locale takes it as the decimal separator.
    for (const QString* input : inputs) {
        if (input->contains(u',')) {
            return std::nullopt;
        }
    }
    const std::optional<float> u1 = singleValue(U1);
    const std::optional<float> u2 = singleValue(U2);
    const std::optional<float> p1Bar = singleValue(Pres1);
    const std::optional<float> p2Bar = singleValue(Pres2);
    if (!u1 || !u2 || !p1Bar || !p2Bar) {
        return std::nullopt;
    }
    const float AD1 = *u1 * kCountsPerVolt;
    const float AD2 = *u2 * kCountsPerVolt;
    const float P1 = *p1Bar * kTenthsPerBar;
    const float P2 = *p2Bar * kTenthsPerBar;
    // Two points at one voltage give no slope.
    if (!allFinite({AD1, AD2, P1, P2}) || AD1 == AD2) {
        return std::nullopt;
    }
    const double S = (static_cast<double>(P2) - P1) / (static_cast<double>(AD2) - AD1);
    if (!std::isfinite(S)) {
        return std::nullopt;
    }

    // Every fraction is tried; of fractions whose errors are equal in single precision the
    // first one met wins, so a ratio comes out in lowest terms.
    WpConversion c;
    auto bestError = static_cast<float>(std::fabs(S - 1.0));
    for (int a = 1; a <= kLargestTerm; ++a) {
        for (int b = 1; b <= kLargestTerm; ++b) {
            const auto error = static_cast<float>(std::fabs(S - static_cast<double>(a) / b));
            if (error < bestError) {
                bestError = error;
                c.WP_A = static_cast<int16_t>(a);
                c.WP_B = static_cast<int16_t>(b);
            }
        }
    }
    const double ratio = static_cast<double>(c.WP_A) / c.WP_B;
    const double offset =
        (static_cast<double>(AD1) + AD2) / 2.0 - (static_cast<double>(P1) + P2) / (2.0 * c.WP_A / c.WP_B);
    if (!std::isfinite(offset)) {
        return std::nullopt;
    }
    c.WP_C = static_cast<int16_t>(std::clamp(roundHalfEven(offset), 0.0, static_cast<double>(kLargestTerm)));

    c.resolution = static_cast<float>(ratio / 10.0);
    // From 0.0, so that an offset of 0 gives 0, not -0.
    c.lower = static_cast<float>((0.0 - c.WP_C * ratio) / 10.0);
    c.upper = static_cast<float>((kLargestTerm - c.WP_C) * ratio / 10.0);
    const auto e1 = static_cast<float>(std::fabs((AD1 - static_cast<double>(c.WP_C)) * ratio - P1) / 10.0);
    const auto e2 = static_cast<float>(std::fabs((AD2 - static_cast<double>(c.WP_C)) * ratio - P2) / 10.0);
    c.fault = e1 > e2 ? e1 : e2;
    c.pressure1 = P1 / kTenthsPerBar;
    c.pressure2 = P2 / kTenthsPerBar;
    if (!allFinite({c.resolution, c.lower, c.upper, c.fault, c.pressure1, c.pressure2})) {
        return std::nullopt;
    }
    return c;
}

WpConversionTexts wpConversionTexts(const WpConversion& c, const QLocale& locale)
{
    WpConversionTexts t;
    t.factorA = QString::number(c.WP_A);
    t.factorB = QString::number(c.WP_B);
    t.factorC = QString::number(c.WP_C);
    t.resolution = locale.toString(static_cast<double>(c.resolution), 'f', 4);
    t.fault = locale.toString(static_cast<double>(c.fault), 'f', 4);
    t.range = locale.toString(static_cast<double>(c.lower), 'f', 2) + QStringLiteral(" ... ") +
        locale.toString(static_cast<double>(c.upper), 'f', 2);
    t.faultTooltip = QStringLiteral("Divation of calculation in range ") +
        locale.toString(static_cast<double>(c.pressure1), 'f', kDefaultDecimals) + QStringLiteral(" ... ") +
        locale.toString(static_cast<double>(c.pressure2), 'f', kDefaultDecimals) + QStringLiteral(" Bar");
    t.resolutionWarning = c.resolution >= kWarningBar;
    t.faultWarning = c.fault >= kWarningBar;
    return t;
}
