#pragma once

#include <QHash>
#include <QStringList>

#include <cstdint>
#include <optional>

// The EEPROM of each simulated controller on the bus, keyed by its bus address digit. A
// controller's EEPROM is seen by class-7 memory reads at the addresses it was given (a Pelk
// Unit's from 0x8000, a DSP's from 0x9000); addresses it does not hold read as the shared
// memory. Filled from the data file's "eeprom" lines; the reads never change it.
class SimEeprom
{
public:
    // An "eeprom" line after its keyword: "S, address, byte [, byte ...]" with S the bus
    // address digit; false with a message on a bad line.
    bool parseLine(const QStringList& fields, QString& error);

    // The EEPROM byte of bus address `slave` at `address`, nothing when it holds none there.
    std::optional<uint8_t> byte(char slave, uint16_t address) const;

private:
    QHash<char, QHash<uint16_t, uint8_t>> m_images;
};
