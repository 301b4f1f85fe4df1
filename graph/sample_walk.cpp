#include "graph/sample_walk.h"

#include "graph/graphic.h"

#include <algorithm>

SampleWalk::SampleWalk(const GraphChannelBuffer& samples, GraphTime BaseTime, GraphTime start)
{
    if (samples.upperBound() == 0) {
        return;
    }
    // The walk goes down from the newest index while n > 2 and sample n - 1 is later than
    // BaseTime: it stops one above the newest index whose sample is not later (an empty slot
    // counts, its time being 0), and never below 2. indexAtOrBefore gives 0 also when no slot is
    // (a full buffer later than BaseTime); the walk stops at 2 either way.
    m_first = std::clamp(samples.indexAtOrBefore(BaseTime) + 1, 2, samples.upperBound());

    // The steps end at the first n going down with n = 0, no sample at n - 1 (n at or below the
    // oldest) or sample n earlier than the start.
    if (samples.isAscending()) {
        // The newest sample earlier than the start is where the times fall below it (an empty
        // slot when none is, and 0 in a full buffer, which ends the walk all the same).
        const int earlier = samples.indexAtOrBefore(start - 1);
        m_last = std::min(m_first, std::max({earlier, samples.oldestIndex(), 0}));
        return;
    }
    int n = m_first;
    while (n > 0 && samples.time(n - 1) != kNoGraphTime && samples.time(n) >= start) {
        --n;
    }
    m_last = n;
}

SampleDecoder::SampleDecoder(const GraphAttribute& attribute)
    : m_attribute(attribute)
{
    if (attribute.Unit == kUnitOnOff) {
        m_shift = attribute.StoredAs == kStoredAsMsb ? 8 : 0;
    } else if (attribute.StoredAs == kStoredAsMsb) {
        m_shift = 8;
    } else if (attribute.StoredAs == kStoredAsLsb) {
        m_shift = 0;
    }
    if (m_shift >= 0) {
        for (int32_t byte = 0; byte < 256; ++byte) {
            m_values[static_cast<size_t>(byte)] = Graphic::decodeRaw(attribute, byte << m_shift);
        }
    }
}

float SampleDecoder::decodeWord(int32_t raw) const
{
    return Graphic::decodeRaw(m_attribute, raw);
}
