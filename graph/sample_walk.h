#pragma once

#include "graph/graph_time.h"

#include <array>
#include <cstdint>

class GraphChannelBuffer;
struct GraphAttribute;

// The walk of one trace over its channel's samples, newest first, as the screen and the page
// draw it. The walk starts at the oldest sample later than BaseTime (drawn beyond the right edge
// so that the line reaches it), or at the newest sample when none is later, and steps from sample
// n to sample n - 1 while there is an older sample and sample n is not earlier than the window's
// start; the last step therefore reaches the newest sample before the start, beyond the left
// edge. Consecutive samples are always joined, however far apart.
//
// Both ends are found by a search over the ordered times (GraphChannelBuffer's indexAtOrBefore),
// so a walk costs what lies in the window, not what the buffer holds. Should the times step back
// (the wall clock set back), the ends are found by walking, with the same result.
class SampleWalk
{
public:
    SampleWalk(const GraphChannelBuffer& samples, GraphTime BaseTime, GraphTime start);

    // True for an empty buffer (a channel not in use): nothing is drawn.
    bool isEmpty() const { return m_first < 0; }
    // The walk's first sample, and the sample its last step reaches: the steps go from n to
    // n - 1 for n = first() down to last() + 1 (none when they are equal). Meaningless when
    // isEmpty().
    int first() const { return m_first; }
    int last() const { return m_last; }

private:
    int m_first = -1;
    int m_last = -1;
};

// An item's decoding of its samples' raw words (Graphic::decodeRaw) for a walk: a table of the
// 256 values when the item reads one byte of the word, so a long walk decodes by a look-up.
class SampleDecoder
{
public:
    explicit SampleDecoder(const GraphAttribute& attribute);
    float operator()(int32_t raw) const
    {
        // Inline: a long walk decodes every sample it visits.
        return m_shift < 0 ? decodeWord(raw) : m_values[static_cast<size_t>((raw >> m_shift) & 0xFF)];
    }

private:
    float decodeWord(int32_t raw) const;

    const GraphAttribute& m_attribute;
    int m_shift = -1; // 8 for the high byte, 0 for the low byte, -1 for the whole word
    std::array<float, 256> m_values{};
};
