#include "transfer/cfg_check.h"

#include "monitor/main_dialogs.h"
#include "monitor/tool_services.h"
#include "platform/clock.h"
#include "platform/conversions.h"
#include "platform/file_dialogs.h"
#include "platform/prompts.h"
#include "platform/timer.h"
#include "protocol/orlex_exchange.h"
#include "protocol/port_loss.h"
#include "transfer/run_time_error.h"

#include <QLoggingCategory>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcTransfer, "varnic.transfer")

// Every parameter is a class-5 data item of the controller at bus address 0, its value in the
// high data byte. The controller's replies carry its address.
constexpr uint8_t kParameterClass = 5;
constexpr char kSlaveCharacter = '0';
const QString kSlave = QString(QLatin1Char(kSlaveCharacter));

constexpr int kStartTickMs = 100;
constexpr int kFirstTimeoutMs = 300;
constexpr int kResendTimeoutMs = 1500;
// An answer that has not come within two reply times is not waited for any more.
constexpr qint64 kGiveUpMs = qint64{2} * kResendTimeoutMs;

// The requests of a parameter's check, in order; 3 is left out for a minimum of 0 and 6 for a
// maximum of 255. 7 and 8 give the parameter the value read in 0 back.
enum Step : uint8_t
{
    ReadValue = 0,
    WriteMinimum = 1,
    ReadMinimum = 2,
    WriteBelowMinimum = 3,
    WriteMaximum = 4,
    ReadMaximum = 5,
    WriteAboveMaximum = 6,
    WriteBack = 7,
    ReadBack = 8,
};

bool isWriteStep(uint8_t step)
{
    return step == WriteMinimum || step == WriteBelowMinimum || step == WriteMaximum || step == WriteAboveMaximum ||
        step == WriteBack;
}

// The value a write step sends.
uint8_t writtenValue(const CfgRecord& record)
{
    switch (record.Step) {
    case WriteMinimum:
        return record.Min;
    case WriteBelowMinimum:
        return static_cast<uint8_t>(record.Min - 1);
    case WriteMaximum:
        return record.Max;
    case WriteAboveMaximum:
        return static_cast<uint8_t>(record.Max + 1);
    case WriteBack:
        return record.Read;
    default:
        return 0;
    }
}

QString idText(int32_t id)
{
    return hexText(id) + u'h';
}

// A result without the TABs that line up the next column, so that more can follow it.
QString withoutTabs(QString text)
{
    while (text.endsWith(u'\t')) {
        text.chop(1);
    }
    return text;
}

const QString kTitle = QStringLiteral("Configuration check");

} // namespace

