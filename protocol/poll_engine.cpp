/*
 * Runs the polling loop on the monitor's serial port. Start opens the port and the logs, and Stop,
 * or a failed start, closes them through StopOrlexCommunication. Every 20 ms Comm_Timer asks the
 * driver of the selected protocol for a request, but only once message_received shows that the
 * last exchange is over. Receive events go to that driver's reply routine. tmr_noresponse acts as
 * a watchdog that reopens the port when no request has gone out for the set time, and
 * tmr_MsgTimeout shows one box and stops. CommActive, message_received, write_message, MsgPointer
 * and DDERowCounter are shared with the request and reply routines through helpers such as
 * beginRequest, endExchange and endCycle.
 */
#include "protocol/poll_engine.h"

#include "model/location_table.h"
#include "model/monitor_view.h"
#include "model/options.h"
#include "platform/conversions.h"
#include "platform/prompts.h"
#include "platform/timer.h"
#include "protocol/comm_log.h"
#include "protocol/port_loss.h"
#include "protocol/protocol_driver.h"

#include <QLoggingCategory>

#include <exception>

// Failed requests and replies are logged as warnings in this category and do not stop polling.
Q_LOGGING_CATEGORY(lcProtocol, "varnic.protocol")

namespace {

const QString kCommError = QStringLiteral("Communication Error");

} // namespace

PollEngine::PollEngine(const Services& services, QObject* parent)
    : QObject(parent)
    , m_s(services)
{
    m_s.Comm_Timer.stop();
    m_s.Comm_Timer.setInterval(20);
    m_s.tmr_noresponse.stop();
    m_s.tmr_noresponse.setInterval(3000);
    m_s.tmr_MsgTimeout.stop();
    m_s.tmr_MsgTimeout.setInterval(0);
    connect(&m_s.Comm_Timer, &Timer::timeout, this, &PollEngine::Comm_Timer_Timer);
    connect(&m_s.tmr_noresponse, &Timer::timeout, this, &PollEngine::tmr_noresponse_Timer);
    connect(&m_s.tmr_MsgTimeout, &Timer::timeout, this, &PollEngine::tmr_MsgTimeout_Timer);
    connect(&m_s.Comm, &SerialLine::dataReceived, this, &PollEngine::Comm_OnComm_Receive);
    connect(&m_s.Comm, &SerialLine::lineError, this, &PollEngine::Comm_OnComm_LineError);
}

void PollEngine::setDriver(int protocol, ProtocolDriver* driver)
{
    // Only slots 0 to 2 exist; setDriver(5, d) is ignored.
    if (protocol >= 0 && protocol < 3) {
        m_drivers[static_cast<size_t>(protocol)] = driver;
    }
}

ProtocolDriver* PollEngine::driverFor(int protocol) const
{
    // Any protocol other than Varnic and Orlex is Modbus.
    const int index = protocol == kProtocolVarnic ? 0 : protocol == kProtocolOrlex ? 1 : 2;
    return m_drivers[static_cast<size_t>(index)];
}

ProtocolDriver* PollEngine::currentDriver() const
{
    return driverFor(m_s.options.opt_Protocol);
}

