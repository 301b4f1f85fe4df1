/*
 * Tests the graph window's real widget panel by building a fixed recording in a Graphic store,
 * letting a GraphPlot lay it out and draw it into the panel, and then checking what shows. The
 * fixture fills the store before the panel is sized, and Form_Resize is given the panel size in
 * twips (15 a pixel) so the layout matches the widgets. One test compares plot pixels against the
 * scales the plot uses. Another reads legend labels and the scroll bar. The last checks time
 * labels for clipping and overlap over many window sizes, scales and offsets.
 */
#include "graph/graph_panel.h"
#include "graph/graph_plot.h"
#include "graph/graph_plot_box.h"
#include "graph/graphic.h"
#include "tests/support/fake_clock.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A fixed moment that the fake clock reports, so sample times, the date label and the scroll
// position are the same on every run.
const QDateTime kNow(QDate(2026, 12, 14), QTime(10, 10, 0));
const GraphTime kNowT = toGraphTime(kNow);

constexpr int32_t kRed = 0x0000FF; // colours are 0x00BBGGRR
constexpr int32_t kGreen = 0x00FF00;
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kGrey = 0x808080;
constexpr int32_t kSilver = 0xC0C0C0;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kPurple = 0x800080;

QRgb rgbOf(int32_t bgr)
{
    // Swaps the stored 0x00BBGGRR order into QRgb order; kRed 0x0000FF gives r=0xFF, g=0, b=0.
    return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The graph window's panel of controls, 900 x 640 pixels, with three analog traces (60 C in
// red, 3.0 bar in green, 70 % in blue, one sample a second for the last ten minutes) and two
// status bits (CH mode on all the time, Flame status on in the second half), laid out and drawn.
class GraphPanelTest : public ::testing::Test
{
protected:
    GraphPanelTest()
    {
        store.InitGraphData();
        store.SetDefaultAttributes();
        // The rendering test expects grid lines in kGrey and the background in kWhite, so it
        // depends on this colour set.
        store.GraphColors = {kGrey, kWhite, kSilver, 0x0000FF, 0};
        // Hides every line and caption first, so only the items chosen below draw or are listed.
        for (GraphAttribute& a : store.GraphAttributes) {
            a.ShowLine = false;
            a.ShowCaption = false;
        }
        const struct
        {
            int item;
            int32_t unit;
            int32_t raw;
            int32_t colour;
        } traces[] = {{0, kUnitCelsius, 65, kRed}, {1, kUnitBar, 3, kGreen}, {2, kUnitPercent, 70, kBlue}};
        for (const auto& t : traces) {
            GraphAttribute& a = store.GraphAttributes[static_cast<size_t>(t.item)];
            a.Unit = t.unit;
            a.StoredAs = kStoredAsBoth;
            a.Factor = 1.0F;
            a.LineColor = t.colour;
            a.DrawStyle = 0;
            a.ShowLine = true;
            a.ShowCaption = true;
            store.EnsureChannelBuffer(t.item);
        }
        // Item 30 is listed but has no line; its samples 25 << 8 show as 25 x 0.1 = 2.5 bar in the
        // legend.
        store.GraphAttributes[30].ShowCaption = true; // Water pres, 0.1 bar a step
        store.EnsureChannelBuffer(30);
        store.GraphAttributes[100].ShowLine = true;
        store.GraphAttributes[100].LineColor = kPurple;
        store.GraphAttributes[103].ShowLine = true;
        store.GraphAttributes[103].LineColor = kPurple;
        // 601 samples, one a second, from 600 s back up to kNowT itself, so the newest sample sits
        // at the plot's right edge.
        for (int s = 600; s >= 0; --s) {
            const GraphTime t = kNowT - s;
            for (const auto& tr : traces) {
                store.AddSample(tr.raw, t, tr.item);
            }
            store.AddSample(25 << 8, t, 30);
            // The older half gets 0x0100 and the newer half 0x0900, which adds bit 0x0800. The
            // assertions read item 100 as on throughout and item 103 as on only in the newer half.
            store.AddSample(s < 300 ? 0x0900 : 0x0100, t, 100);
        }
        panel.resize(900, 640);
        plot.Form_Resize(900 * 15, 640 * 15);
    }

    Graphic store;
    FakeClock clock{kNow};
    GraphPanel panel;
    // Declared last because members are built in declaration order and the plot is given
    // references to the store, clock and panel above.
    GraphPlot plot{store, clock, panel, QLocale::c()};
};

} // namespace

