#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

// The water-pressure conversion of a controller: Pressure (bar x 10) = (AD - WP_C) x WP_A / WP_B,
// where AD is the 8-bit reading of the sensor (51 counts per volt). From two calibration points
// of the sensor (a voltage and its pressure in bar) it finds the fraction WP_A / WP_B (both 1 to
// 255) closest to the sensor's slope, the offset WP_C (0 to 255) that puts the line through the
// middle of the two points, and what the controller can then show. Pure functions: the
// calculator window shows their results.
struct WpConversion
{
    int16_t WP_A = 1;
    int16_t WP_B = 1;
    int16_t WP_C = 0;
    float resolution = 0; // bar per A/D count
    float lower = 0; // bar at A/D 0
    float upper = 0; // bar at A/D 255
    float fault = 0; // bar: the larger deviation at the two calibration points
    float pressure1 = 0; // bar, the calibration points' pressures as read
    float pressure2 = 0;
};

// Works out the conversion from the four input texts: voltage 1, pressure 1, voltage 2 and
// pressure 2 (volts and bar). Nothing when an input is not a number in `locale` or in plain
// notation, has a comma in it (also where the locale's decimal separator is one), does not fit
// a single-precision number, when both voltages are the same (no slope), or when a result is
// not a finite number.
std::optional<WpConversion> convertWaterPressure(const QString& U1, const QString& Pres1, const QString& U2,
    const QString& Pres2, const QLocale& locale = QLocale::system());

// What the calculator shows of a conversion, in the locale's number format.
struct WpConversionTexts
{
    QString factorA;
    QString factorB;
    QString factorC;
    QString resolution; // 4 decimals
    QString fault; // 4 decimals
    QString range; // "lower ... upper", 2 decimals each
    QString faultTooltip; // "Divation of calculation in range <p1> ... <p2> Bar"
    bool resolutionWarning = false; // 0.5 bar or more: bold red
    bool faultWarning = false;
};
WpConversionTexts wpConversionTexts(const WpConversion& conversion, const QLocale& locale = QLocale::system());
