#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

class SettingsStore;

// The Orlex bus frame and its CRC-16. Every exchange on the controller bus is one 16-character
// frame: CR, type byte, slave character, data ID (4 hex digits), data high and low byte (2 hex
// digits each), the CRC of characters 2 to 11 (4 hex digits) and LF. The main window's Orlex
// driver, the frame codec and the service and transfer tools build and check frames here.

inline constexpr int kOrlexFrameLength = 16;
inline constexpr char kOrlexFrameStart = '\r';
inline constexpr char kOrlexFrameEnd = '\n';

// The type byte: bits 0 to 2 the data class (7 is the controller's memory), bit 7 marks a write
// request; the high nibble of a reply tells its kind.
inline constexpr uint8_t kMemoryClass = 7;
inline constexpr uint8_t kTypeWrite = 0x80;
inline constexpr uint8_t kKindRead = 0x00;
inline constexpr uint8_t kKindWrite = 0x80;
inline constexpr uint8_t kKindReadAck = 0x10;
inline constexpr uint8_t kKindWriteAck = 0x90;
inline constexpr uint8_t kKindCorrupted = 0x20;
inline constexpr uint8_t kKindOutOfRange = 0x40;
inline constexpr uint8_t kKindUnknownId = 0x60;
constexpr uint8_t typeClass(uint8_t TypeByte)
{
    return TypeByte & 0x07;
}
constexpr uint8_t typeKind(uint8_t TypeByte)
{
    return TypeByte & 0xF0;
}

// The data ID of every class-7 memory read; the data field then carries the memory address.
inline constexpr uint16_t MemoryReadId = 0xFFAB;

// The CRC-16 table of the polynomial 0x1021, not reflected: entry i is the register after
// shifting i * 256 left eight times, XOR-ing 0x1021 whenever a 1 is shifted out.
using CrcTableData = std::array<uint16_t, 256>;
constexpr CrcTableData makeCrcTable()
{
    CrcTableData table{};
    for (unsigned i = 0; i < table.size(); ++i) {
        unsigned r = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            r = (r & 0x8000) ? ((r << 1) ^ 0x1021) : (r << 1);
        }
        table[i] = static_cast<uint16_t>(r & 0xFFFF);
    }
    return table;
}
// Built at compile time, so no frame can ever be formed with an empty table.
inline constexpr CrcTableData CrcTable = makeCrcTable();

// Kept for the windows that build the table when they load; the table is always complete.
void InitCrcTable();

// Shifts one byte into the register `R` (0 to 65535; higher bits are ignored) and returns the
// new register, which is also left in `R`.
int32_t Calc_Crc_Byte(uint8_t X, int32_t& R);
// Runs the register, starting at 0, over the elements 0 to `Length` (the last index, not the
// count). Nothing when the array holds fewer than `Length` + 1 elements. With two zero bytes at
// the end the result is the CRC-16/XMODEM of the bytes before them.
std::optional<int32_t> CRC16(std::span<const uint8_t> Data, uint8_t Length);
// The CRC-16/XMODEM of the first 10 characters of `MyStr` (a frame from its type byte on);
// nothing when the text is shorter than 10 characters, which every caller treats as corrupt.
std::optional<int32_t> Calc_Crc(const QByteArray& MyStr);
// `str` with "0" put in front up to `Length` characters; a longer text is never cut.
QString Stuff(const QString& str, uint8_t Length);

// The same routines on a table of the caller's own (the frame codec keeps one).
int32_t crcByte(const CrcTableData& table, uint8_t X, int32_t& R);
std::optional<int32_t> crc16(const CrcTableData& table, std::span<const uint8_t> Data, uint8_t Length);
std::optional<int32_t> calcCrc(const CrcTableData& table, const QByteArray& MyStr);

// The 4 upper-case hexadecimal CRC digits of a frame body (the 10 characters from the type
// byte on); nothing when the body is shorter than 10 characters.
std::optional<QByteArray> crcDigits(const QByteArray& body, const CrcTableData& table = CrcTable);

// One frame's fields, built into bytes or taken from received bytes.
struct OrlexFrame
{
    uint8_t TypeByte = 0;
    char slave = '0';
    uint16_t dataId = 0;
    uint8_t high = 0;
    uint8_t low = 0;

    uint16_t data() const { return static_cast<uint16_t>(high * 256 + low); }
    uint8_t dataClass() const { return typeClass(TypeByte); }
    uint8_t kind() const { return typeKind(TypeByte); }

    // The 16 characters of the frame.
    QByteArray toBytes(const CrcTableData& table = CrcTable) const;
    // The fields of a received frame whose CRC digits match (as text, so lower-case digits do
    // not) and whose ID and data fields are hexadecimal; only the first 16 characters count,
    // and neither the CR nor the LF is examined.
    static std::optional<OrlexFrame> fromBytes(const QByteArray& received, const CrcTableData& table = CrcTable);

    // Completes a frame begun with CR, type byte, slave text, data ID and data: appends the CRC
    // digits of the 10 characters after the CR, then LF. Nothing when fewer than 10 follow.
    static std::optional<QByteArray> seal(const QByteArray& head);
    // True when the CRC digits at characters 12 to 15 match characters 2 to 11, as text.
    static bool crcMatches(const QByteArray& received, const CrcTableData& table = CrcTable);
};

// The write code of a memory page (two hex digits, "F2") from the settings store: section
// `section`, key the page, value four hex digits. Nothing for a page without a usable code,
// which is a protected page.
std::optional<uint16_t> pageWriteCode(const SettingsStore& settings, const QString& section, const QString& page);
