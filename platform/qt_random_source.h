#pragma once

#include "platform/random_source.h"

#include <QRandomGenerator>

class Clock;

// The random source over QRandomGenerator, seeded from the injected clock's time in
// milliseconds. Until the first seed it draws from a fixed seed.
class QtRandomSource : public RandomSource
{
public:
    explicit QtRandomSource(const Clock& clock);

    void seedFromClock() override;
    int between(int low, int high) override;

private:
    const Clock& m_clock;
    QRandomGenerator m_generator;
};
