#pragma once

#include "responder.h"

#include <QMap>
#include <QSet>

#include <cstdint>
#include <memory>

class QString;
struct SimConfig;

// One or several Modbus RTU slaves. Function 3 reads holding registers, 4 input registers,
// 6 writes one holding register and 16 several; a register that is not in the data answers
// with exception 2, another function with exception 1, a bad register count with exception
// 3. Frames for other slave addresses, and frames whose CRC is wrong, get no answer, as on a
// real bus; a broadcast (slave 0) write is carried out without an answer.
class ModbusResponder : public Responder
{
public:
    ModbusResponder(
        QSet<uint8_t> slaves, QMap<uint16_t, uint16_t> holding, QMap<uint16_t, uint16_t> input, bool verbose);

    QByteArray receive(const QByteArray& bytes) override;

private:
    // The length of the request at the start of the input; 0 while it cannot be known yet.
    qsizetype requestLength() const;
    QByteArray answer(const QByteArray& request);
    QByteArray readRegisters(uint8_t slave, uint8_t function, uint16_t first, int count);
    QByteArray writeRegisters(uint8_t slave, uint8_t function, uint16_t first, const QByteArray& words);

    QSet<uint8_t> m_slaves;
    QMap<uint16_t, uint16_t> m_holding;
    QMap<uint16_t, uint16_t> m_input;
    bool m_verbose = false;
    QByteArray m_buffer;
};

// Makes the responder from the command line: slave addresses in hexadecimal (default 1); in
// the data file a class-3 item is a holding register and a class-4 item an input register,
// the data ID being the register address.
std::unique_ptr<Responder> makeModbusResponder(const SimConfig& config, QString& error);
