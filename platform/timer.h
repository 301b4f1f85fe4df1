#pragma once

#include <QObject>

// An interval timer in milliseconds. `setEnabled(true)` leaves a running timer alone, as the
// classic timer's Enabled does, where `start()` restarts the count; `setInterval()` on a
// running timer restarts it with the new interval.
class Timer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Timer() override = default;

    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
    virtual void setInterval(int milliseconds) = 0;

    void start() { start(interval()); }
    void setEnabled(bool enabled)
    {
        if (!enabled) {
            stop();
        } else if (!isActive()) {
            start(interval());
        }
    }

signals:
    void timeout();
};
