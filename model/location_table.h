#pragma once

#include "model/location_codes.h"

#include <QString>

#include <array>
#include <cstdint>

class SettingsStore;

// A text of exactly N characters: a longer text keeps its first N, a shorter one is padded with
// blanks on the right (the address field of a location).
template <int N> class FixedText
{
public:
    FixedText() = default;
    FixedText(const QString& text) { assign(text); } // NOLINT: assigned like a text on purpose
    FixedText(const char* text) { assign(QString::fromLatin1(text)); } // NOLINT
    FixedText& operator=(const QString& text)
    {
        assign(text);
        return *this;
    }
    operator QString() const { return m_text; } // NOLINT
    const QString& text() const { return m_text; }
    bool operator==(const FixedText&) const = default;
    bool operator==(const QString& other) const { return m_text == other; }

private:
    void assign(const QString& text) { m_text = text.size() >= N ? text.left(N) : text.leftJustified(N, u' '); }
    QString m_text = QString(N, u' ');
};

// One monitored location of the screen. Field names and widths are those of the stored
// screen file's record.
struct LocationRecord
{
    int32_t Specification = 1; // 0 memory location, 1 class location
    int32_t StorageType = 3; // 0 Bit, 1 Unsigned Byte, 2 Signed Byte, 3 Unsigned Word, 4 Signed Word
    int32_t SniffStorageType = 0; // sniffer table only
    int32_t SniffDirection = 0; // sniffer table only: -1 master to slave, 0 slave to master
    int32_t Representation = 1; // 0 Decimal, 1 Hexadecimal, 2 Binary, 3 Octal
    FixedText<4> Address = "0000";
    uint8_t BitAddress = 0;
    QString Alias = QStringLiteral("No name");
    QString ActualVariable = QStringLiteral("Not Assigned");
    int32_t Value = 0;
    uint8_t LogToFile = 0;
    uint8_t UseDDE = 0;
    QString ExcelColumn = QStringLiteral("1");
    uint8_t SpareByte = 0;
    QString Slave = QStringLiteral("0");
    uint8_t ScanControl = 0; // bit 0 scanning disabled, bit 1 continuous write
    uint8_t Class = 1;
    uint8_t SelectByte = 2; // 0 Msb, 1 Lsb, 2 Both
    QString ModbusFunction = QStringLiteral("&H00");
    int16_t NumReg = 1;
    bool CoveredByPrevious = false;
    // Not kept in the screen file: a value was written to this location from the screen since
    // the screen was opened. Until then a continuous-write location is polled as a read, since
    // its Value is only what the controller last showed (or 0).
    bool writtenFromScreen = false;
};

// A memory location of Unsigned or Signed Word type, which the Orlex bus writes as two bytes.
inline bool isMemoryWord(const LocationRecord& location)
{
    return location.Specification == kSpecMemory &&
        (location.StorageType == kStorageUnsignedWord || location.StorageType == kStorageSignedWord);
}

inline constexpr int kLocationTableSize = 513; // indexes 0 (hidden template) to 512

// The table behind the monitor screen and its counters. Owned by the main window; filled by
// the screen-file reader and the location dialog, read and updated by the polling engine.
struct LocationTable
{
    std::array<LocationRecord, kLocationTableSize> Locations;
    int16_t MaxId = 0; // highest location index on the screen
    int16_t LocationCount = 0; // locations on the screen (deleted ones not counted)
    int16_t SelectedLocation = 0; // the location whose dialog is open

    static bool validIndex(int index) { return index >= 0 && index < kLocationTableSize; }
    LocationRecord& operator[](int index) { return Locations.at(static_cast<size_t>(index)); }
    const LocationRecord& operator[](int index) const { return Locations.at(static_cast<size_t>(index)); }

    // Resets every record 0 to 512 (not the sniffer fields, not the counters). The slave
    // default follows the stored protocol: "1" under Modbus, else "0".
    void InitLocations(const SettingsStore& settings);
};
