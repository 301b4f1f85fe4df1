#pragma once

#include "platform/serial_line.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class CommLog;
class MonitorView;
class Prompts;
class ProtocolDriver;
class Timer;
struct LocationTable;
struct Options;

// The main window's polling cycle: Start and Stop, the 20 ms poll tick that sends one request
// at a time, the receive and line-error events of the main port `Comm`, the reply watchdog
// `tmr_noresponse` and the message time-out `tmr_MsgTimeout`. It owns the hand-over flags
// between the tick and the reply side; the protocol drivers build and decode the frames.
// Owned by the main window, which injects the port, the timers and its view.
class PollEngine : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        SerialLine& Comm;
        Timer& Comm_Timer;
        Timer& tmr_noresponse;
        Timer& tmr_MsgTimeout;
        LocationTable& table;
        const Options& options;
        MonitorView& view;
        Prompts& prompts;
        CommLog& log;
    };

    explicit PollEngine(const Services& services, QObject* parent = nullptr);

    // The driver of protocol 0 (Varnic), 1 (Orlex) or 2 (Modbus); not owned.
    void setDriver(int protocol, ProtocolDriver* driver);
    ProtocolDriver* driverFor(int protocol) const;
    // The driver of the protocol chosen in the options now.
    ProtocolDriver* currentDriver() const;

    // Shared state of the cycle, read and written by the drivers and the value write.
    bool CommActive = false;
    bool message_received = false;
    bool write_message = false;
    int16_t MsgPointer = 0;
    int32_t DDERowCounter = 2;

    // Toolbar buttons 2 and 3.
    void Start();
    void Stop();
    // Stops communication for every protocol.
    void StopOrlexCommunication();

    // Event handlers, public so tests can step them.
    void Comm_Timer_Timer();
    void Comm_OnComm_Receive();
    void Comm_OnComm_LineError(LineError error);
    void tmr_noresponse_Timer();
    void tmr_MsgTimeout_Timer();

    // Ends the exchange of the current reply: the next tick may send.
    void endExchange();
    // Runs a driver's reply handling, from the receive event or from a timer of the driver's
    // own (the Modbus reply wait): a reply that cannot be handled ends its exchange.
    void handleReply(const std::function<void()>& handler);
    // The start of a request for location `index`: a location whose name box is hidden is
    // passed over (the next tick moves on), nothing is sent while communication is off, and
    // otherwise the status bar shows the location. True when the request may be sent.
    bool beginRequest(int index);
    // Ends a polling cycle: the next request starts again at location 0, the spreadsheet row
    // moves on so no row is written twice, and the log file gets its line end.
    void endCycle();
    // The reply side of one location: the text the driver decided goes into the value box, the
    // log file's column and the spreadsheet. Without a text the box keeps what it shows and
    // nothing is logged, as the box's text is not this cycle's reading.
    void showValue(int index, const std::optional<QString>& text);

    // Services for the drivers.
    SerialLine& Comm() const { return m_s.Comm; }
    Timer& Comm_Timer() const { return m_s.Comm_Timer; }
    Timer& tmr_noresponse() const { return m_s.tmr_noresponse; }
    Timer& tmr_MsgTimeout() const { return m_s.tmr_MsgTimeout; }
    LocationTable& table() const { return m_s.table; }
    const Options& options() const { return m_s.options; }
    MonitorView& view() const { return m_s.view; }
    Prompts& prompts() const { return m_s.prompts; }
    CommLog& log() const { return m_s.log; }

private:
    enum class Failure
    {
        None,
        Occupied,
        Internal,
    };
    void failStart(Failure failure, int number);
    void stopWithPortLost();
    void resetDrivers();

    Services m_s;
    std::array<ProtocolDriver*, 3> m_drivers{};
    bool m_inReply = false;
    bool m_receivePending = false;
    bool m_timeoutShowing = false;
    bool m_lineErrorShowing = false;
};
