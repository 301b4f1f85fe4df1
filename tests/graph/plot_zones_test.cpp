#include "graph/plot_zones.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const GraphTime kBase = toGraphTime(QDate(2026, 12, 14), QTime(10, 7, 30));

} // namespace

TEST(PlotZones, EveryUnitMapsItsScaleOntoItsZone)
{
    // A plot 1000 pixels high: upper zone 0 to 450, on/off band 450 to 600, lower zone from 599
    // (one pixel up for the screen's lower scales) to 999.
    const PlotScales scales(801, 1000, kBase, 10);
    struct Case
    {
        const char* what;
        int32_t unit;
        float value;
        float y;
    };
    const Case cases[] = {
        {"120 C at the top", 1, 120.0F, 0.0F},
        {"-10 C at the upper zone's bottom", 1, -10.0F, 450.0F},
        {"60 C on the 6th line", 1, 60.0F, 450.0F * 6 / 13},
        {"150 C above the plot, not clamped", 1, 150.0F, -450.0F * 30 / 130},
        {"6.5 bar at the top", 3, 6.5F, 0.0F},
        {"0 bar at the upper zone's bottom", 3, 0.0F, 450.0F},
        {"3.5 bar where 60 C is", 3, 3.5F, 450.0F * 6 / 13},
        {"0 rpm on the last pixel row", 2, 0.0F, 999.0F},
        {"7000 rpm at the lower zone's top", 2, 7000.0F, 599.0F},
        {"140 % at the lower zone's top", 4, 140.0F, 599.0F},
        {"0 % at the bottom", 4, 0.0F, 999.0F},
        {"-20 % below the plot", 4, -20.0F, 999.0F + 400.0F * 20 / 140},
        {"unit 0 on the percent scale", 0, 70.0F, 799.0F},
        {"unit 5 on the percent scale", 5, 70.0F, 799.0F},
        {"unit 9 on the percent scale", 9, 70.0F, 799.0F},
        {"a negative unit on the percent scale", -1, 70.0F, 799.0F},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(scales.ValueToY(c.value, c.unit), c.y, 1e-3) << c.what;
    }
    EXPECT_FLOAT_EQ(scales.TempToY(50), scales.ValueToY(50, 1));
    EXPECT_FLOAT_EQ(scales.BarToY(2), scales.ValueToY(2, 3));
    EXPECT_FLOAT_EQ(scales.RpmToY(3000), scales.ValueToY(3000, 2));
    EXPECT_FLOAT_EQ(scales.PercentToY(30), scales.ValueToY(30, 4));
    EXPECT_FLOAT_EQ(scales.PercentToY(140), scales.RpmToY(7000));

    // A taller plot: the same value proportionally lower.
    const PlotScales taller(801, 2000, kBase, 10);
    EXPECT_FLOAT_EQ(taller.TempToY(60), 2 * scales.TempToY(60));
}

TEST(PlotZones, TimeToXSpansTheWindowWithoutClamping)
{
    const PlotScales scales(801, 500, kBase, 10);
    EXPECT_EQ(scales.start(), kBase - 600);
    EXPECT_FLOAT_EQ(scales.TimeToX(kBase), 800.0F);
    EXPECT_FLOAT_EQ(scales.TimeToX(kBase - 600), 0.0F);
    EXPECT_FLOAT_EQ(scales.TimeToX(kBase - 300), 400.0F);
    EXPECT_FLOAT_EQ(scales.TimeToX(kBase - 1200), -800.0F);
    EXPECT_FLOAT_EQ(scales.TimeToX(kBase + 60), 880.0F);
}

TEST(PlotZones, HorizontalGridLinesMarkTheDivisions)
{
    const auto y = horizontalGridY(1300);
    ASSERT_EQ(y.size(), 20U);
    // 13 upper lines, the 13th the zone's bottom and none at the top.
    for (int i = 1; i <= 13; ++i) {
        EXPECT_DOUBLE_EQ(y[static_cast<size_t>(i - 1)], 1300.0 * i / 13 * 0.45) << "upper " << i;
    }
    EXPECT_DOUBLE_EQ(y[0], 45.0);
    EXPECT_DOUBLE_EQ(y[12], 585.0);
    // 7 lower lines from the bottom up, the 7th the zone's top and none at the bottom.
    EXPECT_NEAR(y[13], 1300.0 * (1 - 0.4 / 7), 1e-9);
    EXPECT_NEAR(y[19], 780.0, 1e-9);
    // A lower line lies one pixel below the y of the value it marks.
    const PlotScales scales(100, 1300, kBase, 10);
    EXPECT_NEAR(y[13], scales.RpmToY(1000) + 1.0, 1e-3);
    EXPECT_NEAR(y[19], scales.PercentToY(140) + 1.0, 1e-3);
}

TEST(PlotZones, ScaleCaptionsAndTheirPlaces)
{
    const char* const left[] = {"120", "110", "100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0", "-10",
        "7000", "6000", "5000", "4000", "3000", "2000", "1000", "0"};
    const char* const right[] = {"6.5", "6.0", "5.5", "5.0", "4.5", "4.0", "3.5", "3.0", "2.5", "2.0", "1.5", "1.0",
        "0.5", "0.0", "140", "120", "100", "80", "60", "40", "20", "0"};
    for (size_t k = 0; k < kScaleCaptionCount; ++k) {
        EXPECT_STREQ(kLeftScaleCaptions[k], left[k]) << k;
        EXPECT_STREQ(kRightScaleCaptions[k], right[k]) << k;
    }
    // In a frame 1300 high, labels 200 high: centred on their grid lines, the last one with its
    // bottom on the frame's bottom.
    const double F = 1300;
    const double h = 200;
    const auto grid = horizontalGridY(F);
    EXPECT_DOUBLE_EQ(scaleCaptionTop(0, F, h), -100);
    for (int k = 1; k <= 13; ++k) {
        EXPECT_NEAR(scaleCaptionTop(k, F, h) + h / 2, grid[static_cast<size_t>(k - 1)], 1e-9) << k;
    }
    // Labels 14 to 20 from the lower zone's top down: 7000 on its top edge, 1000 one division
    // above the bottom.
    for (int k = 14; k <= 20; ++k) {
        EXPECT_NEAR(scaleCaptionTop(k, F, h) + h / 2, grid[static_cast<size_t>(19 - (k - 14))], 1e-9) << k;
    }
    EXPECT_DOUBLE_EQ(scaleCaptionTop(21, F, h), F - h);
}
