/*
 * Works out the time axis that the screen and the printed page share, from BaseTime and TimeScale
 * alone. It gives the window's start, where a time falls in the window, the labels with their
 * centres and the phase of the grid. Every place is a fraction of the axis width, built from
 * BaseTime's second and minute. floorMod supplies those, so times before 1970 still get a proper
 * time of day. timeAxisLabels and timeLabelSpacing handle the same five scales (1, 5, 10, 20 and
 * 60 minutes); any other scale gives no labels and a spacing of 0.
 */
#include "graph/time_axis.h"

#include <cmath>

namespace {

// The remainder that is never negative, so times before 1970 keep their time of day.
GraphTime floorMod(GraphTime a, GraphTime b)
{
    // C++ % keeps the sign of a: floorMod(-10, 60) first gets r = -10, then returns -10 + 60 = 50,
    // so ten seconds before 1970 has second 50. Every caller passes a positive b.
    const GraphTime r = a % b;
    return r < 0 ? r + b : r;
}

QString twoDigits(GraphTime value)
{
    // Pads with a leading zero only: 7 gives "07", while 12 and longer numbers pass unchanged.
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

GraphTime windowStart(GraphTime BaseTime, int TimeScale)
{
    return BaseTime - static_cast<GraphTime>(TimeScale) * kSecondsPerMinute;
}

double timeFraction(GraphTime t, GraphTime BaseTime, int TimeScale)
{
    // Guards the division below, whose divisor BaseTime - start is TimeScale minutes and would be
    // zero or negative.
    if (TimeScale < 1) {
        return 0.0;
    }
    const GraphTime start = windowStart(BaseTime, TimeScale);
    // Example: TimeScale 10 and t 150 seconds before BaseTime; start is 600 seconds back, so the
    // result is 450 / 600 = 0.75.
    return static_cast<double>(t - start) / static_cast<double>(BaseTime - start);
}

int secondOf(GraphTime t)
{
    return static_cast<int>(floorMod(t, kSecondsPerMinute));
}

int minuteOf(GraphTime t)
{
    // Whole minutes of the remainder within the hour: t = 3725 leaves 125 seconds, and 125 / 60
    // gives minute 2.
    return static_cast<int>(floorMod(t, 3600) / kSecondsPerMinute);
}

QString hourMinuteText(GraphTime t)
{
    // Only the time of day counts, so a time one day plus one hour after 0 gives "01:00".
    const GraphTime ofDay = floorMod(t, kSecondsPerDay);
    return twoDigits(ofDay / 3600) + u':' + twoDigits(ofDay % 3600 / kSecondsPerMinute);
}

std::vector<TimeAxisLabel> timeAxisLabels(GraphTime BaseTime, int TimeScale)
{
    // Held as a double so that the centre fractions below divide in floating point.
    const double sec = secondOf(BaseTime);
    const int min = minuteOf(BaseTime);
    const auto minutes = [BaseTime](int m) { return BaseTime + static_cast<GraphTime>(m) * kSecondsPerMinute; };
    std::vector<TimeAxisLabel> labels;
    switch (TimeScale) {
    case 1:
        // The whole minute lies sec seconds before BaseTime, so its centre is 1 - sec/60; for
        // example, sec 45 gives 0.25.
        labels.push_back({0, hourMinuteText(BaseTime) + QStringLiteral(":00"), 1.0 - sec / 60.0});
        // For sec up to 30 the half minute is the previous minute's, 30 + sec seconds back (sec 10
        // gives 1 - 40/60, about 0.33). At sec exactly 30 this lands at centre 0.
        if (sec <= 30) {
            labels.push_back({1, hourMinuteText(minutes(-1)) + QStringLiteral(":30"), 1.0 - (sec + 30.0) / 60.0});
        } else {
            labels.push_back({1, hourMinuteText(BaseTime) + QStringLiteral(":30"), 1.0 - (sec - 30.0) / 60.0});
        }
        break;
    case 5:
        // Label i is the whole minute i - 4 minutes from BaseTime's own minute (hourMinuteText
        // drops the seconds). The rightmost, i = 4, sits at (5 - sec/60) / 5, so sec 30 gives 0.9.
        for (int i = 0; i <= 4; ++i) {
            labels.push_back({i, hourMinuteText(minutes(i - 4)), (i + 1 - sec / 60.0) / 5.0});
        }
        break;
    case 10:
        for (int i = 0; i <= 9; ++i) {
            labels.push_back({i, hourMinuteText(minutes(i - 9)), (i + 1 - sec / 60.0) / 10.0});
        }
        break;
    case 20: {
        // On an odd minute, m2 = 1 moves every label one minute further back onto even minutes. At
        // minute 7, second 30, the rightmost reads minute 6 and sits at (10 - 90/120) / 10 =
        // 0.925.
        const int m2 = min % 2;
        for (int i = 0; i <= 9; ++i) {
            labels.push_back(
                {i, hourMinuteText(minutes(2 * (i - 9) - m2)), (i + 1 - (60.0 * m2 + sec) / 120.0) / 10.0});
        }
        break;
    }
    case 60: {
        const int m6 = min % 6;
        for (int i = 0; i <= 9; ++i) {
            labels.push_back(
                {i, hourMinuteText(minutes(6 * (i - 9) - m6)), (i + 1 - (60.0 * m6 + sec) / 360.0) / 10.0});
        }
        break;
    }
    default:
        break;
    }
    return labels;
}

int timeLabelSpacing(int TimeScale)
{
    switch (TimeScale) {
    case 1:
        return 30;
    case 5:
    case 10:
        return kSecondsPerMinute;
    case 20:
        return 2 * kSecondsPerMinute;
    case 60:
        return 6 * kSecondsPerMinute;
    default:
        return 0;
    }
}

double verticalGridPhase(GraphTime BaseTime, int TimeScale)
{
    if (TimeScale < 1) {
        return 0.0;
    }
    const int interval = TimeScale * 6; // seconds, a tenth of the window
    const int sec = secondOf(BaseTime);
    int r = sec;
    // Above 10 minutes the interval spans whole minutes, so the phase counts from the last grid
    // minute. For TimeScale 20, every = 2 and the interval is 120; at minute 7, second 15, r = 75
    // and the phase is 0.625.
    if (TimeScale > 10) {
        // Grid lines every round(TimeScale / 10) minutes, halves to the even neighbour.
        const auto every = static_cast<int>(std::nearbyint(TimeScale / 10.0));
        r = (minuteOf(BaseTime) % every) * 60 + sec;
    }
    // Reducing by the interval keeps the phase below 1: at TimeScale 1 the interval is 6, so sec
    // 45 gives 3 / 6 = 0.5.
    return static_cast<double>(r % interval) / interval;
}
