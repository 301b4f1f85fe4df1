#include "graph/graphic.h"
#include "graph/plot_drawing.h"
#include "graph/sample_walk.h"
#include "graph/time_axis.h"
#include "tests/support/recording_canvas.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Kind = RecordingCanvas::Kind;

const GraphTime kBase = toGraphTime(QDate(2026, 12, 14), QTime(10, 7, 30));

// The walk as the classic loop goes, index by index: the first sample and the one the last step
// reaches; {-1, -1} for an empty buffer.
std::pair<int, int> referenceWalk(const GraphChannelBuffer& b, GraphTime base, GraphTime start)
{
    int n = b.upperBound();
    if (n == 0) {
        return {-1, -1};
    }
    while (n > 2 && b.time(n - 1) > base) {
        --n;
    }
    const int first = n;
    while (!(n == 0 || b.time(n - 1) == kNoGraphTime || b.time(n) < start)) {
        --n;
    }
    return {first, n};
}

struct Shape
{
    Kind kind;
    double x1;
    double y1;
    double x2;
    double y2;
};

void expectShapes(
    const std::vector<RecordingCanvas::Primitive>& got, const std::vector<Shape>& expected, const char* what)
{
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, expected[i].kind) << what << " #" << i;
        EXPECT_NEAR(got[i].x1, expected[i].x1, 1e-3) << what << " #" << i;
        EXPECT_NEAR(got[i].y1, expected[i].y1, 1e-3) << what << " #" << i;
        EXPECT_NEAR(got[i].x2, expected[i].x2, 1e-3) << what << " #" << i;
        EXPECT_NEAR(got[i].y2, expected[i].y2, 1e-3) << what << " #" << i;
    }
}

// A store with every item cleared, and a plot of 601 x 1000 pixels over a 10-minute window: one
// pixel a second, x = seconds after the window's start.
class PlotDrawingTest : public ::testing::Test
{
protected:
    PlotDrawingTest()
    {
        store.InitGraphData();
        store.SetDefaultAttributes();
        for (GraphAttribute& a : store.GraphAttributes) {
            a.ShowLine = false;
            a.ShowCaption = false;
        }
    }

    // Item `item` an analog trace on the percent scale that reads the whole data word.
    GraphAttribute& percentItem(int item, int32_t colour)
    {
        GraphAttribute& a = store.GraphAttributes[static_cast<size_t>(item)];
        a.Unit = kUnitPercent;
        a.StoredAs = kStoredAsBoth;
        a.Factor = 1.0F;
        a.LineColor = colour;
        a.DrawStyle = 0;
        a.ShowLine = true;
        store.EnsureChannelBuffer(item);
        return a;
    }

    void add(int ch, int32_t raw, GraphTime t) { store.AddSample(raw, t, ch); }

    RecordingCanvas draw(bool measuredOnly = false, double rowHeight = 20)
    {
        RecordingCanvas canvas;
        PlotDrawing drawing(canvas, store, scales, rowHeight, measuredOnly);
        drawing.drawTraces();
        return canvas;
    }

    Graphic store;
    PlotScales scales{601, 1000, kBase, 10};
};

} // namespace

TEST_F(PlotDrawingTest, WalkStartsPastTheRightEdgeAndEndsPastTheLeftEdge)
{
    GraphChannelBuffer b;
    const GraphTime start = kBase - 600;
    EXPECT_TRUE(SampleWalk(b, kBase, start).isEmpty()) << "empty buffer";

    b.allocate();
    const SampleWalk none(b, kBase, start);
    ASSERT_FALSE(none.isEmpty());
    EXPECT_EQ(none.first(), none.last()) << "allocated, no sample: no step";

    // Before the start, exactly at the start, inside, exactly at BaseTime, and two later.
    for (const GraphTime t : {kBase - 700, start, kBase - 300, kBase, kBase + 5, kBase + 10}) {
        b.add(1, t);
    }
    const SampleWalk walk(b, kBase, start);
    EXPECT_EQ(walk.first(), 89999) << "the oldest sample later than BaseTime";
    EXPECT_EQ(walk.last(), 89995) << "the newest sample before the start";
    EXPECT_EQ(std::make_pair(walk.first(), walk.last()), referenceWalk(b, kBase, start));

    // BaseTime on a sample: the walk starts on the sample after it.
    const SampleWalk onSample(b, kBase - 300, kBase - 900);
    EXPECT_EQ(onSample.first(), 89998);
    EXPECT_EQ(onSample.last(), 89995) << "stops at the oldest sample";
}

