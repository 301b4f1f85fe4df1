#pragma once

#include "protocol/orlex_frame.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

class SettingsStore;

// The fields of a checked reply. A frame whose CRC does not match, or that is too short or not
// hexadecimal, gives all zeros; kind 0 is carried by no controller reply.
struct OrlexMessageFields
{
    uint8_t kind = 0; // type byte And 0xF0
    uint8_t dataClass = 0; // type byte And 7
    int32_t dataId = 0; // 0 to 65535; the memory address after DecodeMemoryMessage
    uint8_t high = 0;
    uint8_t low = 0;

    bool operator==(const OrlexMessageFields&) const = default;
};

// A class-7 frame, or why none was built.
struct MemoryMessage
{
    enum class Status
    {
        Built,
        ProtectedPage, // a write to a page without a write code
        AddressOutOfRange, // the address is not 0 to 0xFFFF
    };
    Status status = Status::Built;
    QByteArray frame; // empty unless built

    bool built() const { return status == Status::Built; }
};

// The Orlex frame codec for the tool windows that talk to a controller on a port of their own
// (the graph, the slave scan, the parameter writer, the configuration check). It knows nothing
// of the monitor screen: every value goes through arguments and results. It keeps its own CRC
// table and the address of the last memory frame it built, so that a read reply, which carries
// no address, can be credited. The write codes of the memory pages come from the settings store.
class Orlex_Message
{
public:
    explicit Orlex_Message(const SettingsStore& settings);

    // The pages that may be written, in the order they are compared.
    static constexpr std::array<uint8_t, 17> kCodecPages{
        0xFB, 0xFC, 0xFD, 0xFE, 0xE0, 0x80, 0x81, 0x82, 0x83, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8};
    static inline const QString kCodesSection = QStringLiteral("CodecPageWriteCodes");

    // Rewrites the codec's table (it is complete from construction on).
    void InitCrcTable();

    // CR, the type byte, the slave text's first character ("0" for an empty text), the low 16
    // bits of the data ID and both data bytes as upper-case hexadecimal, the CRC digits and LF.
    QByteArray BuildMessage(uint8_t type, const QString& slave, int32_t dataId, uint8_t high, uint8_t low) const;
    // Checks the CRC digits as text and splits the frame; all zeros when it does not check.
    OrlexMessageFields ParseMessage(const QByteArray& frame) const;

    // A memory read (any type but 0x87: data ID "FFAB", data the address) or a memory write
    // (type 0x87: data ID the page's write code, data the low address byte and the value).
    // A write to a page without a code builds nothing and says so. Remembers the address of
    // every frame it builds.
    MemoryMessage BuildMemoryMessage(uint8_t type, const QString& slave, int32_t address, uint8_t value);
    // A class-7 reply: for a read acknowledge the remembered address and both data bytes, for
    // a write acknowledge the page's address plus the echoed low address byte and the written
    // value in the low byte; the address comes back in `dataId`. Any other reply gives zeros
    // for the address and both bytes.
    OrlexMessageFields DecodeMemoryMessage(const QByteArray& frame) const;

    // The write code of a page from the settings, nothing for a page that is protected here.
    std::optional<uint16_t> CodecPageWriteCodes(uint8_t page) const;

    int32_t LastMemoryAddress() const { return m_lastMemoryAddress; }

private:
    const SettingsStore& m_settings;
    CrcTableData m_crcTable;
    int32_t m_lastMemoryAddress = 0;
};
