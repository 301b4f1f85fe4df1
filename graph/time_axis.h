#pragma once

#include "graph/graph_time.h"

#include <QString>

#include <vector>

// The time axis as every drawing of the graph shares it: the window of TimeScale minutes that
// ends at BaseTime, the time labels with their instants and their places as a fraction of the
// axis width, and the phase of the vertical grid. The screen turns the fractions into twips of
// its time-label frame and pixels of the plot box; a printed page into twips of the page.

// BaseTime - TimeScale minutes.
GraphTime windowStart(GraphTime BaseTime, int TimeScale);
// Where `t` lies in the window: 0 at its start, 1 at BaseTime, outside 0 to 1 beyond them. A
// TimeScale below 1 has no window: 0.
double timeFraction(GraphTime t, GraphTime BaseTime, int TimeScale);

// The seconds (0 to 59) and the minutes (0 to 59) of a time.
int secondOf(GraphTime t);
int minuteOf(GraphTime t);
// "hh:mm" of a time: hours 00 to 23 and minutes, two digits each.
QString hourMinuteText(GraphTime t);

// One time label: which of the ten labels (lblX index), its text and the place of its centre as a
// fraction of the axis width.
struct TimeAxisLabel
{
    int index;
    QString text;
    double centre;
    bool operator==(const TimeAxisLabel&) const = default;
};

// The labels of the time window: at 1 minute the whole minute (":00") and the half minute (":30")
// before BaseTime; at 5 and 10 minutes one per minute; at 20 minutes one per even minute; at 60
// minutes one per sixth minute; the rightmost is the last such instant at or before BaseTime. Any
// other TimeScale has none.
std::vector<TimeAxisLabel> timeAxisLabels(GraphTime BaseTime, int TimeScale);
// The seconds between two neighbouring labels of timeAxisLabels: 30 at 1 minute, 60 at 5 and 10,
// 120 at 20, 360 at 60 minutes; 0 for a TimeScale without labels.
int timeLabelSpacing(int TimeScale);

// The vertical grid: ten lines a tenth of the window apart (every TimeScale x 6 seconds, counted
// from the whole hour), the rightmost the last at or before BaseTime. Line i (0 to 9) stands at
// (i + 1 - phase) tenths of the width; this is the phase, 0 <= phase < 1 (0 for a TimeScale
// below 1 minute, which has no grid).
double verticalGridPhase(GraphTime BaseTime, int TimeScale);
