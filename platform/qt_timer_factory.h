#pragma once

#include "platform/timer_factory.h"

// Makes QtTimers (precise timers, as the protocol time-outs need).
class QtTimerFactory : public TimerFactory
{
public:
    std::unique_ptr<Timer> makeTimer() override;
};
