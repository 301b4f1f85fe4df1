#pragma once

#include <QMap>
#include <QPair>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// What the simulated controller holds: class data items (class 0 to 6 and a 16-bit data ID,
// each with a 16-bit value) and 64 KiB of memory, filled from the data file. Owned by the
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
    // The class and data ID of every item, in order of class and ID.
    QList<QPair<int, uint16_t>> itemKeys() const { return m_items.keys(); }

    uint8_t memory(uint16_t address) const { return m_memory[address]; }
    void setMemory(uint16_t address, uint8_t value) { m_memory[address] = value; }

private:
    bool parseItemLine(const QStringList& fields, QString& error);
    bool parseMemoryLine(const QStringList& fields, QString& error);

    QMap<QPair<int, uint16_t>, uint16_t> m_items;
    std::array<uint8_t, 65536> m_memory{};
};

// A hexadecimal number of at most `maxDigits` digits ("0x" prefix allowed); nothing when the
// text is not one.
std::optional<uint32_t> parseHex(const QString& text, int maxDigits);
