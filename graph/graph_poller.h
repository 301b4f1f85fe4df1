#pragma once

#include "graph/graph_time.h"
#include "protocol/orlex_frame.h"
#include "protocol/port_loss.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class Graphic;
class OrlexExchange;
enum class LineError;
class SerialLine;
class Timer;
struct GraphAttribute;
struct ToolServices;

// What the graph poller does to the graph window: the error label and the "Orlex
// communication" check mark. Implemented by the graph window and by a recording fake in tests.
class GraphPollerView
{
public:
    virtual ~GraphPollerView() = default;
    // lblCommunicationError: shown or hidden, with the caption it gets ("Communication error"
    // or "Communication stopped").
    virtual void setCommunicationLabel(bool visible, const QString& caption) = 0;
    // Polling was switched on or off through SetCommunication, also when a busy port switched it
    // off: the graph menu's "Orlex communication" check mark follows `Run`. Only the mark: the
    // window must not call SetCommunication from here.
    virtual void communicationSwitched(bool Run) = 0;
};

// The graph's own polling, a core engine owned by the graph window: one Orlex read request at a
// time on a serial line of its own (from ToolServices::makeLine), for every shown item's channel
// in turn and for the status word once per cycle; each read acknowledge for the asked data ID is
// stored in the Graphic store with the clock's second. A 2000 ms watchdog sends the next request
// when no reply comes; the seventh consecutive silence shows "Communication error" and reopens
// the port. A test-mode write can be slipped in between two requests (requestTestCommand).
// Driven by the line's receive event and the watchdog (through one OrlexExchange), and by the
// window's calls. Before each request the input is emptied, so a lost or extra byte never
// shifts later replies.
class GraphPoller : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWatchdogMs = 2000;
    static constexpr int kRetriesBeforeError = 6;
    static constexpr uint16_t kTestModeId = 14;

    // Makes the line and the watchdog from `services`; nothing is opened or sent before
    // InitCom. The store and the view must outlive the poller.
    GraphPoller(ToolServices& services, Graphic& store, GraphPollerView& view, QObject* parent = nullptr);
    // Releases the port.
    ~GraphPoller() override;

    // (Re)initialises the port from the options and the store as they are now (COM number,
    // baud, 8N1, threshold 16), tests that it opens and starts the cycle from the first channel.
    // A busy or missing port shows "Com port busy." once and leaves polling stopped
    // (SetCommunication(false)); a port that opened before and has gone since shows the box of a
    // lost port instead. Called by the window when it opens, by SetCommunication(true)
    // and by the watchdog after repeated silence.
    void InitCom();
    // The graph menu's start and stop: OrlexCommunication := Run; the label shows "Communication
    // stopped" while stopped and is hidden while running; the check mark follows; Run reopens
    // the port through InitCom. Stopping keeps the port open and only pauses the requests.
    void SetCommunication(bool Run);
    // Sends the next frame (the pending test command, or the read request of the next channel)
    // and arms the watchdog; opens the port when it is closed.
    void SendMsgToOrlex();
    // A left click on the Test label: the next frame sent is the test-mode command.
    void requestTestCommand() { m_testCommandPending = true; }

    // The reply (its fields when the CRC checks) to the outstanding request, and the
    // watchdog's tick. Driven by the exchange; public so that the flow reads as the window's.
    void Comm_OnComm(const std::optional<OrlexFrame>& reply);
    void CommWatch_Timer();

    bool OrlexCommunication() const { return m_orlexCommunication; }
    // The channel of the last read request; -1 after InitCom.
    int PollIndex() const { return m_pollIndex; }
    // Watchdog ticks since the last read acknowledge (it stops counting at 6).
    int RetryCount() const { return m_retryCount; }
    bool TestCommandPending() const { return m_testCommandPending; }

    // The contents of the test-mode command (the test-mode dialog sets them): on with the power
    // in percent, or off.
    bool TestModeOn() const { return m_testModeOn; }
    void setTestModeOn(bool on) { m_testModeOn = on; }
    uint8_t TestModePower() const { return m_testModePower; }
    void setTestModePower(uint8_t percent) { m_testModePower = percent; }

    const SerialLine& line() const { return *m_line; }

    // The read request of an item: type byte Class & 7 (a read), the slave's hexadecimal digit,
    // the low 16 bits of ID, data (Data >> 8) & 0xFF and Data & 0xFF.
    static QByteArray readRequest(const GraphAttribute& item);
    // The test-mode command: a class-1 write to slave 0, data ID 14, data FF and the power when
    // on, 00 00 when off.
    static QByteArray TestModeCommand(bool TestModeOn, uint8_t TestModePower);

private:
    // Polling ends: no exchange is out, and nothing is asked until it starts again.
    void stopPolling();
    // The port failed to open, or went away while polling (`lost`): the box once, then polling
    // stays stopped until it is switched on again.
    void portFailed(bool lost);
    void onLineError(LineError error);
    int nextChannel() const;

    ToolServices& m_services;
    Graphic& m_store;
    GraphPollerView& m_view;
    std::unique_ptr<SerialLine> m_line;
    std::unique_ptr<Timer> m_CommWatch;
    std::unique_ptr<OrlexExchange> m_exchange;
    PortLossGuard m_portGuard;
    GraphClock m_sampleClock; // the time of each sample, without reading the zone each time

    bool m_orlexCommunication = false;
    int m_pollIndex = -1;
    int m_retryCount = 0;
    bool m_testCommandPending = false;
    bool m_testModeOn = true;
    uint8_t m_testModePower = 100;
    // The channel whose read is outstanding; -1 for the test command or none.
    int m_requestChannel = -1;
};
