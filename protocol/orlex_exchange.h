#pragma once

#include "protocol/orlex_frame.h"

#include <QByteArray>
#include <QObject>

#include <functional>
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
    // The same for a request whose reply the caller can tell from other frames (a late answer to
    // an earlier request, another controller's): the frames that come back are taken one by one,
    // each from its start character (bytes before one are skipped), those that `isReply` turns
    // down are passed over, and the wait goes on, its time-out still counted from the send, until
    // a frame is taken or the time is up.
    bool send(const QByteArray& frame, int timeoutMs, std::function<bool(const QByteArray& frame)> isReply);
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
    // Takes the frames that came one by one until one passes the reply test.
    void takeTestedReply();
    // The exchange no longer tests its replies; the line's receive threshold is a frame again.
    void dropReplyTest();
    // The exchange is over with `frame` as its reply.
    void end(const QByteArray& frame);
    void onTimeout();

    SerialLine& m_line;
    Timer& m_timeout;
    State m_state = State::Idle;
    // With a reply test: the test, and what came after the frames passed over (part of a frame).
    std::function<bool(const QByteArray&)> m_isReply;
    QByteArray m_pending;
};
