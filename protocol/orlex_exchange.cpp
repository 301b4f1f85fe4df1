#include "protocol/orlex_exchange.h"

#include "platform/serial_line.h"
#include "platform/timer.h"

#include <utility>

OrlexExchange::OrlexExchange(SerialLine& line, Timer& timeout, QObject* parent)
    : QObject(parent)
    , m_line(line)
    , m_timeout(timeout)
{
    connect(&m_line, &SerialLine::dataReceived, this, &OrlexExchange::onDataReceived);
    connect(&m_timeout, &Timer::timeout, this, &OrlexExchange::onTimeout);
}

bool OrlexExchange::send(const QByteArray& frame, int timeoutMs)
{
    return send(frame, timeoutMs, nullptr);
}

bool OrlexExchange::send(const QByteArray& frame, int timeoutMs, std::function<bool(const QByteArray& frame)> isReply)
{
    if (busy() || !m_line.isOpen()) {
        return false;
    }
    m_isReply = std::move(isReply);
    m_pending.clear();
    // Whatever came before the request (a late reply to an earlier one, noise) must not be
    // taken for its reply.
    m_line.flushInput();
    m_line.setReceiveThreshold(kOrlexFrameLength);
    m_state = State::WaitingForReply;
    m_line.write(frame);
    m_timeout.start(timeoutMs);
    return true;
}

void OrlexExchange::cancel()
{
    m_timeout.stop();
    m_state = State::Idle;
    dropReplyTest();
}

void OrlexExchange::onDataReceived()
{
    if (m_state != State::WaitingForReply) {
        // Nobody asked: drop it, so that it is never taken for the next reply.
        m_line.readAll();
        return;
    }
    if (m_isReply) {
        takeTestedReply();
        return;
    }
    if (m_line.bytesAvailable() < kOrlexFrameLength) {
        return;
    }
    end(m_line.readAll().left(kOrlexFrameLength));
}

void OrlexExchange::takeTestedReply()
{
    m_pending += m_line.readAll();
    for (;;) {
        // A frame is taken from its start character: a stray byte, or the tail of a frame whose
        // head went with an input flush, is skipped instead of shifting every frame after it.
        const qsizetype start = m_pending.indexOf(kOrlexFrameStart);
        if (start < 0) {
            m_pending.clear();
            break;
        }
        m_pending.remove(0, start);
        if (m_pending.size() < kOrlexFrameLength) {
            break;
        }
        const QByteArray frame = m_pending.left(kOrlexFrameLength);
        if (m_isReply(frame)) {
            end(frame);
            return;
        }
        // The next frame begins at the next start character: a stray start character costs the
        // frame behind it nothing.
        const qsizetype next = frame.indexOf(kOrlexFrameStart, 1);
        m_pending.remove(0, next > 0 ? next : kOrlexFrameLength);
    }
    // The receive event must come for the rest of a frame begun.
    m_line.setReceiveThreshold(kOrlexFrameLength - static_cast<int>(m_pending.size()));
}

void OrlexExchange::dropReplyTest()
{
    if (m_isReply) {
        m_line.setReceiveThreshold(kOrlexFrameLength);
    }
    m_isReply = nullptr;
    m_pending.clear();
}

void OrlexExchange::end(const QByteArray& frame)
{
    // The exchange is over before anyone hears of it: a receiver that shows a modal box runs
    // the event loop, and a time-out or more input then finds nothing outstanding; a receiver
    // may also send the next request at once.
    m_timeout.stop();
    m_state = State::Idle;
    dropReplyTest();
    emit replied(frame, OrlexFrame::fromBytes(frame));
}

void OrlexExchange::onTimeout()
{
    if (m_state != State::WaitingForReply) {
        return;
    }
    m_timeout.stop();
    m_state = State::Idle;
    dropReplyTest();
    emit timedOut();
}
