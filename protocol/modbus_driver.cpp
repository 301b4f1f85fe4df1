#include "protocol/modbus_driver.h"

#include "model/location_table.h"
#include "model/monitor_view.h"
#include "model/options.h"
#include "platform/conversions.h"
#include "platform/prompts.h"
#include "platform/timer.h"
#include "protocol/comm_log.h"
#include "protocol/poll_engine.h"
#include "protocol/value_text.h"

#include <QLocale>

#include <algorithm>
#include <optional>

namespace {

// The receive event fires once this many bytes have come: the length of the shortest reply.
constexpr int kModbusThreshold = 5;
constexpr uint8_t kExceptionFlag = 0x80;
// The shortest silence that ends a reply: serial adapters and pseudo-terminals hand bytes
// over in chunks some milliseconds apart, so a shorter gap would cut healthy replies.
constexpr int kMinimumReplyGap = 50;
const QString kWriteError = QStringLiteral("Write Error");

// A text of 1 to `maxDigits` hexadecimal digits (blanks around it ignored) as a number.
std::optional<int> hexNumber(const QString& text, int maxDigits)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > maxDigits) {
        return std::nullopt;
    }
    int value = 0;
    for (const QChar c : digits) {
        const qsizetype digit = QStringView(u"0123456789ABCDEF").indexOf(c.toUpper());
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<int>(digit); // 0 to 15
    }
    return value;
}

// The first bytes of every frame: slave address and register address of a location.
struct Target
{
    uint8_t slave = 0;
    uint8_t addressHigh = 0;
    uint8_t addressLow = 0;
};

std::optional<Target> targetOf(const LocationRecord& location)
{
    const auto slave = hexNumber(location.Slave, 2);
    const QString address = location.Address.text();
    const auto high = hexNumber(address.left(2), 2);
    const auto low = hexNumber(address.right(2), 2);
    if (!slave || !high || !low) {
        return std::nullopt;
    }
    return Target{static_cast<uint8_t>(*slave), static_cast<uint8_t>(*high), static_cast<uint8_t>(*low)};
}

std::optional<uint8_t> functionOf(const LocationRecord& location)
{
    const double function = leadingNumber(location.ModbusFunction);
    if (function < 0 || function > 255 || function != static_cast<int>(function)) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(function);
}

// Room for the longest frame this driver sends (a function 16 write), so a frame is built in
// one allocation.
constexpr qsizetype kLongestFrame = 9 + 2 * 123;

QByteArray frameStart(const Target& target, uint8_t function)
{
    QByteArray frame;
    frame.reserve(kLongestFrame);
    frame.append(static_cast<char>(target.slave));
    frame.append(static_cast<char>(function));
    frame.append(static_cast<char>(target.addressHigh));
    frame.append(static_cast<char>(target.addressLow));
    return frame;
}

void appendWord(QByteArray& frame, int word)
{
    frame.append(static_cast<char>((word >> 8) & 0xFF));
    frame.append(static_cast<char>(word & 0xFF));
}

uint8_t byteAt(const QByteArray& bytes, int index)
{
    return static_cast<uint8_t>(bytes.at(index));
}

// CRC-16/MODBUS of the first `length` bytes.
uint16_t crcOf(const QByteArray& bytes, qsizetype length)
{
    uint16_t crc = 0xFFFF;
    for (qsizetype i = 0; i < length; ++i) {
        crc ^= static_cast<uint8_t>(bytes.at(i));
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
        }
    }
    return crc;
}

// One register as the location reads it: the selected byte or the whole word. A Bit location
// reading both bytes takes its bit from the whole word.
ValueReading readRegister(const LocationRecord& location, uint8_t high, uint8_t low)
{
    ValueReading r;
    if (location.SelectByte == kSelectMsb || location.SelectByte == kSelectLsb) {
        r.value = location.SelectByte == kSelectMsb ? high : low;
        r.width = 8;
    } else {
        r.value = high * 256 + low;
        r.width = 16;
    }
    r.bit = location.BitAddress < r.width && (r.value >> location.BitAddress & 1) != 0;
    return r;
}

// The register that carries a location's Value: its byte in the half SelectByte names (Msb the
// high byte, as a single write sends it), or the whole word.
int registerOf(const LocationRecord& location)
{
    switch (location.SelectByte) {
    case kSelectMsb:
        return (location.Value & 0xFF) << 8;
    case kSelectLsb:
        return location.Value & 0xFF;
    default:
        return location.Value & 0xFFFF;
    }
}

