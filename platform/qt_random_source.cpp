#include "platform/qt_random_source.h"

#include "platform/clock.h"

#include <array>

QtRandomSource::QtRandomSource(const Clock& clock)
    : m_clock(clock)
{}

void QtRandomSource::seedFromClock()
{
    // Both halves of the millisecond count go into the seed, so that moments 2^32 ms apart do
    // not draw alike.
    const auto ms = static_cast<quint64>(m_clock.now().toMSecsSinceEpoch());
    const std::array<quint32, 2> words{static_cast<quint32>(ms), static_cast<quint32>(ms >> 32)};
    m_generator = QRandomGenerator(words.data(), static_cast<qsizetype>(words.size()));
}

int QtRandomSource::between(int low, int high)
{
    if (high <= low) {
        return low;
    }
    // In 64 bits, so that the full int range does not overflow the upper bound.
    return static_cast<int>(m_generator.bounded(static_cast<qint64>(low), static_cast<qint64>(high) + 1));
}
