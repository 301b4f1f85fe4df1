/*
 * Makes each timer as a QtTimer with no parent, owned by the returned pointer.
 */
#include "platform/qt_timer_factory.h"

#include "platform/qt_timer.h"

std::unique_ptr<Timer> QtTimerFactory::makeTimer()
{
    return std::make_unique<QtTimer>();
}
