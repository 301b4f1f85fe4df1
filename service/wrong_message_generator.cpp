/*
 * Builds a message from editable text fields, optionally with a wrong CRC or non-ASCII data, sends
 * it once over the serial line and shows the reply. Edits reach m_fields through
 * txt_ErrMsg_Change, which also colours them. cmd_SendErrMsg_Click assembles the head, the CRC and
 * the end character, opens the port and sets m_waiting. The reply then arrives in
 * comm_ErrMsg_OnComm, or the reply timer reports no response; both paths clear m_waiting and close
 * the port. The second timer only returns the Tx and Rx lamps to idle.
 */
#include "service/wrong_message_generator.h"

#include "monitor/tool_services.h"
#include "platform/conversions.h"
#include "platform/prompts.h"
#include "platform/random_source.h"
#include "platform/serial_line.h"
#include "platform/settings_store.h"
#include "platform/timer.h"
#include "protocol/orlex_frame.h"
#include "protocol/port_loss.h"
#include "protocol/tool_line.h"

namespace {

constexpr int kCrcFirst = 11; // boxes 11 to 14 hold the CRC digits
constexpr int kCrcDigits = 4;
constexpr int kDataFirst = 7; // boxes 7 to 10 hold the data digits
constexpr int kDataDigits = 4;
constexpr int kEndField = 15;
// A drawn CRC that equals the right one is drawn again; after this many draws alike (a source
// that keeps giving the same digits) the last digit is moved on instead.
constexpr int kCrcDraws = 8;

// One character of a received reply as box text, Latin-1, as it came.
QString characterText(const QByteArray& reply, int index)
{
    // An index past the reply's end gives an empty text, so a short reply leaves its later boxes
    // blank.
    return index < reply.size() ? QString(QChar::fromLatin1(reply.at(index))) : QString();
}

QString codeText(const QByteArray& reply, int index)
{
    return index < reply.size() ? hexField(static_cast<uint8_t>(reply.at(index)), 2) : QString();
}

const QString kSendStopped = QStringLiteral("The send is stopped.");

} // namespace

// Reads leading hex digits in either case and stops at the first other character, so "12G" gives
// 0x12 and empty text gives 0. Only a value above FF fails: "1FF" reaches 511 at its third digit.
std::optional<uint8_t> fieldCharacterCode(const QString& text)
{
    int value = 0;
    for (const QChar c : text) {
        const int digit = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
        if (digit < 0) {
            break;
        }
        value = value * 16 + digit;
        if (value > 0xFF) {
            return std::nullopt;
        }
    }
    return static_cast<uint8_t>(value);
}

WrongMessageGenerator::WrongMessageGenerator(const ToolServices& services, WrongMessageView& view, QObject* parent)
    : QObject(parent)
    , m_settings(services.settings)
    , m_prompts(services.prompts)
    , m_random(services.random)
    , m_view(view)
    , m_line(services.makeLine())
    , m_replyTimer(services.makeTimer())
    , m_lampTimer(services.makeTimer())
    , m_portGuard(services.prompts, kSendStopped, PortLossGuard::OnLoss::Stop)
{
    m_replyTimer->setInterval(kReplyTimeoutMs);
    m_lampTimer->setInterval(kLampMs);
    connect(m_line.get(), &SerialLine::dataReceived, this, &WrongMessageGenerator::comm_ErrMsg_OnComm);
    connect(m_replyTimer.get(), &Timer::timeout, this, &WrongMessageGenerator::tim_IPMsgErr_Timer);
    connect(m_lampTimer.get(), &Timer::timeout, this, &WrongMessageGenerator::tim_TxRxLed_Timer);
    connect(m_line.get(), &SerialLine::lineError, this, &WrongMessageGenerator::onLineError);
}

WrongMessageGenerator::~WrongMessageGenerator()
{
    release();
}

void WrongMessageGenerator::Form_Load()
{
    for (int i = 0; i < kWrongMessageFields; ++i) {
        // Field 1, the message type, starts at "01" rather than at its listed default.
        const QString text = i == 1 ? QStringLiteral("01") : QString::fromLatin1(WrongMessageFields.at(i).defaultText);
        m_fields.at(static_cast<size_t>(i)) = text;
        m_view.setFieldText(i, text);
        m_view.setFieldColour(i, kFieldNormalColour);
        m_view.setFieldEnabled(i, true);
    }
    m_view.setLampColour(GeneratorLamp::Tx, kTxIdleColour);
    m_view.setLampColour(GeneratorLamp::Rx, kRxIdleColour);
    ClearResult();
}

