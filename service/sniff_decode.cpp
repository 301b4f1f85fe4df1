/*
 * Pure functions with no shared state that the sniffer applies to one overheard frame.
 * sniffMessageType maps the type byte's high nibble to the display and log text, whether the frame
 * belongs to a location, and its direction. decodeSniffValue turns a frame's two data bytes into a
 * location's number and value-box text by the sniffer storage kind, through the monitor's byte and
 * word storage types. visibleFrameText makes a frame's raw bytes printable, and hexDigitsValue
 * parses short hexadecimal fields.
 */
#include "service/sniff_decode.h"

#include "model/location_codes.h"
#include "protocol/orlex_frame.h"
#include "protocol/value_text.h"

SniffMessageType sniffMessageType(uint8_t kind)
{
    switch (kind) {
    case kKindRead:
        return {QStringLiteral("M->S Read"), true, kSniffMasterToSlave};
    case kKindWrite:
        return {QStringLiteral("M->S Write"), true, kSniffMasterToSlave};
    case kKindReadAck:
        return {QStringLiteral("S->M Read ACK"), true, kSniffSlaveToMaster};
    case kKindWriteAck:
        return {QStringLiteral("S->M Write ACK"), true, kSniffSlaveToMaster};
    case kKindUnknownId:
        return {QStringLiteral("S->M Unknown ID"), true, kSniffSlaveToMaster};
    case kKindCorrupted:
        return {QStringLiteral("S->M Corrupted"), true, kSniffSlaveToMaster};
    case kKindOutOfRange:
        // A limits message is the only known kind without a location; its direction is still slave
        // to master.
        return {QStringLiteral("*->* Limits"), false, kSniffSlaveToMaster};
    default:
        // An unknown kind gets empty text but is still treated as having a location, in the
        // slave-to-master direction.
        return {QString(), true, kSniffSlaveToMaster};
    }
}

std::optional<SniffValue> decodeSniffValue(
    int32_t SniffStorageType, int32_t Representation, uint8_t BitAddress, uint8_t high, uint8_t low)
{
    // Each sniffer kind is a byte or a word of the monitor's storage types; the signed kinds
    // differ from the unsigned ones only in their decimal text.
    ValueReading reading;
    int32_t storageType = kStorageUnsignedByte;
    switch (SniffStorageType) {
    case kSniffBit:
        // The reading keeps the whole low byte as its value, but its flag is the bit at
        // BitAddress; a BitAddress of 8 or more gives false. Example: low 0x05 with BitAddress 2
        // gives (5 >> 2) & 1 = 1, so the flag is set.
        reading = {low, 8, BitAddress < 8 && ((low >> BitAddress) & 1) != 0};
        storageType = kStorageBit;
        break;
    case kSniffUnsignedMsb:
    case kSniffSignedMsb:
        reading = {high, 8, false};
        storageType = SniffStorageType == kSniffSignedMsb ? kStorageSignedByte : kStorageUnsignedByte;
        break;
    case kSniffUnsignedLsb:
    case kSniffSignedLsb:
        reading = {low, 8, false};
        storageType = SniffStorageType == kSniffSignedLsb ? kStorageSignedByte : kStorageUnsignedByte;
        break;
    case kSniffUnsignedWord:
    case kSniffSignedWord:
        // The high byte comes first: high 0x12 and low 0x34 give 18 * 256 + 52 = 4660.
        reading = {high * 256 + low, 16, false};
        storageType = SniffStorageType == kSniffSignedWord ? kStorageSignedWord : kStorageUnsignedWord;
        break;
    default:
        return std::nullopt;
    }
    SniffValue value{reading.value, valueBoxText(reading, storageType, Representation, kBusValueText)};
    // "0x" is added only when valueBoxText gave a text for the representation, and never for Bit.
    if (value.text && storageType != kStorageBit && Representation == kReprHexadecimal) {
        value.text->prepend(QStringLiteral("0x"));
    }
    return value;
}

QString visibleFrameText(const QByteArray& frame)
{
    QString text;
    text.reserve(frame.size());
    for (const char c : frame) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0x00 to 0x1F map to U+2400 plus the byte, so CR (0x0D) shows as U+240D; DEL maps
        // separately to U+2421.
        if (byte < 0x20) {
            text += QChar(static_cast<char16_t>(0x2400 + byte)); // the control pictures block
        } else if (byte == 0x7F) {
            text += QChar(static_cast<char16_t>(0x2421));
        } else {
            text += QChar(static_cast<char16_t>(byte));
        }
    }
    return text;
}

std::optional<uint32_t> hexDigitsValue(const QByteArray& digits)
{
    // More than 8 digits could overflow 32 bits, so such input is refused rather than wrapped.
    if (digits.isEmpty() || digits.size() > 8) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (const char c : digits) {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else {
            return std::nullopt;
        }
        // Each digit shifts the value by one nibble: "1F" gives 1 * 16 + 15 = 31.
        value = value * 16 + digit;
    }
    return value;
}
