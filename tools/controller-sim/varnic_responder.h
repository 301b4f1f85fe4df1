#pragma once

#include "responder.h"
#include "sim_data.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct SimConfig;

// A controller on a point-to-point Varnic line: EOT, a command (05 byte read, 01 word read,
// 06 byte write, 02 word write), a 4-digit hexadecimal memory address, for a write the value
// digits, a 2-digit checksum (the sum of the bytes after EOT, modulo 256) and ETX. A read is
// answered with EOT, the command, the address, the value (2 or 4 digits), a checksum and ETX;
// a write is stored and acknowledged with the same frame echoed. A word is the byte at the
// address (low) and the next one (high). Frames with a wrong checksum or a bad address get no
// answer, as a controller ignores a corrupted frame.
class VarnicResponder : public Responder
{
public:
    VarnicResponder(SimData data, bool verbose);

    QByteArray receive(const QByteArray& bytes) override;

    const SimData& data() const { return m_data; }

private:
    QByteArray answer(const QByteArray& request);

    SimData m_data;
    bool m_verbose = false;
    QByteArray m_input;
};

// Makes the responder from the command line; nothing, with a message, on a bad data file.
std::unique_ptr<Responder> makeVarnicResponder(const SimConfig& config, QString& error);