void WrongMessageGenerator::release()
{
    m_replyTimer->stop();
    m_lampTimer->stop();
    // With m_waiting cleared, a late reply is discarded and a late timer tick does nothing.
    m_waiting = false;
    if (m_line->isOpen()) {
        m_line->close();
    }
    m_view.setLampColour(GeneratorLamp::Tx, kTxIdleColour);
    m_view.setLampColour(GeneratorLamp::Rx, kRxIdleColour);
}

bool WrongMessageGenerator::IsHexDigit(const QString& text)
{
    // Only one uppercase hex digit counts; "a" or "10" is marked as a warning.
    return text.size() == 1 && QStringLiteral("0123456789ABCDEF").contains(text.at(0));
}

QString WrongMessageGenerator::ReplyStatusText(const QString& typeField)
{
    // Only the first character decides the status, so "91" gives Write Acknowledge.
    switch (typeField.isEmpty() ? u'\0' : typeField.at(0).unicode()) {
    case u'1':
        return QStringLiteral("Read Acknowledge");
    case u'2':
        return QStringLiteral("Corrupted Message");
    case u'4':
        return QStringLiteral("Parameter outside range");
    case u'6':
        return QStringLiteral("Unknown Data ID");
    case u'9':
        return QStringLiteral("Write Acknowledge");
    default:
        return QString();
    }
}

void WrongMessageGenerator::ClearResult()
{
    for (int i = 0; i < kWrongMessageFields; ++i) {
        m_view.setReplyField(i, QString(), QString());
    }
    m_view.setReturnedData(QString());
    m_view.setStatus(QString());
}

void WrongMessageGenerator::setField(int index, const QString& text)
{
    // An unchanged text does nothing, so rewriting a field with the same text sets no warning
    // colour.
    if (m_fields.at(static_cast<size_t>(index)) == text) {
        return;
    }
    m_view.setFieldText(index, text);
    txt_ErrMsg_Change(index, text);
}

void WrongMessageGenerator::txt_ErrMsg_Change(int Index, const QString& text)
{
    if (Index < 0 || Index >= kWrongMessageFields) {
        return;
    }
    m_fields.at(static_cast<size_t>(Index)) = text;
    if (Index <= 2 || Index == kEndField) {
        // Start, type, slave and end: any change is a warning.
        m_view.setFieldColour(Index, kFieldWarningColour);
    } else if (Index < kCrcFirst) {
        // Boxes 3 to 10 must each hold one hex digit. The CRC boxes from 11 onwards are not
        // coloured here, because chk_IPMsgErr_Click sets their colour.
        m_view.setFieldColour(Index, IsHexDigit(text) ? kFieldNormalColour : kFieldWarningColour);
    }
}

void WrongMessageGenerator::chk_IPMsgErr_Click(int Index, bool checked)
{
    if (Index == 0) {
        // With a wrong CRC the CRC boxes are marked and locked, since each send draws their
        // digits.
        m_wrongCrc = checked;
        for (int i = kCrcFirst; i < kCrcFirst + kCrcDigits; ++i) {
            m_view.setFieldColour(i, checked ? kFieldWarningColour : kFieldNormalColour);
            m_view.setFieldEnabled(i, !checked);
        }
    } else if (Index == 1) {
        m_nonAscii = checked;
        for (int i = kDataFirst; i < kDataFirst + kDataDigits; ++i) {
            if (checked) {
                m_view.setFieldColour(i, kFieldWarningColour);
            } else {
                m_view.setFieldColour(i, kFieldNormalColour);
                // Unchecking writes "0" back into each data box, replacing the "x" marks that
                // assembleHead leaves there.
                setField(i, QStringLiteral("0"));
            }
        }
    }
}

void WrongMessageGenerator::cmd_ResetDefault_Click()
{
    for (int i = 0; i < kWrongMessageFields; ++i) {
        // Going through setField rechecks each field's colour. The start, type, slave and end
        // boxes are then set back to normal, because any change marks them.
        setField(i, QString::fromLatin1(WrongMessageFields.at(static_cast<size_t>(i)).defaultText));
    }
    for (const int i : {0, 1, 2, kEndField}) {
        m_view.setFieldColour(i, kFieldNormalColour);
    }
}

