#include "service/slave_scan.h"

#include "monitor/tool_services.h"
#include "platform/conversions.h"
#include "platform/prompts.h"
#include "platform/serial_line.h"
#include "platform/timer.h"
#include "protocol/orlex_frame.h"
#include "protocol/port_loss.h"
#include "protocol/shared_helpers.h"

namespace {

const QString kScanGoesOn = QStringLiteral("The scan goes on when the port is back.");

// The box that the answer to a question fills.
ScanColumn columnOf(int32_t question)
{
    switch (question) {
    case 2:
        return ScanColumn::LuP;
    case 3:
        return ScanColumn::HuP;
    case 4:
        return ScanColumn::EEPROM;
    default:
        return ScanColumn::Type;
    }
}

} // namespace

QString scanVersionText(uint8_t high, uint8_t low)
{
    return QString::number(high) + u'.' + rightText(zeroPad(QString::number(low), 2), 2);
}

SlaveScan::SlaveScan(const ToolServices& services, SlaveScanView& view, QObject* parent)
    : QObject(parent)
    , m_prompts(services.prompts)
    , m_view(view)
    , m_codec(services.settings)
    , m_line(services.makeLine())
    , m_timer(services.makeTimer())
    , m_portGuard(services.prompts, kScanGoesOn, PortLossGuard::OnLoss::Hold)
{
    connect(m_line.get(), &SerialLine::dataReceived, this, &SlaveScan::ScanSlavesCom_OnComm);
    connect(m_timer.get(), &Timer::timeout, this, &SlaveScan::ScanSlavesTimer_Timer);
    connect(m_line.get(), &SerialLine::lineError, this, &SlaveScan::onLineError);
}

SlaveScan::~SlaveScan()
{
    stop();
}

void SlaveScan::Form_Load()
{
    m_codec.InitCrcTable();
    ScanRow = 0;
    ScanQuestion = 0;
    m_running = true;
    // The first question's box is not highlighted.
    ScanSendRequest();
}

void SlaveScan::stop()
{
    m_running = false;
    m_timer->stop();
    if (m_line->isOpen()) {
        m_line->close();
    }
}

void SlaveScan::ScanSendRequest()
{
    m_timer->stop();
    sendQuestion(reopenPort());
}

bool SlaveScan::reopenPort()
{
    // Closing and reopening the port drops any late reply to an earlier question.
    m_line->flushInput();
    if (m_line->isOpen()) {
        m_line->close();
    }
    const OpenResult opened = m_portGuard.open(*m_line);
    if (opened != OpenResult::Opened) {
        reportOpenFailure(opened);
        return false;
    }
    m_openFailureShown = false;
    return true;
}

void SlaveScan::sendQuestion(bool portOpen)
{
    if (portOpen) {
        const ScanQuery& query = ScanQueries.at(static_cast<size_t>(ScanQuestion));
        m_line->write(m_codec.BuildMessage(query.type, hexText(ScanRow), query.dataId, 0, 0));
    }
    // The timer is armed all the same when the port did not open: the scan tries again at its
    // interval. A port that does not open counts the question as unanswered; a port that is gone
    // holds it.
    if (m_running) {
        m_timer->start(kScanReplyTimeoutMs);
    }
}

