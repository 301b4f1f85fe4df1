/*
 * Loads a parameter file into a list of records and writes that list to one controller, one frame
 * at a time. start resets the counters and calls SendNext, which builds the frame for the record
 * at Current and sends it on a freshly reopened port. Each reply or time-out from the exchange is
 * classified, counted into Current, Retries, NotSent and OkCount, and leads back into SendNext. A
 * reply is always judged against the record at Current, so Current may change only in count and
 * SendNext. With verify, a second pass reads every record back before endRun shows the summary.
 */
#include "transfer/parameter_writer.h"

#include "model/options.h"
#include "monitor/main_dialogs.h"
#include "monitor/tool_services.h"
#include "platform/conversions.h"
#include "platform/file_dialogs.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/serial_line.h"
#include "platform/text_file.h"
#include "platform/timer.h"
#include "protocol/orlex_exchange.h"
#include "protocol/port_loss.h"

#include <algorithm>

namespace {

// A parameter gets this many tries; a refusal sets its count past it at once.
constexpr int kTries = 3;
// Set as the try count for a refusal or a give-up reply: being above kTries, SendNext's "Retries
// >= kTries" test moves to the next parameter at once and counts it as not sent.
constexpr int kGiveUp = 10;

// Phase is 0 until the first run; requestFrame and classify tell writing from reading only by
// comparing against kWritePhase.
constexpr int32_t kWritePhase = 1;
constexpr int32_t kVerifyPhase = 2;

// The monitor text of one record, used both for the loaded list and for each "Sending" or "Retry"
// line of a run.
QString recordText(const ParameterRecord& r)
{
    return QStringLiteral("Class ") + QString::number(r.Class) + QStringLiteral("   ID  &H") + hexField(r.ID, 4) +
        QStringLiteral("   Value   &H") + hexField(r.Value, 4);
}

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

} // namespace

QString ShortnPath(const QString& Path)
{
    if (Path.size() < 12) {
        return Path;
    }
    // The first separator at character position 4 or later (index 3 from 0).
    qsizetype first = -1;
    // Starting at index 3 skips the separator of a drive such as "C:\", so the head keeps the next
    // folder name as well.
    for (qsizetype i = 3; i < Path.size(); ++i) {
        if (isSeparator(Path[i])) {
            first = i;
            break;
        }
    }
    if (first < 0) {
        return Path;
    }
    qsizetype last = -1;
    // The search stops above first, so a path with no further separator after that one comes back
    // unchanged.
    for (qsizetype i = Path.size() - 1; i > first; --i) {
        if (isSeparator(Path[i])) {
            last = i;
            break;
        }
    }
    if (last < 0) {
        return Path;
    }
    return Path.left(first + 1) + QStringLiteral("...") + Path.mid(last);
}

