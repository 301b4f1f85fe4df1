#include "graph/canvas.h"
#include "graph/graph_page.h"
#include "graph/graph_plot.h"
#include "graph/graphic.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/recording_graph_plot_view.h"

#include <gtest/gtest.h>

namespace {

using Kind = RecordingCanvas::Kind;

// 14 December 2026, 21:14:00: seconds 0, minutes 14.
const GraphTime kBase = toGraphTime(QDate(2026, 12, 14), QTime(21, 14, 0));
const QLocale kDotLocale(QLocale::English, QLocale::UnitedStates);

// The printable area of a landscape page of 11 x 8.85 inches, on a printer of 96 dots per inch.
constexpr double kPageWidth = 16500;
constexpr double kPageHeight = 12750;
constexpr double kTwipsPerDot = 15;

// The recording canvas's fixed metrics: a character of the 7-point small font is kC wide, "S" is
// kTH high; a character of the 8-point header font is kHeaderC wide. The page is then:
constexpr double kC = RecordingCanvas::kCharWidth * 7 / 8.25;
constexpr double kHeaderC = RecordingCanvas::kCharWidth * 8 / 8.25;
constexpr double kTH = RecordingCanvas::kLineHeight * 7 / 8.25;
constexpr double kPanelWidth = 24 * kC; // " Temperature : 7000 rpm "
constexpr double kCaptionWidth = 6 * kC; // " 7000 "
constexpr double kPlotWidth = kPageWidth - kPanelWidth - 2 * kCaptionWidth - 2 * 1134;
constexpr double kPlotHeight = kPageHeight - 1.2 * kTH - 2 * 850;
constexpr double kPlotLeft = 1134 + kPanelWidth + kCaptionWidth;
constexpr double kPlotRight = kPlotLeft + kPlotWidth;
constexpr double kPlotBottom = 850 + kPlotHeight;

using Op = RecordingCanvas::Primitive;

// The primitives of one kind (in one colour when given), in drawing order.
std::vector<Op> of(const RecordingCanvas& canvas, Kind kind, std::optional<int32_t> colour = std::nullopt)
{
    std::vector<Op> out;
    for (const Op& op : canvas.primitives) {
        if (op.kind == kind && (!colour || op.colour == *colour)) {
            out.push_back(op);
        }
    }
    return out;
}

// The first text primitive that drew `text`.
std::optional<Op> textOp(const RecordingCanvas& canvas, const QString& text)
{
    for (const Op& op : canvas.primitives) {
        if (op.kind == Kind::Text && op.text == text) {
            return op;
        }
    }
    return std::nullopt;
}

class GraphPageTest : public ::testing::Test
{
protected:
    GraphPageTest()
    {
        store.InitGraphData();
        store.DefaultColor();
        store.SetDefaultAttributes();
        plot.TimeScale = 10;
        plot.BaseTime = kBase;
        plot.AutoScroll = true;
    }

    GraphPage draw(const QString& header = QStringLiteral("Boiler 7"))
    {
        canvas.primitives.clear();
        GraphPage page(canvas, store, plot, kPageWidth, kPageHeight, kTwipsPerDot, header, kDotLocale);
        page.DrawGraph();
        return page;
    }
    GraphAttribute& item(int i) { return store.GraphAttributes.at(static_cast<size_t>(i)); }
    GraphTime start() const { return kBase - 600; }
    double timeToX(GraphTime t) const
    {
        return kPlotLeft + (kPlotWidth - 1) * static_cast<double>(t - start()) / 600.0;
    }
    static double tempToY(double v) { return 850 + 0.45 * kPlotHeight / 130 * (120 - v); }