TEST_F(PlotDrawingTest, WalkOfAFullBufferStopsAtIndexZero)
{
    GraphChannelBuffer b;
    b.allocate();
    for (int s = 0; s < GraphChannelBuffer::kSlots; ++s) {
        b.addOlder(s, kBase - s);
    }
    // A window wider than the buffer: the oldest sample is inside, the walk ends on it.
    const SampleWalk all(b, kBase, windowStart(kBase, 1501));
    EXPECT_EQ(all.first(), GraphChannelBuffer::kNewest);
    EXPECT_EQ(all.last(), 0);
    // Every sample later than BaseTime: the classic loop stops its search at 2.
    const GraphTime early = kBase - 200000;
    EXPECT_EQ(std::make_pair(SampleWalk(b, early, early - 600).first(), SampleWalk(b, early, early - 600).last()),
        referenceWalk(b, early, early - 600));
}

TEST_F(PlotDrawingTest, WalkFollowsTheClassicLoopAlsoWhenTheClockStepsBack)
{
    // Ascending samples with a gap, then the same with the clock set back an hour in the middle.
    for (const bool stepBack : {false, true}) {
        GraphChannelBuffer b;
        b.allocate();
        GraphTime t = kBase - 3000;
        for (int s = 0; s < 400; ++s) {
            t += s == 200 ? (stepBack ? -3600 : 900) : 7;
            b.add(s, t);
        }
        EXPECT_EQ(b.isAscending(), !stepBack);
        for (const GraphTime base : {kBase - 4000, kBase - 2500, kBase - 1000, kBase - 700, kBase, kBase + 9000}) {
            for (const int scale : {1, 10, 60}) {
                const GraphTime start = windowStart(base, scale);
                const SampleWalk walk(b, base, start);
                EXPECT_EQ(std::make_pair(walk.first(), walk.last()), referenceWalk(b, base, start))
                    << "step back " << stepBack << " base " << base - kBase << " scale " << scale;
            }
        }
    }
}

TEST_F(PlotDrawingTest, AnalogTraceJoinsSamplesWithStraightLines)
{
    percentItem(0, 0x123456);
    // 0 % at BaseTime, 140 % 200 s before, 70 % 400 s before, and one long before the window.
    add(0, 0, kBase - 3000);
    add(0, 70, kBase - 400);
    add(0, 140, kBase - 200);
    add(0, 0, kBase);
    const RecordingCanvas canvas = draw();
    const auto lines = canvas.inColour(0x123456);
    // Newest first, each from the older point C to the newer P; the last reaches beyond the
    // left edge to the sample before the start (x = -2400).
    expectShapes(lines,
        {{Kind::Line, 400, 599, 600, 999}, {Kind::Line, 200, 799, 400, 599}, {Kind::Line, -2400, 999, 200, 799}},
        "solid trace");
    for (const auto& p : lines) {
        EXPECT_EQ(p.style, 0);
        EXPECT_EQ(p.width, 2) << "a solid trace is 2 pixels wide";
    }

    // Dashed: 1 pixel wide, the item's style.
    store.GraphAttributes[0].DrawStyle = 3;
    for (const auto& p : draw().inColour(0x123456)) {
        EXPECT_EQ(p.style, 3);
        EXPECT_EQ(p.width, 1);
    }
}

TEST_F(PlotDrawingTest, SamplesFarApartAreJoinedByOneSegment)
{
    scales = PlotScales(601, 1000, kBase, 60); // 6 seconds a pixel
    percentItem(0, 0x00FF00);
    add(0, 0, kBase - 2400);
    add(0, 140, kBase - 600);
    const auto lines = draw().inColour(0x00FF00);
    expectShapes(lines, {{Kind::Line, 200, 999, 500, 599}}, "30 minutes apart");
}

