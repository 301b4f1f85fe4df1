// The whole program while it polls: the real main window, shown, with the real settings store
// (on a file of its own), serial line, timers, log and drivers, polling a screen of 100 Modbus
// locations from the libmodbus slave on a socat pty pair. After a warm-up it measures for the
// given time and prints the exchanges per second, the program's CPU share of one core and its
// resident memory. The window is on the platform that QT_QPA_PLATFORM names (offscreen when
// unset); on an X server: QT_QPA_PLATFORM=xcb xvfb-run -a program_poll_bench.
// Usage: program_poll_bench [seconds] [changing]. With "changing" the slave changes every
// register on each request, so every reply changes a value box; without it the values stay.

#include "monitor/main_toolbar.h"
#include "protocol/poll_engine.h"
#include "tests/bench/program_bench.h"
#include "tests/support/modbus_slave_process.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kLocations = 100;
constexpr int kCom = 14;
constexpr int kBaudIndex = 5;
constexpr int kWarmUpMs = 2000;

} // namespace

int main(int argc, char* argv[])
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int seconds = args.size() > 1 ? std::max(1, args[1].toInt()) : 20;
    const bool changing = args.contains(QStringLiteral("changing"));

    bench::Program rig(kLocations, kCom, kBaudIndex);
    ModbusSlaveProcess slave;
    slave.setChangingValues(changing);
    if (!slave.start(1200 << kBaudIndex)) {
        std::fprintf(stderr, "program_poll_bench: %s\n", slave.errorText().toLocal8Bit().constData());
        return 1;
    }
    slave.mapPort(rig.settings(), kCom);
    if (!rig.open()) {
        std::fprintf(stderr, "program_poll_bench: cannot write the screen file\n");
        return 1;
    }
    bench::CountingMain* window = &rig.window();
    QApplication::processEvents();
    window->Toolbar1_ButtonClick(kButtonStart);
    if (!rig.program().engine().CommActive || !rig.prompts().boxes().isEmpty()) {
        std::fprintf(stderr, "program_poll_bench: polling did not start %s\n", qPrintable(rig.firstBox()));
        return 1;
    }

    // The warm-up: the first cycle replaces the placeholders and lays the boxes out. One run
    // of the event loop, as the program has it.
    long valuesBefore = 0;
    double cpuStart = 0;
    QElapsedTimer wall;
    QTimer::singleShot(kWarmUpMs, Qt::PreciseTimer, &app, [&] {
        valuesBefore = window->values;
        cpuStart = bench::cpuSeconds();
        wall.start();
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, &QCoreApplication::quit);
    });
    QApplication::exec();
    const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
    const double cpu = bench::cpuSeconds() - cpuStart;
    const long exchanges = window->values - valuesBefore;
    window->Toolbar1_ButtonClick(kButtonStop);

    std::printf("platform %s, window %dx%d, %d Modbus locations, values %s, %.1f s measured\n",
        qPrintable(QGuiApplication::platformName()), window->width(), window->height(), kLocations,
        changing ? "changing on every reply" : "unchanging", elapsed);
    std::printf("exchanges: %ld (%.1f per second)\n", exchanges, static_cast<double>(exchanges) / elapsed);
    std::printf("CPU: %.3f s user+system, %.2f %% of one core, %.1f us per exchange\n", cpu, 100.0 * cpu / elapsed,
        exchanges > 0 ? 1e6 * cpu / static_cast<double>(exchanges) : 0.0);
    std::printf("resident memory: %ld kB now, %ld kB at most\n", bench::statusKilobytes("VmRSS"),
        bench::statusKilobytes("VmHWM"));
    if (!rig.prompts().boxes().isEmpty()) {
        std::fprintf(stderr, "program_poll_bench: a box was shown: %s\n", qPrintable(rig.firstBox()));
        return 1;
    }
    return 0;
}