void WrongMessageGenerator::drawWrongCrc()
{
    // Four draws after one seed: a seed before each draw would start the same draws again
    // within the millisecond, and make the four digits equal.
    for (int i = kCrcFirst; i < kCrcFirst + kCrcDigits; ++i) {
        setField(i, QString::number(m_random.between(1, 9)));
    }
}

std::optional<QByteArray> WrongMessageGenerator::assembleHead()
{
    QByteArray head;
    // Start and type are hex codes that each become one byte; a value above FF stops the assembly.
    for (const int i : {0, 1}) {
        const std::optional<uint8_t> code = fieldCharacterCode(field(i));
        if (!code) {
            return std::nullopt;
        }
        head.append(static_cast<char>(*code));
    }
    for (int i = 2; i <= 6; ++i) {
        // Boxes 2 to 6 go in as typed in Latin-1, whatever length each has, so the head's length
        // follows what the user typed.
        head.append(field(i).toLatin1());
    }
    if (m_nonAscii) {
        // Non-ASCII data sends bytes 1 to 4 in place of the data digits, and the boxes show "x"
        // instead of their digits.
        head.append("\x01\x02\x03\x04", kDataDigits);
        for (int i = kDataFirst; i < kDataFirst + kDataDigits; ++i) {
            setField(i, QStringLiteral("x"));
        }
    } else {
        for (int i = kDataFirst; i < kDataFirst + kDataDigits; ++i) {
            head.append(field(i).toLatin1());
        }
    }
    return head;
}

void WrongMessageGenerator::abandonSend()
{
    // The port never stays open after a send that did not go out, so the next Send works.
    if (m_line->isOpen()) {
        m_line->close();
    }
}

