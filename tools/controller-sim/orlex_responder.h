#pragma once

#include "responder.h"
#include "sim_data.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

struct SimConfig;

// A controller (or several, one per bus address) on the Orlex bus. Reads of known data items
// are acknowledged with their value, unknown ones answered as unknown (kind 0x6n); class-7
// reads with the data ID FFAB return the word at the address in the data field, from the
// slave's EEPROM where it has one there and from the shared memory elsewhere;
// class-7 writes carry a page write code as data ID, the low address byte and the value.
// Frames for other bus addresses get no answer; a frame with a bad CRC is answered as
// corrupted (kind 0x2n).
class OrlexResponder : public Responder
{
public:
    OrlexResponder(QString addresses, SimData data, QMap<uint8_t, uint16_t> pageCodes, bool verbose);

    QByteArray receive(const QByteArray& bytes) override;

    const SimData& data() const { return m_data; }
    // The word that a Reset Error write must carry (none: such writes follow the plain rules).
    void setResetConfirmation(std::optional<uint16_t> word) { m_resetConfirmation = word; }

private:
    QByteArray answer(const QByteArray& request);

    QString m_addresses; // the bus address digits answered, upper case
    SimData m_data;
    QMap<uint8_t, uint16_t> m_pageCodes;
    bool m_verbose = false;
    std::optional<uint16_t> m_resetConfirmation;
    QByteArray m_input;
};

// Makes the responder from the command line; nothing, with a message, on bad options.
std::unique_ptr<Responder> makeOrlexResponder(const SimConfig& config, QString& error);
