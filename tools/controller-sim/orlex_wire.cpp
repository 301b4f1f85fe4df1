/*
 * Encodes and decodes Orlex frames. buildFrame writes CR, the type and slave bytes and the fields
 * as upper-case hex, then adds the CRC of the 10 bytes after the CR as four hex digits and the
 * closing LF. parseFrame takes those fields back out and computes the same CRC to compare with the
 * digits received.
 */
#include "orlex_wire.h"

namespace orlexwire {

namespace {

std::optional<uint16_t> upperHex(const QByteArray& text)
{
    uint16_t value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        // Only upper-case digits count; 'a' to 'f' make the whole field invalid.
        if (digit < 0) {
            return std::nullopt;
        }
        value = static_cast<uint16_t>((value << 4) | digit);
    }
    return value;
}

QByteArray hex4(uint16_t value)
{
    // Pads to four digits, so 0xAB becomes "00AB".
    return QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
}

} // namespace

uint16_t crc16Xmodem(const char* data, int length)
{
    uint16_t crc = 0;
    for (int i = 0; i < length; ++i) {
        crc ^= static_cast<uint16_t>(static_cast<uint8_t>(data[i]) << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) != 0 ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
        }
    }
    return crc;
}

QByteArray buildFrame(uint8_t type, char slave, uint16_t dataId, uint16_t data)
{
    QByteArray frame;
    frame.append('\r');
    frame.append(static_cast<char>(type));
    frame.append(slave);
    frame.append(hex4(dataId));
    frame.append(hex4(data));
    frame.append(hex4(crc16Xmodem(frame.constData() + 1, 10)));
    frame.append('\n');
    return frame;
}

Frame parseFrame(const QByteArray& bytes)
{
    Frame frame;
    frame.type = static_cast<uint8_t>(bytes.at(1));
    frame.slave = bytes.at(2);
    frame.idText = bytes.mid(3, 4);
    frame.dataText = bytes.mid(7, 4);
    frame.dataId = upperHex(frame.idText);
    frame.data = upperHex(frame.dataText);
    // The check compares text, so lower-case CRC digits count as invalid even when their value
    // matches.
    frame.crcValid = bytes.mid(11, 4) == hex4(crc16Xmodem(bytes.constData() + 1, 10));
    return frame;
}

QByteArray describe(const QByteArray& frame)
{
    // Anything other than a full frame is shown as raw hex.
    if (frame.size() != kFrameLength) {
        return "? " + frame.toHex(' ');
    }
    return "<0x" + QByteArray::number(static_cast<uint8_t>(frame.at(1)), 16).toUpper().rightJustified(2, '0') + "> " +
        frame.mid(2, 1) + ' ' + frame.mid(3, 4) + ' ' + frame.mid(7, 4) + ' ' + frame.mid(11, 4);
}

} // namespace orlexwire
