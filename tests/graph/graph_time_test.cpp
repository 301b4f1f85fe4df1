/*
 * Tests GraphTime, a signed count of whole seconds taken from a date-time's wall-clock fields,
 * whose zero is the epoch and also serves as kNoGraphTime. The first two tests pin the conversion
 * arithmetic in both directions. The last two check that graphNow and GraphClock take their second
 * from an injected FakeClock. They also check when GraphClock notices a changed clock or zone
 * offset.
 */
#include "graph/graph_time.h"
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

TEST(GraphTimeTest, TimesAreTheWallClocksFieldsInWholeSeconds)
{
    const QDate date(2026, 12, 13);
    const QTime time(21, 14, 20, 999);
    const GraphTime t = toGraphTime(date, time);
    // Milliseconds are dropped; the zone of the date-time plays no part.
    EXPECT_EQ(t, toGraphTime(date, QTime(21, 14, 20)));
    EXPECT_EQ(toGraphTime(QDateTime(date, time)), t);
    EXPECT_EQ(toGraphTime(QDateTime(date, time, Qt::UTC)), t);
    EXPECT_EQ(toGraphTime(QDateTime(date, time, Qt::OffsetFromUTC, 5 * 3600)), t);

    const QDateTime back = fromGraphTime(t);
    EXPECT_EQ(back.date(), date);
    EXPECT_EQ(back.time(), QTime(21, 14, 20));
    EXPECT_EQ(graphDate(t), date);
    // The time of day as seconds since graphMidnight: 21*3600 + 14*60 + 20 = 76460.
    EXPECT_EQ(t - graphMidnight(date), (21 * 60 + 14) * 60 + 20);
    // Consecutive midnights differ by exactly kSecondsPerDay, so the conversion gives no day a
    // different length.
    EXPECT_EQ(graphMidnight(date.addDays(1)) - graphMidnight(date), kSecondsPerDay);
}

TEST(GraphTimeTest, OnlyTheEpochIsZeroAndEarlierTimesKeepTheirTimeOfDay)
{
    // The epoch, an invalid QDateTime and an invalid date all give kNoGraphTime, so a reading at
    // the epoch cannot be told from no reading.
    EXPECT_EQ(toGraphTime(QDate(1970, 1, 1), QTime(0, 0)), kNoGraphTime);
    EXPECT_EQ(toGraphTime(QDateTime()), kNoGraphTime);
    EXPECT_EQ(toGraphTime(QDate(), QTime(1, 0)), kNoGraphTime);

    const GraphTime before = toGraphTime(QDate(1969, 12, 31), QTime(23, 59, 59));
    // One second before the epoch is -1, and converting back keeps the earlier date and 23:59:59
    // instead of wrapping into the epoch day.
    EXPECT_EQ(before, -1);
    EXPECT_EQ(fromGraphTime(before).date(), QDate(1969, 12, 31));
    EXPECT_EQ(fromGraphTime(before).time(), QTime(23, 59, 59));
    EXPECT_EQ(graphDate(before), QDate(1969, 12, 31));
}

TEST(GraphTimeTest, NowIsTheInjectedClocksSecond)
{
    FakeClock clock(QDateTime(QDate(2017, 3, 3), QTime(14, 5, 0, 700)));
    EXPECT_EQ(graphNow(clock), toGraphTime(QDate(2017, 3, 3), QTime(14, 5, 0)));
    clock.advance(300);
    // 700 ms plus 300 ms reaches 14:05:01.000, so the second changes exactly on the boundary and
    // not before.
    EXPECT_EQ(graphNow(clock), toGraphTime(QDate(2017, 3, 3), QTime(14, 5, 1)));
}

TEST(GraphTimeTest, TheSampleClockFollowsASetClockAtOnceAndANewZoneFromTheNextMinute)
{
    FakeClock clock(QDateTime(QDate(2026, 6, 15), QTime(1, 59, 58, 500)));
    GraphClock sampleClock(clock);
    EXPECT_EQ(sampleClock.now(), toGraphTime(QDate(2026, 6, 15), QTime(1, 59, 58)));
    // Replies within the minute read no zone.
    const int reads = clock.zoneReads();
    for (int reply = 1; reply <= 50; ++reply) {
        clock.advance(20);
        // The expected second is 58 plus (500 + 20*reply)/1000 in integer division: reply 24 gives
        // 980 ms and 58, reply 25 gives 1000 ms and 59.
        EXPECT_EQ(sampleClock.now(), toGraphTime(QDate(2026, 6, 15), QTime(1, 59, 58 + (500 + 20 * reply) / 1000)));
    }
    // An unchanged zoneReads count shows that none of the 50 readings consulted the zone.
    EXPECT_EQ(clock.zoneReads(), reads);

    // The clock is set back a day: followed at once.
    clock.set(QDateTime(QDate(2026, 6, 14), QTime(1, 59, 59, 900)));
    EXPECT_EQ(sampleClock.now(), toGraphTime(QDate(2026, 6, 14), QTime(1, 59, 59)));

    // Daylight saving begins on the minute: the next minute's first reading has the new offset.
    clock.set(QDateTime(QDate(2026, 6, 15), QTime(1, 59, 59, 900)));
    EXPECT_EQ(sampleClock.now(), toGraphTime(QDate(2026, 6, 15), QTime(1, 59, 59)));
    clock.advance(100);
    clock.setZoneOffset(3600);
    // 1:59:59.900 plus 100 ms is the start of a new minute, and that minute's first reading
    // already adds the +3600 offset, giving 3:00:00.
    EXPECT_EQ(sampleClock.now(), toGraphTime(QDate(2026, 6, 15), QTime(3, 0, 0)));

    // A zone chosen in the middle of a minute counts from the next minute on.
    clock.advance(30000);
    const GraphTime before = sampleClock.now();
    clock.setZoneOffset(-5 * 3600);
    EXPECT_EQ(sampleClock.now(), before);
    clock.advance(30000);
    // By now the offset has gone from +3600 to -18000, six hours back, which moves the reading
    // onto the previous date at 21:01.
    EXPECT_EQ(sampleClock.now(), toGraphTime(QDate(2026, 6, 14), QTime(21, 1, 0)));
    EXPECT_EQ(graphNow(clock), toGraphTime(QDate(2026, 6, 14), QTime(21, 1, 0)));
}
