/*
 * Checks valueBoxText, which turns a reading into the text shown in its value box, under two rule
 * sets: one for the Orlex bus and Modbus, the other for Varnic. Each row gives the rule set,
 * storage type, representation, raw value with its width and bit flag, and the expected text. The
 * single test runs every row against kBusValueText or kVarnicValueText, as the row's rules string
 * says, and compares the optional result.
 */
#include "model/location_codes.h"
#include "protocol/value_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// value holds the raw bits. width says whether they are 8 or 16 bits, which decides sign and
// padding.
struct TextCase
{
    const char* rules; // "bus" or "varnic"
    int32_t storageType;
    int32_t representation;
    int32_t value;
    int width;
    bool bit;
    const char* text; // nullptr: no text, the box keeps its own
};

// A representation with no case of its own. Together with -1, it shows that both rule sets give no
// text for an unknown representation.
constexpr int32_t kUnknownRepr = 4;

// Under bus rules a bit location shows TRUE or FALSE from the bit flag alone, whatever the value
// or representation, even an unknown one. Hexadecimal pads to 2 or 4 digits and binary to the
// width. Signed types are decoded as two's complement at the given width: 0x80 at 8 bits is -128,
// 0xFF at 16 bits is 255, and a signed word at 8 bits turns 0xFE into -2. Hexadecimal, binary and
// octal always show the raw bits.
const TextCase kTextCases[] = {
    // Orlex bus and Modbus.
    {"bus", kStorageBit, kReprDecimal, 0x08, 8, true, "TRUE"},
    {"bus", kStorageBit, kReprHexadecimal, 0xFF, 8, false, "FALSE"},
    {"bus", kStorageBit, kReprBinary, 0x8000, 16, true, "TRUE"},
    {"bus", kStorageBit, kReprOctal, 0, 16, false, "FALSE"},
    {"bus", kStorageBit, kUnknownRepr, 0xFFFF, 16, true, "TRUE"},
    {"bus", kStorageUnsignedByte, kReprDecimal, 0xFF, 8, false, "255"},
    {"bus", kStorageUnsignedByte, kReprDecimal, 0, 8, false, "0"},
    {"bus", kStorageUnsignedByte, kReprHexadecimal, 0x05, 8, false, "05"},
    {"bus", kStorageUnsignedByte, kReprBinary, 0x05, 8, false, "00000101"},
    {"bus", kStorageUnsignedByte, kReprOctal, 0x80, 8, false, "200"},
    {"bus", kStorageUnsignedByte, kUnknownRepr, 0x80, 8, false, nullptr},
    {"bus", kStorageSignedByte, kReprDecimal, 0x80, 8, false, "-128"},
    {"bus", kStorageSignedByte, kReprDecimal, 0xFF, 8, false, "-1"},
    {"bus", kStorageSignedByte, kReprDecimal, 0x7F, 8, false, "127"},
    // A signed byte read as a whole word is signed by the word's width.
    {"bus", kStorageSignedByte, kReprDecimal, 0x00FF, 16, false, "255"},
    {"bus", kStorageSignedByte, kReprHexadecimal, 0x80, 8, false, "80"},
    {"bus", kStorageSignedByte, kReprBinary, 0xFF, 8, false, "11111111"},
    {"bus", kStorageSignedByte, kReprOctal, 0xFF, 8, false, "377"},
    {"bus", kStorageUnsignedWord, kReprDecimal, 0xFFFF, 16, false, "65535"},
    {"bus", kStorageUnsignedWord, kReprDecimal, 0x8000, 16, false, "32768"},
    {"bus", kStorageUnsignedWord, kReprHexadecimal, 0x0005, 16, false, "0005"},
    {"bus", kStorageUnsignedWord, kReprHexadecimal, 0, 16, false, "0000"},
    {"bus", kStorageUnsignedWord, kReprBinary, 0x8000, 16, false, "1000000000000000"},
    {"bus", kStorageUnsignedWord, kReprOctal, 0xFFFF, 16, false, "177777"},
    {"bus", kStorageUnsignedWord, -1, 0xFFFF, 16, false, nullptr},
    {"bus", kStorageSignedWord, kReprDecimal, 0x8000, 16, false, "-32768"},
    {"bus", kStorageSignedWord, kReprDecimal, 0xFFFF, 16, false, "-1"},
    {"bus", kStorageSignedWord, kReprDecimal, 0, 16, false, "0"},
    // A signed word of which one byte is selected is a signed byte.
    {"bus", kStorageSignedWord, kReprDecimal, 0xFE, 8, false, "-2"},
    {"bus", kStorageSignedWord, kReprHexadecimal, 0x8000, 16, false, "8000"},
    {"bus", kStorageSignedWord, kReprBinary, 0xFFFF, 16, false, "1111111111111111"},
    {"bus", kStorageSignedWord, kReprOctal, 0x8000, 16, false, "100000"},
    {"bus", kStorageSignedWord, kUnknownRepr, 0x8000, 16, false, nullptr},

    // Varnic: the reply is a byte or a word, whatever the StorageType says.
    {"varnic", kStorageBit, kReprDecimal, 0xFF, 8, true, "255"},
    {"varnic", kStorageBit, kReprHexadecimal, 0x05, 8, true, "5"},
    {"varnic", kStorageBit, kReprBinary, 0x80, 8, false, "10000000"},
    {"varnic", kStorageBit, kReprOctal, 0, 8, false, "0"},
    {"varnic", kStorageBit, kUnknownRepr, 0x01, 8, true, nullptr},
    {"varnic", kStorageUnsignedByte, kReprDecimal, 0x80, 8, false, "128"},
    {"varnic", kStorageUnsignedByte, kReprHexadecimal, 0x0F, 8, false, "F"},
    {"varnic", kStorageUnsignedByte, kReprHexadecimal, 0, 8, false, "0"},
    {"varnic", kStorageUnsignedByte, kReprBinary, 0, 8, false, "00000000"},
    {"varnic", kStorageUnsignedByte, kReprOctal, 0x0A, 8, false, "12"},
    {"varnic", kStorageSignedByte, kReprDecimal, 0xFF, 8, false, "255"},
    {"varnic", kStorageSignedByte, kReprDecimal, 0x80, 8, false, "128"},
    {"varnic", kStorageSignedByte, kReprHexadecimal, 0xFF, 8, false, "FF"},
    {"varnic", kStorageSignedByte, kReprOctal, 0xFF, 8, false, "377"},
    {"varnic", kStorageSignedByte, kUnknownRepr, 0xFF, 8, false, nullptr},
    {"varnic", kStorageUnsignedWord, kReprDecimal, 0xFFFF, 16, false, "-1"},
    {"varnic", kStorageUnsignedWord, kReprDecimal, 0x8000, 16, false, "-32768"},
    {"varnic", kStorageUnsignedWord, kReprHexadecimal, 0x0005, 16, false, "5"},
    {"varnic", kStorageUnsignedWord, kReprHexadecimal, 0xFFFF, 16, false, "FFFF"},
    {"varnic", kStorageUnsignedWord, kReprBinary, 0x0005, 16, false, "0000000000000101"},
    {"varnic", kStorageUnsignedWord, kReprOctal, 0x8000, 16, false, "100000"},
    {"varnic", kStorageSignedWord, kReprDecimal, 0x7FFF, 16, false, "32767"},
    {"varnic", kStorageSignedWord, kReprDecimal, 0, 16, false, "0"},
    {"varnic", kStorageSignedWord, kReprHexadecimal, 0x8000, 16, false, "8000"},
    {"varnic", kStorageSignedWord, kReprBinary, 0xFFFF, 16, false, "1111111111111111"},
    {"varnic", kStorageSignedWord, kReprOctal, 0xFFFF, 16, false, "177777"},
    {"varnic", kStorageSignedWord, -1, 0xFFFF, 16, false, nullptr},
};

} // namespace

TEST(ValueTextTest, EachProtocolShowsAReadingByStorageTypeAndRepresentation)
{
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(std::string(c.rules) + " storage " + std::to_string(c.storageType) + " repr " +
            std::to_string(c.representation) + " value " + std::to_string(c.value) + "/" + std::to_string(c.width));
        // Under Varnic rules the storage type is ignored, and a bit location shows a number.
        // Hexadecimal is not padded ("5", "F", "0"), while binary is padded to the width. Decimal
        // is signed at 16 bits (0xFFFF gives -1 even for an unsigned word) and unsigned at 8 bits
        // (0xFF gives 255 even for a signed byte).
        const ValueTextRules& rules = std::string(c.rules) == "bus" ? kBusValueText : kVarnicValueText;
        // An optional result keeps "no text" apart from an empty text.
        const std::optional<QString> text =
            valueBoxText(ValueReading{c.value, c.width, c.bit}, c.storageType, c.representation, rules);
        // Rows with nullptr expect nullopt, not an empty string.
        if (c.text == nullptr) {
            EXPECT_EQ(text, std::nullopt);
        } else {
            EXPECT_EQ(text, std::optional<QString>(QString::fromLatin1(c.text)));
        }
    }
}
