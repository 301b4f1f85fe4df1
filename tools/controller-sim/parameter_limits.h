#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>

// The ranges a controller accepts for its writable data items: a write of a value outside an
// item's range is refused as out of range (kind 0x4n) and the item keeps its value. Items
// without a range take any value. Filled from the data file's "limit" lines, owned by SimData.
class ParameterLimits
{
public:
    // Reads the fields after "limit": data ID, class, minimum, maximum (hexadecimal words,
    // compared as unsigned numbers); false with a message on a bad line.
    bool parseLine(const QStringList& fields, QString& error);

    // True when `value` may be written to the item.
    bool accepts(int dataClass, uint16_t dataId, uint16_t value) const;

private:
    QMap<QPair<int, uint16_t>, QPair<uint16_t, uint16_t>> m_ranges;
};
