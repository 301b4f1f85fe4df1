#pragma once

#include "graph/graph_time.h"

#include <array>
#include <cstdint>

// The plot's geometry as every drawing of the graph shares it: the height divides into an upper
// value zone (0 to 0.45 of the height), the on/off band (0.45 to 0.6) and a lower value zone (0.6
// to the bottom); each unit has a value scale in one zone; the time window is the TimeScale
// minutes that end at BaseTime. The screen's transforms are PlotScales below; a printed page
// uses the same zone table, value forms and grid with its own offsets.

inline constexpr double kUpperZoneBottom = 0.45;
inline constexpr double kOnOffBandBottom = 0.6;
inline constexpr double kLowerZoneHeight = 0.4;
inline constexpr int kUpperDivisions = 13; // 10 degrees C or 0.5 bar each
inline constexpr int kLowerDivisions = 7; // 1000 rpm or 20 % each

inline constexpr int32_t kUnitNone = 0;
inline constexpr int32_t kUnitCelsius = 1;
inline constexpr int32_t kUnitRpm = 2;
inline constexpr int32_t kUnitBar = 3;
inline constexpr int32_t kUnitPercent = 4;

enum class PlotZone
{
    Upper,
    Lower
};

// A unit's value scale: its zone, the value at the zone's top and the span down to the value at
// its bottom (0, or -10 degrees C).
struct UnitScale
{
    PlotZone zone;
    double top;
    double range;
};

// Unit 1 (degrees C): upper zone, 120 down to -10; unit 3 (bar): upper, 6.5 to 0; unit 2 (rpm):
// lower, 7000 to 0; every other unit (0, 4 %, 5 on/off, anything outside 0 to 5): lower, 140 to 0.
UnitScale unitScale(int32_t unit);

// The y of value `v` of the unit on a plot of the given height, from the plot's top; no
// clamping: a value outside the scale lands outside its zone. The page adds its top margin; the
// screen takes one pixel off in the lower zone (PlotScales).
double zoneY(double height, double v, int32_t unit);

// The 20 horizontal grid lines of a plot of the given height, from the top: 13 in the upper zone
// (the 13th its bottom edge, none at the top) and 7 in the lower zone from the bottom up (the 7th
// its top edge, none at the bottom).
std::array<double, kUpperDivisions + kLowerDivisions> horizontalGridY(double height);

// One unit's value transform on the screen's plot box, worked out once for a trace.
struct ValueMapping
{
    bool upper;
    double top;
    double perValue; // pixels per unit of value
    double height;

    float y(float v) const
    {
        // The extra pixel off in the lower zone is the plot box's own: its grid lines lie one
        // pixel below the values they mark.
        return upper ? static_cast<float>(perValue * (top - v)) : static_cast<float>(height - perValue * v - 1.0);
    }
};

// The screen's transforms of the plot box GraphPan (SW x SH pixels) for a time window; the
// results are single-precision, as the drawing uses them. Nothing is clamped.
class PlotScales
{
public:
    PlotScales(double SW, double SH, GraphTime BaseTime, int TimeScale);

    double SW() const { return m_width; }
    double SH() const { return m_height; }
    GraphTime BaseTime() const { return m_baseTime; }
    int TimeScale() const { return m_timeScale; }
    // BaseTime - TimeScale minutes.
    GraphTime start() const;
    // False for a TimeScale below 1 minute: no time window, so no trace, cursor or time grid.
    bool hasTimeWindow() const { return m_timeScale > 0; }

    // start gives 0, BaseTime gives SW - 1.
    float TimeToX(GraphTime t) const
    {
        return m_timeScale < 1 ? 0.0F : static_cast<float>((m_width - 1.0) * static_cast<double>(t - m_start) / m_span);
    }
    // How far x moves in a second: (SW - 1) / (TimeScale x 60); 0 without a time window.
    double pixelsPerSecond() const { return m_timeScale < 1 ? 0.0 : (m_width - 1.0) / m_span; }
    ValueMapping valueMapping(int32_t unit) const;
    float TempToY(float v) const;
    float BarToY(float v) const;
    float RpmToY(float v) const;
    float PercentToY(float v) const;
    float ValueToY(float v, int32_t unit) const;

private:
    double m_width;
    double m_height;
    GraphTime m_baseTime;
    int m_timeScale;
    GraphTime m_start;
    double m_span; // BaseTime - start, in seconds
};

// The fixed captions of the left (degrees C above, rpm below) and right (bar above, % below)
// value scales, labels 0 to 21; label 0 of each ("120", "6.5") stays hidden.
inline constexpr int kScaleCaptionCount = 22;
inline constexpr std::array<const char*, kScaleCaptionCount> kLeftScaleCaptions{"120", "110", "100", "90", "80", "70",
    "60", "50", "40", "30", "20", "10", "0", "-10", "7000", "6000", "5000", "4000", "3000", "2000", "1000", "0"};
inline constexpr std::array<const char*, kScaleCaptionCount> kRightScaleCaptions{"6.5", "6.0", "5.5", "5.0", "4.5",
    "4.0", "3.5", "3.0", "2.5", "2.0", "1.5", "1.0", "0.5", "0.0", "140", "120", "100", "80", "60", "40", "20", "0"};

// The top of scale caption k (0 to 21) in its frame of height F, for a label of height h: labels 0
// to 13 centred on the upper grid lines, 14 to 20 on the lower ones from the zone's top down, 21
// with its bottom on the frame's bottom.
double scaleCaptionTop(int k, double F, double h);
