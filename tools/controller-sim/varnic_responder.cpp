/*
 * Simulates a controller on a Varnic line. `receive` collects bytes and cuts the input into
 * frames: each starts at EOT, has a known command byte, and has ETX exactly at that command's
 * frame length. It passes each frame to `answer`, which checks the checksum and address, reads or
 * writes `SimData` memory, and builds the reply frame. Replies to every complete frame of one call
 * are joined together, and a partial frame stays in `m_input` for the next call.
 */
#include "varnic_responder.h"

#include "sim_config.h"

#include <cstdio>
#include <optional>

namespace {

constexpr char kEot = 0x04;
constexpr char kEtx = 0x03;

// The frame length of each command; 0 for a byte that is no command.
int frameLength(char command)
{
    switch (command) {
    case 0x05:
    case 0x01:
        // EOT, command, four address digits, two checksum digits and ETX make 9 bytes; a byte
        // write adds two value digits (11) and a word write four (13).
        return 9;
    case 0x06:
        return 11;
    case 0x02:
        return 13;
    default:
        return 0;
    }
}

bool isWordCommand(char command)
{
    return command == 0x01 || command == 0x02;
}

uint8_t checksumOf(const QByteArray& bytes)
{
    unsigned sum = 0;
    for (const char c : bytes) {
        // Reducing at each step keeps the sum within 0..255; bytes adding up to 0x1A3 give 0xA3.
        sum = (sum + static_cast<unsigned char>(c)) % 256U;
    }
    return static_cast<uint8_t>(sum);
}

QByteArray hexDigits(unsigned value, int width)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(width, '0');
}

// Upper- or lower-case hexadecimal digits; leading blanks (a padded one-digit value) count as
// zeros.
std::optional<unsigned> readHex(const QByteArray& text)
{
    const QByteArray digits = text.trimmed();
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const unsigned value = digits.toUInt(&ok, 16);
    // `toUInt` accepts a leading sign, so signed text is refused here.
    return ok && !digits.startsWith('+') && !digits.startsWith('-') ? std::optional<unsigned>(value) : std::nullopt;
}

QByteArray printable(const QByteArray& frame)
{
    QByteArray out;
    for (const char c : frame) {
        if (c >= 0x20 && c < 0x7F) {
            out += c;
        } else {
            out += '<' + hexDigits(static_cast<unsigned char>(c), 2) + '>';
        }
    }
    return out;
}

} // namespace

VarnicResponder::VarnicResponder(SimData data, bool verbose)
    : m_data(std::move(data))
    , m_verbose(verbose)
{}

QByteArray VarnicResponder::receive(const QByteArray& bytes)
{
    m_input.append(bytes);
    QByteArray out;
    for (;;) {
        // A frame starts at EOT; anything before it is line noise.
        const qsizetype start = m_input.indexOf(kEot);
        if (start < 0) {
            m_input.clear();
            break;
        }
        m_input.remove(0, start);
        // The command byte after EOT is needed to know how long the frame is.
        if (m_input.size() < 2) {
            break;
        }
        const int length = frameLength(m_input.at(1));
        if (length == 0) {
            // Only the EOT goes, so the search resumes at the next EOT, which may lie in these
            // bytes.
            m_input.remove(0, 1);
            continue;
        }
        if (m_input.size() < length) {
            break;
        }
        if (m_input.at(length - 1) != kEtx) {
            // No ETX at the end: one byte goes and the scan starts again, so a real frame starting
            // inside these bytes is still found.
            m_input.remove(0, 1);
            continue;
        }
        const QByteArray request = m_input.left(length);
        m_input.remove(0, length);
        const QByteArray reply = answer(request);
        if (m_verbose) {
            std::fprintf(stderr, "<- %s\n", printable(request).constData());
            std::fprintf(stderr, "-> %s\n", reply.isEmpty() ? "(no answer)" : printable(reply).constData());
        }
        out.append(reply);
    }
    return out;
}

QByteArray VarnicResponder::answer(const QByteArray& request)
{
    // The checksum is the two digits before ETX; in a 9-byte read it starts at 6 and covers bytes
    // 1 to 5.
    const qsizetype checksumAt = request.size() - 3;
    const std::optional<unsigned> checksum = readHex(request.mid(checksumAt, 2));
    if (!checksum || *checksum != checksumOf(request.mid(1, checksumAt - 1)) ||
        request.mid(checksumAt, 2) != request.mid(checksumAt, 2).toUpper()) {
        return {};
    }
    const char command = request.at(1);
    const bool word = isWordCommand(command);
    const std::optional<unsigned> address = readHex(request.mid(2, 4));
    // `readHex` trims blanks, so blanks in the address are refused here.
    if (!address || request.mid(2, 4).contains(' ')) {
        return {};
    }
    const auto low = static_cast<uint16_t>(*address);
    // The cast wraps, so a word at address FFFF takes its high byte from 0000.
    const auto high = static_cast<uint16_t>(*address + 1);

    QByteArray body;
    body += command;
    body += request.mid(2, 4);
    if (command == 0x06 || command == 0x02) {
        const std::optional<unsigned> value = readHex(request.mid(6, word ? 4 : 2));
        // Bad value digits get no answer and leave memory as it was.
        if (!value) {
            return {};
        }
        m_data.setMemory(low, static_cast<uint8_t>(*value & 0xFF));
        if (word) {
            m_data.setMemory(high, static_cast<uint8_t>(*value >> 8));
        }
        // A write is acknowledged with the value digits exactly as received.
        body += request.mid(6, word ? 4 : 2);
    } else {
        const unsigned value =
            word ? static_cast<unsigned>(m_data.memory(high)) << 8 | m_data.memory(low) : m_data.memory(low);
        body += hexDigits(value, word ? 4 : 2);
    }
    return kEot + body + hexDigits(checksumOf(body), 2) + kEtx;
}

std::unique_ptr<Responder> makeVarnicResponder(const SimConfig& config, QString& error)
{
    SimData data;
    // Without a data file the responder starts from a default-built `SimData`.
    if (!config.dataFile.isEmpty() && !data.load(config.dataFile, error)) {
        return nullptr;
    }
    return std::make_unique<VarnicResponder>(std::move(data), config.verbose);
}