TEST_F(GraphPanelTest, RenderedWindowShowsTracesGridAndBackground)
{
    // The whole window is grabbed and saved as an artefact, so a failing run leaves a picture to
    // inspect.
    const QImage window = panel.grab().toImage();
    const QString dir = QStringLiteral(VARNIC_TEST_ARTEFACTS_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(window.save(dir + QStringLiteral("/graph_window.png")));

    const QImage image = panel.GraphPan->image();
    const int SW = plot.plotWidth();
    const int SH = plot.plotHeight();
    ASSERT_EQ(image.width(), SW);
    ASSERT_EQ(image.height(), SH);
    // The window's own picture holds the plot at GraphPan's place.
    const QPoint origin = panel.GraphPan->geometry().topLeft();
    // Each probed pixel must match in both the window grab and the plot's own image, which ties
    // GraphPan's position to its content.
    const auto pixel = [&](int x, int y) {
        EXPECT_EQ(window.pixel(origin + QPoint(x, y)), image.pixel(x, y)) << x << "," << y;
        return image.pixel(x, y);
    };

    // Between two vertical grid lines (on whole minutes: at tenths of the width).
    const int x = static_cast<int>(std::lround(SW / 10.0 * 3.5));
    // Uses the same scales the plot draws with, so the expected rows follow any change in the
    // value-to-y mapping.
    const PlotScales scales(SW, SH, kNowT, plot.TimeScale);
    const auto row = [](double y) { return static_cast<int>(std::nearbyint(y)); };
    EXPECT_EQ(pixel(x, row(scales.TempToY(65))), rgbOf(kRed)) << "degrees C trace";
    EXPECT_EQ(pixel(x, row(scales.BarToY(3))), rgbOf(kGreen)) << "bar trace";
    EXPECT_EQ(pixel(x, row(scales.PercentToY(70))), rgbOf(kBlue)) << "percent trace";
    // Half the first grid step (0.45 / 13 of the height) falls in the middle of the band above the
    // first horizontal line.
    EXPECT_EQ(pixel(x, row(SH * 0.45 / 13 / 2)), rgbOf(kWhite)) << "background above the first grid line";
    EXPECT_EQ(pixel(x, row(horizontalGridY(SH)[2])), rgbOf(kGrey)) << "horizontal grid line";
    EXPECT_EQ(pixel(row(SW / 10.0 * 2), row(SH * 0.3)), rgbOf(kGrey)) << "vertical grid line";
    // The status bits: row 0 (CH mode) on all along, row 1 (Flame status) on in the newer half.
    const double h = kLegendLabelHeight / plot.layout().frm[0].height() * SH;
    const int row0 = row(0.45 * SH + h * 0.4);
    const int row1 = row(0.45 * SH + h * 1.4);
    EXPECT_EQ(pixel(x, row0), rgbOf(kPurple)) << "CH mode on";
    // x lies at 35 % of the width, in the older half, while SW - x lies at 65 %, in the newer
    // half.
    EXPECT_NE(pixel(x, row1), rgbOf(kPurple)) << "Flame status off in the older half";
    EXPECT_EQ(pixel(SW - x, row1), rgbOf(kPurple)) << "Flame status on in the newer half";
}

TEST_F(GraphPanelTest, LegendLabelsAndScrollBar)
{
    const auto label = [this](const char* name) { return panel.findChild<QLabel*>(QString::fromLatin1(name)); };
    ASSERT_NE(label("lblVal(0)"), nullptr);
    EXPECT_TRUE(label("lblVal(0)")->isVisibleTo(&panel));
    EXPECT_EQ(label("lblVal(2)")->text(), QStringLiteral("65"));
    EXPECT_EQ(label("lblVal(3)")->text(), QStringLiteral("°C"));
    EXPECT_EQ(label("lblVal(14)")->text(), QStringLiteral("2.5")) << "Water pres, the fourth line";
    EXPECT_EQ(label("lblVal(15)")->text(), QStringLiteral("bar"));
    EXPECT_FALSE(label("lblVal(16)")->isVisibleTo(&panel));
    EXPECT_FALSE(label("lblVal(400)")->isVisibleTo(&panel));
    EXPECT_FALSE(label("lblYL(0)")->isVisibleTo(&panel)) << "the top caption stays hidden";
    EXPECT_TRUE(label("lblYL(1)")->isVisibleTo(&panel));
    EXPECT_EQ(label("lblDate")->text(), QStringLiteral("14-Dec-26 10:10:00"));

    // The redraw sets the scroll bar without raising the user's scroll; a user's move does.
    int moves = 0;
    QObject::connect(&panel, &GraphPanel::scrollChanged, [&moves](int) { ++moves; });
    plot.AutoScroll = false;
    // Two minutes before the newest sample, with following off, so redraws keep this BaseTime.
    plot.BaseTime = kNowT - 120;
    plot.DrawAgain();
    plot.DrawAgain();
    EXPECT_EQ(moves, 0);
    auto* bar = panel.findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    ASSERT_NE(bar, nullptr);
    // 600 s of data in a 10-minute window leaves nothing to scroll.
    EXPECT_EQ(bar->maximum(), 0) << "a recording of ten minutes in a ten-minute window";
    plot.TimeScale = 5;
    plot.DrawAgain();
    // With a 5-minute window over 10 minutes of data, the maximum is 5. BaseTime is 2 minutes
    // short of the end, which gives a value of 5 - 2 = 3.
    EXPECT_EQ(bar->maximum(), 5);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(bar->pageStep(), 5);
    EXPECT_EQ(moves, 0);
    // A user action on the bar is the only thing that should raise scrollChanged.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(moves, 1);
}

namespace {

// A time label's text as the user sees it: centred in the label, in the label's font, in the
// coordinates of the time-label frame.
QRect timeTextRect(const QLabel& label)
{
    const int width = QFontMetrics(label.font()).horizontalAdvance(label.text());
    // Centres the text's advance width in the label: a 60-pixel label with 40 pixels of text
    // starts 10 pixels in.
    return {label.x() + (label.width() - width) / 2, label.y(), width, label.height()};
}

} // namespace

TEST_F(GraphPanelTest, TimeLabelsStandWholeAndApartInAnyWindowFromTheSmallestUp)
{
    plot.AutoScroll = false;
    // 640 x 480 is the window's size when it opens; 5010 twips the narrowest full layout.
    for (const QSize size : {QSize(640, 480), QSize(334, 480), QSize(1200, 480)}) {
        panel.resize(size);
        plot.Form_Resize(size.width() * 15, size.height() * 15);
        const QWidget* axis = panel.frm[1];
        for (const int16_t scale : {int16_t{1}, int16_t{5}, int16_t{10}, int16_t{20}, int16_t{60}}) {
            // Offsets include 29, 30 and 31 seconds around the half minute, plus 5 min 3 s, to
            // move the label positions against the minute boundaries.
            for (const int second : {0, 1, 14, 29, 30, 31, 45, 59, 60 * 5 + 3}) {
                SCOPED_TRACE(QStringLiteral("%1 x %2, %3 minutes, %4 s past")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(scale)
                                 .arg(second)
                                 .toStdString());
                plot.TimeScale = scale;
                // Set again before each draw, because a draw may clamp BaseTime to the last
                // measurement.
                plot.BaseTime = kNowT + second;
                plot.DrawAgain();
                std::vector<const QLabel*> shown;
                for (const QLabel* label : panel.lblX) {
                    if (label->isVisibleTo(&panel)) {
                        shown.push_back(label);
                    }
                }
                // Sorted by x, so the neighbour check below compares labels that stand side by
                // side.
                std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
                for (size_t i = 0; i < shown.size(); ++i) {
                    const QRect text = timeTextRect(*shown[i]);
                    EXPECT_GE(text.left(), 0) << shown[i]->text().toStdString() << " cut at the left";
                    EXPECT_LE(text.right(), axis->width() - 1) << shown[i]->text().toStdString() << " cut at the right";
                    for (const QLabel* other : shown) {
                        // Only a label that fills its background can hide another label's text, so
                        // transparent labels are skipped.
                        if (other != shown[i] && other->autoFillBackground()) {
                            EXPECT_FALSE(other->geometry().intersects(text))
                                << other->text().toStdString() << " paints over " << shown[i]->text().toStdString();
                        }
                    }
                    if (i > 0) {
                        // Strictly less, so neighbouring texts keep at least one pixel between
                        // them.
                        EXPECT_LT(timeTextRect(*shown[i - 1]).right(), text.left())
                            << shown[i - 1]->text().toStdString() << " runs into " << shown[i]->text().toStdString();
                    }
                }
                // Room is used: at 640 pixels only a label at an end of the axis may be left out.
                if (size.width() == 640 && scale != 1) {
                    // Scale 1 is left out of this count. At 5 minutes at least 4 labels must show,
                    // and at the larger scales at least 9.
                    EXPECT_GE(shown.size(), scale == 5 ? 4U : 9U);
                }
                EXPECT_FALSE(shown.empty());
            }
        }
    }
}
