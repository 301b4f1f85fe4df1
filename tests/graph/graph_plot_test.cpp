#include "graph/graph_plot.h"
#include "graph/graphic.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_graph_plot_view.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2026, 12, 14), QTime(10, 7, 30));
const GraphTime kNowT = toGraphTime(kNow);

void expectRect(const QRectF& got, double left, double top, double width, double height, const char* what)
{
    EXPECT_DOUBLE_EQ(got.left(), left) << what;
    EXPECT_DOUBLE_EQ(got.top(), top) << what;
    EXPECT_DOUBLE_EQ(got.width(), width) << what;
    EXPECT_DOUBLE_EQ(got.height(), height) << what;
}

class GraphPlotTest : public ::testing::Test
{
protected:
    GraphPlotTest()
    {
        store.InitGraphData();
        store.DefaultColor();
        store.SetDefaultAttributes();
    }

    Graphic store;
    FakeClock clock{kNow};
    RecordingGraphPlotView view;
    GraphPlot plot{store, clock, view, QLocale::c()};
};

} // namespace

TEST_F(GraphPlotTest, FormResizeLaysOutTheWindowInTwips)
{
    plot.Form_Resize(12000, 8000);
    const GraphLayout& l = view.layout;
    expectRect(l.lblExit, 0, 7625, 495, 375, "lblExit");
    expectRect(l.lblTest, 495, 7625, 735, 375, "lblTest");
    expectRect(l.lblDate, 0, 7625 - 1.1 * 315, 1395, 315, "lblDate");
    expectRect(l.GraphPan, 2500, 50, 9050, 7340, "GraphPan");
    expectRect(l.frm[0], 50, 50, 2000, 7340, "frm(0)");
    expectRect(l.frm[1], 2500, 7390, 9050, 255, "frm(1)");
    expectRect(l.frm[2], 2100, 50, 400, 7340, "frm(2)");
    expectRect(l.frm[3], 11550, 50, 400, 7340, "frm(3)");
    expectRect(l.HScroll1, 2500, 7695, 9050, 255, "HScroll1");
    expectRect(l.lblYL[1], 0, 7340 * 0.45 / 13 - 97.5, 390, 195, "lblYL(1)");
    expectRect(l.lblYR[14], 0, 0.6 * 7340 - 97.5, 400, 195, "lblYR(14)");
    expectRect(l.lblYL[21], 0, 7340 - 195, 390, 195, "lblYL(21)");
    EXPECT_EQ(view.layouts, 1);
    EXPECT_EQ(view.plots, 1) << "the layout ends in a redraw";
    // The plot in pixels, 15 twips each.
    EXPECT_EQ(view.plotWidth, 603);
    EXPECT_EQ(view.plotHeight, 489);

    // 5000 x 6000: only the Exit, Test and date labels move; the panels stay.
    const GraphLayout before = view.layout;
    plot.Form_Resize(5000, 6000);
    expectRect(view.layout.lblExit, 0, 5625, 495, 375, "small lblExit");
    expectRect(view.layout.lblTest, 495, 5625, 735, 375, "small lblTest");
    expectRect(view.layout.lblDate, 0, 5625 - 1.1 * 315, 1395, 315, "small lblDate");
    EXPECT_EQ(view.layout.GraphPan, before.GraphPan);
    EXPECT_EQ(view.layout.frm, before.frm);
    EXPECT_EQ(view.layout.HScroll1, before.HScroll1);
    EXPECT_EQ(view.layout.lblYL, before.lblYL);
    EXPECT_EQ(view.plotHeight, 489);
}

