#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The ranges a controller accepts for its writable data items: a write of a value outside an
// item's range is refused as out of range (kind 0x4n) and the item keeps its value. Items
// without a range take any value. A range marked "clamp" stands for a controller with a faulty
// limit check: it acknowledges a write outside the range and stores the nearest limit instead.
// Filled from the data file's "limit" lines, owned by SimData.
class ParameterLimits
{
public:
    // Reads the fields after "limit": data ID, class, minimum, maximum (hexadecimal words,
    // compared as unsigned numbers) and optionally "clamp"; false with a message on a bad line.
    bool parseLine(const QStringList& fields, QString& error);

    // What a write of `value` to the item stores: the value itself, the nearest limit for a
    // clamping range, or nothing when the write is refused.
    std::optional<uint16_t> stored(int dataClass, uint16_t dataId, uint16_t value) const;

private:
    struct Range
    {
        uint16_t minimum = 0;
        uint16_t maximum = 0;
        bool clamp = false;
    };
    QMap<QPair<int, uint16_t>, Range> m_ranges;
};
