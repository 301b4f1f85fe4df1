#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

// The Orlex bus frame as the simulator sees it: CR, type byte, slave digit, 4-digit data ID,
// 4 data digits, 4 CRC digits, LF. The CRC is CRC-16/XMODEM over the 10 bytes from the type
// byte on, computed bit by bit here (the program uses a table), so the two sides do not share
// a mistake.
namespace orlexwire {

inline constexpr int kFrameLength = 16;

uint16_t crc16Xmodem(const char* data, int length);

QByteArray buildFrame(uint8_t type, char slave, uint16_t dataId, uint16_t data);

struct Frame
{
    uint8_t type = 0;
    char slave = '0';
    QByteArray idText; // the four data ID characters as received
    QByteArray dataText; // the four data characters as received
    std::optional<uint16_t> dataId; // nothing when the characters are not upper-case hex
    std::optional<uint16_t> data;
    bool crcValid = false; // the CRC digits match, upper case
};

// Splits 16 bytes that start with CR and end with LF.
Frame parseFrame(const QByteArray& bytes);

// Printable form for the --verbose trace: "<0x17> 0 FFAB 1234 ABCD".
QByteArray describe(const QByteArray& frame);

} // namespace orlexwire
