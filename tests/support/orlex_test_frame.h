#pragma once

#include <QByteArray>

#include <cstdint>

// An Orlex frame as a controller or a test expects it on the line: CR, the type byte, the
// slave, ID and data characters (9), the CRC-16/XMODEM of the type byte and those characters
// as four upper-case hex digits, LF. The CRC is worked out bit by bit, independent of the
// program's table.
inline QByteArray orlexTestFrame(uint8_t type, const QByteArray& text)
{
    const QByteArray body = static_cast<char>(type) + text;
    uint16_t crc = 0;
    for (const char c : body.left(10)) {
        crc ^= static_cast<uint16_t>(static_cast<uint8_t>(c) << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) != 0 ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
        }
    }
    return '\r' + body + QByteArray::number(crc, 16).toUpper().rightJustified(4, '0') + '\n';
}
