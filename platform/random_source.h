#pragma once

// A pseudo-random generator that is seeded from the clock, for the tools that send random
// frames. The composition root owns it; the tools that draw take it by reference.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // Seeds the generator from the current time; two seeds at the same moment give the same
    // draws after them.
    virtual void seedFromClock() = 0;
    // A whole number from `low` to `high`, both included (`low` when `high` is not above it).
    virtual int between(int low, int high) = 0;
};
