/*
 * Computes a wave item's value at a given moment, and parses the ramp and sine lines that define
 * waves. The phase is the fraction of the current period that has passed. A ramp moves linearly
 * from first to second over one period, and a sine swings by second around first; either result is
 * rounded and held within 0 to FFFF.
 */
#include "sim_wave.h"

#include "sim_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

uint16_t SimWave::valueAt(double seconds) const
{
    const double phase = std::fmod(seconds, periodSeconds) / periodSeconds; // 0 to below 1
    double value = 0.0;
    if (shape == Shape::Ramp) {
        // Example: first 0 and second 0064 over a 10 s period give 0032 at 5 s, and 0 again at 10
        // s; a second value below the first makes the ramp fall.
        value = first + (static_cast<double>(second) - first) * phase;
    } else {
        // Example: centre 0010 with amplitude 0020 dips to -16 at the trough, which the clamp
        // below turns into 0.
        value = first + second * std::sin(2.0 * std::numbers::pi * phase);
    }
    return static_cast<uint16_t>(std::clamp(std::lround(value), 0L, 0xFFFFL));
}

bool parseWaveLine(SimWave::Shape shape, const QStringList& fields, SimWaveLine& line, QString& error)
{
    const char* form = shape == SimWave::Shape::Ramp ? "ramp ID, class, from, to, period"
                                                     : "sine ID, class, centre, amplitude, period";
    if (fields.size() != 5) {
        error = QStringLiteral("expected \"%1\"").arg(QLatin1String(form));
        return false;
    }
    const auto dataId = parseHex(fields[0], 4);
    bool classOk = false;
    const int dataClass = fields[1].trimmed().toInt(&classOk);
    const auto first = parseHex(fields[2], 4);
    const auto second = parseHex(fields[3], 4);
    bool periodOk = false;
    const double period = fields[4].trimmed().toDouble(&periodOk);
    if (!dataId) {
        error = QStringLiteral("data ID is not 1 to 4 hexadecimal digits");
        return false;
    }
    if (!classOk || dataClass < 0 || dataClass > 6) {
        error = QStringLiteral("class is not 0 to 6");
        return false;
    }
    if (!first || !second) {
        error = QStringLiteral("values are not 1 to 4 hexadecimal digits");
        return false;
    }
    // Written as a negated range test, so a NaN period, for which both comparisons are false, is
    // refused too; the lower bound keeps valueAt's fmod and division away from zero.
    if (!periodOk || !(period >= 0.1 && period <= 86400.0)) {
        error = QStringLiteral("period is not 0.1 to 86400 seconds (decimal)");
        return false;
    }
    line.dataId = static_cast<uint16_t>(*dataId);
    line.dataClass = dataClass;
    line.wave = SimWave{shape, static_cast<uint16_t>(*first), static_cast<uint16_t>(*second), period};
    return true;
}
