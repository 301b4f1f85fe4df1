#include "parameter_limits.h"

#include "sim_data.h"

bool ParameterLimits::parseLine(const QStringList& fields, QString& error)
{
    if (fields.size() != 4) {
        error = QStringLiteral("expected \"limit data ID, class, minimum, maximum\"");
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
    m_ranges.insert({dataClass, static_cast<uint16_t>(*dataId)},
        {static_cast<uint16_t>(*minimum), static_cast<uint16_t>(*maximum)});
    return true;
}

bool ParameterLimits::accepts(int dataClass, uint16_t dataId, uint16_t value) const
{
    const auto it = m_ranges.constFind({dataClass, dataId});
    return it == m_ranges.constEnd() || (value >= it->first && value <= it->second);
}
