#include "tests/support/fake_serial_line_factory.h"
#include "tests/support/fake_timer_factory.h"

#include <gtest/gtest.h>

// Tests hold the fakes' pointers to what a tool made; a tool may drop its line or timer first.
TEST(FakeFactoriesTest, WhatWasMadeStaysReachableUntilItsOwnerDropsIt)
{
    FakeSerialLineFactory lines;
    std::unique_ptr<SerialLine> firstLine = lines.makeLine();
    const std::unique_ptr<SerialLine> secondLine = lines.makeLine();
    EXPECT_EQ(lines.line(0), firstLine.get());
    EXPECT_EQ(lines.lastLine(), secondLine.get());
    firstLine.reset();
    EXPECT_EQ(lines.line(0), nullptr);
    EXPECT_EQ(lines.line(1), secondLine.get());
    EXPECT_EQ(lines.line(2), nullptr);
    EXPECT_EQ(lines.madeCount(), 2);

    FakeTimerFactory timers;
    std::unique_ptr<Timer> timer = timers.makeTimer();
    EXPECT_EQ(timers.lastTimer(), timer.get());
    timer.reset();
    EXPECT_EQ(timers.timer(0), nullptr);
    EXPECT_EQ(timers.lastTimer(), nullptr);
}