TEST_F(PlotDrawingTest, ASingleSampleOrAnEmptyChannelDrawsNoTrace)
{
    percentItem(0, 0x0000FF);
    EXPECT_TRUE(draw().primitives.empty()) << "allocated, no sample";
    add(0, 50, kBase - 100);
    EXPECT_TRUE(draw().primitives.empty()) << "one sample, no second point";
    // An item shown whose channel was never given a buffer.
    store.GraphChannelSamples[0].release();
    EXPECT_TRUE(draw().primitives.empty()) << "empty buffer";
}

TEST_F(PlotDrawingTest, MeasuredOnlyDrawsAStrokeAtEverySampleButTheNewest)
{
    percentItem(0, 0x123456);
    add(0, 70, kBase - 400);
    add(0, 140, kBase - 200);
    add(0, 0, kBase);
    expectShapes(
        draw(true).inColour(0x123456), {{Kind::Line, 400, 599, 398, 597}, {Kind::Line, 200, 799, 198, 797}}, "strokes");
}

TEST_F(PlotDrawingTest, ManySamplesInOnePixelColumnStillReachTheirHighestAndLowest)
{
    scales = PlotScales(61, 1000, kBase, 10); // 10 seconds a pixel
    percentItem(0, 0x0000FF);
    // One sample a second; in the column of x = 30 (seconds 295 to 304) the values run up to
    // 140 and down to 0, elsewhere they stay at 70.
    for (int s = 0; s <= 600; ++s) {
        const int second = s;
        int32_t value = 70;
        if (second == 298) {
            value = 140;
        } else if (second == 301) {
            value = 0;
        }
        add(0, value, kBase - 600 + second);
    }
    const auto lines = draw().inColour(0x0000FF);
    EXPECT_LT(lines.size(), 200U) << "no line per sample";
    double top = 1e9;
    double bottom = -1e9;
    for (const auto& p : lines) {
        if (std::min(p.x1, p.x2) <= 30.5 && std::max(p.x1, p.x2) >= 29.5) {
            top = std::min({top, p.y1, p.y2});
            bottom = std::max({bottom, p.y1, p.y2});
        }
    }
    EXPECT_NEAR(top, scales.PercentToY(140), 1e-3);
    EXPECT_NEAR(bottom, scales.PercentToY(0), 1e-3);
    // Elsewhere the trace is the flat line at 70 %.
    for (const auto& p : lines) {
        if (std::max(p.x1, p.x2) < 29 || std::min(p.x1, p.x2) > 31) {
            EXPECT_NEAR(p.y1, scales.PercentToY(70), 1e-3);
            EXPECT_NEAR(p.y2, scales.PercentToY(70), 1e-3);
        }
    }
}

TEST_F(PlotDrawingTest, OnOffRowIsABarWhileOnAndALineWhileOff)
{
    // Item 100 (bit 0 of the status word's high byte), row 0 of height 20: top 452, bottom 464.
    GraphAttribute& a = store.GraphAttributes[100];
    a.ShowLine = true;
    a.LineColor = 0x00AA00;
    add(100, 0x0100, kBase - 300);
    add(100, 0x0000, kBase - 200);
    add(100, 0x0100, kBase - 100);
    add(100, 0x0100, kBase);
    const RecordingCanvas canvas = draw();
    // Runs of one state are drawn as one: the newest run reaches to BaseTime's x (its 3-pixel
    // stub and the span before it), the off run is a line on the row's bottom.
    expectShapes(canvas.inColour(0x00AA00),
        {{Kind::FilledBox, 500, 464, 600, 452}, {Kind::Line, 400, 464, 500, 464},
            {Kind::FilledBox, 300, 464, 400, 452}},
        "on/off row");
    EXPECT_EQ(canvas.primitives.front().width, 2);

    // Measured only: a 3-pixel mark ending at each sample's x.
    expectShapes(draw(true).inColour(0x00AA00),
        {{Kind::FilledBox, 597, 464, 600, 452}, {Kind::FilledBox, 497, 464, 500, 452}, {Kind::Line, 397, 464, 400, 464},
            {Kind::FilledBox, 297, 464, 300, 452}},
        "measured only");
}

