#pragma once

#include "platform/timer.h"

#include <memory>

// Makes timers for the windows that run timers of their own (the tool windows' time-outs and
// cycles). The composition root owns the factory; each timer belongs to whoever asked for it.
class TimerFactory
{
public:
    virtual ~TimerFactory() = default;
    // A new timer, stopped.
    virtual std::unique_ptr<Timer> makeTimer() = 0;
};
