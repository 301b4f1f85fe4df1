/*
 * Simulates Modbus RTU slaves over a byte stream. receive buffers incoming bytes, asks
 * requestLength where the next frame ends, checks its CRC and passes good frames to answer. answer
 * dispatches by function code to readRegisters or writeRegisters, which work on the holding and
 * input maps that makeModbusResponder builds from class-3 and class-4 data items. A bad CRC drops
 * one byte and rescans, so framing finds its way back after noise. The replies from one receive
 * call are joined in the order their requests arrived.
 */
#include "modbus_responder.h"

#include "sim_config.h"
#include "sim_data.h"

#include <cstdio>

namespace {

constexpr uint8_t kIllegalFunction = 1;
constexpr uint8_t kIllegalAddress = 2;
constexpr uint8_t kIllegalValue = 3;
// Largest register counts that one read or one function-16 write accepts; larger requests get
// exception 3.
constexpr int kMaxRead = 125;
constexpr int kMaxWrite = 123;

// CRC-16/MODBUS: reflected polynomial A001, start FFFF, sent low byte first.
uint16_t modbusCrc(const char* data, qsizetype size)
{
    uint16_t crc = 0xFFFF;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= static_cast<uint8_t>(data[i]);
        for (int bit = 0; bit < 8; ++bit) {
            const bool low = (crc & 1) != 0;
            crc = static_cast<uint16_t>(crc >> 1);
            if (low) {
                crc ^= 0xA001;
            }
        }
    }
    return crc;
}

QByteArray sealed(QByteArray frame)
{
    const uint16_t crc = modbusCrc(frame.constData(), frame.size());
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
    return frame;
}

uint8_t at(const QByteArray& bytes, qsizetype i)
{
    return static_cast<uint8_t>(bytes.at(i));
}

uint16_t wordAt(const QByteArray& bytes, qsizetype i)
{
    // Modbus words are big-endian: bytes 0x01 0x2C give 300.
    return static_cast<uint16_t>(at(bytes, i) << 8 | at(bytes, i + 1));
}

void appendWord(QByteArray& frame, uint16_t word)
{
    frame.append(static_cast<char>(word >> 8));
    frame.append(static_cast<char>(word & 0xFF));
}

QByteArray exception(uint8_t slave, uint8_t function, uint8_t code)
{
    QByteArray frame;
    frame.append(static_cast<char>(slave));
    // The high bit on the function code marks an exception reply, so function 3 becomes 0x83.
    frame.append(static_cast<char>(function | 0x80));
    frame.append(static_cast<char>(code));
    return sealed(frame);
}

QByteArray hexLine(const QByteArray& bytes)
{
    return bytes.isEmpty() ? QByteArray("(no answer)") : bytes.toHex(' ').toUpper();
}

} // namespace

ModbusResponder::ModbusResponder(
    QSet<uint8_t> slaves, QMap<uint16_t, uint16_t> holding, QMap<uint16_t, uint16_t> input, bool verbose)
    : m_slaves(std::move(slaves))
    , m_holding(std::move(holding))
    , m_input(std::move(input))
    , m_verbose(verbose)
{}

qsizetype ModbusResponder::requestLength() const
{
    if (m_buffer.size() < 2) {
        return 0;
    }
    switch (at(m_buffer, 1)) {
    case 3:
    case 4:
    case 6:
        // Reads and the single-register write are fixed 8-byte frames: address, function, two
        // words and the CRC.
        return 8;
    case 16:
        // Byte 6 of a function-16 request is its data byte count, so the frame is 7 header bytes,
        // that count and 2 CRC bytes; a count of 4 gives 13 bytes.
        return m_buffer.size() < 7 ? 0 : 9 + at(m_buffer, 6);
    default:
        // A function this slave does not know: the rest of what came is taken as its frame.
        return m_buffer.size() < 4 ? 0 : m_buffer.size();
    }
}

QByteArray ModbusResponder::receive(const QByteArray& bytes)
{
    m_buffer.append(bytes);
    QByteArray out;
    for (;;) {
        const qsizetype length = requestLength();
        if (length == 0 || m_buffer.size() < length) {
            break;
        }
        const QByteArray request = m_buffer.left(length);
        const uint16_t crc = modbusCrc(request.constData(), length - 2);
        // The received CRC, low byte first, is compared with one computed over everything but the
        // last two bytes.
        if (at(request, length - 2) != (crc & 0xFF) || at(request, length - 1) != (crc >> 8)) {
            // Line noise or a corrupted frame: slide on by one byte to find the next frame.
            if (m_verbose) {
                std::fprintf(stderr, "<- %s (bad CRC)\n", hexLine(request).constData());
            }
            m_buffer.remove(0, 1);
            continue;
        }
        m_buffer.remove(0, length);
        const QByteArray reply = answer(request);
        if (m_verbose) {
            std::fprintf(stderr, "<- %s\n-> %s\n", hexLine(request).constData(), hexLine(reply).constData());
        }
        out.append(reply);
    }
    return out;
}

