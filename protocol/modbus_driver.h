#pragma once

#include "protocol/protocol_driver.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

class PollEngine;
class Timer;
struct LocationRecord;

// The Modbus RTU master side of the polling cycle: the poll request of the next location or
// register group, the reply handler that decodes a group into its locations, and the write of
// one or several registers. Owned by the main window beside the PollEngine, which calls it
// through ProtocolDriver. A reply is collected until the length its request expects has come
// (the engine's baud wait first, then the `tmr_ReplyGap` timer ends a reply that stops short).
class ModbusDriver : public QObject, public ProtocolDriver
{
    Q_OBJECT
public:
    // Largest register counts the protocol allows in one request.
    static constexpr int kMaxReadRegisters = 125;
    static constexpr int kMaxWriteRegisters = 123;

    ModbusDriver(PollEngine& engine, Timer& tmr_ReplyGap, QObject* parent = nullptr);

    // Function code of the request being sent (replaced by the reply's once a reply arrives);
    // a write sets 6 or 16 before it calls the write builder.
    uint8_t Function_code = 0;
    // Register count of the outstanding request.
    int16_t Nreg = 0;
    // The register prompt's rows for the next function 16 write.
    ModbusRegisterRows RegisterRows;

    void Modbus_Protocol();
    void ModbusSlaveResponse();
    // Index: the written location; Myvalue: two or four hexadecimal digits (function 6 only).
    void BuildModbusWriteMessage(int16_t Index, const QString& Myvalue);
    // True when the reply is corrupt: its length or its CRC is not what `Function_code` and
    // `Nreg` expect.
    bool CheckMessage(const QByteArray& rMsg) const;

    // CRC-16/MODBUS of every byte, as two bytes, low byte first (`limite` is not used).
    static QByteArray Crc(const QByteArray& DialString, int limite = 0);
    static QByteArray Calc_Crc_Modbus2(const QByteArray& MyStr);

    // How long the line must stay silent before a reply that stopped short is judged.
    static int replyGap(int baudIndex);

    void request() override { Modbus_Protocol(); }
    void reply() override { ModbusSlaveResponse(); }
    // Function 6 from the screen's value write; function 16 from the register prompt's rows.
    void writeValue(int16_t index, const QString& text) override;
    bool writesRegisters() const override { return true; }
    void writeRegisters(int16_t index, const ModbusRegisterRows& rows) override;
    void resetExchange() override;
    bool collectingReply() const override { return m_collecting; }

private:
    void tmr_ReplyGap_Timer();
    int expectedLength(const QByteArray& reply) const;
    bool fromPolledSlave(const QByteArray& reply) const;
    void handleReply(const QByteArray& reply);
    void showRegisters(const QByteArray& reply);
    void showWriteAcknowledge();
    void send(const QByteArray& frame);
    void refuseWrite(const QString& text);
    void stopCollecting();

    PollEngine& m_engine;
    Timer& tmr_ReplyGap;
    QByteArray m_reply; // the part of the reply collected so far
    bool m_awaiting = false; // a request was sent and its reply is not handled yet
    bool m_collecting = false; // part of a reply has come, the rest is awaited
    int m_seenAtGap = 0;
    uint8_t m_requestSlave = 0;
    uint8_t m_requestFunction = 0;
    bool m_readBack = false; // the write came from the screen: read the location back
};
