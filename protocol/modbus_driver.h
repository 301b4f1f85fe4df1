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
// through ProtocolDriver. The receive event does not read a reply at once: `tmr_ReplyWait`
// first waits the time the baud rate gives (80 ms at 1200 baud down to 1 ms), with the window
// serving its events meanwhile, and the reply handler then takes what has come. A reply that is
// still short is collected until the length its request expects has come, or the same timer
// finds the line silent.
class ModbusDriver : public QObject, public ProtocolDriver
{
    Q_OBJECT
public:
    // Largest register counts the protocol allows in one request.
    static constexpr int kMaxReadRegisters = 125;
    static constexpr int kMaxWriteRegisters = 123;

    ModbusDriver(PollEngine& engine, Timer& tmr_ReplyWait, QObject* parent = nullptr);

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

    // The wait between the receive event and the reply handler, by baud index 0 to 5: long
    // enough for the rest of a short reply to arrive.
    static int replyWait(int baudIndex);
    // How long the line must stay silent before a reply that stopped short is judged.
    static int replyGap(int baudIndex);

    void request() override { Modbus_Protocol(); }
    // The receive event: starts the reply wait, or takes the rest of a reply being collected.
    void reply() override;
    // Function 6 from the screen's value write; function 16 from the register prompt's rows.
    void writeValue(int16_t index, const QString& text) override;
    bool writesRegisters() const override { return true; }
    void writeRegisters(int16_t index, const ModbusRegisterRows& rows) override;
    void resetExchange() override;
    // True from the receive event until the wait is over and the handler has read the input.
    bool waitingForReply() const { return m_phase == ReplyPhase::Waiting; }
    // True while part of a reply has come and the rest is awaited.
    bool collectingReply() const { return m_phase == ReplyPhase::Collecting; }

private:
    enum class ReplyPhase
    {
        None,
        Waiting, // the first bytes came; the handler reads the input when the wait is over
        Collecting, // the handler found the reply short; the rest or a silent line ends it
    };

    void tmr_ReplyWait_Timer();
    void replyWaitOver();
    void replyGapOver();
    int expectedLength(const QByteArray& reply) const;
    bool fromPolledSlave(const QByteArray& reply) const;
    void handleReply(const QByteArray& reply);
    void showRegisters(const QByteArray& reply);
    void showWriteAcknowledge();
    void send(const QByteArray& frame);
    void refuseWrite(const QString& text);
    void endReplyWait();

    PollEngine& m_engine;
    Timer& tmr_ReplyWait;
    QByteArray m_reply; // the part of the reply collected so far
    bool m_awaiting = false; // a request was sent and its reply is not handled yet
    ReplyPhase m_phase = ReplyPhase::None;
    int m_seenAtGap = 0;
    uint8_t m_requestSlave = 0;
    uint8_t m_requestFunction = 0;
    bool m_readBack = false; // the write came from the screen: read the location back
};