TEST_F(GraphPlotTest, LegendGroupsValuesAtTheCursorAndUnits)
{
    for (GraphAttribute& a : store.GraphAttributes) {
        a.ShowCaption = false;
    }
    // Sensor 1 (degrees C, high byte), Water pres (bar, 0.1 a step), Flame current (unit 0),
    // the status word's CH mode and DHW mode (on/off), and item 40 whose channel holds nothing.
    for (const int item : {0, 30, 25, 100, 101, 40}) {
        store.GraphAttributes[static_cast<size_t>(item)].ShowCaption = true;
        store.GraphAttributes[static_cast<size_t>(item)].ShowLine = true;
        if (item != 40) {
            store.EnsureChannelBuffer(item);
        }
    }
    store.GraphAttributes[40].LineColor = 0x123456;
    store.GraphAttributes[0].LineColor = 0x0000FF;
    store.AddSample(80 << 8, kNowT - 20, 0);
    store.AddSample(90 << 8, kNowT - 10, 0);
    store.AddSample(25 << 8, kNowT - 10, 30);
    store.AddSample(7 << 8, kNowT - 10, 25);
    store.AddSample(0x0100, kNowT - 10, 100); // CH mode on, DHW mode off
    plot.Form_Resize(12000, 8000); // legend frame 7340 twips high

    ASSERT_EQ(view.legend.size(), 6U);
    struct Line
    {
        int item;
        double top;
        const char* value;
        const char* unit;
    };
    // Upper group from 50 a line every 234 (1.2 x 195); on/off from 0.45 x 7340 every 195;
    // the others from 0.6 x 7340 + 50.
    const Line expected[] = {{0, 50, "90", "°C"}, {25, 4454, "7", ""}, {30, 284, "2.5", "bar"},
        {40, 50 + 2 * 234, "0", "°C"}, {100, 3303, "1", ""}, {101, 3498, "0", ""}};
    for (size_t i = 0; i < 6; ++i) {
        const LegendLine& got = view.legend[i];
        EXPECT_EQ(got.item, expected[i].item) << i;
        EXPECT_DOUBLE_EQ(got.top, expected[i].top) << i;
        EXPECT_EQ(got.value, QString::fromLatin1(expected[i].value)) << i;
        EXPECT_EQ(got.unit, QString::fromUtf8(expected[i].unit)) << i;
    }
    EXPECT_EQ(view.legend[0].alias, QStringLiteral("Sensor 1"));
    EXPECT_FALSE(store.GraphChannelSamples[40].isAllocated());
    EXPECT_TRUE(view.canvas.inColour(0x123456).empty()) << "an empty channel draws nothing";
    EXPECT_EQ(view.legend[0].colour, 0x0000FF);

    // A cursor on the older sample: the legend shows the values at it.
    plot.AutoScroll = false;
    plot.CursorTime = kNowT - 15;
    plot.DrawAgain();
    EXPECT_EQ(view.legend[0].value, QStringLiteral("80"));
    EXPECT_EQ(view.legend[2].value, QStringLiteral("0")) << "no sample at or before the cursor";

    // The locale's decimal separator.
    GraphPlot german(store, clock, view, QLocale(QLocale::German, QLocale::Germany));
    german.Form_Resize(12000, 8000);
    EXPECT_EQ(view.legend[2].value, QStringLiteral("2,5"));
}

TEST_F(GraphPlotTest, LegendListsAtMost100Items)
{
    for (GraphAttribute& a : store.GraphAttributes) {
        a.ShowCaption = true;
        a.Unit = kUnitPercent;
    }
    plot.Form_Resize(12000, 8000);
    ASSERT_EQ(view.legend.size(), 100U);
    EXPECT_EQ(view.legend.back().item, 99);

    // None listed: every legend label hidden, the rest still drawn.
    for (GraphAttribute& a : store.GraphAttributes) {
        a.ShowCaption = false;
        a.ShowLine = false;
    }
    plot.DrawAgain();
    EXPECT_TRUE(view.legend.empty());
    EXPECT_EQ(view.canvas.primitives.size(), 1U + 10 + 20) << "background, vertical and horizontal grid";
    EXPECT_EQ(view.timeLabels.size(), 10U);
}

TEST_F(GraphPlotTest, TimeLabelsArePlacedByTheirCentres)
{
    plot.TimeScale = 20;
    plot.Form_Resize(12000, 8000);
    ASSERT_EQ(view.timeLabels.size(), 10U);
    // 10:07:30: label 9 is 10:06, centred at W x 9.25 / 10 in the 9050-twip time frame.
    EXPECT_EQ(view.timeLabels[9].text, QStringLiteral("10:06"));
    EXPECT_DOUBLE_EQ(view.timeLabels[9].left, 9050 * 0.925 - kTimeLabelWidth / 2);
    plot.TimeScale = 30;
    plot.DrawAgain();
    EXPECT_TRUE(view.timeLabels.empty());
}

TEST_F(GraphPlotTest, FollowModeMovesBaseTimeWithTheClock)
{
    store.MeasurementStart = kNowT - 3600;
    plot.TimeScale = 10;
    plot.Form_Resize(12000, 8000);
    EXPECT_EQ(plot.BaseTime, kNowT);
    EXPECT_EQ(store.LastMeasurementTime, kNowT);
    EXPECT_EQ(view.scroll.Max, 50);
    EXPECT_EQ(view.scroll.Value, 50) << "following: the scroll bar at its end";
    EXPECT_EQ(view.scroll.LargeChange, 10);
    EXPECT_EQ(view.scroll.SmallChange, 1);
    EXPECT_EQ(view.dateText, QStringLiteral("14-Dec-26 10:07:30"));
    EXPECT_EQ(view.dateToolTip, QStringLiteral("14-Dec-26 09:07:30  <->  14-Dec-26 10:07:30"));

    clock.advance(90 * 1000);
    plot.CursorTime = kNowT - 60; // a cursor does not stop following, nor the clock in the date
    plot.DrawAgain();
    EXPECT_EQ(plot.BaseTime, kNowT + 90);
    EXPECT_EQ(store.LastMeasurementTime, kNowT + 90);
    EXPECT_EQ(view.dateText, QStringLiteral("14-Dec-26 10:09:00"));
    EXPECT_EQ(view.scroll.Value, 52);
    // The cursor line is drawn in the Cursor colour: 150 seconds back of a 600-second window.
    const auto cursor = view.canvas.inColour(store.GraphColors.Cursor);
    ASSERT_EQ(cursor.size(), 1U);
    EXPECT_NEAR(cursor[0].x1, (view.plotWidth - 1) * 450.0 / 600.0, 1e-3);
}

