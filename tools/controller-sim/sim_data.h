#pragma once

#include "parameter_limits.h"
#include "sim_eeprom.h"
#include "sim_wave.h"

#include <QElapsedTimer>
#include <QMap>
#include <QPair>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

// What the simulated controller holds: class data items (class 0 to 6 and a 16-bit data ID,
// each with a 16-bit value, fixed or changing with time), items with numbered entries (each
// entry a 16-bit value), items of one bus address alone, the ranges writes must keep,
// optionally the status word with the test-mode command, 64 KiB of memory and each bus
// address's EEPROM, filled from the data file. Owned by the responder that answers with it.
class SimData
{
public:
    SimData();

    // Reads a data file (see README.md); false with a message naming the line on a bad line.
    bool load(const QString& path, QString& error);

    // A changing item gives its value at this moment.
    std::optional<uint16_t> item(int dataClass, uint16_t dataId) const;
    // Sets a known item (a changing one then keeps the written value); false when the item is
    // unknown. The test-mode command also sets or clears the status word's TEST bit.
    bool setItem(int dataClass, uint16_t dataId, uint16_t value);
    void addItem(int dataClass, uint16_t dataId, uint16_t value);
    void addWave(int dataClass, uint16_t dataId, const SimWave& wave);

    // The status word (class 1, data ID 0001) and the test-mode command (class 1, data ID 000E)
    // that the graph uses; both known once the data file has a `status` line.
    static constexpr int kStatusClass = 1;
    static constexpr uint16_t kStatusWordId = 0x0001;
    static constexpr uint16_t kTestModeId = 0x000E;
    static constexpr uint16_t kTestModeBit = 0x0400; // high byte, bit 2
    void setStatusWord(uint16_t value);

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
    // The class and data ID of every item, in order of class and ID.
    QList<QPair<int, uint16_t>> itemKeys() const { return m_items.keys(); }

    uint8_t memory(uint16_t address) const { return m_memory[address]; }
    // What a class-7 read from bus address `slave` sees at `address`: its EEPROM where it has
    // one there, the memory elsewhere.
    uint8_t readByte(char slave, uint16_t address) const
    {
        return m_eeprom.byte(slave, address).value_or(m_memory[address]);
    }
    void setMemory(uint16_t address, uint8_t value) { m_memory[address] = value; }

private:
    bool parseItemLine(const QStringList& fields, QString& error);
    bool parseMemoryLine(const QStringList& fields, QString& error);
    bool parseEntryLine(const QStringList& fields, QString& error);
    bool parseSlaveItemLine(const QStringList& fields, QString& error);
    bool parseStatusLine(const QString& field, QString& error);

    QMap<QPair<int, uint16_t>, uint16_t> m_items;
    QMap<QPair<int, uint16_t>, QMap<uint8_t, uint16_t>> m_entries;
    std::map<std::tuple<char, int, uint16_t>, uint16_t> m_slaveItems;
    QMap<QPair<int, uint16_t>, SimWave> m_waves;
    bool m_hasStatusWord = false;
    QElapsedTimer m_started; // the waves' time
    std::array<uint8_t, 65536> m_memory{};
    ParameterLimits m_limits;
    SimEeprom m_eeprom;
};

// A hexadecimal number of at most `maxDigits` digits ("0x" prefix allowed); nothing when the
// text is not one.
std::optional<uint32_t> parseHex(const QString& text, int maxDigits);
