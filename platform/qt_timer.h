#pragma once

#include "platform/timer.h"

#include <QTimer>

// The timer over QTimer with precise timing, as the protocol timers need.
class QtTimer : public Timer
{
    Q_OBJECT
public:
    explicit QtTimer(QObject* parent = nullptr);

    void start(int milliseconds) override;
    void stop() override;
    bool isActive() const override;
    int interval() const override;
    void setInterval(int milliseconds) override;

private:
    QTimer m_timer;
};
