/*
 * Builds and decodes Varnic frames and runs the Varnic request, reply and write steps of the
 * polling engine. A frame is EOT, a command byte, the address, an optional value, the checksum in
 * hex and ETX. Varnic_Protocol moves MsgPointer on one location, sends a read and arms the message
 * time-out. VarnicSlaveResponse shows the reply's value and lets the next tick send through
 * endExchange. BuildVarnicWriteMessage sends a write and sets MsgPointer one below the location
 * written, so the next request reads it back.
 */
#include "protocol/varnic_driver.h"

#include "model/location_table.h"
#include "model/options.h"
#include "platform/serial_line.h"
#include "platform/timer.h"
#include "protocol/comm_log.h"
#include "protocol/orlex_frame.h"
#include "protocol/poll_engine.h"

namespace {

QByteArray finish(QByteArray msg)
{
    // The checksum covers everything built so far and is appended as upper-case hex text.
    msg += Stuff(QString::number(calc_checksum(msg), 16).toUpper(), 2).toLatin1();
    msg += VarnicFrame::ETX;
    return msg;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

int16_t calc_checksum(const QByteArray& msg)
{
    unsigned sum = 0;
    // Starting at 1 leaves the leading EOT out. Bytes summing to 0x1A3 give 0xA3.
    for (qsizetype i = 1; i < msg.size(); ++i) {
        sum += static_cast<uint8_t>(msg[i]);
    }
    return static_cast<int16_t>(sum & 255U);
}

QByteArray VarnicFrame::read(const QString& address, bool word)
{
    QByteArray msg;
    msg += EOT;
    msg += word ? WordRead : ByteRead;
    msg += address.toLatin1();
    return finish(msg);
}

QByteArray VarnicFrame::write(const QString& address, bool word, const QString& value)
{
    QByteArray msg;
    msg += EOT;
    msg += word ? WordWrite : ByteWrite;
    msg += address.toLatin1();
    // A one-character value is padded to two with a leading space: "A" becomes " A". A longer one
    // is kept whole.
    msg += value.rightJustified(2, u' ').toLatin1();
    return finish(msg);
}

int32_t VarnicFrame::replyValue(const QByteArray& reply, bool word)
{
    // The value's hex digits start at offset 6: four for a word, two for a byte. Reading stops at
    // the first non-hex character, so a short reply gives the digits read so far.
    const QByteArray field = reply.mid(6, word ? 4 : 2);
    uint32_t value = 0;
    for (const char c : field) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    // A word is sign-extended: "FFFE" gives -2, while a byte "FE" stays 254.
    return word ? static_cast<int16_t>(static_cast<uint16_t>(value)) : static_cast<int32_t>(value);
}

ValueReading VarnicFrame::replyReading(int32_t value, bool word)
{
    // The sign is masked off again for display: a word of -2 becomes 65534, width 16.
    return ValueReading{static_cast<int32_t>(static_cast<uint32_t>(value) & (word ? 0xFFFFU : 0xFFU)), word ? 16 : 8};
}

VarnicDriver::VarnicDriver(PollEngine& engine)
    : m_engine(engine)
{}

void VarnicDriver::startMessageTimeout()
{
    Timer& timeout = m_engine.tmr_MsgTimeout();
    timeout.stop();
    // The option is in seconds; the timer takes milliseconds.
    timeout.start(m_engine.options().sld_MsgTimeout * 1000);
}

void VarnicDriver::Varnic_Protocol()
{
    LocationTable& table = m_engine.table();
    m_engine.MsgPointer = static_cast<int16_t>(m_engine.MsgPointer + 1);
    // Past MaxId, or off the table, the cycle ends before a request is built.
    if (m_engine.MsgPointer > table.MaxId || !LocationTable::validIndex(m_engine.MsgPointer)) {
        // The highest location was not answered (hidden or deleted): the cycle ends here.
        m_engine.endCycle();
    }
    // The index is read only after endCycle, so the request goes to the location the cycle
    // restarted at.
    const int index = m_engine.MsgPointer;
    // A hidden location or communication that is off sends nothing.
    if (!m_engine.beginRequest(index)) {
        return;
    }
    const LocationRecord& record = table[index];
    const bool word = VarnicFrame::isWord(record.StorageType);
    SerialLine& comm = m_engine.Comm();
    // The threshold matches the reply length of this width, so the receive event fires when a
    // whole reply is in.
    comm.setReceiveThreshold(word ? VarnicFrame::WordReplyLength : VarnicFrame::ByteReplyLength);
    // Bytes left from an earlier exchange (a late reply, noise) must not become the start of
    // this reply.
    comm.flushInput();
    comm.write(VarnicFrame::read(record.Address.text(), word));
    startMessageTimeout();
    m_engine.log().appendTab(index);
}

void VarnicDriver::VarnicSlaveResponse()
{
    SerialLine& comm = m_engine.Comm();
    if (m_engine.message_received) {
        // No request is outstanding: bytes that arrive now (noise, a late echo) belong to no
        // location and must not end a cycle.
        comm.readAll();
        return;
    }
    m_engine.tmr_noresponse().stop();
    m_engine.tmr_MsgTimeout().stop();
    const QByteArray input = comm.readAll();
    if (m_engine.write_message) {
        // The write's acknowledge is taken off the line so the read-back starts clean; the
        // next request reads the written location (the write set MsgPointer before it).
        m_engine.endExchange();
        return;
    }

    const int index = m_engine.MsgPointer;
    // Location 0 or an invalid index shows nothing, but the cycle end and endExchange below still
    // run.
    if (LocationTable::validIndex(index) && index > 0) {
        LocationRecord& record = m_engine.table()[index];
        // The width is taken from the threshold set at the request, not from the record again.
        const bool word = comm.receiveThreshold() != VarnicFrame::ByteReplyLength;
        const int32_t value = VarnicFrame::replyValue(input, word);
        // Kept in the record so a bit write starts from the controller's real byte.
        record.Value = value;
        m_engine.showValue(index,
            valueBoxText(
                VarnicFrame::replyReading(value, word), record.StorageType, record.Representation, kVarnicValueText));
    }
    // The reply of the highest location closes the cycle.
    if (m_engine.MsgPointer >= m_engine.table().MaxId) {
        m_engine.endCycle();
    }
    m_engine.endExchange();
}

void VarnicDriver::BuildVarnicWriteMessage(int16_t Index, const QString& Myvalue)
{
    // Nothing is sent and no flag changes for location 0 or an invalid index.
    if (!LocationTable::validIndex(Index) || Index < 1) {
        return;
    }
    const LocationRecord& record = m_engine.table()[Index];
    const bool word = VarnicFrame::isWord(record.StorageType);
    SerialLine& comm = m_engine.Comm();
    comm.setReceiveThreshold(word ? VarnicFrame::WordReplyLength : VarnicFrame::ByteReplyLength);
    comm.flushInput();
    comm.write(VarnicFrame::write(record.Address.text(), word, Myvalue));
    startMessageTimeout();
    // The next reply is then taken as the write's acknowledgement, not as a reading.
    m_engine.write_message = true;
    m_engine.Comm_Timer().setEnabled(true);
    m_engine.CommActive = true;
    // Index 5 sets MsgPointer to 4, and Varnic_Protocol's increment reads location 5 back.
    m_engine.MsgPointer = static_cast<int16_t>(Index - 1);
}