// A register row of the register prompt as the 16-bit word to send: hexadecimal as typed,
// or a decimal number as the user's locale writes it, rounded (a negative one as its two's
// complement).
std::optional<int> registerWord(const QString& text, bool hexadecimal)
{
    if (hexadecimal) {
        return hexNumber(text, 4);
    }
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    const QString point = locale.decimalPoint();
    QString number = text.trimmed();
    number.replace(point == QStringLiteral(".") ? QStringLiteral(",") : QStringLiteral("."), point);
    bool ok = false;
    const double value = locale.toDouble(number, &ok);
    if (!ok) {
        return std::nullopt;
    }
    const double rounded = roundHalfEven(value);
    if (rounded < -32768 || rounded > 65535) {
        return std::nullopt;
    }
    return static_cast<int>(rounded) & 0xFFFF;
}

} // namespace

ModbusDriver::ModbusDriver(PollEngine& engine, Timer& tmr_ReplyWait, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , tmr_ReplyWait(tmr_ReplyWait)
{
    tmr_ReplyWait.stop();
    connect(&tmr_ReplyWait, &Timer::timeout, this, &ModbusDriver::tmr_ReplyWait_Timer);
}

QByteArray ModbusDriver::Crc(const QByteArray& DialString, int limite)
{
    Q_UNUSED(limite);
    const uint16_t crc = crcOf(DialString, DialString.size());
    QByteArray out;
    out.append(static_cast<char>(crc & 0xFF));
    out.append(static_cast<char>(crc >> 8));
    return out;
}

QByteArray ModbusDriver::Calc_Crc_Modbus2(const QByteArray& MyStr)
{
    return Crc(MyStr, 0);
}

int ModbusDriver::replyWait(int baudIndex)
{
    static const int waits[] = {80, 40, 20, 10, 5};
    return baudIndex >= 0 && baudIndex < 5 ? waits[baudIndex] : 1;
}

int ModbusDriver::replyGap(int baudIndex)
{
    return std::max(replyWait(baudIndex), kMinimumReplyGap);
}

bool ModbusDriver::CheckMessage(const QByteArray& rMsg) const
{
    int length = 5;
    if (Function_code == 3 || Function_code == 4) {
        length = 2 * Nreg + 5;
    } else if (Function_code == 6 || Function_code == 16) {
        length = 8;
    }
    // A short or overlong reply is as corrupt as one whose CRC differs.
    if (rMsg.size() != length) {
        return true;
    }
    // The CRC of all but the last two bytes, low byte first, checked in place.
    const uint16_t crc = crcOf(rMsg, length - 2);
    return byteAt(rMsg, length - 2) != (crc & 0xFF) || byteAt(rMsg, length - 1) != (crc >> 8);
}

void ModbusDriver::Modbus_Protocol()
{
    PollEngine& e = m_engine;
    LocationTable& table = e.table();
    e.Comm().setReceiveThreshold(kModbusThreshold);

    // The next location: not left out of polling, not covered by the group before it. Index
    // 0, the hidden template, is never passed over, so every cycle reaches it once.
    const int maxId = std::min<int>(table.MaxId, kLocationTableSize - 1);
    const int16_t start = e.MsgPointer;
    for (;;) {
        e.MsgPointer = static_cast<int16_t>(e.MsgPointer + 1);
        if (e.MsgPointer > maxId) {
            // The highest location was not answered or not polled: the cycle ends here, and
            // the spreadsheet row moves on so the next cycle does not write over this one.
            e.endCycle();
        }
        if (e.MsgPointer == start) {
            e.MsgPointer = 0;
            e.StopOrlexCommunication();
            return;
        }
        const LocationRecord& candidate = table[e.MsgPointer];
        if (e.MsgPointer == 0 || (candidate.ScanControl != kScanDisabled && !candidate.CoveredByPrevious)) {
            break;
        }
    }
    const int16_t index = e.MsgPointer;
    const LocationRecord& location = table[index];
    e.log().appendTab(index);

    const std::optional<uint8_t> function = functionOf(location);
    // A plain poll reads: a location written with function 6 or 16 is read with function 3.
    // A continuous-write location with function 6 or 16 writes on every cycle, but only once a
    // value was written to it from the screen: before that its Value is no value anyone chose,
    // and it is read like any other location.
    const bool continuousWrite = (location.ScanControl & kContinuousWrite) != 0 && location.writtenFromScreen &&
        (function == 6 || function == 16);
    Function_code = function.value_or(0);
    if (!continuousWrite && (Function_code == 6 || Function_code == 16)) {
        Function_code = 3;
    }
    int count = std::clamp<int>(location.NumReg, 1, Function_code == 16 ? kMaxWriteRegisters : kMaxReadRegisters);
    if (index > 0) {
        // A group never runs past the screen's last location.
        count = std::min(count, maxId - index + 1);
    }
    Nreg = static_cast<int16_t>(Function_code == 6 ? 1 : count);

    if (!e.beginRequest(index)) {
        return;
    }
    const std::optional<Target> target = targetOf(location);
    if (!target || !function) {
        // Nothing can be asked of a location without a usable address: move on.
        e.message_received = true;
        return;
    }
    QByteArray frame = frameStart(*target, Function_code);
    if (Function_code == 6) {
        appendWord(frame, registerOf(location));
    } else if (Function_code == 16) {
        // The group as a write of several registers from the screen sends it: each member's
        // Value in its own register.
        appendWord(frame, Nreg);
        frame.append(static_cast<char>(2 * Nreg));
        for (int k = 0; k < Nreg; ++k) {
            appendWord(frame, registerOf(table[index + k]));
        }
    } else {
        appendWord(frame, Nreg);
    }
    frame += Crc(frame);
    send(frame);
    m_readBack = false;
    e.write_message = continuousWrite;
    e.tmr_MsgTimeout().setInterval(e.options().sld_MsgTimeout * 1000);
}

void ModbusDriver::reply()
{
    switch (m_phase) {
    case ReplyPhase::Waiting:
        // The bytes stay in the input: the handler takes all that has come when the wait is over.
        return;
    case ReplyPhase::Collecting:
        ModbusSlaveResponse();
        return;
    case ReplyPhase::None:
        break;
    }
    if (!m_awaiting) {
        // Nothing was asked: the input must not be taken for the next reply.
        m_engine.Comm().readAll();
        return;
    }
    // The reply has begun. Its wait is a timer, so the window goes on serving its events; the
    // time-out timers stop now, as the reply came in time and only the wait decides when it is
    // read.
    m_engine.tmr_noresponse().setEnabled(false);
    m_engine.tmr_MsgTimeout().setEnabled(false);
    m_phase = ReplyPhase::Waiting;
    tmr_ReplyWait.start(replyWait(m_engine.options().opt_Baudrate));
}

void ModbusDriver::ModbusSlaveResponse()
{
    SerialLine& comm = m_engine.Comm();
    if (!m_awaiting) {
        // Nothing was asked: the input must not be taken for the next reply.
        comm.readAll();
        return;
    }
    m_engine.tmr_noresponse().setEnabled(false);
    m_engine.tmr_MsgTimeout().setEnabled(false);
    m_reply += comm.readAll();
    const int expected = expectedLength(m_reply);
    if (m_reply.size() < expected) {
        // The wait was too short for this reply: take the rest when it has come, or when
        // the line falls silent.
        m_phase = ReplyPhase::Collecting;
        m_seenAtGap = 0;
        comm.setReceiveThreshold(expected - static_cast<int>(m_reply.size()));
        tmr_ReplyWait.start(replyGap(m_engine.options().opt_Baudrate));
        return;
    }
    const QByteArray reply = m_reply;
    endReplyWait();
    handleReply(reply);
}

void ModbusDriver::tmr_ReplyWait_Timer()
{
    switch (m_phase) {
    case ReplyPhase::Waiting:
        m_engine.handleReply([this] { replyWaitOver(); });
        return;
    case ReplyPhase::Collecting:
        m_engine.handleReply([this] { replyGapOver(); });
        return;
    case ReplyPhase::None:
        tmr_ReplyWait.stop();
        return;
    }
}

void ModbusDriver::replyWaitOver()
{
    tmr_ReplyWait.stop();
    m_phase = ReplyPhase::None;
    // Communication stopped, or the closing window closed the port, during the wait: no
    // exchange is left to end, and nothing is read.
    if (!m_engine.CommActive || !m_engine.Comm().isOpen()) {
        resetExchange();
        return;
    }
    ModbusSlaveResponse();
}

void ModbusDriver::replyGapOver()
{
    SerialLine& comm = m_engine.Comm();
    const int available = comm.bytesAvailable();
    if (available > m_seenAtGap) {
        m_seenAtGap = available;
        return;
    }
    // The line fell silent before the reply was whole: judge what came.
    const QByteArray reply = m_reply + comm.readAll();
    endReplyWait();
    if (!m_engine.CommActive) {
        m_awaiting = false;
        return;
    }
    handleReply(reply);
}

int ModbusDriver::expectedLength(const QByteArray& reply) const
{
    if (reply.size() < 2) {
        return kModbusThreshold;
    }
    const uint8_t function = byteAt(reply, 1);
    if (function == (m_requestFunction | kExceptionFlag)) {
        return kModbusThreshold;
    }
    if (function != m_requestFunction) {
        // Not the reply that was asked for: judge it as it is.
        return static_cast<int>(reply.size());
    }
    switch (function) {
    case 3:
    case 4:
        return 2 * Nreg + 5;
    case 6:
    case 16:
        return 8;
    default:
        return kModbusThreshold;
    }
}

bool ModbusDriver::fromPolledSlave(const QByteArray& reply) const
{
    if (reply.size() < 3 || byteAt(reply, 0) != m_requestSlave) {
        return false;
    }
    const uint8_t function = byteAt(reply, 1);
    if (function == (m_requestFunction | kExceptionFlag)) {
        return true;
    }
    if (function != m_requestFunction) {
        return false;
    }
    if (function == 3 || function == 4) {
        return byteAt(reply, 2) == 2 * Nreg;
    }
    return true;
}

void ModbusDriver::handleReply(const QByteArray& reply)
{
    m_awaiting = false;
    Function_code = reply.size() >= 2 ? byteAt(reply, 1) : 0;
    if (!CheckMessage(reply) && fromPolledSlave(reply)) {
        if (Function_code == 3 || Function_code == 4) {
            showRegisters(reply);
        } else if (Function_code > 128) {
            m_engine.view().setPanelText(6, QStringLiteral("Exception code:") + QString::number(byteAt(reply, 2)));
        } else if (Function_code == 6 || Function_code == 16) {
            showWriteAcknowledge();
        }
    }
    // A corrupt reply changes nothing; polling goes on with the next location.
    m_engine.endExchange();
}

void ModbusDriver::showRegisters(const QByteArray& reply)
{
    PollEngine& e = m_engine;
    LocationTable& table = e.table();
    const int head = e.MsgPointer;
    for (int k = 0; k < Nreg; ++k) {
        const int i = head + k;
        if (!LocationTable::validIndex(i)) {
            break;
        }
        LocationRecord& location = table[i];
        const ValueReading r = readRegister(location, byteAt(reply, 3 + 2 * k), byteAt(reply, 4 + 2 * k));
        location.Value = r.value;
        // The head's column separator was written with the request; each member gets its own.
        if (k > 0) {
            e.log().appendTab(i);
        }
        e.showValue(i, valueBoxText(r, location.StorageType, location.Representation, kBusValueText));
        if (i >= table.MaxId) {
            e.endCycle();
            break;
        }
    }
}

void ModbusDriver::showWriteAcknowledge()
{
    PollEngine& e = m_engine;
    const LocationTable& table = e.table();
    for (int k = 0; k < Nreg; ++k) {
        const int i = e.MsgPointer + k;
        if (!LocationTable::validIndex(i) || i > table.MaxId) {
            break;
        }
        const LocationRecord& location = table[i];
        // "-" until the read-back shows what the controller holds; a continuous write is not
        // read back and shows what it wrote.
        const bool readBack = m_readBack && location.ScanControl == 0;
        e.view().setValueText(i, readBack ? QStringLiteral("-") : hexField(location.Value, 4));
    }
    // A write from the screen is read back by the next poll; a continuous write moves on, or
    // it would write the same location forever.
    if (m_readBack && e.MsgPointer > 0) {
        e.MsgPointer = static_cast<int16_t>(e.MsgPointer - 1);
    }
    m_readBack = false;
}

void ModbusDriver::BuildModbusWriteMessage(int16_t Index, const QString& Myvalue)
{
    PollEngine& e = m_engine;
    if (!LocationTable::validIndex(Index)) {
        refuseWrite(QStringLiteral("There is no location to write."));
        return;
    }
    const LocationRecord& location = e.table()[Index];
    const std::optional<Target> target = targetOf(location);
    if (!target) {
        refuseWrite(QStringLiteral("The location has no valid slave address or register address."));
        return;
    }
    QByteArray frame = frameStart(*target, Function_code);
    if (Function_code == 6) {
        const bool oneByte = location.SelectByte == kSelectMsb || location.SelectByte == kSelectLsb;
        const std::optional<int> value = hexNumber(Myvalue, 4);
        if (!value || (oneByte && *value > 0xFF)) {
            refuseWrite(QStringLiteral("The value \"%1\" does not fit the register.").arg(Myvalue));
            return;
        }
        Nreg = 1;
        appendWord(frame, location.SelectByte == kSelectMsb ? *value << 8 : *value);
    } else if (Function_code == 16) {
        const ModbusRegisterRows& rows = RegisterRows;
        if (rows.NumReg_frm < 1 || rows.NumReg_frm > kMaxWriteRegisters) {
            refuseWrite(QStringLiteral("The number of registers must be 1 to %1.").arg(kMaxWriteRegisters));
            return;
        }
        QByteArray words;
        for (int row = 1; row <= rows.NumReg_frm; ++row) {
            const QString text = row <= rows.value.size() ? rows.value.at(row - 1) : QString();
            const std::optional<int> word = registerWord(text, rows.Option_multiplereg == 1);
            if (!word) {
                refuseWrite(QStringLiteral("Register %1: \"%2\" is not a valid register value.").arg(row).arg(text));
                return;
            }
            appendWord(words, *word);
        }
        Nreg = static_cast<int16_t>(rows.NumReg_frm);
        appendWord(frame, Nreg);
        frame.append(static_cast<char>(2 * Nreg));
        frame += words;
        // Each location the rows reach keeps the register as it reads it, as a single write
        // keeps its value: a continuous write of the group sends these from now on.
        for (int k = 0; k < Nreg && LocationTable::validIndex(Index + k); ++k) {
            LocationRecord& written = e.table()[Index + k];
            written.Value = readRegister(written, byteAt(words, 2 * k), byteAt(words, 2 * k + 1)).value;
        }
    } else {
        refuseWrite(QStringLiteral("Function %1 does not write registers.").arg(Function_code));
        return;
    }
    frame += Crc(frame);
    send(frame);
    m_readBack = true;
    e.tmr_MsgTimeout().setInterval(e.options().sld_MsgTimeout * 1000);
    e.write_message = true;
    e.Comm_Timer().setEnabled(true);
    e.CommActive = true;
    e.MsgPointer = Index;
    e.Comm().setReceiveThreshold(kModbusThreshold);
}

void ModbusDriver::writeValue(int16_t index, const QString& text)
{
    Function_code = 6;
    BuildModbusWriteMessage(index, text);
}

void ModbusDriver::writeRegisters(int16_t index, const ModbusRegisterRows& rows)
{
    Function_code = 16;
    RegisterRows = rows;
    // The registers' values come from the rows; the read-back after the acknowledge brings
    // them into the locations.
    BuildModbusWriteMessage(index, QStringLiteral("0"));
}

void ModbusDriver::send(const QByteArray& frame)
{
    SerialLine& comm = m_engine.Comm();
    // Whatever is in the input now is left over from an earlier exchange and must not be
    // taken as the start of this reply; a wait still running for it ends unread.
    endReplyWait();
    comm.flushInput();
    if (comm.isOpen()) {
        comm.write(frame);
    }
    m_awaiting = true;
    m_requestSlave = byteAt(frame, 0);
    m_requestFunction = byteAt(frame, 1);
}

void ModbusDriver::refuseWrite(const QString& text)
{
    m_engine.prompts().message(text, MsgButtons::Ok, MsgIcon::Critical, kWriteError);
    // Nothing was sent: polling goes on at once.
    m_engine.endExchange();
    m_engine.Comm_Timer().setEnabled(true);
}

void ModbusDriver::resetExchange()
{
    endReplyWait();
    m_awaiting = false;
    m_readBack = false;
}

void ModbusDriver::endReplyWait()
{
    m_phase = ReplyPhase::None;
    m_seenAtGap = 0;
    m_reply.clear();
    tmr_ReplyWait.stop();
}
