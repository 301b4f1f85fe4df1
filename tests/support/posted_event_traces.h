#pragma once

#include <QCoreApplication>
#include <QEvent>

// The main thread's list of posted events keeps its buffer after the events are delivered, and
// the buffer still holds the address of every object that got one (a widget gets a polish request
// when it is made), which keeps a leaked widget reachable for LeakSanitizer. Called before the
// program ends: a run of events to `receiver` writes over those entries, so only a real reference
// keeps an object reachable when the leak check runs.
inline void overwritePostedEventTraces(QObject& receiver)
{
    for (int i = 0; i < 4096; ++i) {
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    }
    QCoreApplication::processEvents();
}
