/*
 * Simulates one or more Orlex bus controllers. receive cuts the byte stream into 16-byte frames
 * that start with CR and end with LF. answer decodes each frame through orlexwire, ignores other
 * addresses and then chooses the reply in order: corrupted for a bad CRC or malformed fields,
 * class-7 memory reads and page writes, the panelitems special cases, and last the plain reads and
 * range-checked writes on m_data. Every reply carries the request's class in the low bits of its
 * type byte.
 */
#include "orlex_responder.h"

#include "orlex_wire.h"
#include "panel_items.h"
#include "sim_config.h"

#include <cstdio>

namespace {

constexpr uint16_t kMemoryReadId = 0xFFAB;
constexpr uint8_t kMemoryClass = 7;

// Reply kinds in the high nibble of the reply's type byte.
constexpr uint8_t kReadAck = 0x10;
constexpr uint8_t kCorrupted = 0x20;
constexpr uint8_t kOutOfRange = 0x40;
constexpr uint8_t kWriteAck = 0x90;
constexpr uint8_t kUnknownId = 0x60;

} // namespace

OrlexResponder::OrlexResponder(QString addresses, SimData data, QMap<uint8_t, uint16_t> pageCodes, bool verbose)
    : m_addresses(std::move(addresses))
    , m_data(std::move(data))
    , m_pageCodes(std::move(pageCodes))
    , m_verbose(verbose)
{}

QByteArray OrlexResponder::receive(const QByteArray& bytes)
{
    m_input.append(bytes);
    QByteArray out;
    for (;;) {
        // A frame starts at a CR; anything before it is line noise.
        const qsizetype start = m_input.indexOf('\r');
        // With no CR in the buffer none of it can belong to a frame, so all of it is discarded.
        if (start < 0) {
            m_input.clear();
            break;
        }
        m_input.remove(0, start);
        // A partial frame stays buffered from its CR on until more bytes arrive.
        if (m_input.size() < orlexwire::kFrameLength) {
            break;
        }
        if (m_input.at(orlexwire::kFrameLength - 1) != '\n') {
            // Not a frame after all: look for the next CR.
            m_input.remove(0, 1);
            continue;
        }
        const QByteArray request = m_input.left(orlexwire::kFrameLength);
        m_input.remove(0, orlexwire::kFrameLength);
        const QByteArray reply = answer(request);
        if (m_verbose) {
            std::fprintf(stderr, "<- %s\n", orlexwire::describe(request).constData());
            std::fprintf(stderr, "-> %s\n", reply.isEmpty() ? "(no answer)" : orlexwire::describe(reply).constData());
        }
        out.append(reply);
    }
    return out;
}

QByteArray OrlexResponder::answer(const QByteArray& request)
{
    const orlexwire::Frame frame = orlexwire::parseFrame(request);
    if (!m_addresses.contains(QChar::fromLatin1(frame.slave))) {
        return {};
    }
    const uint8_t dataClass = frame.type & 0x07;
    // A high nibble of 8 marks a write, so type 0x83 writes an item of class 3.
    const bool write = (frame.type & 0xF0) == 0x80;
    const auto reply = [&](uint8_t kind, uint16_t dataId, uint16_t data) {
        return orlexwire::buildFrame(static_cast<uint8_t>(kind | dataClass), frame.slave, dataId, data);
    };
    // Bits 3 to 6 of the type must be clear; a type with any of them set is answered as corrupted,
    // like a bad CRC or non-hex fields.
    if (!frame.crcValid || !frame.dataId || !frame.data || (frame.type & 0x78) != 0) {
        return reply(kCorrupted, frame.dataId.value_or(0), frame.data.value_or(0));
    }
    const uint16_t dataId = *frame.dataId;
    const uint16_t data = *frame.data;

    if (dataClass == kMemoryClass) {
        if (!write && dataId == kMemoryReadId) {
            // The byte at the address goes in the low data byte, the next one in the high.
            const uint16_t word =
                static_cast<uint16_t>(m_data.readByte(frame.slave, static_cast<uint16_t>(data + 1)) << 8 |
                    m_data.readByte(frame.slave, data));
            return reply(kReadAck, dataId, word);
        }
        if (write) {
            for (auto it = m_pageCodes.cbegin(); it != m_pageCodes.cend(); ++it) {
                if (it.value() == dataId) {
                    // The page code's key gives the address high byte and the data's high byte the
                    // low byte: with key 0x02 and data 0x3456, the byte 0x56 goes to address
                    // 0x0234.
                    const auto address = static_cast<uint16_t>(it.key() << 8 | data >> 8);
                    m_data.setMemory(address, static_cast<uint8_t>(data & 0xFF));
                    return reply(kWriteAck, dataId, data);
                }
            }
        }
        // Other class-7 requests, including writes whose data ID matches no page code, are
        // answered as unknown.
        return reply(kUnknownId, dataId, data);
    }

    // Special items are tried before the plain rules, so they can answer items that are missing
    // from the data.
    if (const auto special = panelitems::answer(m_data, m_resetConfirmation, dataClass, write, dataId, data)) {
        return reply(special->kind, dataId, special->data);
    }
    if (write) {
        if (!m_data.item(frame.slave, dataClass, dataId)) {
            return reply(kUnknownId, dataId, data);
        }
        // A value outside the item's range is refused and not stored; a clamping range stores
        // its nearest limit and still acknowledges the request as it came.
        const std::optional<uint16_t> stored = m_data.limits().stored(dataClass, dataId, data);
        if (!stored) {
            return reply(kOutOfRange, dataId, data);
        }
        m_data.setItem(frame.slave, dataClass, dataId, *stored);
        return reply(kWriteAck, dataId, data);
    }
    const auto value = m_data.item(frame.slave, dataClass, dataId);
    // An unknown read echoes the request's data field in its reply.
    return value ? reply(kReadAck, dataId, *value) : reply(kUnknownId, dataId, data);
}

std::unique_ptr<Responder> makeOrlexResponder(const SimConfig& config, QString& error)
{
    QString addresses;
    for (const QString& address : config.addresses.isEmpty() ? QStringList{QStringLiteral("0")} : config.addresses) {
        const QString digit = address.trimmed().toUpper();
        if (digit.size() != 1 || !QStringLiteral("0123456789ABCDEF").contains(digit)) {
            error = QStringLiteral("an Orlex bus address is one hexadecimal digit 0 to F: ") + address;
            return nullptr;
        }
        addresses += digit;
    }
    SimData data;
    if (!config.dataFile.isEmpty() && !data.load(config.dataFile, error)) {
        return nullptr;
    }
    auto responder = std::make_unique<OrlexResponder>(addresses, std::move(data), config.pageCodes, config.verbose);
    responder->setResetConfirmation(config.resetConfirmation);
    return responder;
}
