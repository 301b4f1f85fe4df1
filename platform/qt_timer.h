#pragma once

#include "platform/timer.h"

// The timer over Qt's precise timers, as the protocol timers need. It takes the event loop's
// timer events itself rather than through a QTimer, which would add a signal to each tick:
// the polling runs three timers per exchange.
class QtTimer : public Timer
{
    Q_OBJECT
public:
    explicit QtTimer(QObject* parent = nullptr);
    ~QtTimer() override;

    void start(int milliseconds) override;
    void stop() override;
    bool isActive() const override;
    int interval() const override;
    void setInterval(int milliseconds) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    int m_id = 0;
    int m_interval = 0;
};
