/*
 * Builds and checks Orlex frames: the ten-character body from the type byte to the low data byte,
 * followed by two zero bytes, is run through a table-driven CRC register, and the result becomes
 * four zero-padded hexadecimal digits. toBytes and seal put those digits between the start and end
 * characters. crcMatches works them out again from a received frame and compares them as text, and
 * fromBytes reads the hexadecimal ID and data fields only after that check. The routines with
 * upper-case names use the compile-time table, the lower-case ones a table passed in.
 */
#include "protocol/orlex_frame.h"

#include "platform/conversions.h"
#include "platform/settings_store.h"

namespace {

constexpr int kBodyLength = 10; // type byte to low data byte
// In a 16-character frame the CR is index 0, the body indexes 1 to 10, the CRC digits 11 to 14 and
// the LF index 15.
constexpr int kCrcPosition = 11; // index of the first CRC digit
constexpr int kCrcDigits = 4;

// The value of a field of hexadecimal digits (either case); nothing when a character is not one.
std::optional<unsigned> hexField(const QByteArray& text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    unsigned value = 0;
    // Digits are taken most significant first: "1A" gives 0*16+1 = 1, then 1*16+10 = 26.
    for (const char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

void InitCrcTable()
{
    // The table is a compile-time constant; nothing is left to build.
}

int32_t crcByte(const CrcTableData& table, uint8_t X, int32_t& R)
{
    // The register's high byte picks the table entry, its low byte moves up eight bits and X
    // enters at the bottom; each term fits in 16 bits, so R stays 0 to 65535.
    const auto reg = static_cast<uint32_t>(R) & 0xFFFF;
    R = static_cast<int32_t>(table[reg >> 8] ^ ((reg & 0xFF) << 8) ^ X);
    return R;
}

std::optional<int32_t> crc16(const CrcTableData& table, std::span<const uint8_t> Data, uint8_t Length)
{
    if (Data.size() < static_cast<size_t>(Length) + 1) {
        return std::nullopt;
    }
    int32_t r = 0;
    // i runs up to Length inclusive, so Length 11 covers twelve elements.
    for (size_t i = 0; i <= Length; ++i) {
        crcByte(table, Data[i], r);
    }
    return r;
}

std::optional<int32_t> calcCrc(const CrcTableData& table, const QByteArray& MyStr)
{
    if (MyStr.size() < kBodyLength) {
        return std::nullopt;
    }
    // The ten bytes followed by two zero bytes (the augmented form gives the XMODEM CRC).
    std::array<uint8_t, 13> data{};
    for (int i = 0; i < kBodyLength; ++i) {
        data[static_cast<size_t>(i)] = static_cast<uint8_t>(MyStr[i]);
    }
    // Last index 11 takes the ten body bytes and the two zero bytes that follow them.
    return crc16(table, data, 11);
}

int32_t Calc_Crc_Byte(uint8_t X, int32_t& R)
{
    return crcByte(CrcTable, X, R);
}

std::optional<int32_t> CRC16(std::span<const uint8_t> Data, uint8_t Length)
{
    return crc16(CrcTable, Data, Length);
}

std::optional<int32_t> Calc_Crc(const QByteArray& MyStr)
{
    return calcCrc(CrcTable, MyStr);
}

QString Stuff(const QString& str, uint8_t Length)
{
    return zeroPad(str, Length);
}

std::optional<QByteArray> crcDigits(const QByteArray& body, const CrcTableData& table)
{
    const std::optional<int32_t> crc = calcCrc(table, body);
    if (!crc) {
        return std::nullopt;
    }
    return Stuff(hexText(*crc), kCrcDigits).toLatin1();
}

QByteArray OrlexFrame::toBytes(const CrcTableData& table) const
{
    // The type byte and slave character go in as they are, the ID and data as hexadecimal text;
    // the CRC digits of this body sit between the start and end characters.
    QByteArray body;
    body += static_cast<char>(TypeByte);
    body += slave;
    body += hexField(dataId, 4).toLatin1();
    body += hexField(high, 2).toLatin1();
    body += hexField(low, 2).toLatin1();
    return kOrlexFrameStart + body + *crcDigits(body, table) + kOrlexFrameEnd;
}

std::optional<OrlexFrame> OrlexFrame::fromBytes(const QByteArray& received, const CrcTableData& table)
{
    // The CRC is checked before anything is split, so a frame that fails it yields no fields even
    // when its text would parse.
    if (!crcMatches(received, table)) {
        return std::nullopt;
    }
    const std::optional<unsigned> id = hexField(received.mid(3, 4));
    const std::optional<unsigned> hi = hexField(received.mid(7, 2));
    const std::optional<unsigned> lo = hexField(received.mid(9, 2));
    if (!id || !hi || !lo) {
        return std::nullopt;
    }
    OrlexFrame frame;
    frame.TypeByte = static_cast<uint8_t>(received[1]);
    frame.slave = received[2];
    frame.dataId = static_cast<uint16_t>(*id);
    frame.high = static_cast<uint8_t>(*hi);
    frame.low = static_cast<uint8_t>(*lo);
    return frame;
}

std::optional<QByteArray> OrlexFrame::seal(const QByteArray& head)
{
    // Only the CR is skipped; the CRC covers the next ten characters, and anything after them is
    // still returned but is not covered.
    const std::optional<QByteArray> digits = crcDigits(head.mid(1));
    if (!digits) {
        return std::nullopt;
    }
    return head + *digits + kOrlexFrameEnd;
}

bool OrlexFrame::crcMatches(const QByteArray& received, const CrcTableData& table)
{
    // Text shorter than 11 characters has no full body and fails; text shorter than 15 gives fewer
    // than four digits to compare and fails as well.
    const std::optional<QByteArray> digits = crcDigits(received.mid(1, kBodyLength), table);
    return digits && received.mid(kCrcPosition, kCrcDigits) == *digits;
}

std::optional<uint16_t> pageWriteCode(const SettingsStore& settings, const QString& section, const QString& page)
{
    // Surrounding white space is dropped first; then only exactly four hexadecimal characters,
    // such as "00F2", give a code.
    const QByteArray text = settings.value(section, page).trimmed().toLatin1();
    if (text.size() != 4) {
        return std::nullopt;
    }
    const std::optional<unsigned> code = hexField(text);
    if (!code) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(*code);
}