void SlaveScan::reportOpenFailure(OpenResult result)
{
    if (m_portGuard.lost()) {
        m_portGuard.tell(*m_line);
        return;
    }
    if (m_openFailureShown) {
        return;
    }
    m_openFailureShown = true;
    if (result == OpenResult::Occupied) {
        m_prompts.message(QStringLiteral("Communication port ") + QString::number(m_line->portNumber()) +
                QStringLiteral(" occupied.\r\nStop communication and try again."),
            MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Communication Error"));
        return;
    }
    const int number = m_line->errorNumber();
    m_prompts.message(QStringLiteral("Error :") + numberText(number) + u' ' + errorDescription(number), MsgButtons::Ok,
        MsgIcon::Critical, QStringLiteral("Error Occured"));
    m_prompts.beep();
}

void SlaveScan::onLineError(LineError error)
{
    // The line has closed itself; the reply timer runs on and tries the port at each tick.
    m_portGuard.lineError(error, *m_line, m_running);
}

void SlaveScan::ScanSlavesCom_OnComm()
{
    if (!m_running) {
        m_line->readAll();
        return;
    }
    if (m_line->bytesAvailable() < kOrlexFrameLength) {
        return;
    }
    // The reply timer goes on running: sending the next question restarts it.
    ScanProcessReply(m_line->readAll());
    ScanAdvance();
    ScanSendRequest();
}

QString SlaveScan::typeText(int16_t row) const
{
    return OsNumberPartA.at(static_cast<size_t>(row)) + OsNumberPartB.at(static_cast<size_t>(row));
}

void SlaveScan::ScanProcessReply(const QByteArray& reply)
{
    // Whatever arrives is credited to the current address and question: the reply's slave
    // character and data ID are not compared with the question.
    const OrlexMessageFields fields = m_codec.ParseMessage(reply);
    const auto row = static_cast<size_t>(ScanRow);
    SlavePresent.at(row) = false;
    const ScanColumn column = columnOf(ScanQuestion);
    switch (fields.kind) {
    case 0: // the check failed
        if (ScanQuestion == 0) {
            m_view.setCellText(ScanRow, ScanColumn::Type, QStringLiteral("err"));
        }
        for (const ScanColumn version : {ScanColumn::LuP, ScanColumn::HuP, ScanColumn::EEPROM}) {
            m_view.setCellText(ScanRow, version, QString());
        }
        break;
    case kKindReadAck:
        SlavePresent.at(row) = true;
        if (ScanQuestion == 0) {
            OsNumberPartA.at(row) = ControllerModelName(fields.low) + DeviceTypeName(fields.high);
            m_view.setCellText(ScanRow, ScanColumn::Type, typeText(ScanRow));
        } else if (ScanQuestion == 1) {
            OsNumberPartB.at(row) = QString::number(fields.high * 256 + fields.low);
            m_view.setCellText(ScanRow, ScanColumn::Type, typeText(ScanRow));
        } else {
            m_view.setCellText(ScanRow, column, scanVersionText(fields.high, fields.low));
        }
        break;
    case kKindUnknownId:
        SlavePresent.at(row) = true;
        if (ScanQuestion == 0) {
            OsNumberPartA.at(row).clear();
            m_view.setCellText(ScanRow, ScanColumn::Type, QString());
        } else if (ScanQuestion == 1) {
            OsNumberPartB.at(row).clear();
            m_view.setCellText(ScanRow, ScanColumn::Type, typeText(ScanRow));
        } else {
            m_view.setCellText(ScanRow, column, QString());
        }
        break;
    default:
        // Corrupted message, out of range, a write acknowledge or anything else: the address
        // counts as absent and nothing shown changes.
        break;
    }
}

void SlaveScan::ScanAdvance()
{
    ScanTimeouts = 0;
    for (const ScanColumn column : {ScanColumn::Type, ScanColumn::LuP, ScanColumn::HuP, ScanColumn::EEPROM}) {
        m_view.setCellColour(ScanRow, column, kScanIdleColour);
    }
    if (SlavePresent.at(static_cast<size_t>(ScanRow)) && ScanQuestion < static_cast<int32_t>(ScanQueries.size()) - 1) {
        ++ScanQuestion;
    } else {
        // An address that does not answer is asked only question 0 in each round.
        ScanQuestion = 0;
        ++ScanRow;
    }
    if (ScanRow > 15) {
        ScanRow = 0;
    }
    m_view.setCellColour(ScanRow, columnOf(ScanQuestion), kScanAskingColour);
}

void SlaveScan::ScanSlavesTimer_Timer()
{
    if (!m_running) {
        return;
    }
    m_timer->stop();
    // The port is opened again before the silence counts, so a port that went away just before
    // this tick, before the line could tell, holds the question as one gone for longer does.
    const bool wasLost = m_portGuard.lost();
    const bool portOpen = reopenPort();
    if (!m_running) {
        return;
    }
    if (wasLost || m_portGuard.lost()) {
        // The question outstanding when the port went could not be answered: it is no miss, the
        // row stays as it was, and the same question goes once the port opens again.
        sendQuestion(portOpen);
        return;
    }
    ++ScanTimeouts;
    // A present address gets two tries of each question.
    if (SlavePresent.at(static_cast<size_t>(ScanRow)) && ScanTimeouts < 2) {
        sendQuestion(portOpen);
        return;
    }
    SlavePresent.at(static_cast<size_t>(ScanRow)) = false;
    m_view.setCellText(ScanRow, ScanColumn::Type, QStringLiteral("-"));
    for (const ScanColumn version : {ScanColumn::LuP, ScanColumn::HuP, ScanColumn::EEPROM}) {
        m_view.setCellText(ScanRow, version, QString());
    }
    ScanAdvance();
    sendQuestion(portOpen);
}
