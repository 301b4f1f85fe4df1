#pragma once

#include "protocol/orlex_frame.h"

#include <QByteArray>
#include <QObject>

#include <optional>

class SerialLine;
class Timer;

// One Orlex request and its reply on a tool window's line: send() writes the request and
// starts the time-out; the first 16 characters that come back are the reply, or the time-out
// ends the exchange. One exchange at a time; the tools' engines own it together with the line
// and the timer it is given, and it neither opens nor closes the line. Driven by the line's
// receive event and the timer's time-out.
class OrlexExchange : public QObject
{
    Q_OBJECT
public:
    OrlexExchange(SerialLine& line, Timer& timeout, QObject* parent = nullptr);

    // Empties the line's input, sets its receive threshold to one frame, writes `frame` and
    // starts the time-out. False, with nothing sent, while an exchange is outstanding or when
    // the line is closed.
    bool send(const QByteArray& frame, int timeoutMs);
    // Ends an outstanding exchange without a signal (its window is closing).
    void cancel();
    bool busy() const { return m_state == State::WaitingForReply; }

signals:
    // The reply's first 16 characters, and its fields when the CRC and the hexadecimal fields
    // check (nothing otherwise, so a tool can still show what came).
    void replied(const QByteArray& frame, std::optional<OrlexFrame> fields);
    void timedOut();

private:
    enum class State
    {
        Idle,
        WaitingForReply,
    };

    void onDataReceived();
    void onTimeout();

    SerialLine& m_line;
    Timer& m_timeout;
    State m_state = State::Idle;
};
