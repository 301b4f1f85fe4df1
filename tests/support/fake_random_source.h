#pragma once

#include "platform/random_source.h"

#include <QQueue>
#include <QStringList>

// A random source for tests: draws come from a queue the test fills (with the queue empty a
// draw gives its low bound). Every seed and draw is recorded in order, so a test can see that
// a tool seeds before it draws: "seed", then "1..9" for a draw from 1 to 9.
class FakeRandomSource : public RandomSource
{
public:
    void seedFromClock() override;
    int between(int low, int high) override;

    // The next draw gives `value`, as scripted (its bounds are not checked).
    void willDraw(int value) { m_draws.enqueue(value); }
    int seeds() const { return m_seeds; }
    const QStringList& calls() const { return m_calls; }

private:
    QQueue<int> m_draws;
    int m_seeds = 0;
    QStringList m_calls;
};