TEST_F(PlotDrawingTest, OnOffSingleSampleIsAStubAndStatusBitsComeFromChannel100)
{
    // Item 103 is bit 3 of the status word's high byte; it reads channel 100.
    GraphAttribute& flame = store.GraphAttributes[103];
    flame.ShowLine = true;
    flame.LineColor = 0x0000AA;
    add(100, 0x0800, kBase - 50);
    expectShapes(draw().inColour(0x0000AA), {{Kind::FilledBox, 547, 464, 550, 452}}, "one sample: a stub");
    add(100, 0x0100, kBase - 10); // bit 3 off
    expectShapes(draw().inColour(0x0000AA), {{Kind::Line, 587, 464, 590, 464}, {Kind::FilledBox, 550, 464, 587, 452}},
        "bit 3 off, then on");
}

TEST_F(PlotDrawingTest, RowsAreNumberedInDrawingOrder)
{
    // Item 2 with unit 5 among the first 100 takes row 0; items 100 (unit changed to 1, still a
    // row) and 103 take rows 1 and 2; the analog item 1 takes none.
    percentItem(1, 0x010101);
    GraphAttribute& two = store.GraphAttributes[2];
    two.ShowLine = true;
    two.Unit = kUnitOnOff;
    two.StoredAs = kStoredAsLsb;
    two.Factor = 0;
    two.LineColor = 0x020202;
    store.EnsureChannelBuffer(2);
    store.GraphAttributes[100].ShowLine = true;
    store.GraphAttributes[100].Unit = kUnitCelsius;
    store.GraphAttributes[100].Factor = 1.0F; // decoded as degrees: the high byte, 9, is "on"
    store.GraphAttributes[100].LineColor = 0x030303;
    store.GraphAttributes[103].ShowLine = true;
    store.GraphAttributes[103].LineColor = 0x040404;
    add(1, 10, kBase - 20);
    add(1, 20, kBase - 10);
    add(2, 1, kBase - 10);
    add(100, 0x0900, kBase - 10); // bits 0 and 3 on
    const RecordingCanvas canvas = draw(false, 20);
    const auto topOf = [&canvas](int32_t colour) {
        const auto shapes = canvas.inColour(colour);
        return shapes.empty() ? -1.0 : shapes.front().y2;
    };
    EXPECT_DOUBLE_EQ(topOf(0x020202), 450 + 20 * 0.1);
    EXPECT_DOUBLE_EQ(topOf(0x030303), 450 + 20 * 1.1);
    EXPECT_DOUBLE_EQ(topOf(0x040404), 450 + 20 * 2.1);
    ASSERT_EQ(canvas.inColour(0x010101).size(), 1U);
    EXPECT_EQ(canvas.inColour(0x010101).front().kind, Kind::Line);
}

TEST_F(PlotDrawingTest, GridsAndCursorLine)
{
    // A 10-pixel plot, 1-minute window 3 seconds after a 6-second mark: the lines fall on
    // half pixels, which round to the even neighbour.
    const PlotScales small(10, 50, kBase + 3, 1);
    RecordingCanvas canvas;
    PlotDrawing drawing(canvas, store, small, 10, false);
    drawing.drawVerticalGrid(0x808080);
    std::vector<double> xs;
    for (const auto& p : canvas.primitives) {
        EXPECT_EQ(p.kind, Kind::Line);
        EXPECT_EQ(p.x1, p.x2);
        EXPECT_EQ(p.y1, 0);
        EXPECT_EQ(p.y2, 50);
        EXPECT_EQ(p.width, 1);
        xs.push_back(p.x1);
    }
    EXPECT_EQ(xs, (std::vector<double>{0, 2, 2, 4, 4, 6, 6, 8, 8, 10}));

    canvas.primitives.clear();
    drawing.drawHorizontalGrid(0x808080);
    ASSERT_EQ(canvas.primitives.size(), 20U);
    const auto y = horizontalGridY(50);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_DOUBLE_EQ(canvas.primitives[i].y1, y[i]);
        EXPECT_DOUBLE_EQ(canvas.primitives[i].x1, 0);
        EXPECT_DOUBLE_EQ(canvas.primitives[i].x2, 10);
    }

    canvas.primitives.clear();
    drawing.drawCursorLine(kNoGraphTime, 0xFF);
    EXPECT_TRUE(canvas.primitives.empty()) << "no cursor";
    drawing.drawCursorLine(kBase + 3 - 30, 0xFF);
    expectShapes(canvas.primitives, {{Kind::Line, 4.5, 0, 4.5, 50}}, "cursor half-way");
}
