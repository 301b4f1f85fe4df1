// Redraws the graph window's plot with 100 shown items, every channel buffer full (90001
// samples, 25 hours at one a second), on a 1600 x 1000 pixel plot through the real panel of
// controls and its image canvas. Prints the time of DrawAgain at the 60-minute scale and with
// the whole buffer in the window (1501 minutes, the largest window that shows more), for traces
// that change slowly (values as a boiler gives them) and for noisy traces (a different value
// nearly every second), and the share of one core that following costs at every time scale of
// the graph menu, with one new sample a second on every channel. Arguments "slow" or "noisy"
// run one kind of trace only.

#include "graph/graph_panel.h"
#include "graph/graph_plot.h"
#include "graph/graphic.h"
#include "tests/support/fake_clock.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <random>
#include <time.h>

namespace {

constexpr int kPlotWidth = 1600;
constexpr int kPlotHeight = 1000;
constexpr int kRedraws = 20;

enum class Shape
{
    Slow,
    Noisy
};

// Items 0 to 99 shown as traces and listed; units as preset (mostly degrees C).
void fill(Graphic& store, GraphTime last, Shape shape)
{
    std::mt19937 random(7);
    for (int item = 0; item < Graphic::kChannelBound; ++item) {
        GraphAttribute& a = store.GraphAttributes[static_cast<size_t>(item)];
        a.ShowLine = true;
        a.ShowCaption = true;
        store.GraphChannelSamples[static_cast<size_t>(item)].allocate();
        int trend = 40 + item % 50;
        for (int s = 0; s < GraphChannelBuffer::kSlots; ++s) {
            if (random() % 30 == 0) {
                // A unit up or down every half minute or so.
                trend = std::clamp(trend + static_cast<int>(random() % 3) - 1, 5, 115);
            }
            // Noise of up to 3 units either way on every sample.
            const int value = shape == Shape::Noisy ? trend + static_cast<int>(random() % 7) - 3 : trend;
            store.GraphChannelSamples[static_cast<size_t>(item)].addOlder(
                value << 8, last - s); // high byte, as the preset items read it
        }
    }
    store.MeasurementStart = last - GraphChannelBuffer::kSlots + 1;
    store.LastMeasurementTime = last;
}

// The processor time the program has used, in nanoseconds: on a busy machine the wall clock
// also counts the time other programs had the core.
qint64 cpuNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Cost
{
    double wallMs;
    double cpuMs;
};

// Milliseconds per DrawAgain, the clock a second on and a new sample on every channel before each.
Cost redrawMs(GraphPlot& plot, Graphic& store, FakeClock& clock, int timeScale)
{
    plot.TimeScale = static_cast<int16_t>(timeScale);
    plot.DrawAgain();
    QElapsedTimer timer;
    qint64 total = 0;
    qint64 cpu = 0;
    for (int i = 0; i < kRedraws; ++i) {
        clock.advance(1000);
        const GraphTime now = graphNow(clock);
        for (int ch = 0; ch < Graphic::kChannelBound; ++ch) {
            store.AddSample((40 + (i + ch) % 50) << 8, now, ch);
        }
        const qint64 cpuBefore = cpuNanoseconds();
        timer.start();
        plot.DrawAgain();
        total += timer.nsecsElapsed();
        cpu += cpuNanoseconds() - cpuBefore;
    }
    return {static_cast<double>(total) / kRedraws / 1e6, static_cast<double>(cpu) / kRedraws / 1e6};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QDateTime now(QDate(2026, 12, 13), QTime(21, 14, 20));
    std::printf("DrawAgain, 100 traces, every buffer full, %d x %d plot (mean of %d redraws)\n", kPlotWidth,
        kPlotHeight, kRedraws);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const Shape shape : {Shape::Slow, Shape::Noisy}) {
        if ((shape == Shape::Slow && only == u"noisy") || (shape == Shape::Noisy && only == u"slow")) {
            continue;
        }
        FakeClock clock(now);
        auto store = std::make_unique<Graphic>();
        store->SetDefaultAttributes();
        fill(*store, graphNow(clock), shape);
        GraphPanel panel;
        GraphPlot plot(*store, clock, panel);
        // The plot is W - 2950 by H - 660 twips.
        const double W = kPlotWidth * 15 + 2950;
        const double H = kPlotHeight * 15 + 660;
        panel.resize(static_cast<int>(W / 15), static_cast<int>(H / 15));
        plot.Form_Resize(W, H);
        const char* name = shape == Shape::Slow ? "slowly changing" : "noisy";
        const Cost hour = redrawMs(plot, *store, clock, 60);
        const Cost whole = redrawMs(plot, *store, clock, 1501);
        std::printf(
            "  %-22s 60 minutes: %6.1f ms, processor %6.1f ms (goal under 30 ms)\n", name, hour.wallMs, hour.cpuMs);
        std::printf("  %-22s whole buffer (1501 minutes): %6.1f ms, processor %6.1f ms (goal under 100 ms)\n", name,
            whole.wallMs, whole.cpuMs);
        // Following: the refresh timer's period at each scale of the menu.
        const int scales[][2] = {{1, 1000}, {5, 2000}, {10, 5000}, {20, 10000}, {60, 30000}};
        std::printf("  %-22s following, share of one core (goal at most 5 %%):", name);
        for (const auto& [scale, periodMs] : scales) {
            const Cost cost = redrawMs(plot, *store, clock, scale);
            std::printf("  %d min %.2f %%", scale, 100.0 * cost.cpuMs / periodMs);
        }
        std::printf("\n");
    }
    return 0;
}
