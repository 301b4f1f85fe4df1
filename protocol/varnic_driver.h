#pragma once

#include "protocol/protocol_driver.h"
#include "protocol/value_text.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class PollEngine;

// The Varnic frame: EOT, a command, the 4-character memory address, for a write the value
// text, the 2-digit checksum and ETX. Replies carry the value in characters 7 and 8 (byte) or
// 7 to 10 (word).
struct VarnicFrame
{
    static constexpr char EOT = 0x04;
    static constexpr char ETX = 0x03;
    static constexpr char WordRead = 0x01;
    static constexpr char WordWrite = 0x02;
    static constexpr char ByteRead = 0x05;
    static constexpr char ByteWrite = 0x06;
    static constexpr int ByteReplyLength = 11;
    static constexpr int WordReplyLength = 13;

    // Storage types 3 and 4 (Unsigned and Signed Word) use the word commands, all others the
    // byte commands.
    static bool isWord(int storageType) { return storageType == 3 || storageType == 4; }
    static QByteArray read(const QString& address, bool word);
    static QByteArray write(const QString& address, bool word, const QString& value);
    // The value of a reply: the data field read as hexadecimal up to its first non-digit; a
    // byte gives 0 to 255, a word a signed 16-bit number (8000 to FFFF are negative).
    static int32_t replyValue(const QByteArray& reply, bool word);
    // A reply value as the value box shows it: its 8- or 16-bit pattern (a negative word as
    // 8000 to FFFF). The reply carries no bit of its own.
    static ValueReading replyReading(int32_t value, bool word);
};

// The checksum of a frame: the sum of its character codes after the leading EOT, modulo 256.
int16_t calc_checksum(const QByteArray& msg);

// The Varnic protocol's part of the polling cycle: point to point, the controller's memory read
// and written by address. Driven by the polling engine (request, reply) and the value write
// (write); it keeps no state of its own beyond the engine's shared flags.
class VarnicDriver : public ProtocolDriver
{
public:
    explicit VarnicDriver(PollEngine& engine);

    void Varnic_Protocol();
    void VarnicSlaveResponse();
    void BuildVarnicWriteMessage(int16_t Index, const QString& Myvalue);

    void request() override { Varnic_Protocol(); }
    void reply() override { VarnicSlaveResponse(); }
    void writeValue(int16_t index, const QString& text) override { BuildVarnicWriteMessage(index, text); }

private:
    void startMessageTimeout();

    PollEngine& m_engine;
};