// m_exchange is built from *m_line and *CommWatch, so those two must stay declared before it:
// members are initialised in declaration order.
ParameterWriter::ParameterWriter(ToolServices& services, ParameterWriterView& view, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_view(view)
    , m_line(services.makeLine())
    , CommWatch(services.makeTimer())
    , m_exchange(std::make_unique<OrlexExchange>(*m_line, *CommWatch))
    , m_portGuard(services.prompts, QStringLiteral("The parameter write is stopped."), PortLossGuard::OnLoss::Stop)
    , m_codec(services.settings)
{
    // The CRC table is set up here, before any frame can be built or parsed.
    m_codec.InitCrcTable();
    // The parsed frame is dropped; classify parses the raw bytes again through m_codec.
    connect(m_exchange.get(), &OrlexExchange::replied, this,
        [this](const QByteArray& frame, const std::optional<OrlexFrame>&) { onReply(frame); });
    connect(m_exchange.get(), &OrlexExchange::timedOut, this, &ParameterWriter::onTimeout);
    connect(m_line.get(), &SerialLine::lineError, this, &ParameterWriter::onLineError);
    // Starting with the empty-list record makes start do nothing until a file has loaded.
    resetList();
    m_view.clearMonitor();
    m_view.setWriteEnabled(false);
    m_view.hideProgress();
}

// The exchange is cancelled first and the port is closed after it.
ParameterWriter::~ParameterWriter()
{
    m_exchange->cancel();
    m_line->close();
}

void ParameterWriter::resetList()
{
    // "Nothing loaded" is one record of zeros.
    Parameters.assign(1, ParameterRecord{});
}

bool ParameterWriter::IsListEmpty() const
{
    // A file whose only data line is "0 0 0" therefore counts as empty and cannot be written.
    return Parameters.size() == 1 && Parameters.front() == ParameterRecord{};
}

// The list is reset before reading, so a failed read leaves the empty list and Write disabled.
void ParameterWriter::loadFile(const QString& path)
{
    FilePath = path;
    m_view.showFileName(ShortnPath(FilePath), FilePath);
    resetList();
    ReadParameterFile();
    m_view.setWriteEnabled(!IsListEmpty());
}

bool ParameterWriter::browse()
{
    // Loading during a run would replace Parameters while Current still indexes it.
    if (m_running) {
        return false;
    }
    FileDialogState& dialog = m_services.dialogs.ParCmnDlg;
    dialog.fileName.clear();
    dialog.filter = QStringLiteral("Parameter Files (*.par)|*.par");
    dialog.flags = kFlagFileMustExist | kFlagHideReadOnly;
    if (!m_services.fileDialogs.showOpen(dialog)) {
        return false;
    }
    // The chosen file becomes the dialog's starting place for the next Browse.
    dialog.initDir = dialog.fileName;
    loadFile(dialog.fileName);
    return true;
}

void ParameterWriter::ReadParameterFile()
{
    m_view.clearMonitor();
    const TextReadResult read = readTextFile(localPath(FilePath));
    // A file that fails part-way shows none of its lines.
    const ParameterFileContent content = parseParameterLines(read.ok() ? read.lines : QStringList{});
    // The monitor takes the comments in one piece and then the records in one piece: a text box
    // filled line by line took seconds for a long file.
    if (!content.comments.isEmpty()) {
        m_view.AppendStatus(content.comments.join(u'\n'), false, true);
    }
    // A file that stops at its very first line is not valid, so it takes the "Error in file"
    // branch with its line number, not this one.
    if (!read.ok() || (content.valid() && content.records.empty())) {
        // Nothing to write: the file is missing, unreadable, empty or holds comments only.
        resetList();
        m_services.prompts.message(
            QStringLiteral("Error reading file ") + boxQuote(ShortnPath(FilePath)), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    if (!content.valid()) {
        // The lines before the bad one are dropped too: a file is written whole or not at all.
        resetList();
        m_view.setMonitorText(content.badText);
        m_services.prompts.message(QStringLiteral("Error in file ") + boxQuote(ShortnPath(FilePath)) +
                QStringLiteral(" line ") + QString::number(content.badLine),
            MsgButtons::Ok, MsgIcon::Critical);
    } else {
        Parameters = content.records;
        QStringList lines;
        lines.reserve(static_cast<qsizetype>(Parameters.size()));
        for (const ParameterRecord& record : Parameters) {
            lines.append(recordText(record));
        }
        m_view.AppendStatus(lines.join(u'\n'), false, true);
    }
    // The empty-list record is shown as 0 parameters, not 1.
    const int loaded = IsListEmpty() ? 0 : static_cast<int>(Parameters.size());
    m_view.setStatusBar(QString::number(loaded) + QStringLiteral(" parameters"));
}

void ParameterWriter::start(const QString& slave, bool verify)
{
    if (m_running || IsListEmpty()) {
        return;
    }
    m_slave = slave;
    m_verify = verify;
    m_running = true;
    // The bar's maximum is one pass; the verify pass runs the same bar from 0 again.
    m_view.showProgress(static_cast<int>(Parameters.size()));
    m_view.clearMonitor();
    m_view.setStatusBar(QStringLiteral("Writing to Orlex"));
    m_view.setRunning(true);
    m_view.AppendStatus(QStringLiteral("Writing parameters"), true, true);
    // Every counter starts from zero, so a second run does not carry over counts from the first.
    Phase = kWritePhase;
    Current = 0;
    Retries = 0;
    NotSent = 0;
    OkCount = 0;
    SendNext();
}

void ParameterWriter::cancel()
{
    // The port is flushed and closed even when no run is going on; clearing m_running makes
    // onReply and onTimeout ignore anything that arrives later.
    m_line->flushInput();
    m_line->close();
    m_exchange->cancel();
    if (m_running) {
        m_running = false;
        m_view.hideProgress();
        m_view.setRunning(false);
    }
}

// Loops only while no frame goes out; it returns after sending one frame, or after endRun. Example
// with two records and verify: once Current reaches 2 in the write pass the phase turns to verify
// with Current 0, and reaching 2 again ends the run with the summary.
void ParameterWriter::SendNext()
{
    const auto count = static_cast<int32_t>(Parameters.size());
    for (;;) {
        // Current can equal the count here, just before the end-of-pass test below.
        m_view.setProgress(std::min(Current, count));
        if (Retries >= kTries) {
            m_view.AppendStatus(QStringLiteral("Continue with next parameter"), true, true);
            Retries = 0;
            ++Current;
            // Counted in either pass: a parameter given up in the write pass and again in the
            // verify pass counts twice.
            ++NotSent;
        }
        if (Current >= count) {
            if (m_verify && Phase == kWritePhase) {
                Phase = kVerifyPhase;
                OkCount = 0;
                Current = 0;
                Retries = 0;
                m_view.setStatusBar(QStringLiteral("Verifing parameters"));
                m_view.AppendStatus(QStringLiteral("Verifing parameters"), true, true);
                continue;
            }
            endRun(true);
            return;
        }
        const ParameterRecord& record = Parameters[static_cast<size_t>(Current)];
        m_view.AppendStatus((Retries == 0 ? QStringLiteral("Sending  ") : QStringLiteral("Retry  ")) +
                recordText(record) + QStringLiteral(".. "),
            true, false);
        const std::optional<QByteArray> frame = requestFrame(record);
        if (!frame) {
            // A record that cannot be sent is given up at once: the next pass of the loop counts
            // it as not sent and moves on without waiting for a reply.
            Retries = kGiveUp;
            continue;
        }
        // On a failed send the run has already been ended inside sendFrame, so returning is right
        // either way.
        sendFrame(*frame);
        return;
    }
}

std::optional<QByteArray> ParameterWriter::requestFrame(const ParameterRecord& record)
{
    const bool write = Phase == kWritePhase;
    // The class's low three bits, with kTypeWrite added in the write pass; the verify pass sends
    // zero data bytes as a read. Example: value 0x3C00 gives high 0x3C and low 0x00.
    const auto type = static_cast<uint8_t>((record.Class & 7) | (write ? kTypeWrite : 0));
    const auto low = static_cast<uint8_t>(write ? record.Value & 0xFF : 0);
    const auto high = static_cast<uint8_t>(write ? (record.Value >> 8) & 0xFF : 0);
    if (record.Class != kParameterMemoryClass) {
        return m_codec.BuildMessage(type, m_slave, record.ID, high, low);
    }
    const MemoryMessage message = m_codec.BuildMemoryMessage(type, m_slave, record.ID, low);
    if (message.built()) {
        return message.frame;
    }
    // A page without a write code in the settings is protected: nothing goes out for it.
    m_view.AppendStatus(message.status == MemoryMessage::Status::ProtectedPage
            ? QStringLiteral("refused, page ") + hexField(record.ID / 256, 2) + QStringLiteral(" has no write code")
            : QStringLiteral("refused, address out of range"),
        true, true);
    return std::nullopt;
}

bool ParameterWriter::sendFrame(const QByteArray& frame)
{
    // A fresh port for every frame: whatever a late reply left behind is gone with it.
    m_line->flushInput();
    // Reopening goes through the port guard, which tells a lost port apart from any other open
    // failure.
    m_line->close();
    if (m_portGuard.open(*m_line) != OpenResult::Opened) {
        if (m_portGuard.lost()) {
            // The run ends before the box is shown, so the window is unlocked behind it.
            endRun(false);
            m_portGuard.tell(*m_line);
            return false;
        }
        const int number = m_line->errorNumber();
        const QString text = m_line->errorText();
        endRun(false);
        m_services.prompts.message(QStringLiteral("Error :") + numberText(number) + u' ' + text, MsgButtons::Ok,
            MsgIcon::Critical, QStringLiteral("Error Occured"));
        m_services.prompts.beep();
        return false;
    }
    // The reply time-out is the option's value multiplied by 1000.
    return m_exchange->send(frame, m_services.options.sld_MsgTimeout * 1000);
}

void ParameterWriter::onLineError(LineError error)
{
    // The guard is given the running flag and endRun, so it can end a run without a summary.
    m_portGuard.lineError(error, *m_line, m_running, [this] { endRun(false); });
}

void ParameterWriter::onReply(const QByteArray& frame)
{
    // Guards against a reply that comes after the run ended or after the last record.
    if (!m_running || Current >= static_cast<int32_t>(Parameters.size())) {
        return;
    }
    QString word;
    const TryResult result = classify(Parameters[static_cast<size_t>(Current)], frame, word);
    m_view.AppendStatus(word, true, true);
    count(result);
    SendNext();
}

void ParameterWriter::onTimeout()
{
    if (!m_running) {
        return;
    }
    m_view.AppendStatus(QStringLiteral("TimeOut"), true, true);
    // A time-out is one failed try, like a corrupted reply.
    count(TryResult::Retry);
    SendNext();
}

ParameterWriter::TryResult ParameterWriter::classify(
    const ParameterRecord& record, const QByteArray& frame, QString& word)
{
    OrlexMessageFields reply = m_codec.ParseMessage(frame);
    // A memory-class reply is decoded a second time for its address and single byte; the high byte
    // is cleared so that received is just that byte.
    if (reply.kind != 0 && reply.dataClass == kMemoryClass) {
        // A memory reply carries the address in its own way; its data is one byte.
        const OrlexMessageFields memory = m_codec.DecodeMemoryMessage(frame);
        reply.dataId = memory.dataId;
        reply.low = memory.low;
        reply.high = 0;
    }
    const bool match = reply.dataClass == record.Class && reply.dataId == record.ID;
    const bool memory = record.Class == kParameterMemoryClass;
    const int32_t expected = memory ? record.Value & 0xFF : record.Value & 0xFFFF;
    // Example: high 0x3C and low 0x00 make 0x3C00, matching a class 0 to 6 record whose value's
    // low 16 bits are 0x3C00.
    const int32_t received = reply.high * 256 + reply.low;
    const bool writing = Phase == kWritePhase;
    switch (reply.kind) {
    case kKindReadAck:
        // A read acknowledge only answers the verify pass's read.
        if (writing || !match) {
            break;
        }
        // A wrong value read back is still Done: it is reported as FAULT and not retried, and only
        // an OK raises OkCount.
        if (received == expected) {
            word = QStringLiteral("OK");
            ++OkCount;
        } else {
            word = QStringLiteral("FAULT");
        }
        return TryResult::Done;
    case kKindWriteAck:
        // A write counts only when the controller echoes the word that was written.
        if (!writing || !match || received != expected) {
            break;
        }
        word = QStringLiteral("OK");
        return TryResult::Done;
    case kKindCorrupted:
        word = QStringLiteral("corrupt msg");
        return TryResult::Retry;
    case kKindUnknownId:
        word = QStringLiteral("unknown ID");
        return TryResult::GiveUp;
    case kKindOutOfRange:
        word = QStringLiteral("out range");
        return TryResult::GiveUp;
    default:
        break;
    }
    // Any other reply, or an acknowledge that does not fit the pass, record or value, counts as
    // one failed try.
    word = QStringLiteral("error");
    return TryResult::Retry;
}

void ParameterWriter::count(TryResult result)
{
    switch (result) {
    case TryResult::Done:
        // Done resets Retries so the next record starts with its full tries.
        ++Current;
        Retries = 0;
        break;
    case TryResult::Retry:
        ++Retries;
        break;
    case TryResult::GiveUp:
        // The give-up value is handled by SendNext, which moves on and counts the record as not
        // sent.
        Retries = kGiveUp;
        break;
    }
}

void ParameterWriter::endRun(bool withSummary)
{
    // The flag is cleared first, so late replies or time-outs are ignored from here on.
    m_running = false;
    m_exchange->cancel();
    m_line->close();
    m_view.hideProgress();
    m_view.setStatusBar(QString());
    m_view.setRunning(false);
    if (withSummary) {
        showSummary();
    }
}

void ParameterWriter::showSummary()
{
    const auto n = static_cast<int32_t>(Parameters.size());
    // OkCount is only raised in the verify pass. Example: 10 records, none given up, 8 read back
    // OK gives "All parameters writen. 2 parameters NOT ok."
    const QString notOk = QString::number(n - OkCount) + QStringLiteral(" parameters NOT ok.");
    const QString notSent = QString::number(NotSent) + QStringLiteral(" parameters NOT send.");
    const QString verifyTitle = QStringLiteral("Write & verify settings");
    Prompts& prompts = m_services.prompts;
    // Without verify, OkCount stays 0, so the not-ok count is left out of these messages.
    if (NotSent == 0 && !m_verify) {
        prompts.message(QStringLiteral("All parameters set."), MsgButtons::Ok, MsgIcon::Information,
            QStringLiteral("Write settings"));
    } else if (NotSent == 0 && OkCount == n) {
        prompts.message(
            QStringLiteral("All parameters set. And verified."), MsgButtons::Ok, MsgIcon::Information, verifyTitle);
    } else if (NotSent == 0) {
        prompts.message(
            QStringLiteral("All parameters writen. ") + notOk, MsgButtons::Ok, MsgIcon::Information, verifyTitle);
    } else if (!m_verify) {
        prompts.message(notSent, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Write settings"));
    } else {
        prompts.message(notSent + u' ' + notOk, MsgButtons::Ok, MsgIcon::Information, verifyTitle);
    }
}
