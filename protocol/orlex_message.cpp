#include "protocol/orlex_message.h"

#include "platform/conversions.h"
#include "platform/settings_store.h"

#include <algorithm>

namespace {

constexpr uint8_t kMemoryWriteType = kTypeWrite | kMemoryClass;

} // namespace

Orlex_Message::Orlex_Message(const SettingsStore& settings)
    : m_settings(settings)
    , m_crcTable(CrcTable)
{}

void Orlex_Message::InitCrcTable()
{
    m_crcTable = makeCrcTable();
}

QByteArray Orlex_Message::BuildMessage(
    uint8_t type, const QString& slave, int32_t dataId, uint8_t high, uint8_t low) const
{
    OrlexFrame frame;
    frame.TypeByte = type;
    // Only the first character of the slave text is sent; nothing about it is checked.
    frame.slave = slave.isEmpty() ? '0' : slave.left(1).toLatin1().at(0);
    // A data ID above 16 bits (or a negative one) keeps its low 16 bits.
    frame.dataId = static_cast<uint16_t>(dataId & 0xFFFF);
    frame.high = high;
    frame.low = low;
    return frame.toBytes(m_crcTable);
}

OrlexMessageFields Orlex_Message::ParseMessage(const QByteArray& frame) const
{
    const std::optional<OrlexFrame> parsed = OrlexFrame::fromBytes(frame, m_crcTable);
    if (!parsed) {
        return {};
    }
    return {parsed->kind(), parsed->dataClass(), parsed->dataId, parsed->high, parsed->low};
}

MemoryMessage Orlex_Message::BuildMemoryMessage(uint8_t type, const QString& slave, int32_t address, uint8_t value)
{
    if (address < 0 || address > 0xFFFF) {
        return {MemoryMessage::Status::AddressOutOfRange, {}};
    }
    const auto page = static_cast<uint8_t>(address / 256);
    const auto lowAddress = static_cast<uint8_t>(address & 0xFF);
    QByteArray frame;
    if (type != kMemoryWriteType) {
        frame = BuildMessage(type, slave, MemoryReadId, page, lowAddress);
    } else {
        const std::optional<uint16_t> code = CodecPageWriteCodes(page);
        if (!code) {
            return {MemoryMessage::Status::ProtectedPage, {}};
        }
        frame = BuildMessage(type, slave, *code, lowAddress, value);
    }
    m_lastMemoryAddress = address;
    return {MemoryMessage::Status::Built, frame};
}

OrlexMessageFields Orlex_Message::DecodeMemoryMessage(const QByteArray& frame) const
{
    const std::optional<OrlexFrame> parsed = OrlexFrame::fromBytes(frame, m_crcTable);
    if (!parsed) {
        return {};
    }
    OrlexMessageFields fields{parsed->kind(), parsed->dataClass(), 0, 0, 0};
    if (parsed->dataId == MemoryReadId) {
        // A read reply carries the byte at the address in the low byte and the next one in the
        // high byte, but not the address: it is the one of the last memory frame built.
        fields.dataId = m_lastMemoryAddress;
        fields.high = parsed->high;
        fields.low = parsed->low;
        return fields;
    }
    for (const uint8_t page : kCodecPages) {
        if (CodecPageWriteCodes(page) == parsed->dataId) {
            // A write acknowledge echoes the low address byte and the written value.
            fields.dataId = page * 256 + parsed->high;
            fields.low = parsed->low;
            return fields;
        }
    }
    return fields;
}

std::optional<uint16_t> Orlex_Message::CodecPageWriteCodes(uint8_t page) const
{
    if (std::find(kCodecPages.begin(), kCodecPages.end(), page) == kCodecPages.end()) {
        return std::nullopt;
    }
    return pageWriteCode(m_settings, kCodesSection, zeroPad(hexText(page), 2));
}