QByteArray ModbusResponder::answer(const QByteArray& request)
{
    const uint8_t slave = at(request, 0);
    const bool broadcast = slave == 0;
    if (!broadcast && !m_slaves.contains(slave)) {
        return {};
    }
    const uint8_t function = at(request, 1);
    QByteArray reply;
    switch (function) {
    case 3:
    case 4:
        // No read is done for a broadcast, since its reply would be dropped anyway.
        reply = broadcast ? QByteArray() : readRegisters(slave, function, wordAt(request, 2), wordAt(request, 4));
        break;
    case 6:
        reply = writeRegisters(slave, function, wordAt(request, 2), request.mid(4, 2));
        // A successful write echoes the function code in byte 1, while an exception has its high
        // bit set; only a success is replaced by the echo of the request.
        if (at(reply, 1) == function) {
            reply = request; // the acknowledge echoes the request
        }
        break;
    case 16: {
        const int count = wordAt(request, 4);
        const int byteCount = at(request, 6);
        // Count range and a byte count of two per register are checked before anything is written;
        // 3 registers need a byte count of 6.
        reply = count < 1 || count > kMaxWrite || byteCount != 2 * count
            ? exception(slave, function, kIllegalValue)
            : writeRegisters(slave, function, wordAt(request, 2), request.mid(7, byteCount));
        break;
    }
    default:
        reply = exception(slave, function, kIllegalFunction);
        break;
    }
    // A broadcast write has already changed the registers at this point; only its reply is
    // dropped.
    return broadcast ? QByteArray() : reply;
}

QByteArray ModbusResponder::readRegisters(uint8_t slave, uint8_t function, uint16_t first, int count)
{
    if (count < 1 || count > kMaxRead) {
        return exception(slave, function, kIllegalValue);
    }
    const QMap<uint16_t, uint16_t>& registers = function == 3 ? m_holding : m_input;
    QByteArray frame;
    frame.append(static_cast<char>(slave));
    frame.append(static_cast<char>(function));
    frame.append(static_cast<char>(2 * count));
    for (int k = 0; k < count; ++k) {
        const auto it = registers.constFind(static_cast<uint16_t>(first + k));
        // first + k is an int, so a range running past FFFF is refused here instead of wrapping to
        // 0; one missing register anywhere makes the whole read exception 2.
        if (first + k > 0xFFFF || it == registers.constEnd()) {
            return exception(slave, function, kIllegalAddress);
        }
        appendWord(frame, *it);
    }
    return sealed(frame);
}

QByteArray ModbusResponder::writeRegisters(uint8_t slave, uint8_t function, uint16_t first, const QByteArray& words)
{
    const int count = static_cast<int>(words.size() / 2);
    for (int k = 0; k < count; ++k) {
        // Every address is checked before any is stored, so a refused write leaves all registers
        // unchanged; only registers already in the holding map can be written.
        if (first + k > 0xFFFF || !m_holding.contains(static_cast<uint16_t>(first + k))) {
            return exception(slave, function, kIllegalAddress);
        }
    }
    for (int k = 0; k < count; ++k) {
        m_holding[static_cast<uint16_t>(first + k)] = wordAt(words, 2 * static_cast<qsizetype>(k));
    }
    QByteArray frame;
    frame.append(static_cast<char>(slave));
    frame.append(static_cast<char>(function));
    appendWord(frame, first);
    appendWord(frame, static_cast<uint16_t>(count));
    return sealed(frame);
}

std::unique_ptr<Responder> makeModbusResponder(const SimConfig& config, QString& error)
{
    QSet<uint8_t> slaves;
    // Addresses are hexadecimal, so "F7" is 247, the highest allowed; 0 is refused, being the
    // broadcast address.
    for (const QString& address : config.addresses.isEmpty() ? QStringList{QStringLiteral("1")} : config.addresses) {
        const auto slave = parseHex(address, 2);
        if (!slave || *slave < 1 || *slave > 247) {
            error = QStringLiteral("a Modbus slave address is 1 to F7 in hexadecimal: ") + address;
            return nullptr;
        }
        slaves.insert(static_cast<uint8_t>(*slave));
    }
    SimData data;
    if (!config.dataFile.isEmpty() && !data.load(config.dataFile, error)) {
        return nullptr;
    }
    QMap<uint16_t, uint16_t> holding;
    QMap<uint16_t, uint16_t> input;
    // All 65536 addresses are probed; the 32-bit counter lets the loop end after FFFF instead of
    // wrapping.
    for (uint32_t address = 0; address <= 0xFFFF; ++address) {
        const auto id = static_cast<uint16_t>(address);
        if (const auto value = data.item(3, id)) {
            holding.insert(id, *value);
        }
        if (const auto value = data.item(4, id)) {
            input.insert(id, *value);
        }
    }
    return std::make_unique<ModbusResponder>(slaves, holding, input, config.verbose);
}
