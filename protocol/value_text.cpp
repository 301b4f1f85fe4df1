/*
 * Turns a decoded reading into a value box text by storage type and representation, with the
 * protocol's rules deciding signs, bit display and hex padding.
 */
#include "protocol/value_text.h"

#include "model/location_codes.h"
#include "platform/conversions.h"
#include "protocol/shared_helpers.h"

namespace {

// The reading as a two's complement number of its width.
int32_t signedReading(const ValueReading& reading)
{
    if (reading.width == 8) {
        // A byte of 200 reads as -56.
        return reading.value >= 128 ? reading.value - 256 : reading.value;
    }
    // A word of 40000 reads as 40000 - 65536 = -25536.
    return reading.value >= 32768 ? reading.value - 65536 : reading.value;
}

bool decimalIsSigned(const ValueReading& reading, int32_t storageType, DecimalSign sign)
{
    switch (sign) {
    case DecimalSign::ByStorageType:
        return storageType == kStorageSignedByte || storageType == kStorageSignedWord;
    case DecimalSign::WordSigned:
        return reading.width == 16;
    }
    return false;
}

} // namespace

std::optional<QString> valueBoxText(
    const ValueReading& reading, int32_t storageType, int32_t representation, const ValueTextRules& rules)
{
    // Bit display comes before the representation, so a Bit location shows TRUE or FALSE even when
    // set to Hexadecimal.
    if (rules.bitAsTruth && storageType == kStorageBit) {
        return reading.bit ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    switch (representation) {
    case kReprDecimal:
        return QString::number(
            decimalIsSigned(reading, storageType, rules.decimalSign) ? signedReading(reading) : reading.value);
    case kReprHexadecimal:
        // Width 8 gives 2 digits and width 16 gives 4: 10 becomes "0A".
        return rules.padHex ? hexField(reading.value, reading.width / 4) : hexText(reading.value);
    case kReprBinary:
        return dec2bin(reading.value, static_cast<uint8_t>(reading.width));
    case kReprOctal:
        return octText(reading.value);
    default:
        return std::nullopt;
    }
}