TEST_F(GraphPlotTest, BaseTimeIsClampedToTheLastMeasurementAfterTheDraw)
{
    plot.AutoScroll = false;
    store.MeasurementStart = kNowT - 3600;
    store.LastMeasurementTime = kNowT;
    plot.BaseTime = kNowT + 600;
    plot.TimeScale = 10;
    plot.Form_Resize(12000, 8000);
    // This redraw still drew the window ending at the old BaseTime (labels up to 10:17)...
    EXPECT_EQ(view.timeLabels.back().text, QStringLiteral("10:17"));
    // ...the next one ends at the last measurement.
    EXPECT_EQ(plot.BaseTime, kNowT);
    EXPECT_EQ(view.scroll.Value, 50);
    plot.DrawAgain();
    EXPECT_EQ(view.timeLabels.back().text, QStringLiteral("10:07"));
}

TEST_F(GraphPlotTest, ScrollBarIsClampedToItsRange)
{
    plot.AutoScroll = false;
    plot.TimeScale = 10;
    // A recording shorter than the window: maximum and value 0.
    store.MeasurementStart = kNowT - 300;
    store.LastMeasurementTime = kNowT;
    plot.BaseTime = kNowT;
    plot.Form_Resize(12000, 8000);
    EXPECT_EQ(view.scroll.Max, 0);
    EXPECT_EQ(view.scroll.Value, 0);

    // Longer than 30000 minutes: maximum 30000, and so is the value at the end.
    store.MeasurementStart = kNowT - GraphTime{40000} * 60;
    plot.BaseTime = kNowT;
    plot.DrawAgain();
    EXPECT_EQ(view.scroll.Max, 30000);
    EXPECT_EQ(view.scroll.Value, 30000);

    // Whole minutes: 10:06:59 to 10:17:00 are 11 minute boundaries.
    store.MeasurementStart = toGraphTime(QDate(2026, 12, 14), QTime(10, 6, 59));
    store.LastMeasurementTime = toGraphTime(QDate(2026, 12, 14), QTime(10, 17, 0));
    plot.BaseTime = store.LastMeasurementTime;
    plot.DrawAgain();
    EXPECT_EQ(view.scroll.Max, 1);
    EXPECT_EQ(view.scroll.Value, 1);
}

TEST_F(GraphPlotTest, ScrollBarMoveRedrawsOnlyForAnotherMinute)
{
    plot.AutoScroll = false;
    plot.TimeScale = 10;
    store.MeasurementStart = kNowT - 3600;
    store.LastMeasurementTime = kNowT;
    plot.BaseTime = kNowT;
    plot.Form_Resize(12000, 8000);
    const int plots = view.plots;
    // Value 50 is the window that ends in BaseTime's minute: nothing happens.
    plot.HScroll1_Change(50);
    EXPECT_EQ(view.plots, plots);
    EXPECT_EQ(plot.BaseTime, kNowT);
    // Value 20: the right edge 30 minutes after the start.
    plot.HScroll1_Change(20);
    EXPECT_EQ(view.plots, plots + 1);
    EXPECT_EQ(plot.BaseTime, kNowT - 3600 + GraphTime{30} * 60);
    EXPECT_EQ(view.scroll.Value, 20);
}

TEST_F(GraphPlotTest, CursorTimeIsInWholeSecondsHalvesToEven)
{
    plot.AutoScroll = false;
    plot.TimeScale = 10;
    plot.Form_Resize(600 * 15 + 2950, 8000); // a plot 600 pixels wide: one pixel a second
    plot.BaseTime = kNowT;
    ASSERT_EQ(plot.plotWidth(), 600);
    EXPECT_EQ(plot.cursorTimeAt(600), kNowT);
    EXPECT_EQ(plot.cursorTimeAt(0), kNowT - 600);
    EXPECT_EQ(plot.cursorTimeAt(599.5), kNowT) << "-0.5 s";
    EXPECT_EQ(plot.cursorTimeAt(598.5), kNowT - 2) << "-1.5 s";
    EXPECT_EQ(plot.cursorTimeAt(597.5), kNowT - 2) << "-2.5 s";
    EXPECT_EQ(plot.cursorTimeAt(597.4), kNowT - 3);
}

TEST(GraphLegend, ValueAndUnitTexts)
{
    struct Case
    {
        float value;
        const char* text;
    };
    const Case cases[] = {{2.5F, "2.5"}, {90.0F, "90"}, {0.0F, "0"}, {0.5F, "0.5"}, {-0.25F, "-0.25"}, {0.1F, "0.1"},
        {1234567.0F, "1234567"}, {-7.0F, "-7"}};
    for (const Case& c : cases) {
        EXPECT_EQ(legendValueText(c.value, QLocale::c()), QString::fromLatin1(c.text)) << c.text;
    }
    EXPECT_EQ(legendValueText(-0.5F, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("-0,5"));
    const char* const units[] = {"", "°C", "rpm", "bar", "%", "", ""};
    for (int unit = 0; unit <= 6; ++unit) {
        EXPECT_EQ(unitText(unit), QString::fromUtf8(units[unit])) << unit;
    }
}
