/*
 * Parses the data file's limit lines into a map keyed by class and data ID, and decides what a
 * write to a limited item stores. parseLine fills the map while the file loads. stored is then
 * asked on each write: it passes values of items without a range unchanged, refuses out-of-range
 * values, or replaces them with the nearer bound for a clamping range.
 */
#include "parameter_limits.h"

#include "sim_data.h"

bool ParameterLimits::parseLine(const QStringList& fields, QString& error)
{
    // A fifth field counts only when it is the word clamp, in any case; any other fifth field
    // makes the line fail the count check below.
    const bool clamp =
        fields.size() == 5 && fields[4].trimmed().compare(QLatin1String("clamp"), Qt::CaseInsensitive) == 0;
    if (fields.size() != 4 && !clamp) {
        error = QStringLiteral("expected \"limit data ID, class, minimum, maximum[, clamp]\"");
        return false;
    }
    const auto dataId = parseHex(fields[0], 4);
    bool classOk = false;
    const int dataClass = fields[1].trimmed().toInt(&classOk);
    const auto minimum = parseHex(fields[2], 4);
    const auto maximum = parseHex(fields[3], 4);
    if (!dataId || !classOk || dataClass < 0 || dataClass > 6) {
        error = QStringLiteral("a limit needs a data ID of 1 to 4 hexadecimal digits and a class 0 to 6");
        return false;
    }
    if (!minimum || !maximum || *minimum > *maximum) {
        error = QStringLiteral("a limit needs a minimum and a maximum of 1 to 4 hexadecimal digits, minimum first");
        return false;
    }
    // A later line for the same class and ID replaces the earlier range.
    m_ranges.insert({dataClass, static_cast<uint16_t>(*dataId)},
        Range{static_cast<uint16_t>(*minimum), static_cast<uint16_t>(*maximum), clamp});
    return true;
}

std::optional<uint16_t> ParameterLimits::stored(int dataClass, uint16_t dataId, uint16_t value) const
{
    const auto it = m_ranges.constFind({dataClass, dataId});
    if (it == m_ranges.constEnd() || (value >= it->minimum && value <= it->maximum)) {
        return value;
    }
    if (!it->clamp) {
        return std::nullopt;
    }
    // Example: for a clamping range of 0010 to 0020, a write of 0005 stores 0010 and a write of
    // 0030 stores 0020.
    return value < it->minimum ? it->minimum : it->maximum;
}
