#pragma once

#include "parameter_limits.h"

#include <QMap>
#include <QPair>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

// What the simulated controller holds: class data items (class 0 to 6 and a 16-bit data ID,
// each with a 16-bit value), items with numbered entries (each entry a 16-bit value) and 64 KiB
// of memory, filled from the data file. Owned by the
// responder that answers with it.
class SimData
{
public:
    SimData();

    // Reads a data file (see README.md); false with a message naming the line on a bad line.
    bool load(const QString& path, QString& error);

    std::optional<uint16_t> item(int dataClass, uint16_t dataId) const;
    // Sets a known item; false when the item is unknown.
    bool setItem(int dataClass, uint16_t dataId, uint16_t value);
    void addItem(int dataClass, uint16_t dataId, uint16_t value);

    // The ranges of the writable items ("limit" lines).
    const ParameterLimits& limits() const { return m_limits; }
    // Items with entries (the error history): the value of one entry, and whether the item
    // has any.
    std::optional<uint16_t> entry(int dataClass, uint16_t dataId, uint8_t entry) const;
    bool hasEntries(int dataClass, uint16_t dataId) const;
    // The items as one bus address (an Orlex digit "0" to "F") holds them: an item given for
    // that address alone ("slave" lines) before the shared one of the same class and ID.
    std::optional<uint16_t> item(char slave, int dataClass, uint16_t dataId) const;
    bool setItem(char slave, int dataClass, uint16_t dataId, uint16_t value);

    uint8_t memory(uint16_t address) const { return m_memory[address]; }
    void setMemory(uint16_t address, uint8_t value) { m_memory[address] = value; }

private:
    bool parseItemLine(const QStringList& fields, QString& error);
    bool parseMemoryLine(const QStringList& fields, QString& error);
    bool parseEntryLine(const QStringList& fields, QString& error);
    bool parseSlaveItemLine(const QStringList& fields, QString& error);

    QMap<QPair<int, uint16_t>, uint16_t> m_items;
    QMap<QPair<int, uint16_t>, QMap<uint8_t, uint16_t>> m_entries;
    std::map<std::tuple<char, int, uint16_t>, uint16_t> m_slaveItems;
    std::array<uint8_t, 65536> m_memory{};
    ParameterLimits m_limits;
};

// A hexadecimal number of at most `maxDigits` digits ("0x" prefix allowed); nothing when the
// text is not one.
std::optional<uint32_t> parseHex(const QString& text, int maxDigits);
