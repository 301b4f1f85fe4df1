#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// What the bus sniffer makes of one frame it overheard: the kind of message (from the high
// nibble of the type byte), the direction it travelled, and the value text of a sniff location
// by the sniffer's own storage kinds. Pure functions, used by the capture engine.

// SniffStorageType: how a sniff location's value is taken from the frame's data bytes.
inline constexpr int32_t kSniffBit = 0;
inline constexpr int32_t kSniffUnsignedMsb = 1;
inline constexpr int32_t kSniffSignedMsb = 2;
inline constexpr int32_t kSniffUnsignedLsb = 3;
inline constexpr int32_t kSniffSignedLsb = 4;
inline constexpr int32_t kSniffUnsignedWord = 5;
inline constexpr int32_t kSniffSignedWord = 6;
inline constexpr int kSniffStorageKinds = 7;
// The captions of the storage kinds, by number, as the settings dialog shows them.
inline constexpr std::array<const char*, kSniffStorageKinds> kSniffStorageCaptions{
    "Bit", "Unsigned MSB", "Signed MSB", "Unsigned LSB", "Signed LSB", "Unsigned Word", "Signed Word"};

// SniffDirection of a location: the way its frames travel.
inline constexpr int32_t kSniffMasterToSlave = -1;
inline constexpr int32_t kSniffSlaveToMaster = 0;

// Background colours (0x00BBGGRR) of the boxes of each direction and of their legend boxes.
inline constexpr int32_t kSniffMasterColour = 0xC0C000;
inline constexpr int32_t kSniffSlaveColour = 0x00C0C0;

// The kind of a frame by its type byte ANDed with 0xF0: its text for the display and the log,
// whether it belongs to a location (a limits message belongs to none) and its direction.
struct SniffMessageType
{
    QString text;
    bool hasLocation = true;
    int32_t direction = kSniffSlaveToMaster;
};
SniffMessageType sniffMessageType(uint8_t kind);

// A location's value from a frame: `Value` holds the unsigned byte or word the kind takes (the
// low byte for Bit), `text` the value box's text by the representation ("0x" before
// hexadecimal digits). No text for a representation outside 0 to 3: the box keeps its text.
// Nothing at all for a storage kind outside 0 to 6.
struct SniffValue
{
    int32_t Value = 0;
    std::optional<QString> text;
};
std::optional<SniffValue> decodeSniffValue(
    int32_t SniffStorageType, int32_t Representation, uint8_t BitAddress, uint8_t high, uint8_t low);

// The frame's bytes as display text, one character per byte: the control characters (CR and
// LF of every frame, and the type byte of a request) become the visible symbols that stand for
// them, every other byte is its Latin-1 character.
QString visibleFrameText(const QByteArray& frame);

// The value of 1 to 8 hexadecimal digits of either case; nothing for anything else.
std::optional<uint32_t> hexDigitsValue(const QByteArray& digits);
