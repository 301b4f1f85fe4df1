/*
 * Turns the shared zone table into numbers. unitScale picks a unit's zone and scale; zoneY and
 * PlotScales::valueMapping use it to turn a value into y. horizontalGridY and scaleCaptionTop
 * place the grid lines and labels on the same fractions of the height. PlotScales fixes the time
 * window once, when it is made, so TimeToX needs only one multiply. The five screen y methods all
 * go through valueMapping.
 */
#include "graph/plot_zones.h"

#include "graph/time_axis.h"

UnitScale unitScale(int32_t unit)
{
    // Tested in this order, as the drawing always has.
    if (unit == kUnitCelsius) {
        return {PlotZone::Upper, 120.0, 130.0};
    }
    if (unit == kUnitBar) {
        return {PlotZone::Upper, 6.5, 6.5};
    }
    if (unit == kUnitRpm) {
        return {PlotZone::Lower, 7000.0, 7000.0};
    }
    return {PlotZone::Lower, 140.0, 140.0};
}

double zoneY(double height, double v, int32_t unit)
{
    const UnitScale scale = unitScale(unit);
    if (scale.zone == PlotZone::Upper) {
        // For a height of 450: 120 degrees C gives 0 and -10 gives 202.5, the upper zone's bottom;
        // below, 7000 rpm gives 450 - 180 = 270, the lower zone's top.
        return (height * kUpperZoneBottom / scale.range) * (scale.top - v);
    }
    return height - (height * kLowerZoneHeight / scale.range) * v;
}

std::array<double, kUpperDivisions + kLowerDivisions> horizontalGridY(double height)
{
    std::array<double, kUpperDivisions + kLowerDivisions> y{};
    for (int i = 1; i <= kUpperDivisions; ++i) {
        y[static_cast<size_t>(i - 1)] = height * i / kUpperDivisions * kUpperZoneBottom;
    }
    for (int i = 1; i <= kLowerDivisions; ++i) {
        y[static_cast<size_t>(kUpperDivisions + i - 1)] =
            height * (1.0 - static_cast<double>(i) / kLowerDivisions * kLowerZoneHeight);
    }
    return y;
}

PlotScales::PlotScales(double SW, double SH, GraphTime BaseTime, int TimeScale)
    : m_width(SW)
    , m_height(SH)
    , m_baseTime(BaseTime)
    , m_timeScale(TimeScale)
    , m_start(windowStart(BaseTime, TimeScale))
    , m_span(static_cast<double>(BaseTime - m_start))
{}

GraphTime PlotScales::start() const
{
    return m_start;
}

ValueMapping PlotScales::valueMapping(int32_t unit) const
{
    const UnitScale scale = unitScale(unit);
    const bool upper = scale.zone == PlotZone::Upper;
    return {upper, scale.top, m_height * (upper ? kUpperZoneBottom : kLowerZoneHeight) / scale.range, m_height};
}

float PlotScales::TempToY(float v) const
{
    return valueMapping(kUnitCelsius).y(v);
}

float PlotScales::BarToY(float v) const
{
    return valueMapping(kUnitBar).y(v);
}

float PlotScales::RpmToY(float v) const
{
    return valueMapping(kUnitRpm).y(v);
}

float PlotScales::PercentToY(float v) const
{
    return valueMapping(kUnitPercent).y(v);
}

float PlotScales::ValueToY(float v, int32_t unit) const
{
    return valueMapping(unit).y(v);
}

double scaleCaptionTop(int k, double F, double h)
{
    if (k <= kUpperDivisions) {
        return F * kUpperZoneBottom * k / kUpperDivisions - h / 2;
    }
    // With F = 700 and h = 14, k = 14 gives 420 - 7 = 413, centred on the lower zone's top; any k
    // of 21 or more sits on the bottom.
    if (k < kScaleCaptionCount - 1) {
        return kOnOffBandBottom * F + kLowerZoneHeight * F * (k - 14) / kLowerDivisions - h / 2;
    }
    return F - h;
}
