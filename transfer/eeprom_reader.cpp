#include "transfer/eeprom_reader.h"

#include "monitor/tool_services.h"
#include "platform/conversions.h"
#include "platform/prompts.h"
#include "platform/text_file.h"
#include "platform/timer.h"
#include "protocol/port_loss.h"
#include "transfer/eeprom_def_file.h"
#include "transfer/run_time_error.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcTransfer, "varnic.transfer")

constexpr uint8_t kMemoryReadType = kKindRead | kMemoryClass;
constexpr uint8_t kMemoryReadAck = kKindReadAck | kMemoryClass;
constexpr int kTickMs = 100;
constexpr int kFirstTimeoutMs = 1000;
constexpr int kResendTimeoutMs = 1500;
constexpr int32_t kAddressSpaceEnd = 0x10000;

// The address of the first word read; the read begins one word below it.
int32_t firstWord(ConnectedDevice device)
{
    return device == ConnectedDevice::Dsp ? 0x9000 : 0x8000;
}

QString deviceName(ConnectedDevice device)
{
    return device == ConnectedDevice::Dsp ? QStringLiteral("DSP") : QStringLiteral("Pelk Unit");
}

} // namespace

EepromReader::EepromReader(ToolServices& services, EepromReaderView& view, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_view(view)
    , m_line(services.makeLine())
    , m_tick(services.makeTimer())
    , m_timeout(services.makeTimer())
    , m_portGuard(services.prompts, QStringLiteral("The EEPROM read is stopped."), PortLossGuard::OnLoss::Stop)
    , m_codec(services.settings)
{
    m_tick->setInterval(kTickMs);
    m_timeout->setInterval(kFirstTimeoutMs);
    connect(m_tick.get(), &Timer::timeout, this, &EepromReader::tim_eeread_Timer);
    connect(m_timeout.get(), &Timer::timeout, this, &EepromReader::tim_eeread_timeout_Timer);
    connect(m_line.get(), &SerialLine::dataReceived, this, &EepromReader::comm_eeread_OnComm);
    connect(m_line.get(), &SerialLine::lineError, this, &EepromReader::onLineError);
}

EepromReader::~EepromReader()
{
    // No box and no file from a destructor: a window that wants the lines calls shutDown().
    stopLine();
}

int EepromReader::maxReadSize(ConnectedDevice device)
{
    return kAddressSpaceEnd - firstWord(device);
}

std::optional<int> EepromReader::readSize(ConnectedDevice device, const QString& text)
{
    const std::optional<int32_t> size = toInt32(leadingNumber(text));
    const int most = maxReadSize(device);
    if (!size || *size < 1 || *size > most) {
        m_services.prompts.message(QStringLiteral("The size must be a whole number of bytes from 1 to ") +
                QString::number(most) + QStringLiteral(" for a ") + deviceName(device) + u'.',
            MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("EEPROM Downloader"));
        return std::nullopt;
    }
    // Words are read whole.
    return *size + (*size % 2);
}

bool EepromReader::start(const EepromReadJob& job)
{
    if (m_reading || job.size < 1 || job.size > maxReadSize(job.device)) {
        return false;
    }
    // The port first: a busy port must leave the output file as it was.
    if (!m_line->isOpen() && m_portGuard.open(*m_line) != OpenResult::Opened) {
        showRunTimeError(m_services.prompts, m_line->errorNumber());
        return false;
    }
    if (const int error = probeWholeFileWrite(job.outputPath); error != 0) {
        m_line->close();
        showRunTimeError(m_services.prompts, error);
        return false;
    }
    m_job = job;
    m_lines.clear();
    ReadSize = job.size + (job.size % 2);
    ReadAddress = firstWord(job.device) - 2;
    EndAddress = ReadAddress + ReadSize;
    ReadyToSend = true;
    m_outstanding = false;
    m_reading = true;
    m_line->setReceiveThreshold(kOrlexFrameLength);
    m_view.showProgress(0);
    m_tick->setEnabled(true);
    return true;
}

void EepromReader::tim_eeread_Timer()
{
    if (!m_reading || !ReadyToSend) {
        return;
    }
    ReadAddress += 2;
    const MemoryMessage request = m_codec.BuildMemoryMessage(kMemoryReadType, m_job.slave, ReadAddress, 0);
    sendRequest(request.frame);
    LastMessage = request.frame;
    ReadyToSend = false;
    m_outstanding = true;
    m_timeout->setEnabled(true);
    m_view.showProgress((ReadSize - (EndAddress - ReadAddress)) * 100 / ReadSize);
}

std::optional<OrlexMessageFields> EepromReader::acceptedReply(const QByteArray& frame) const
{
    if (frame.size() < kOrlexFrameLength || static_cast<uint8_t>(frame.at(1)) != kMemoryReadAck ||
        frame.mid(3, 4) != "FFAB") {
        return std::nullopt;
    }
    // The codec checks the CRC and credits the reply, which carries no address, to the address
    // of the request it built last: the one outstanding.
    const OrlexMessageFields fields = m_codec.DecodeMemoryMessage(frame);
    if (fields.kind != kKindReadAck || fields.dataClass != kMemoryClass || fields.dataId != ReadAddress) {
        return std::nullopt;
    }
    return fields;
}

void EepromReader::comm_eeread_OnComm()
{
    QByteArray input = m_line->readAll();
    if (!m_reading || !m_outstanding) {
        // Nothing was asked: a late duplicate must not be taken for the next word.
        m_partialReply.clear();
        return;
    }
    input.prepend(m_partialReply);
    m_partialReply.clear();
    // A reply starts at its CR: bytes before it (the rest of an earlier frame, noise) are not
    // part of it.
    const qsizetype start = input.indexOf('\r');
    if (start < 0) {
        // Noise, no reply. The reply may still come: a request sent now could be answered twice,
        // and as a reply names no address, the second answer would be taken for the next word.
        // The time-out sends the request again when nothing comes.
        qCDebug(lcTransfer) << "EEPROM read: noise dropped:" << input.toHex(' ');
        return;
    }
    if (input.size() - start < kOrlexFrameLength) {
        // The sixteen bytes held only the start of a reply, the rest is still on the way: a
        // request now would be answered into the middle of it, and every answer after that
        // would arrive cut the same way.
        m_partialReply = input.mid(start);
        m_line->setReceiveThreshold(kOrlexFrameLength - static_cast<int>(m_partialReply.size()));
        return;
    }
    m_timeout->stop();
    const QByteArray frame = input.mid(start, kOrlexFrameLength);
    const std::optional<OrlexMessageFields> reply = acceptedReply(frame);
    if (!reply) {
        // Not the reply (another type, a corrupted frame): the request goes again at once.
        qCDebug(lcTransfer) << "EEPROM read: reply not accepted, request sent again:" << frame.toHex(' ');
        ResendMsg(LastMessage);
        return;
    }
    m_outstanding = false;
    ReadyToSend = true;
    if (eepromSeparatorDue(ReadAddress)) {
        m_lines.append(kEepromSeparatorLine);
    }
    m_lines.append(eepromEntryLine(frame.mid(9, 2), reply->low, ReadAddress));
    m_lines.append(eepromEntryLine(frame.mid(7, 2), reply->high, ReadAddress + 1));
    if (EndAddress <= ReadAddress) {
        endRead(true);
    }
}

void EepromReader::tim_eeread_timeout_Timer()
{
    if (!m_reading || !m_outstanding) {
        m_timeout->stop();
        return;
    }
    ResendMsg(LastMessage);
}

void EepromReader::sendRequest(const QByteArray& msg)
{
    // A request starts on an empty input, waiting for a whole reply.
    m_line->flushInput();
    m_partialReply.clear();
    m_line->setReceiveThreshold(kOrlexFrameLength);
    m_line->write(msg);
}

void EepromReader::ResendMsg(const QByteArray& msg)
{
    sendRequest(msg);
    ReadyToSend = false;
    m_timeout->setInterval(kResendTimeoutMs);
    m_timeout->setEnabled(true);
}

void EepromReader::cancel()
{
    if (m_reading) {
        endRead(true);
    }
}

void EepromReader::shutDown()
{
    cancel();
    stopLine();
}

void EepromReader::onLineError(LineError error)
{
    // The adapter went away: what was read stays out of the file, as after any failure.
    m_portGuard.lineError(error, *m_line, m_reading, [this] { endRead(false); });
}

void EepromReader::stopLine()
{
    m_tick->stop();
    m_timeout->stop();
    if (m_line->isOpen()) {
        m_line->close();
    }
}

void EepromReader::endRead(bool write)
{
    stopLine();
    m_reading = false;
    m_outstanding = false;
    ReadyToSend = false;
    m_partialReply.clear();
    m_view.readEnded();
    // A cancel before the first word leaves an earlier file as it was.
    if (write && !m_lines.isEmpty()) {
        if (const int error = writeTextFile(m_job.outputPath, m_lines); error != 0) {
            showRunTimeError(m_services.prompts, error);
        }
    }
}
