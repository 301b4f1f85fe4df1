#pragma once

#include "protocol/protocol_driver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class PollEngine;
class SettingsStore;
struct LocationRecord;

// The main window's Orlex bus driver: the request routine that polls the screen's locations
// one at a time (class data items and controller memory through class 7), the reply handler
// that checks, decodes, shows and logs each value, and the write builder for single and
// continuous writes, a memory word going out as two byte frames. Owned by the main window;
// the polling engine calls it on its tick and receive events.
class OrlexDriver : public ProtocolDriver
{
public:
    OrlexDriver(PollEngine& engine, const SettingsStore& settings);

    void request() override { Kerru3_Protocol(); }
    void reply() override { Kerru3SlaveResponse(); }
    // A memory word goes out as its low byte, then the high byte once the low one is
    // acknowledged; a high byte left pending by an earlier write is dropped first.
    void writeValue(int16_t index, const QString& text) override;
    // Start and the reply watchdog: a pending high byte is dropped.
    void resetExchange() override;

    void Kerru3_Protocol();
    void Kerru3SlaveResponse();
    // Writes `Myvalue` (upper-case hex: 2 digits, or 4 for a word) to location `Index`. For a
    // memory location `Myvalue` is replaced by its last two characters. A write to a protected
    // page (for a word, either of its two pages) shows the Write Error box, sends nothing and
    // ends the exchange.
    void BuildKerru3WriteMessage(int16_t& Index, QString& Myvalue);
    // True when an Orlex reply is corrupt: its CRC digits (characters 12 to 15) differ, as
    // text, from the CRC of characters 2 to 11.
    static bool CheckMessage(const QByteArray& rMsg);

    // The writable memory pages, in their order of comparison; their write codes come from the
    // settings store (section "PageWriteCodes", key the page). A page without a code is
    // protected.
    static const QStringList& PageWriteCodes();
    std::optional<uint16_t> pageWriteCodeFor(const QString& page) const;

    // The high byte of a memory word write still to be sent.
    int16_t SecondByteIndex = 0;
    QString SecondByteValue;
    bool SendSecondByte = false;
    bool ChangeVariableToSecondByteValues = false;

private:
    void handleWriteAcknowledge(const QByteArray& rMsg);
    void showDecodedValue(int index, const QByteArray& rMsg);
    // The first 11 characters of a memory write (CR to value byte), or nothing for a protected
    // page. Uses the pending high byte while ChangeVariableToSecondByteValues is set.
    std::optional<QByteArray> memoryWriteHead(const LocationRecord& location, const QString& valueByte) const;
    // Whether the page of the byte after the location's address has a write code.
    bool highBytePageWritable(const LocationRecord& location) const;
    void clearSecondByte();
    void refuseProtectedWrite();

    PollEngine& m_engine;
    const SettingsStore& m_settings;
    bool m_protectedBoxOpen = false;
};