    Graphic store;
    FakeClock clock;
    RecordingGraphPlotView view;
    GraphPlot plot{store, clock, view, kDotLocale};
    RecordingCanvas canvas;
};

TEST_F(GraphPageTest, LayoutFollowsThePrintableAreaAndTheSmallFont)
{
    const GraphPage page = draw();
    const GraphPageLayout& l = page.layout();
    EXPECT_DOUBLE_EQ(l.TH, kTH);
    EXPECT_DOUBLE_EQ(l.PanelWidth, kPanelWidth);
    EXPECT_DOUBLE_EQ(l.CaptionWidth, kCaptionWidth);
    EXPECT_DOUBLE_EQ(l.PlotWidth, 16500 - 36 * kC - 2268);
    EXPECT_DOUBLE_EQ(l.PlotHeight, 12750 - 1.2 * kTH - 1700);
    EXPECT_DOUBLE_EQ(l.PlotLeft(), 1134 + 30 * kC);
    EXPECT_DOUBLE_EQ(l.PlotRight(), 1134 + 30 * kC + 16500 - 36 * kC - 2268);
    // The frame, grey, with the thin pen (15 twips = 1 dot).
    const auto frames = of(canvas, Kind::Rectangle);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_DOUBLE_EQ(frames[0].x1, kPlotLeft);
    EXPECT_DOUBLE_EQ(frames[0].y1, 850);
    EXPECT_DOUBLE_EQ(frames[0].x2, kPlotRight);
    EXPECT_DOUBLE_EQ(frames[0].y2, kPlotBottom);
    EXPECT_EQ(frames[0].colour, 0x808080);
    EXPECT_DOUBLE_EQ(frames[0].width, 15);
    // A portrait page keeps the margins and columns; the plot follows the area.
    GraphPage portrait(canvas, store, plot, 12750, 16500, kTwipsPerDot, {}, kDotLocale);
    EXPECT_DOUBLE_EQ(portrait.layout().PlotWidth, 12750 - kPanelWidth - 2 * kCaptionWidth - 2 * 1134);
    EXPECT_DOUBLE_EQ(portrait.layout().PlotHeight, 16500 - 1.2 * kTH - 1700);
}

TEST_F(GraphPageTest, PenWidthsAreWholePrinterDots)
{
    EXPECT_DOUBLE_EQ(printerPenWidth(15, 15), 15);
    EXPECT_DOUBLE_EQ(printerPenWidth(29, 15), 30);
    EXPECT_DOUBLE_EQ(printerPenWidth(29, 2.4), 12 * 2.4); // 600 dpi
    EXPECT_DOUBLE_EQ(printerPenWidth(15, 48), 48); // never less than one dot
}

TEST_F(GraphPageTest, TransformsPlaceTheZonesOnThePage)
{
    const GraphPage page = draw();
    EXPECT_DOUBLE_EQ(page.TempToY(120), 850);
    EXPECT_NEAR(page.TempToY(-10), 850 + 0.45 * kPlotHeight, 1e-9);
    EXPECT_NEAR(page.TempToY(130), 850 - 0.45 * kPlotHeight / 13, 1e-9); // above the plot, not clamped
    EXPECT_NEAR(page.BarToY(6.5), 850, 1e-9);
    EXPECT_NEAR(page.BarToY(0), 850 + 0.45 * kPlotHeight, 1e-9);
    EXPECT_NEAR(page.RpmToY(7000), kPlotBottom - 0.4 * kPlotHeight, 1e-9);
    EXPECT_DOUBLE_EQ(page.RpmToY(0), kPlotBottom);
    EXPECT_NEAR(page.PercentToY(140), kPlotBottom - 0.4 * kPlotHeight, 1e-9);
    EXPECT_DOUBLE_EQ(page.ValueToY(70, 4), page.PercentToY(70));
    EXPECT_DOUBLE_EQ(page.ValueToY(70, 0), page.PercentToY(70));
    EXPECT_DOUBLE_EQ(page.ValueToY(3000, 2), page.RpmToY(3000));
    EXPECT_DOUBLE_EQ(page.TimeToX(start()), kPlotLeft);
    EXPECT_DOUBLE_EQ(page.TimeToX(kBase), kPlotRight - 1);
}

TEST_F(GraphPageTest, ValuePanelListsCaptionsInThreeGroupsAtTextWidthColumns)
{
    for (auto& a : store.GraphAttributes) {
        a.ShowCaption = false;
    }
    item(0).ShowCaption = true; // degrees C: group A
    item(30).ShowCaption = true; // bar: group A
    item(20).ShowCaption = true; // rpm: group C
    item(25).ShowCaption = true; // unit 0: group C, no unit text
    item(101).ShowCaption = true; // on/off: group B
    store.EnsureChannelBuffer(0);
    store.AddSample(45 * 256, kBase - 5, 0);
    item(30).Factor = 0.1F;
    store.EnsureChannelBuffer(30);
    store.AddSample(15 * 256, kBase - 5, 30);
    draw();
    const double groupA = 850 + 50;
    const double groupB = 850 + 0.45 * kPlotHeight;
    const double groupC = 850 + 0.6 * kPlotHeight + 50;
    const auto at = [this](const QString& text) { return textOp(canvas, text); };
    ASSERT_TRUE(at(QStringLiteral("Sensor 1")));
    EXPECT_DOUBLE_EQ(at(QStringLiteral("Sensor 1"))->x1, 1134);
    EXPECT_DOUBLE_EQ(at(QStringLiteral("Sensor 1"))->y1, groupA);
    EXPECT_EQ(at(QStringLiteral("Sensor 1"))->colour, item(0).LineColor);
    EXPECT_DOUBLE_EQ(at(QStringLiteral("Water pres"))->y1, groupA + kTH);
    EXPECT_DOUBLE_EQ(at(QStringLiteral("Req fan"))->y1, groupC);
    EXPECT_DOUBLE_EQ(at(QStringLiteral("Flame current"))->y1, groupC + kTH);
    EXPECT_DOUBLE_EQ(at(QStringLiteral("DHW mode"))->y1, groupB);
    // Columns: ":" after " Temperature ", the value after " Temperature : ", the unit after
    // " Temperature : 7000 ".
    std::vector<Op> lineA;
    for (const auto& op : of(canvas, Kind::Text)) {
        if (op.y1 == groupA) {
            lineA.push_back(op);
        }
    }
    ASSERT_EQ(lineA.size(), 4);
    EXPECT_EQ(lineA[1].text, QStringLiteral(":"));
    EXPECT_DOUBLE_EQ(lineA[1].x1, 1134 + 13 * kC);
    EXPECT_EQ(lineA[2].text, QStringLiteral("45"));
    EXPECT_DOUBLE_EQ(lineA[2].x1, 1134 + 15 * kC);
    EXPECT_EQ(lineA[3].text, QStringLiteral("°C"));
    EXPECT_DOUBLE_EQ(lineA[3].x1, 1134 + 20 * kC);
    EXPECT_TRUE(at(QStringLiteral("1.5")));
    EXPECT_TRUE(at(QStringLiteral("bar")));
    int flameTexts = 0;
    for (const auto& op : of(canvas, Kind::Text)) {
        flameTexts += op.y1 == groupC + kTH ? 1 : 0;
    }
    EXPECT_EQ(flameTexts, 3); // alias, ":" and value; unit 0 prints no unit
    // The stamp under the plot: BaseTime while following.
    ASSERT_TRUE(at(QStringLiteral("14-Dec-26 21:14:00")));
    EXPECT_DOUBLE_EQ(at(QStringLiteral("14-Dec-26 21:14:00"))->x1, 1134);
    EXPECT_DOUBLE_EQ(at(QStringLiteral("14-Dec-26 21:14:00"))->y1, kPlotBottom);
    EXPECT_EQ(at(QStringLiteral("14-Dec-26 21:14:00"))->colour, 0);
}

TEST_F(GraphPageTest, ScaleCaptionsStandBesideThePlotCentredOnTheirLines)
{
    draw();
    const auto check = [this](const QString& text, double x, double y) {
        // The last text of its kind: "0 " marks 0 degrees C and, last, the bottom edge.
        std::optional<Op> op;
        for (const auto& candidate : of(canvas, Kind::Text)) {
            if (candidate.text == text) {
                op = candidate;
            }
        }
        ASSERT_TRUE(op) << text.toStdString();
        EXPECT_NEAR(op->x1, x, 1e-9) << text.toStdString();
        EXPECT_NEAR(op->y1, y, 1e-9) << text.toStdString();
        EXPECT_EQ(op->colour, 0);
    };
    check(QStringLiteral("110 "), kPlotLeft - 4 * kC, 850 + 0.45 * kPlotHeight / 13 - kTH / 2);
    check(QStringLiteral(" 6.0"), kPlotRight, 850 + 0.45 * kPlotHeight / 13 - kTH / 2);
    check(QStringLiteral("-10 "), kPlotLeft - 4 * kC, 850 + 0.45 * kPlotHeight - kTH / 2);
    check(QStringLiteral(" 0.0"), kPlotRight, 850 + 0.45 * kPlotHeight - kTH / 2);
    check(QStringLiteral("7000 "), kPlotLeft - 5 * kC, 850 + 0.6 * kPlotHeight - kTH / 2);
    check(QStringLiteral(" 140"), kPlotRight, 850 + 0.6 * kPlotHeight - kTH / 2);
    check(QStringLiteral("1000 "), kPlotLeft - 5 * kC, 850 + 0.6 * kPlotHeight + 0.4 * kPlotHeight * 6 / 7 - kTH / 2);
    check(QStringLiteral("0 "), kPlotLeft - 2 * kC, kPlotBottom - kTH);
    check(QStringLiteral(" 0"), kPlotRight, kPlotBottom - kTH);
    EXPECT_FALSE(textOp(canvas, QStringLiteral("120 ")));
    EXPECT_FALSE(textOp(canvas, QStringLiteral(" 6.5")));
    // The grid: 13 + 7 horizontal and 10 vertical grey lines with the thin pen.
    const auto grey = of(canvas, Kind::Line, 0x808080);
    ASSERT_EQ(grey.size(), 30);
    for (const auto& op : grey) {
        EXPECT_DOUBLE_EQ(op.width, 15);
        EXPECT_EQ(op.style, Canvas::kSolid);
    }
}

TEST_F(GraphPageTest, TimeAxisLabelsAndGridFollowTheTimeScale)
{
    plot.TimeScale = 1;
    draw();
    const auto full = textOp(canvas, QStringLiteral("21:14:00"));
    const auto half = textOp(canvas, QStringLiteral("21:13:30"));
    ASSERT_TRUE(full && half);
    EXPECT_DOUBLE_EQ(full->x1, kPlotRight - 8 * kC / 2.0);
    EXPECT_DOUBLE_EQ(full->y1, kPlotBottom);
    EXPECT_DOUBLE_EQ(half->x1, kPlotLeft + kPlotWidth / 2 - 8 * kC / 2.0);

    plot.BaseTime = kBase + 45; // sec = 45: the current minute's ":30" a quarter from the right
    draw();
    const auto quarter = textOp(canvas, QStringLiteral("21:14:30"));
    ASSERT_TRUE(quarter);
    EXPECT_DOUBLE_EQ(quarter->x1, kPlotLeft + kPlotWidth * 0.75 - 8 * kC / 2.0);

    plot.TimeScale = 20;
    plot.BaseTime = kBase + 75; // 21:15:15: minute 15, odd
    draw();
    // Labels on even minutes; the rightmost (21:14) stands 75 s = 0.625 tenths left of the edge.
    const auto last = textOp(canvas, QStringLiteral("21:14"));
    ASSERT_TRUE(last);
    EXPECT_NEAR(last->x1, kPlotLeft + kPlotWidth / 10 * (10 - 75.0 / 120) - 5 * kC / 2.0, 1e-9);
    // The vertical grid: every 120 s, rounded to whole twips.
    QList<double> xs;
    for (const auto& op : of(canvas, Kind::Line, 0x808080)) {
        if (op.x1 == op.x2) {
            xs.push_back(op.x1);
        }
    }
    ASSERT_EQ(xs.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(xs[i], std::nearbyint(kPlotLeft + kPlotWidth / 10 * (i + 1 - 75.0 / 120)));
    }
}

TEST_F(GraphPageTest, AnalogSegmentsAreClippedAtTheLeftAndRightEdges)
{
    for (auto& a : store.GraphAttributes) {
        a.ShowLine = false;
    }
    item(0).ShowLine = true;
    item(0).DrawStyle = 1;
    store.EnsureChannelBuffer(0);
    store.AddSample(20 * 256, start() - 60, 0);
    store.AddSample(50 * 256, start() + 300, 0);
    store.AddSample(80 * 256, kBase + 30, 0);
    draw();
    const auto lines = of(canvas, Kind::Line, item(0).LineColor);
    ASSERT_EQ(lines.size(), 2);
    const double cx = timeToX(start() + 300);
    const double cy = tempToY(50);
    const double px = timeToX(kBase + 30);
    const double py = tempToY(80);
    // Newest segment: from the sample inside to the right edge.
    EXPECT_NEAR(lines[0].x1, cx, 1e-6);
    EXPECT_NEAR(lines[0].y1, cy, 1e-6);
    EXPECT_DOUBLE_EQ(lines[0].x2, kPlotRight);
    EXPECT_NEAR(lines[0].y2, cy + (kPlotRight - cx) * (py - cy) / (px - cx), 1e-6);
    // Oldest: from the left edge to the sample inside.
    const double ox = timeToX(start() - 60);
    const double oy = tempToY(20);
    EXPECT_DOUBLE_EQ(lines[1].x1, kPlotLeft);
    EXPECT_NEAR(lines[1].y1, cy + (kPlotLeft - cx) * (oy - cy) / (ox - cx), 1e-6);
    EXPECT_NEAR(lines[1].x2, cx, 1e-6);
    EXPECT_EQ(lines[1].style, 1);
    EXPECT_DOUBLE_EQ(lines[1].width, 30); // the thick pen, 2 dots, for every style

    // Measured only: a 2-twip tick up and to the left of each older sample.
    plot.MeasuredOnly = true;
    draw();
    const auto ticks = of(canvas, Kind::Line, item(0).LineColor);
    ASSERT_EQ(ticks.size(), 2);
    EXPECT_NEAR(ticks[0].x2, ticks[0].x1 - 2, 1e-9);
    EXPECT_NEAR(ticks[0].y2, ticks[0].y1 - 2, 1e-9);
}

TEST_F(GraphPageTest, OnOffRowsEndAtTheRightEdgeAndAreNumberedInDrawingOrder)
{
    for (auto& a : store.GraphAttributes) {
        a.ShowLine = false;
    }
    item(10).ShowLine = true; // an analog item whose only sample is older than the window
    item(10).Unit = 1;
    item(11).ShowLine = true; // unit 5 below 100: row 0
    item(11).Unit = 5;
    item(11).Factor = 0;
    item(100).ShowLine = true; // row 1
    item(103).ShowLine = true; // row 2, whatever its unit
    item(103).Unit = 1;
    store.EnsureChannelBuffer(10);
    store.AddSample(0x0100, start() - 120, 10);
    store.EnsureChannelBuffer(11);
    store.AddSample(0x0100, start() - 120, 11); // older than the window, bit 0 of the high byte on
    store.AddSample(0x0100, start() - 60, Graphic::StatusWordChannel); // CH mode on, Flame off
    store.AddSample(0x0000, start() + 300, Graphic::StatusWordChannel);
    store.AddSample(0x0100, start() + 400, Graphic::StatusWordChannel);
    draw();
    EXPECT_TRUE(of(canvas, Kind::Line, item(10).LineColor).empty() || item(10).LineColor == item(100).LineColor);
    const auto rowTop = [](int row) { return 850 + 0.45 * kPlotHeight + kTH * (row + 0.1); };
    // Row 0: one 50-twip box at the right edge showing the old sample's state.
    const auto boxes11 = of(canvas, Kind::FilledBox, item(11).LineColor);
    ASSERT_GE(boxes11.size(), 1);
    EXPECT_DOUBLE_EQ(boxes11[0].x1, kPlotRight - 50);
    EXPECT_DOUBLE_EQ(boxes11[0].x2, kPlotRight);
    EXPECT_NEAR(boxes11[0].y2, rowTop(0), 1e-9);
    EXPECT_NEAR(boxes11[0].y1, rowTop(0) + 0.6 * kTH, 1e-9);
    // Row 1 (item 100): the newest sample (on) as the 50-twip mark ending at the edge; the one
    // before it (off) from its x to that mark; the oldest (on, before the window) from the left
    // edge to the next.
    std::vector<Op> row1;
    for (const auto& op : canvas.primitives) {
        if ((op.kind == Kind::FilledBox || op.kind == Kind::Line) && op.colour == item(100).LineColor &&
            std::min(op.y1, op.y2) > rowTop(1) - 1 && std::min(op.y1, op.y2) < rowTop(1) + 0.6 * kTH + 1) {
            row1.push_back(op);
        }
    }
    ASSERT_EQ(row1.size(), 3);
    EXPECT_EQ(row1[0].kind, Kind::FilledBox);
    EXPECT_DOUBLE_EQ(row1[0].x1, kPlotRight - 50);
    EXPECT_DOUBLE_EQ(row1[0].x2, kPlotRight);
    EXPECT_NEAR(row1[0].y2, rowTop(1), 1e-9);
    EXPECT_EQ(row1[1].kind, Kind::Line);
    EXPECT_NEAR(row1[1].x1, timeToX(start() + 300), 1e-6);
    EXPECT_DOUBLE_EQ(row1[1].x2, kPlotRight - 50);
    EXPECT_NEAR(row1[1].y1, rowTop(1) + 0.6 * kTH, 1e-9);
    EXPECT_EQ(row1[2].kind, Kind::FilledBox);
    EXPECT_DOUBLE_EQ(row1[2].x1, kPlotLeft);
    EXPECT_NEAR(row1[2].x2, timeToX(start() + 300), 1e-6);
    EXPECT_DOUBLE_EQ(row1[2].width, 30);
    // Row 2 (item 103, bit 3: off throughout).
    bool row2 = false;
    for (const auto& op : of(canvas, Kind::Line, item(103).LineColor)) {
        row2 = row2 || std::abs(op.y1 - (rowTop(2) + 0.6 * kTH)) < 1e-9;
    }
    EXPECT_TRUE(row2);
}

TEST_F(GraphPageTest, CursorIsDrawnOnlyStrictlyInsideThePlotAndNotWhileFollowing)
{
    store.GraphColors.Cursor = 0x00FF00;
    const auto cursorLines = [this] {
        std::vector<Op> out;
        for (const auto& op : of(canvas, Kind::Line, 0x00FF00)) {
            out.push_back(op);
        }
        return out;
    };
    plot.CursorTime = kBase - 60;
    plot.AutoScroll = true;
    draw();
    EXPECT_TRUE(cursorLines().empty());
    EXPECT_TRUE(textOp(canvas, QStringLiteral("14-Dec-26 21:14:00")));

    plot.AutoScroll = false;
    draw();
    ASSERT_EQ(cursorLines().size(), 1);
    EXPECT_NEAR(cursorLines()[0].x1, timeToX(kBase - 60), 1e-6);
    EXPECT_DOUBLE_EQ(cursorLines()[0].y1, 850);
    EXPECT_DOUBLE_EQ(cursorLines()[0].y2, kPlotBottom);
    EXPECT_DOUBLE_EQ(cursorLines()[0].width, 30);
    EXPECT_TRUE(textOp(canvas, QStringLiteral("14-Dec-26 21:13:00"))); // the stamp shows the cursor

    plot.CursorTime = start(); // x = PlotLeft: not drawn
    draw();
    EXPECT_TRUE(cursorLines().empty());
    plot.CursorTime = kBase; // x = PlotRight - 1: drawn
    draw();
    EXPECT_EQ(cursorLines().size(), 1);
    plot.CursorTime = kNoGraphTime;
    draw();
    EXPECT_TRUE(cursorLines().empty());
    EXPECT_TRUE(textOp(canvas, QStringLiteral("14-Dec-26 21:14:00")));
}

TEST_F(GraphPageTest, HeaderIsCentredAboveThePlotInItsOwnFont)
{
    draw(QStringLiteral("Boiler 7"));
    const auto header = textOp(canvas, QStringLiteral("Boiler 7"));
    ASSERT_TRUE(header);
    EXPECT_EQ(canvas.fontFamily, QStringLiteral("Verdana"));
    EXPECT_DOUBLE_EQ(canvas.fontSize, 8);
    EXPECT_DOUBLE_EQ(header->x1, kPageWidth / 2 - 8 * kHeaderC / 2.0);
    EXPECT_DOUBLE_EQ(header->y1, 425);
    EXPECT_EQ(canvas.primitives.back().text, QStringLiteral("Boiler 7")); // printed last
    const size_t withHeader = canvas.primitives.size();
    draw(QString());
    EXPECT_EQ(canvas.primitives.size(), withHeader - 1);
    EXPECT_EQ(canvas.fontFamily, QStringLiteral("Small Fonts"));
}

TEST_F(GraphPageTest, PrintingChangesNothingOfTheGraph)
{
    plot.AutoScroll = true;
    store.EnsureChannelBuffer(0);
    store.AddSample(1, kBase - 10, 0);
    item(0).ShowLine = true;
    const auto attributes = store.GraphAttributes;
    const GraphTime last = store.LastMeasurementTime;
    draw();
    EXPECT_EQ(plot.BaseTime, kBase);
    EXPECT_EQ(store.LastMeasurementTime, last);
    EXPECT_TRUE(store.GraphAttributes == attributes);
}

} // namespace
