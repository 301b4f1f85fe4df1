#include "graph/time_axis.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

#include <vector>

namespace {

GraphTime at(int h, int m, int s)
{
    return toGraphTime(QDate(2026, 12, 14), QTime(h, m, s));
}

struct Expected
{
    int index;
    const char* text;
    double centre;
};

void expectLabels(const std::vector<TimeAxisLabel>& labels, const std::vector<Expected>& expected, const char* what)
{
    ASSERT_EQ(labels.size(), expected.size()) << what;
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i].index, expected[i].index) << what << " label " << i;
        EXPECT_EQ(labels[i].text, QString::fromLatin1(expected[i].text)) << what << " label " << i;
        EXPECT_NEAR(labels[i].centre, expected[i].centre, 1e-12) << what << " label " << i;
    }
}

} // namespace

TEST(TimeAxis, OneMinuteShowsTheWholeAndTheHalfMinute)
{
    // Ten seconds after 10:07: "10:07:00" at 5/6 of the width, "10:06:30" at 1/3.
    expectLabels(timeAxisLabels(at(10, 7, 10), 1), {{0, "10:07:00", 5.0 / 6}, {1, "10:06:30", 1.0 / 3}}, "sec 10");
    // Exactly on the half minute: the half minute at the right edge, the whole one in the middle.
    expectLabels(timeAxisLabels(at(10, 7, 30), 1), {{0, "10:07:00", 0.5}, {1, "10:06:30", 0.0}}, "sec 30");
    // 45 seconds after: ":30" of the same minute at 3/4 of the width.
    expectLabels(timeAxisLabels(at(10, 7, 45), 1), {{0, "10:07:00", 0.25}, {1, "10:07:30", 0.75}}, "sec 45");
    // On the whole minute at midnight: the half minute before it is on the previous day.
    expectLabels(timeAxisLabels(at(0, 0, 0), 1), {{0, "00:00:00", 1.0}, {1, "23:59:30", 0.5}}, "midnight");
}

TEST(TimeAxis, LabelsFallOnTheirMinutes)
{
    expectLabels(timeAxisLabels(at(10, 7, 30), 5),
        {{0, "10:03", 0.5 / 5}, {1, "10:04", 1.5 / 5}, {2, "10:05", 2.5 / 5}, {3, "10:06", 3.5 / 5},
            {4, "10:07", 4.5 / 5}},
        "5 minutes");
    std::vector<Expected> ten;
    ten.reserve(10);
    const char* const tenTexts[] = {
        "09:59", "10:00", "10:01", "10:02", "10:03", "10:04", "10:05", "10:06", "10:07", "10:08"};
    for (int i = 0; i < 10; ++i) {
        ten.push_back({i, tenTexts[i], (i + 1 - 0.0) / 10});
    }
    expectLabels(timeAxisLabels(at(10, 8, 0), 10), ten, "10 minutes on a whole minute");

    // 20 minutes at 10:07:30: even minutes 09:48 to 10:06, label i at (i + 0.25) / 10.
    std::vector<Expected> twenty;
    twenty.reserve(10);
    const char* const twentyTexts[] = {
        "09:48", "09:50", "09:52", "09:54", "09:56", "09:58", "10:00", "10:02", "10:04", "10:06"};
    for (int i = 0; i < 10; ++i) {
        twenty.push_back({i, twentyTexts[i], (i + 0.25) / 10});
    }
    expectLabels(timeAxisLabels(at(10, 7, 30), 20), twenty, "20 minutes");

    // 60 minutes at 10:07:30: minutes divisible by 6, 09:12 to 10:06; m6 = 1, so label i at
    // (i + 1 - 90 / 360) / 10.
    std::vector<Expected> sixty;
    sixty.reserve(10);
    const char* const sixtyTexts[] = {
        "09:12", "09:18", "09:24", "09:30", "09:36", "09:42", "09:48", "09:54", "10:00", "10:06"};
    for (int i = 0; i < 10; ++i) {
        sixty.push_back({i, sixtyTexts[i], (i + 0.75) / 10});
    }
    expectLabels(timeAxisLabels(at(10, 7, 30), 60), sixty, "60 minutes");
}

TEST(TimeAxis, OtherScalesHaveNoLabels)
{
    for (const int scale : {0, 2, 15, 30, 1501, -5}) {
        EXPECT_TRUE(timeAxisLabels(at(10, 7, 30), scale).empty()) << scale;
    }
}

TEST(TimeAxis, GridPhaseCountsFromTheWholeHour)
{
    struct Case
    {
        int scale;
        GraphTime base;
        double phase; // line i at (i + 1 - phase) tenths of the width
    };
    const Case cases[] = {
        {1, at(10, 7, 3), 0.5}, // every 6 s: 10:07:00 is 3 s back, half an interval
        {1, at(10, 7, 6), 0.0}, {5, at(10, 7, 45), 0.5}, // every 30 s
        {10, at(10, 7, 30), 0.5}, // every minute
        {20, at(10, 7, 30), 0.75}, // every 2 minutes: 10:06:00 is 90 s back
        {60, at(10, 7, 30), 0.25}, // every 6 minutes: 10:06:00 is 90 s back of 360
        {60, at(10, 12, 0), 0.0}, {0, at(10, 7, 30), 0.0}, // no window, no grid
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(verticalGridPhase(c.base, c.scale), c.phase) << c.scale;
    }
}

TEST(TimeAxis, WindowAndFractions)
{
    const GraphTime base = at(10, 7, 30);
    EXPECT_EQ(windowStart(base, 20), at(9, 47, 30));
    EXPECT_DOUBLE_EQ(timeFraction(base, base, 20), 1.0);
    EXPECT_DOUBLE_EQ(timeFraction(at(9, 47, 30), base, 20), 0.0);
    EXPECT_DOUBLE_EQ(timeFraction(at(9, 57, 30), base, 20), 0.5);
    EXPECT_DOUBLE_EQ(timeFraction(base, base, 0), 0.0);
    EXPECT_EQ(secondOf(base), 30);
    EXPECT_EQ(minuteOf(base), 7);
    EXPECT_EQ(hourMinuteText(at(23, 5, 59)), QStringLiteral("23:05"));
}
