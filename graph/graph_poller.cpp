#include "graph/graph_poller.h"

#include "graph/graphic.h"
#include "monitor/tool_services.h"
#include "platform/prompts.h"
#include "platform/serial_line.h"
#include "platform/timer.h"
#include "protocol/orlex_exchange.h"
#include "protocol/port_loss.h"

namespace {

const QString kCommunicationError = QStringLiteral("Communication error");
const QString kCommunicationStopped = QStringLiteral("Communication stopped");
const QString kPollingStopped = QStringLiteral("Graph communication is stopped.");

} // namespace

GraphPoller::GraphPoller(ToolServices& services, Graphic& store, GraphPollerView& view, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_store(store)
    , m_view(view)
    , m_line(services.makeLine())
    , m_CommWatch(services.makeTimer())
    , m_exchange(std::make_unique<OrlexExchange>(*m_line, *m_CommWatch))
    , m_portGuard(services.prompts, kPollingStopped, PortLossGuard::OnLoss::Stop)
    , m_sampleClock(services.clock)
{
    m_CommWatch->setInterval(kWatchdogMs);
    connect(m_exchange.get(), &OrlexExchange::replied, this,
        [this](const QByteArray& /*frame*/, const std::optional<OrlexFrame>& fields) { Comm_OnComm(fields); });
    connect(m_exchange.get(), &OrlexExchange::timedOut, this, &GraphPoller::CommWatch_Timer);
    connect(m_line.get(), &SerialLine::lineError, this, &GraphPoller::onLineError);
}

GraphPoller::~GraphPoller()
{
    m_exchange->cancel();
    m_line->close();
}

QByteArray GraphPoller::readRequest(const GraphAttribute& item)
{
    // The slave's hexadecimal text is one digit for the bus addresses 0 to 15; its first
    // character is sent.
    const char slave = QByteArray::number(item.SlaveAddress, 16).toUpper().at(0);
    return OrlexFrame{static_cast<uint8_t>(item.Class & 0x07), slave, static_cast<uint16_t>(item.ID & 0xFFFF),
        static_cast<uint8_t>((item.Data >> 8) & 0xFF), static_cast<uint8_t>(item.Data & 0xFF)}
        .toBytes();
}

QByteArray GraphPoller::TestModeCommand(bool TestModeOn, uint8_t TestModePower)
{
    constexpr uint8_t kClass1Write = kTypeWrite | 0x01;
    return OrlexFrame{kClass1Write, '0', kTestModeId, static_cast<uint8_t>(TestModeOn ? 0xFF : 0x00),
        static_cast<uint8_t>(TestModeOn ? TestModePower : 0)}
        .toBytes();
}

void GraphPoller::InitCom()
{
    m_exchange->cancel();
    m_requestChannel = -1;
    if (m_line->isOpen()) {
        m_line->close();
    }
    // The port number and the baud rate are read again at every initialisation.
    m_services.setUpLine(*m_line);
    m_pollIndex = -1;
    m_CommWatch->setInterval(kWatchdogMs);

    // The port is tested by opening and closing it; SendMsgToOrlex opens it again.
    if (m_portGuard.open(*m_line) != OpenResult::Opened) {
        portFailed(m_portGuard.lost());
        return;
    }
    m_line->close();
    m_orlexCommunication = true;
    SendMsgToOrlex();
}

void GraphPoller::stopPolling()
{
    m_exchange->cancel();
    m_requestChannel = -1;
    m_orlexCommunication = false;
}

void GraphPoller::portFailed(bool lost)
{
    stopPolling();
    if (lost) {
        m_portGuard.tell(*m_line);
    } else {
        m_services.prompts.message(
            QStringLiteral("Com port busy."), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Communication port"));
    }
    SetCommunication(false);
}

void GraphPoller::onLineError(LineError error)
{
    // The line has closed itself. While polling is paused nothing is said: starting it again
    // tests the port and tells then.
    if (m_portGuard.lineError(error, *m_line, m_orlexCommunication, [this] { stopPolling(); })) {
        SetCommunication(false);
    }
}

void GraphPoller::SetCommunication(bool Run)
{
    m_orlexCommunication = Run;
    if (!Run) {
        // The port stays open; a reply or a watchdog tick still due finds nothing to do.
        m_exchange->cancel();
        m_requestChannel = -1;
    }
    m_view.setCommunicationLabel(!Run, kCommunicationStopped);
    m_view.communicationSwitched(Run);
    if (Run) {
        InitCom();
    }
}

int GraphPoller::nextChannel() const
{
    int channel = m_pollIndex;
    for (;;) {
        channel = channel >= Graphic::kChannelBound || channel < 0 ? 0 : channel + 1;
        if (channel == Graphic::StatusWordChannel || m_store.GraphAttributes[static_cast<size_t>(channel)].isShown()) {
            return channel;
        }
    }
}

void GraphPoller::SendMsgToOrlex()
{
    if (!m_orlexCommunication) {
        return;
    }
    m_exchange->cancel();
    QByteArray frame;
    if (m_testCommandPending) {
        m_testCommandPending = false;
        frame = TestModeCommand(m_testModeOn, m_testModePower);
        m_requestChannel = -1;
    } else {
        m_pollIndex = nextChannel();
        frame = readRequest(m_store.GraphAttributes[static_cast<size_t>(m_pollIndex)]);
        m_requestChannel = m_pollIndex;
    }
    // The port was tested a moment ago; should it fail now (the adapter pulled), polling stops
    // instead of trying again and again.
    if (!m_line->isOpen() && m_portGuard.open(*m_line) != OpenResult::Opened) {
        portFailed(m_portGuard.lost());
        return;
    }
    m_exchange->send(frame, kWatchdogMs);
}

void GraphPoller::Comm_OnComm(const std::optional<OrlexFrame>& reply)
{
    if (!m_orlexCommunication) {
        return;
    }
    const int channel = m_requestChannel;
    m_requestChannel = -1;
    if (reply && reply->kind() == kKindReadAck) {
        m_view.setCommunicationLabel(false, kCommunicationError);
        m_retryCount = 0;
        // A late reply to an earlier request carries another data ID and is not stored; the
        // reply's class and slave are not compared.
        if (channel >= 0 && channel <= Graphic::kChannelBound &&
            reply->dataId == static_cast<uint16_t>(m_store.GraphAttributes[static_cast<size_t>(channel)].ID & 0xFFFF)) {
            m_store.AddSample(reply->data(), m_sampleClock.now(), channel);
        }
    }
    // Any reply, good or not, is followed at once by the next request.
    SendMsgToOrlex();
}

void GraphPoller::CommWatch_Timer()
{
    m_CommWatch->stop();
    m_requestChannel = -1;
    if (!m_orlexCommunication) {
        return;
    }
    if (m_retryCount < kRetriesBeforeError) {
        // The unanswered request is not repeated: the next channel is asked.
        ++m_retryCount;
        SendMsgToOrlex();
        return;
    }
    // The seventh silence in a row: the label stays until a read acknowledge, and every further
    // silence reopens the port.
    m_view.setCommunicationLabel(true, kCommunicationError);
    InitCom();
}
