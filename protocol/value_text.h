#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// A location's value as a protocol driver decoded it from a reply: the bit pattern read (0 to
// 255 for a byte, 0 to 65535 for a word), how many bits were read (8 or 16) and the state of the
// location's bit. Each driver decides the width and the bit by its own framing.
struct ValueReading
{
    int32_t value = 0;
    int width = 16;
    bool bit = false;
};

// How a decimal text treats the top bit of a reading.
enum class DecimalSign
{
    ByStorageType, // signed for Signed Byte and Signed Word, unsigned otherwise
    WordSigned, // a byte unsigned, a word signed, whatever the StorageType
};

// Where the protocols differ in turning a reading into a value box's text.
struct ValueTextRules
{
    bool bitAsTruth; // StorageType Bit shows "TRUE"/"FALSE" whatever the representation
    DecimalSign decimalSign;
    bool padHex; // hexadecimal filled with "0" to the reading's width (2 or 4 digits)
};

// The Orlex bus and Modbus RTU.
inline constexpr ValueTextRules kBusValueText{true, DecimalSign::ByStorageType, true};
// The Varnic protocol, whose replies carry a byte or a word and nothing of the storage type.
inline constexpr ValueTextRules kVarnicValueText{false, DecimalSign::WordSigned, false};

// The value box's text of a reading by the location's StorageType and Representation (Decimal,
// Hexadecimal, Binary, Octal); nothing for another representation, so the box keeps its text.
std::optional<QString> valueBoxText(
    const ValueReading& reading, int32_t storageType, int32_t representation, const ValueTextRules& rules);