CfgCheck::CfgCheck(ToolServices& services, CfgCheckView& view, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_view(view)
    , m_line(services.makeLine())
    , tim_cfgread(services.makeTimer())
    , tim_cfgread_timeout(services.makeTimer())
    , m_exchange(std::make_unique<OrlexExchange>(*m_line, *tim_cfgread_timeout))
    , m_portGuard(services.prompts, QStringLiteral("The configuration check is stopped."), PortLossGuard::OnLoss::Stop)
    , m_codec(services.settings)
{
    m_codec.InitCrcTable();
    tim_cfgread->setInterval(kStartTickMs);
    tim_cfgread_timeout->setInterval(kFirstTimeoutMs);
    connect(tim_cfgread.get(), &Timer::timeout, this, &CfgCheck::tim_cfgread_Timer);
    connect(m_exchange.get(), &OrlexExchange::replied, this,
        [this](const QByteArray& frame, const std::optional<OrlexFrame>&) { comm_CfgCheck_OnComm(frame); });
    connect(m_exchange.get(), &OrlexExchange::timedOut, this, &CfgCheck::tim_cfgread_timeout_Timer);
    connect(m_line.get(), &SerialLine::lineError, this, &CfgCheck::onLineError);
    m_view.showFileName(QStringLiteral("Configuration file"));
    m_view.setCheckEnabled(false);
    m_view.setProgressText(QStringLiteral("0/0"));
}

CfgCheck::~CfgCheck()
{
    // No box from a destructor: a window that closes calls shutDown() first.
    m_exchange->cancel();
    tim_cfgread->stop();
    m_line->close();
}

void CfgCheck::OpenFile_Click()
{
    if (m_running) {
        return;
    }
    FileDialogState& dialog = m_services.dialogs.CommonDialog;
    dialog.fileName = QStringLiteral("*.cfg");
    dialog.filter = QStringLiteral("Configuration default files (*.cfg)|*.cfg");
    dialog.filterIndex = 1;
    dialog.dialogTitle.clear();
    dialog.defaultExt.clear();
    dialog.flags = kFlagFileMustExist | kFlagHideReadOnly;
    const bool chosen = m_services.fileDialogs.showOpen(dialog) && !dialog.fileName.isEmpty() &&
        dialog.fileName != QStringLiteral("*.cfg");
    if (!chosen) {
        m_view.showFileName(QStringLiteral("No file specified"));
        FileLoaded = false;
        return;
    }
    m_view.showFileName(dialog.fileName);
    FileLoaded = true;
    // Check is offered over a list that holds the file, never after a failed load.
    if (LoadConfigFile(dialog.fileName)) {
        m_view.setCheckEnabled(true);
    }
}

bool CfgCheck::LoadConfigFile(const QString& FileName)
{
    if (m_running) {
        return false;
    }
    CfgFileContent content = readCfgFile(FileName);
    // A failed load leaves no record, so nothing of an earlier file is shown or checked.
    CfgRecords = std::move(content.records);
    CfgCount = static_cast<int16_t>(CfgRecords.size());
    CfgIndex = 0;
    m_view.clearList();
    for (const CfgRecord& record : CfgRecords) {
        m_view.addLine(FormatCheckLine(record));
    }
    m_view.setProgressRange(1, CfgCount + 1);
    m_view.setProgressValue(1);
    m_view.setProgressText(QStringLiteral("0/0"));
    if (!content.ok()) {
        m_view.setCheckEnabled(false);
        m_services.prompts.message(runTimeErrorText(content.error), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    return true;
}

void CfgCheck::cmd_Check_Click()
{
    if (m_running) {
        return;
    }
    const bool anyChecked =
        std::any_of(CfgRecords.cbegin(), CfgRecords.cend(), [](const CfgRecord& record) { return record.checkable(); });
    if (!FileLoaded || !anyChecked) {
        if (FileLoaded) {
            // Every parameter is passed over, and its line says so.
            FindNextToCheck(CfgRecords, 0);
            for (int i = 0; i < CfgCount; ++i) {
                showRecord(i);
            }
        }
        m_services.prompts.message(
            QStringLiteral("The configuration file is not specified."), MsgButtons::Ok, MsgIcon::Information);
        m_view.setCheckEnabled(!CfgRecords.empty());
        return;
    }
    const bool writesTestValues = std::any_of(CfgRecords.cbegin(), CfgRecords.cend(),
        [](const CfgRecord& record) { return record.checkable() && record.testsLimits(); });
    if (writesTestValues &&
        m_services.prompts.message(
            QStringLiteral("The check writes test values to the controller for a moment: the minimum, the maximum "
                           "and the values just outside them, for every parameter whose limits are tested. "
                           "Afterwards it writes back the value it read.\r\nStart the check?"),
            MsgButtons::OkCancel, MsgIcon::Question, kTitle) != MsgAnswer::Ok) {
        return;
    }
    // The port first: a run that cannot talk does not start.
    if (!m_line->isOpen() && m_portGuard.open(*m_line) != OpenResult::Opened) {
        showRunTimeError(m_services.prompts, m_line->errorNumber());
        return;
    }
    // Nothing an earlier run showed stays, also where this run does not reach (it may be stopped).
    for (CfgRecord& record : CfgRecords) {
        record.Step = ReadValue;
        record.Read = 0;
        record.Result = kCfgResultLoaded;
    }
    // There is a parameter to check (above); those before it are passed over.
    const int first = FindNextToCheck(CfgRecords, 0).value_or(0);
    for (int i = 0; i < CfgCount; ++i) {
        showRecord(i);
    }
    CfgIndex = static_cast<int16_t>(first);
    m_notRestored.clear();
    m_limitResult.reset();
    m_stopping = Stopping::No;
    m_running = true;
    ReadyToSend = true;
    m_line->setReceiveThreshold(kOrlexFrameLength);
    tim_cfgread->setEnabled(true);
    m_view.setProgressValue(1);
    m_view.setProgressText(QString::number(CfgIndex + 1) + QStringLiteral(" / ") + QString::number(CfgCount));
    m_view.setCheckEnabled(false);
    m_view.setRunning(true);
}

void CfgCheck::tim_cfgread_Timer()
{
    if (!m_running || !ReadyToSend) {
        return;
    }
    // The first request of a run waits as long as the time-out timer is set now: 300 ms for the
    // window's first run, 1500 ms once a frame has been sent again.
    LastMessage = stepRequest(current());
    ++m_request;
    ReadyToSend = false;
    tim_cfgread->stop();
    sendRequest(LastMessage, tim_cfgread_timeout->interval());
}

void CfgCheck::tim_cfgread_timeout_Timer()
{
    if (!m_running) {
        return;
    }
    if (m_stopping != Stopping::No) {
        stopTimeout();
        return;
    }
    // The copy gives up the requests out too long (sendRequest), so a silent controller leaves
    // no more than a few behind.
    ResendMsg(LastMessage);
}

QByteArray CfgCheck::stepRequest(const CfgRecord& record) const
{
    if (isWriteStep(record.Step)) {
        return m_codec.BuildMessage(kTypeWrite | kParameterClass, kSlave, record.ID, writtenValue(record), 0);
    }
    return m_codec.BuildMessage(kParameterClass, kSlave, record.ID, 0, 0);
}

void CfgCheck::SendStep()
{
    LastMessage = stepRequest(current());
    ++m_request;
    ResendMsg(LastMessage);
}

void CfgCheck::ResendMsg(const QByteArray& msg)
{
    m_exchange->cancel();
    ReadyToSend = false;
    tim_cfgread_timeout->setInterval(kResendTimeoutMs);
    sendRequest(msg, kResendTimeoutMs);
}

void CfgCheck::sendRequest(const QByteArray& msg, int timeoutMs)
{
    // Requests are given up on every path, so the list stays short whatever comes back.
    giveUpOldRequests();
    const CfgRecord& record = current();
    const bool write = isWriteStep(record.Step);
    m_outstanding.push_back(
        {m_request, record.ID, write, write ? writtenValue(record) : uint8_t{0}, m_services.clock.monotonicMsecs()});
    if (!m_exchange->send(msg, timeoutMs, [this](const QByteArray& frame) { return acceptsFrame(frame); })) {
        m_outstanding.pop_back();
    }
}

bool CfgCheck::acceptsFrame(const QByteArray& frame)
{
    if (m_stopping != Stopping::AwaitingAcknowledgement) {
        // A garbled frame ends the wait only while the current request's newest copy is the one
        // request out: the request goes again at once (comm_CfgCheck_OnComm), or Stop's
        // write-back has the line.
        return isGarbled(frame) ? garbledAnswersNewestCopy(frame) : answersCurrentRequest(frame);
    }
    // Only the write-back's own acknowledgement ends the wait early. Whatever else comes is
    // passed over: a late answer to an earlier request, even a refusal, says nothing of the
    // value now held, nor does another device's frame. A frame of the controller's that answers
    // a request out still takes it off the requests out.
    const OrlexMessageFields reply = controllerReply(frame);
    takeAnswered(reply);
    const bool acknowledged = acknowledgesWriteBack(current(), reply);
    if (!acknowledged) {
        qCDebug(lcTransfer) << "Configuration check: passed over while the write-back after Stop is out:"
                            << frame.toHex(' ');
    }
    return acknowledged;
}

bool CfgCheck::answersCurrentRequest(const QByteArray& frame)
{
    const std::optional<uint32_t> answered = takeAnswered(controllerReply(frame));
    if (!answered) {
        // Another parameter's frame, an answer of a kind no request out can have, another
        // device's frame: the request waits on, and goes again only when its reply time has
        // passed.
        qCDebug(lcTransfer) << "Configuration check: not an answer to a request out, passed over:" << frame.toHex(' ');
        return false;
    }
    if (*answered != m_request) {
        qCDebug(lcTransfer) << "Configuration check: late answer to an earlier request, passed over:"
                            << frame.toHex(' ');
        return false;
    }
    return true;
}

std::optional<uint32_t> CfgCheck::takeAnswered(const OrlexMessageFields& reply)
{
    giveUpOldRequests();
    auto answered = m_outstanding.end();
    if (reply.kind == kKindWriteAck) {
        // An acknowledgement echoes the value written, so it does not answer an earlier write of
        // another value that may still be waited for: the maximum's acknowledgement is not taken
        // for a late answer to the write below the minimum. A controller that echoes nothing is
        // told by the order alone.
        answered = std::find_if(m_outstanding.begin(), m_outstanding.end(),
            [&reply](const Outstanding& request) { return canAnswer(request, reply) && request.value == reply.high; });
    }
    if (answered == m_outstanding.end()) {
        answered = std::find_if(m_outstanding.begin(), m_outstanding.end(),
            [&reply](const Outstanding& request) { return canAnswer(request, reply); });
    }
    if (answered == m_outstanding.end()) {
        return std::nullopt;
    }
    const uint32_t request = answered->request;
    // Answers come in the order of the requests: those before the one answered got none.
    m_outstanding.erase(m_outstanding.begin(), std::next(answered));
    return request;
}

bool CfgCheck::garbledAnswersNewestCopy(const QByteArray& frame)
{
    giveUpOldRequests();
    // A garbled frame does not say which request it answers. It can only be the answer to the
    // current request's newest copy when that copy is the one request out; with an earlier
    // request or an earlier copy out it is passed over and nothing goes again, so that no write
    // goes twice on a frame that may answer something else.
    const bool onlyNewestCopyOut = m_outstanding.size() == 1 && m_outstanding.front().request == m_request;
    // A corrupted-message reply whose CRC checks and that carries the controller's address is
    // the controller's own answer: it could not read a request, and it answers in the order the
    // requests came, so the oldest request out has its answer. A frame whose CRC or fields do not
    // check may be noise (ignition sparks or a switching relay beside the bus, another device's
    // frame come garbled), and so may another device's corrupted-message reply, which answers
    // none of the check's requests: either takes nothing off the list, so that the answer still
    // to come to the copy out is never taken for the answer to the copy sent again, nor to the
    // request after it.
    if (isUnreadReply(frame) && !m_outstanding.empty()) {
        m_outstanding.pop_front();
    }
    if (!onlyNewestCopyOut) {
        qCDebug(lcTransfer)
            << "Configuration check: garbled frame while an earlier request or copy is out, passed over:"
            << frame.toHex(' ');
    }
    return onlyNewestCopyOut;
}

void CfgCheck::giveUpOldRequests()
{
    // Measured on the monotonic time, so that it holds across runs too (the port may be closed
    // for a while in between, and a run started at once still hears the answers to the run
    // before) and setting the wall clock moves nothing. The newest copy of the current request is
    // kept however long it has been out (the program may have stalled with its answer waiting):
    // its answer is the one the run waits for.
    const qint64 now = m_services.clock.monotonicMsecs();
    for (auto it = m_outstanding.begin(); it != m_outstanding.end();) {
        const bool newestOfCurrent = std::next(it) == m_outstanding.end() && it->request == m_request;
        if (!newestOfCurrent && now - it->sentAtMs >= kGiveUpMs) {
            it = m_outstanding.erase(it);
        } else {
            ++it;
        }
    }
}

bool CfgCheck::isGarbled(const QByteArray& frame)
{
    // A start character inside means the frame is made of the tail of one and the head of the
    // next (a byte was lost): the exchange looks on from that start character instead.
    if (frame.indexOf(kOrlexFrameStart, 1) > 0) {
        return false;
    }
    const std::optional<OrlexFrame> fields = OrlexFrame::fromBytes(frame);
    return !fields || fields->kind() == kKindCorrupted;
}

bool CfgCheck::isUnreadReply(const QByteArray& frame) const
{
    return controllerReply(frame).kind == kKindCorrupted;
}

OrlexMessageFields CfgCheck::controllerReply(const QByteArray& frame) const
{
    // Other devices share the bus (boilers in a cascade, a cascade manager or a room unit asking
    // their own controllers), and a frame of theirs may have the kind and data ID of a request
    // out. Only the address tells it from the controller's, so it gives the zeros of a frame
    // whose CRC fails, which answer nothing.
    if (frame.size() <= 2 || frame.at(2) != kSlaveCharacter) {
        return {};
    }
    return m_codec.ParseMessage(frame);
}

bool CfgCheck::canAnswer(const Outstanding& request, const OrlexMessageFields& reply)
{
    // A frame whose CRC fails parses as all zeros.
    if (reply.dataClass != kParameterClass || reply.dataId != request.id) {
        return false;
    }
    switch (reply.kind) {
    case kKindUnknownId:
        return true;
    case kKindReadAck:
        return !request.write;
    case kKindWriteAck:
    case kKindOutOfRange:
        return request.write;
    default:
        return false;
    }
}

void CfgCheck::comm_CfgCheck_OnComm(const QByteArray& frame)
{
    // Only the answer to the current request comes here (acceptsFrame).
    if (!m_running) {
        return;
    }
    if (m_stopping != Stopping::No) {
        stopReply();
        return;
    }
    if (isGarbled(frame)) {
        // The controller could not read the request's newest copy, or its answer could not be
        // read: the request goes again at once instead of after its whole reply time.
        qCDebug(lcTransfer) << "Configuration check: garbled answer, the request goes again:" << frame.toHex(' ');
        ResendMsg(LastMessage);
        return;
    }
    CfgRecord& record = current();
    const OrlexMessageFields reply = controllerReply(frame);
    if (record.Step >= WriteBack) {
        judgeWriteBack(record, reply);
    } else {
        judgeStep(record, reply);
    }
}

void CfgCheck::judgeStep(CfgRecord& record, const OrlexMessageFields& reply)
{
    if (reply.kind == kKindUnknownId) {
        if (record.Step == ReadValue) {
            finishRecord(cfgResultText(CfgCheckResult::UnknownDataId));
        } else {
            limitsJudged(CfgCheckResult::UnknownDataId);
        }
        return;
    }
    switch (record.Step) {
    case ReadValue:
        record.Read = reply.high;
        if (record.Read != record.Default) {
            finishRecord(cfgResultText(CfgCheckResult::WrongDefaultValue));
            return;
        }
        if (!record.testsLimits()) {
            finishRecord(cfgResultText(CfgCheckResult::OK));
            return;
        }
        record.Step = WriteMinimum;
        break;
    case WriteMinimum:
        if (reply.kind != kKindWriteAck) {
            limitsJudged(CfgCheckResult::MinimumIsNotWritten);
            return;
        }
        record.Step = ReadMinimum;
        break;
    case ReadMinimum:
        if (reply.high != record.Min) {
            limitsJudged(CfgCheckResult::MinimumWasNotWritten);
            return;
        }
        record.Step = record.Min != 0 ? WriteBelowMinimum : WriteMaximum;
        break;
    case WriteBelowMinimum:
        if (reply.kind != kKindOutOfRange) {
            limitsJudged(CfgCheckResult::MinimumLimitIncorrect);
            return;
        }
        record.Step = WriteMaximum;
        break;
    case WriteMaximum:
        if (reply.kind != kKindWriteAck) {
            limitsJudged(CfgCheckResult::MaximumIsNotWritten);
            return;
        }
        record.Step = ReadMaximum;
        break;
    case ReadMaximum:
        if (reply.high != record.Max) {
            limitsJudged(CfgCheckResult::MaximumWasNotWritten);
            return;
        }
        if (record.Max == 255) {
            limitsJudged(CfgCheckResult::OK);
            return;
        }
        record.Step = WriteAboveMaximum;
        break;
    case WriteAboveMaximum:
        limitsJudged(reply.kind == kKindOutOfRange ? CfgCheckResult::OK : CfgCheckResult::MaximumLimitIncorrect);
        return;
    default:
        return;
    }
    SendStep();
    showProgress();
}

void CfgCheck::limitsJudged(CfgCheckResult result)
{
    m_limitResult = cfgResultText(result);
    current().Step = WriteBack;
    SendStep();
    showProgress();
}

void CfgCheck::judgeWriteBack(CfgRecord& record, const OrlexMessageFields& reply)
{
    if (record.Step == WriteBack) {
        // Whatever the write's answer, the read tells whether the value is back; a Stop before
        // the read has the acknowledgement to go by.
        m_writeBackAcknowledged = acknowledgesWriteBack(record, reply);
        record.Step = ReadBack;
        SendStep();
        return;
    }
    const bool restored = reply.kind == kKindReadAck && reply.high == record.Read;
    if (!restored) {
        m_notRestored.append(idText(record.ID));
    }
    if (restored) {
        finishRecord(m_limitResult.value_or(record.Result));
    } else {
        finishRecord(notRestoredResult());
    }
}

QString CfgCheck::notRestoredResult() const
{
    return m_limitResult ? withoutTabs(*m_limitResult) + kCfgNotRestoredSuffix : kCfgNotRestored;
}

void CfgCheck::finishRecord(const QString& result)
{
    current().Result = result;
    m_limitResult.reset();
    showRecord(CfgIndex);
    const std::optional<int> next = FindNextToCheck(CfgRecords, CfgIndex + 1);
    const int passedEnd = next.value_or(CfgCount);
    for (int i = CfgIndex + 1; i < passedEnd; ++i) {
        showRecord(i);
    }
    if (!next) {
        endRun(false);
        return;
    }
    CfgIndex = static_cast<int16_t>(*next);
    SendStep();
    showProgress();
}

void CfgCheck::showRecord(int index)
{
    const CfgRecord& record = CfgRecords[static_cast<size_t>(index)];
    m_view.setLine(index, FormatCheckLine(record), cfgResultFailed(record.Result));
}

void CfgCheck::showProgress()
{
    m_view.setProgressValue(CfgIndex + 1);
    QString text = QString::number(CfgIndex + 1) + QStringLiteral(" / ") + QString::number(CfgCount);
    if (m_running && current().Step >= WriteBack) {
        // A silent controller gets the write-back again and again: the window says what the run
        // is waiting for.
        text += QStringLiteral(" - writing back the value read");
    }
    m_view.setProgressText(text);
}

void CfgCheck::cmd_Stop_Click()
{
    if (!m_running) {
        ShutDownCom();
        return;
    }
    const uint8_t step = current().Step;
    if (m_stopping == Stopping::No) {
        if (step != ReadValue && step < WriteBack) {
            writeBackAndEnd();
            return;
        }
        if (step == WriteBack && m_exchange->busy()) {
            // The value read is on its way back: its acknowledgement is waited for within the
            // write-back's reply time, and nothing goes again.
            m_stopping = Stopping::AwaitingAcknowledgement;
            return;
        }
        if (step == ReadBack && m_writeBackAcknowledged) {
            // The controller acknowledged the value read: the test's result stands.
            restoredAndEnd();
            return;
        }
    }
    // Nothing written yet, a write-back not acknowledged, or a second Stop: the line is shut
    // down at once; once something was written the parameter is named as it may hold a test
    // value.
    endRun(step != ReadValue);
}

void CfgCheck::shutDown()
{
    // A closing window cannot wait for a write-back.
    if (m_running) {
        endRun(current().Step != ReadValue);
        return;
    }
    ShutDownCom();
}

void CfgCheck::writeBackAndEnd()
{
    // The limit test ends here without a result. The run holds the window (Check and Open stay
    // off) for one write of the value read: no resend, and the end comes at its acknowledgement
    // or one reply time after it went out. One request is out at a time, so the write-back goes
    // once the request out is answered or has timed out.
    current().Step = WriteBack;
    LastMessage = stepRequest(current());
    if (m_exchange->busy()) {
        m_stopping = Stopping::AwaitingLine;
    } else {
        sendStopWriteBack();
    }
    showProgress();
}

void CfgCheck::sendStopWriteBack()
{
    m_stopping = Stopping::AwaitingAcknowledgement;
    m_exchange->cancel();
    ++m_request;
    sendRequest(LastMessage, kResendTimeoutMs);
}

bool CfgCheck::acknowledgesWriteBack(const CfgRecord& record, const OrlexMessageFields& reply)
{
    // The acknowledgement echoes the value written.
    return reply.kind == kKindWriteAck && reply.dataClass == kParameterClass && reply.dataId == record.ID &&
        reply.high == record.Read;
}

void CfgCheck::stopReply()
{
    if (m_stopping == Stopping::AwaitingLine) {
        // The answer to the limit test's request, or a garbled one, is not judged any more: the
        // line is free for the write-back.
        sendStopWriteBack();
        return;
    }
    // The exchange takes no other frame than the acknowledgement.
    restoredAndEnd();
}

void CfgCheck::restoredAndEnd()
{
    // A limit test that had its result keeps it; one cut short by Stop has none.
    if (m_limitResult) {
        current().Result = *m_limitResult;
    }
    showRecord(CfgIndex);
    endRun(false);
}

void CfgCheck::stopTimeout()
{
    if (m_stopping == Stopping::AwaitingLine) {
        // The request out went unanswered: the line is free for the write-back.
        sendStopWriteBack();
        return;
    }
    endRun(true);
}

void CfgCheck::ShutDownCom()
{
    tim_cfgread->stop();
    m_exchange->cancel();
    tim_cfgread_timeout->stop();
    // The requests out stay listed: the controller still answers them, and a run started before
    // their answers are given up must not take them for its own.
    if (m_line->isOpen()) {
        m_line->close();
    }
    if (FileLoaded && !CfgRecords.empty()) {
        m_view.setCheckEnabled(true);
    }
}

void CfgCheck::endRun(bool forced)
{
    finishRun(forced);
    reportNotRestored();
}

void CfgCheck::finishRun(bool forced)
{
    if (forced) {
        // The parameter under test had a test value written and did not get its value back
        // for certain.
        current().Result = notRestoredResult();
        m_notRestored.append(idText(current().ID));
        showRecord(CfgIndex);
    }
    m_running = false;
    m_stopping = Stopping::No;
    ReadyToSend = false;
    m_limitResult.reset();
    ShutDownCom();
    showProgress();
    m_view.setRunning(false);
}

void CfgCheck::reportNotRestored()
{
    if (m_notRestored.isEmpty()) {
        return;
    }
    const QString ids = m_notRestored.join(QStringLiteral(", "));
    m_notRestored.clear();
    m_services.prompts.message(QStringLiteral("These parameters may still hold a test value: ") + ids +
            QStringLiteral(".\r\nThe check could not write back the value it read."),
        MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
}

void CfgCheck::onLineError(LineError error)
{
    // The adapter went away: nothing more can be sent, so a value under test stays unknown. The
    // parameters it leaves in doubt are named after the loss is told.
    if (m_portGuard.lineError(error, *m_line, m_running, [this] { finishRun(current().Step != ReadValue); })) {
        reportNotRestored();
    }
}
