#include "platform/qt_timer.h"

QtTimer::QtTimer(QObject* parent)
    : Timer(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
}

void QtTimer::start(int milliseconds)
{
    m_timer.start(milliseconds);
}

void QtTimer::stop()
{
    m_timer.stop();
}

bool QtTimer::isActive() const
{
    return m_timer.isActive();
}

int QtTimer::interval() const
{
    return m_timer.interval();
}

void QtTimer::setInterval(int milliseconds)
{
    m_timer.setInterval(milliseconds);
}