void PollEngine::Start()
{
    // The watchdog interval is in seconds in the options: 3 gives 3000 ms. It is set even when the
    // call then does nothing.
    m_s.tmr_noresponse.setInterval(m_s.options.sld_MsgTimeout * 1000);
    if (CommActive || m_s.table.LocationCount < 1) {
        return;
    }
    // Value texts 1 to MaxId are emptied so that no value from the last run looks current.
    if (m_s.options.chkClearAllValues != 0) {
        for (int i = 1; i <= m_s.table.MaxId; ++i) {
            m_s.view.setValueText(i, QString());
        }
    }
    const OpenResult opened = m_s.Comm.open();
    if (opened != OpenResult::Opened) {
        failStart(opened == OpenResult::Occupied ? Failure::Occupied : Failure::Internal, m_s.Comm.errorNumber());
        return;
    }
    m_s.view.setPanelText(6, QStringLiteral("Local Connection Active"));
    m_s.view.setPanelText(4, QStringLiteral("Communication Running"));
    m_s.view.communicationChanged(true);
    MsgPointer = 0;
    DDERowCounter = 2;
    // A write left over from the last run must not make the first reply an acknowledge.
    write_message = false;
    resetDrivers();

    // A cancelled log file stops without a box; a failed one shows the log's error number.
    if (m_s.options.fileLogging()) {
        switch (m_s.log.startFileLog()) {
        case CommLog::StartResult::Cancelled:
            failStart(Failure::None, 0);
            return;
        case CommLog::StartResult::Failed:
            failStart(Failure::Internal, m_s.log.errorNumber());
            return;
        default:
            break;
        }
    }
    if (m_s.options.ddeSupport() && !m_s.log.startSpreadsheet()) {
        m_s.prompts.message(QStringLiteral("Error in starting Excel Application, remove all DDE enables !"),
            MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Program Error"));
        failStart(Failure::None, 0);
        return;
    }
    // CommActive is set only after every step has succeeded, and message_received lets the first
    // timer tick send a request at once.
    CommActive = true;
    m_s.Comm_Timer.setEnabled(true);
    message_received = true;
}

void PollEngine::Stop()
{
    failStart(Failure::None, 0);
}

void PollEngine::failStart(Failure failure, int number)
{
    if (failure == Failure::Occupied) {
        m_s.prompts.message(QStringLiteral("Communication port ") + QString::number(m_s.Comm.portNumber()) +
                QStringLiteral(" occupied.\r\nStop communication and try again."),
            MsgButtons::Ok, MsgIcon::Critical, kCommError);
    } else if (failure == Failure::Internal) {
        m_s.prompts.message(QStringLiteral("Internal System Error #") + numberText(number) +
                QStringLiteral(" occured, please contact distributor. Communication is stopped"),
            MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Internal System Error"));
    }
    // The row counter goes back to 2 so the next run writes from the first data row.
    DDERowCounter = 2;
    StopOrlexCommunication();
}

void PollEngine::StopOrlexCommunication()
{
    CommActive = false;
    if (m_s.Comm.isOpen()) {
        m_s.Comm.close();
        m_s.view.setPanelText(6, QStringLiteral("No Connection Active"));
    }
    // The watchdog stops also when the port was already closed, so it never reopens a port
    // after communication has ended.
    m_s.tmr_noresponse.setEnabled(false);
    m_s.Comm_Timer.setEnabled(false);
    m_s.tmr_MsgTimeout.setEnabled(false);
    m_s.view.setPanelText(4, QStringLiteral("Communication Stopped"));
    m_s.log.CloseLogFile();
    m_s.view.communicationChanged(false);
}

void PollEngine::Comm_Timer_Timer()
{
    // While a reply is outstanding, ticks do nothing. With no driver the flag stays set, so the
    // next tick tries again.
    if (!message_received) {
        return;
    }
    message_received = false;
    if (ProtocolDriver* driver = currentDriver()) {
        try {
            driver->request();
        } catch (const std::exception& e) {
            qCWarning(lcProtocol) << "request failed:" << e.what();
            // A request that throws counts as a finished exchange, so the next tick can poll
            // again.
            endExchange();
        }
    } else {
        message_received = true;
    }
    // Restart the watchdog's full interval for the request just sent. A request routine that
    // found nothing left to poll has stopped communication: the watchdog then stays off, or
    // it would reopen the port after the stop.
    m_s.tmr_noresponse.setEnabled(false);
    if (CommActive) {
        m_s.tmr_noresponse.setEnabled(true);
    }
}

void PollEngine::Comm_OnComm_Receive()
{
    // A handler that shows a box runs the event loop; input that arrives meanwhile is handled
    // once the handler has returned.
    if (m_inReply) {
        m_receivePending = true;
        return;
    }
    ProtocolDriver* driver = currentDriver();
    if (driver == nullptr) {
        m_s.Comm.flushInput();
        return;
    }
    m_inReply = true;
    // Input that came while the handler ran is handled again only when a full receive threshold is
    // already waiting. A threshold of 0 would make the byte count test always true, so it ends the
    // loop.
    do {
        m_receivePending = false;
        // The Modbus driver only starts its reply wait here; its timer runs the handler.
        handleReply([driver] { driver->reply(); });
    } while (m_receivePending && m_s.Comm.receiveThreshold() > 0 &&
        m_s.Comm.bytesAvailable() >= m_s.Comm.receiveThreshold());
    m_inReply = false;
}

void PollEngine::handleReply(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        // A reply that cannot be handled ends its exchange so polling goes on.
        qCWarning(lcProtocol) << "reply failed:" << e.what();
        endExchange();
    }
}

void PollEngine::Comm_OnComm_LineError(LineError error)
{
    if (error == LineError::DeviceLost) {
        if (CommActive) {
            stopWithPortLost();
        }
        return;
    }
    // With comm errors disabled, the input is dropped without a box, so bytes damaged by the error
    // are not taken for a reply.
    if (m_s.options.chk_DisableCommErrors != 0) {
        m_s.Comm.flushInput();
        return;
    }
    // The box runs the event loop, so further line errors that arrive meanwhile give no second
    // box.
    if (m_lineErrorShowing) {
        return;
    }
    QString text;
    switch (error) {
    case LineError::Framing:
        text = QStringLiteral("Framing Error");
        break;
    case LineError::DataLost:
        text = QStringLiteral("Data Lost");
        break;
    case LineError::ReceiveOverflow:
        text = QStringLiteral("Receive Buffer Overflow");
        break;
    case LineError::TransmitOverflow:
        text = QStringLiteral("Transmit Buffer Overflow");
        break;
    case LineError::DeviceLost:
        return;
    }
    m_lineErrorShowing = true;
    m_s.prompts.message(text, MsgButtons::YesNo, MsgIcon::Critical, kCommError);
    m_lineErrorShowing = false;
}

void PollEngine::tmr_noresponse_Timer()
{
    // The port is closed and reopened, the drivers forget their exchange and the input is emptied,
    // so the next tick sends a fresh request. If the port cannot be reopened, polling ends with
    // the port-lost box.
    if (m_s.Comm.isOpen()) {
        m_s.Comm.close();
    }
    if (m_s.Comm.open() != OpenResult::Opened) {
        stopWithPortLost();
        return;
    }
    resetDrivers();
    write_message = false;
    message_received = true;
    m_s.Comm.flushInput();
}

void PollEngine::stopWithPortLost()
{
    // The adapter was unplugged or the device was taken: end polling once, with one box.
    const int port = m_s.Comm.portNumber();
    Stop();
    m_s.view.setPanelText(6, QStringLiteral("No Connection Active"));
    showPortLost(m_s.prompts, port, QStringLiteral("Communication is stopped."));
}

void PollEngine::tmr_MsgTimeout_Timer()
{
    if (m_timeoutShowing) {
        return;
    }
    // Stop every timer first: the box runs the event loop, and one time-out must give one box
    // and one stop.
    m_s.tmr_MsgTimeout.setEnabled(false);
    m_s.Comm_Timer.setEnabled(false);
    m_s.tmr_noresponse.setEnabled(false);
    m_timeoutShowing = true;
    m_s.prompts.message(QStringLiteral("Slave is not responding"), MsgButtons::Ok, MsgIcon::Critical,
        QStringLiteral("Message Timeout"));
    m_timeoutShowing = false;
    StopOrlexCommunication();
}

void PollEngine::endExchange()
{
    message_received = true;
    write_message = false;
}

bool PollEngine::beginRequest(int index)
{
    if (!m_s.view.isNameVisible(index)) {
        // A hidden name is skipped: the exchange counts as done, so the next tick moves on without
        // sending.
        message_received = true;
        return false;
    }
    if (!CommActive) {
        return false;
    }
    m_s.view.setPanelText(5, QString::number(index) + QStringLiteral(": ") + m_s.view.nameText(index));
    return true;
}

void PollEngine::endCycle()
{
    MsgPointer = 0;
    // Each full cycle starts again at the first message, and its values go to the next spreadsheet
    // row.
    ++DDERowCounter;
    m_s.log.endLine();
}

void PollEngine::showValue(int index, const std::optional<QString>& text)
{
    // Without a text, the view and the logs keep what they had.
    if (!text) {
        return;
    }
    m_s.view.setValueText(index, *text);
    m_s.log.appendValue(index, *text);
    m_s.log.pokeValue(index, DDERowCounter, m_s.view.nameText(index), *text);
}

void PollEngine::resetDrivers()
{
    for (ProtocolDriver* driver : m_drivers) {
        if (driver != nullptr) {
            driver->resetExchange();
        }
    }
}
