#include "platform/qt_timer.h"

#include <QTimerEvent>

QtTimer::QtTimer(QObject* parent)
    : Timer(parent)
{}

QtTimer::~QtTimer()
{
    // Not the virtual stop(): no override can run once destruction has begun.
    if (m_id != 0) {
        killTimer(m_id);
    }
}

void QtTimer::start(int milliseconds)
{
    stop();
    m_interval = milliseconds;
    // As QTimer, a negative interval starts nothing.
    if (milliseconds >= 0) {
        m_id = startTimer(milliseconds, Qt::PreciseTimer);
    }
}

void QtTimer::stop()
{
    if (m_id != 0) {
        killTimer(m_id);
        m_id = 0;
    }
}

bool QtTimer::isActive() const
{
    return m_id != 0;
}

int QtTimer::interval() const
{
    return m_interval;
}

void QtTimer::setInterval(int milliseconds)
{
    // As QTimer: a running timer starts again with the new interval.
    if (isActive()) {
        start(milliseconds);
    } else {
        m_interval = milliseconds;
    }
}

void QtTimer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_id) {
        emit timeout();
    } else {
        Timer::timerEvent(event);
    }
}