void WrongMessageGenerator::cmd_SendErrMsg_Click()
{
    // A send still waiting for its reply holds the port.
    if (m_waiting || m_line->isOpen()) {
        m_prompts.message(QStringLiteral("Stop Communication First"), MsgButtons::Ok, MsgIcon::Critical,
            QStringLiteral("Communication Error"));
        return;
    }
    // Line settings and the port number are read afresh on every send; a stored port without a
    // leading number becomes port 0.
    m_line->setLineSettings(toolLineSettings(m_settings, ToolLineSetup{}));
    const QString storedPort = m_settings.value(QStringLiteral("Communication"), QStringLiteral("Commport"));
    m_line->setPortNumber(toInt32(leadingNumber(storedPort)).value_or(0));

    // The old reply is cleared and the Tx lamp lit before any check that can abandon the send, and
    // the lamp timer still turns the lamp off afterwards.
    ClearResult();
    m_view.setLampColour(GeneratorLamp::Tx, kTxLitColour);
    m_lampTimer->setEnabled(true);

    if (m_wrongCrc) {
        // One seed from the clock per send.
        m_random.seedFromClock();
        drawWrongCrc();
    }
    const std::optional<QByteArray> head = assembleHead();
    if (!head) {
        // A message type or start above FF cannot become a character: nothing is sent.
        abandonSend();
        return;
    }
    // The CRC of the ten characters after the first, as the controller would compute it.
    const std::optional<QByteArray> rightCrc = crcDigits(head->mid(1));
    QByteArray crc;
    if (m_wrongCrc) {
        // Without a right CRC the drawn digits are sent as they are. Otherwise the loop redraws
        // while they equal it, and from the kCrcDraws-th pass it steps only the last digit (9 to
        // 1, 5 to 6), which ends the loop after one step.
        crc = (field(11) + field(12) + field(13) + field(14)).toLatin1();
        for (int draw = 1; rightCrc && crc == *rightCrc; ++draw) {
            if (draw < kCrcDraws) {
                drawWrongCrc();
            } else {
                const int last = field(kCrcFirst + kCrcDigits - 1).toInt();
                setField(kCrcFirst + kCrcDigits - 1, QString::number(last % 9 + 1));
            }
            crc = (field(11) + field(12) + field(13) + field(14)).toLatin1();
        }
    } else if (rightCrc) {
        crc = *rightCrc;
    } else {
        // Fewer than ten characters to compute a CRC over.
        abandonSend();
        return;
    }
    const std::optional<uint8_t> end = fieldCharacterCode(field(kEndField));
    if (!end) {
        abandonSend();
        return;
    }
    // The message is the head, the four CRC characters and one end byte.
    const QByteArray message = *head + crc + static_cast<char>(*end);

    const OpenResult opened = m_portGuard.open(*m_line);
    // An occupied port gets the same box as a send that is still waiting.
    if (opened == OpenResult::Occupied) {
        m_prompts.message(QStringLiteral("Stop Communication First"), MsgButtons::Ok, MsgIcon::Critical,
            QStringLiteral("Communication Error"));
        return;
    }
    // A lost port is reported by the guard itself, and nothing else is shown.
    if (opened != OpenResult::Opened && m_portGuard.lost()) {
        m_portGuard.tell(*m_line);
        return;
    }
    if (opened != OpenResult::Opened) {
        const int number = m_line->errorNumber();
        m_prompts.message(QStringLiteral("Error :") + numberText(number) + u' ' + errorDescription(number),
            MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Error Occured"));
        m_prompts.beep();
        return;
    }
    // The receive threshold is one frame's length. Input left from earlier is dropped, so it
    // cannot be taken for the reply.
    m_line->setReceiveThreshold(kOrlexFrameLength);
    m_line->flushInput();
    // The CRC as it went out when every field gave one character.
    for (int i = 0; i < kCrcDigits; ++i) {
        // Boxes 11 to 14 show what stands at those places of the sent message. When an earlier box
        // held more or fewer than one character, these are shifted characters rather than the CRC.
        setField(kCrcFirst + i, characterText(message, kCrcFirst + i));
    }
    m_waiting = true;
    m_line->write(message);
    m_replyTimer->start(kReplyTimeoutMs);
}

void WrongMessageGenerator::comm_ErrMsg_OnComm()
{
    // Data arriving while no send waits is read and thrown away.
    if (!m_waiting) {
        m_line->readAll();
        return;
    }
    // Fewer bytes than a frame stay buffered for a later event.
    if (m_line->bytesAvailable() < kOrlexFrameLength) {
        return;
    }
    m_replyTimer->stop();
    m_waiting = false;
    const QByteArray reply = m_line->readAll();
    m_view.setReturnedData(QString::fromLatin1(reply));
    DecodeReply(reply);
    // The port is closed after each reply, so the next Send opens it again.
    m_line->close();
    m_view.setLampColour(GeneratorLamp::Rx, kRxLitColour);
    m_lampTimer->setEnabled(true);
}

void WrongMessageGenerator::DecodeReply(const QByteArray& reply)
{
    for (int i = 0; i < kWrongMessageFields; ++i) {
        // Start, type and end are shown as hex codes and the other places as characters; the
        // second text gives each byte's hex.
        const bool code = i <= 1 || i == kEndField;
        m_view.setReplyField(i, code ? codeText(reply, i) : characterText(reply, i),
            i < reply.size() ? QStringLiteral("Hex ") + codeText(reply, i) : QString());
    }
    // The status takes the type byte's high hex digit, so a type byte of 0x11 reads "11" and gives
    // Read Acknowledge.
    m_view.setStatus(ReplyStatusText(codeText(reply, 1)));
}

void WrongMessageGenerator::tim_IPMsgErr_Timer()
{
    m_replyTimer->stop();
    // If the reply already came, there is nothing to report.
    if (!m_waiting) {
        return;
    }
    m_waiting = false;
    if (m_line->isOpen()) {
        m_line->close();
    }
    m_prompts.message(
        QStringLiteral("No Response"), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Communication Problem"));
}

void WrongMessageGenerator::onLineError(LineError error)
{
    // The line has closed itself while the reply was awaited: no reply can come.
    m_portGuard.lineError(error, *m_line, m_waiting, [this] {
        m_replyTimer->stop();
        m_waiting = false;
    });
}

void WrongMessageGenerator::tim_TxRxLed_Timer()
{
    m_view.setLampColour(GeneratorLamp::Tx, kTxIdleColour);
    m_view.setLampColour(GeneratorLamp::Rx, kRxIdleColour);
    // The lamp timer stops after one tick, so each lighting lasts one interval.
    m_lampTimer->stop();
}
