/*
 * Seeds and draws go into one log, so a test can check the order in which seeding and drawing
 * happened.
 */
#include "tests/support/fake_random_source.h"

void FakeRandomSource::seedFromClock()
{
    ++m_seeds;
    m_calls.append(QStringLiteral("seed"));
}

int FakeRandomSource::between(int low, int high)
{
    m_calls.append(QString::number(low) + QStringLiteral("..") + QString::number(high));
    return m_draws.isEmpty() ? low : m_draws.dequeue();
}
