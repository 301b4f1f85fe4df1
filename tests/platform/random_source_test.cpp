/*
 * Checks a clock-seeded random source through its between() draws: sources seeded at the same fake
 * clock moment repeat one sequence, a clock step changes it, draws cover both inclusive bounds,
 * and equal or reversed bounds give the low one. The draws helper collects count values from one
 * source in order.
 */
#include "platform/qt_random_source.h"
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

std::vector<int> draws(RandomSource& source, int count, int low, int high)
{
    std::vector<int> out;
    // A negative count is clamped to zero so reserve never gets a huge size_t; the loop then adds
    // nothing.
    out.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        out.push_back(source.between(low, high));
    }
    return out;
}

} // namespace

TEST(QtRandomSourceTest, SeedsFromTheClocksTime)
{
    FakeClock clock;
    QtRandomSource first(clock);
    QtRandomSource second(clock);
    first.seedFromClock();
    second.seedFromClock();
    const std::vector<int> atStart = draws(first, 20, 1, 9);
    EXPECT_EQ(draws(second, 20, 1, 9), atStart);

    // Seeding again at the same moment starts the same draws again.
    first.seedFromClock();
    EXPECT_EQ(draws(first, 20, 1, 9), atStart);

    clock.advance(1);
    first.seedFromClock();
    EXPECT_NE(draws(first, 20, 1, 9), atStart);
}

TEST(QtRandomSourceTest, DrawsCoverTheBoundsBothIncluded)
{
    FakeClock clock;
    QtRandomSource source(clock);
    source.seedFromClock();
    int seen[10] = {};
    // 900 draws over nine digits average 100 each, so an empty digit points at an excluded bound
    // rather than at chance.
    for (const int digit : draws(source, 900, 1, 9)) {
        ASSERT_GE(digit, 1);
        ASSERT_LE(digit, 9);
        ++seen[digit];
    }
    for (int digit = 1; digit <= 9; ++digit) {
        EXPECT_GT(seen[digit], 0) << digit;
    }
}

TEST(QtRandomSourceTest, NarrowAndReversedAndFullRangesStayInBounds)
{
    struct Case
    {
        int low;
        int high;
    };
    // In the full-range case high - low + 1 does not fit in int, and {7, 3} is expected to give 7
    // on every draw.
    const Case cases[] = {{5, 5}, {7, 3}, {-3, -1}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}};
    FakeClock clock;
    QtRandomSource source(clock);
    source.seedFromClock();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        for (const int value : draws(source, 50, c.low, c.high)) {
            if (c.high <= c.low) {
                EXPECT_EQ(value, c.low);
            } else {
                EXPECT_GE(value, c.low);
                EXPECT_LE(value, c.high);
            }
        }
    }
}
