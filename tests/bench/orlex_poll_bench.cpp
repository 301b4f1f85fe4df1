// Polls 50 Orlex locations from the controller simulator over its pty through the real serial
// line, polling engine and timers for 10 seconds (or the seconds given as the first argument),
// then prints the exchanges per second and the CPU time this process used.

#include "platform/qt_serial_line.h"
#include "platform/qt_timer.h"
#include "protocol/orlex_driver.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/poll_rig.h"
#include "tests/support/simulator_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Odd-numbered locations are class items and even-numbered ones are memory words, so the 50 split
// 25 and 25 against the data file written below.
constexpr int kLocations = 50;
// The COM number that `sim.mapPort` ties to the simulator's pty in the settings; the serial line
// then opens that number.
constexpr int kCom = 5;

// `who` selects whose time is read: `RUSAGE_SELF` for this process, `RUSAGE_CHILDREN` for children
// that have ended and been waited for, which is why the simulator's figure is read after
// `sim.stop()`.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A missing, zero or non-numeric argument still gives at least one second, because `toInt`
    // returns 0 on failure.
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;

    // Half class items, half memory words.
    QTemporaryFile data;
    if (!data.open()) {
        std::fprintf(stderr, "cannot write the data file\n");
        return 1;
    }
    // 25 class item lines of the form "address, 1, value" in four hex digits. For example, i = 2
    // gives "0003, 1, 000e", the value being 2 * 7 = 14.
    for (int i = 0; i < kLocations / 2; ++i) {
        data.write(
            QStringLiteral("%1, 1, %2\n").arg(i + 1, 4, 16, QChar(u'0')).arg(i * 7, 4, 16, QChar(u'0')).toLatin1());
    }
    // The memory words start at F100, so the even-numbered locations below read inside this block.
    data.write("mem F100, 11, 22, 33, 44, 55, 66\n");
    // Flushed so the simulator, reading the file by name, sees every line.
    data.flush();

    SimulatorProcess sim({QStringLiteral("--data"), data.fileName()});
    if (!sim.start()) {
        std::fprintf(stderr, "%s\n", sim.errorText().toLocal8Bit().constData());
        return 1;
    }
    MemorySettingsStore settings;
    sim.mapPort(settings, kCom);
    PollRig<QtSerialLine, QtTimer> rig(settings);
    rig.comm.setPortNumber(kCom);
    PollEngine& engine = rig.engine;
    OrlexDriver driver(engine, settings);
    engine.setDriver(kProtocolOrlex, &driver);
    rig.options.opt_Protocol = kProtocolOrlex;

    // Odd i maps to class item i / 2 + 1: i = 1 gives 0001 and i = 49 gives 0019 (25), matching
    // the 25 data lines. Even i maps to F1 plus i % 6, which is only ever 0, 2 or 4, giving F100,
    // F102 or F104.
    for (int i = 1; i <= kLocations; ++i) {
        LocationRecord& r = rig.place(i, QStringLiteral("L") + QString::number(i));
        if (i % 2 == 1) {
            r.Specification = 1;
            r.Address = QStringLiteral("%1").arg(i / 2 + 1, 4, 16, QChar(u'0')).toUpper();
        } else {
            r.Specification = 0;
            r.Address = QStringLiteral("F1%1").arg(i % 6, 2, 16, QChar(u'0')).toUpper();
        }
    }

    engine.Start();
    if (!engine.CommActive) {
        std::fprintf(stderr, "communication did not start\n");
        return 1;
    }
    // Values logged while communication started are dropped, so the count covers only the timed
    // run.
    rig.view.clearValueLog();
    int ticks = 0;
    QObject::connect(&rig.tick, &Timer::timeout, &app, [&ticks] { ++ticks; });
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, &QCoreApplication::quit);
    QCoreApplication::exec();
    const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
    const double cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    engine.Stop();
    sim.stop();

    // Each value written to the view since the clear is counted as one exchange.
    const auto exchanges = rig.view.valueLog().size();
    std::printf("locations polled:      %d\n", kLocations);
    std::printf("run time:              %.2f s\n", elapsed);
    std::printf("poll ticks:            %d\n", ticks);
    std::printf("exchanges:             %lld\n", static_cast<long long>(exchanges));
    std::printf(
        "exchanges per second:  %.1f (the 20 ms tick allows at most 50)\n", static_cast<double>(exchanges) / elapsed);
    std::printf("program CPU time:      %.3f s (%.1f %% of one core)\n", cpu, 100.0 * cpu / elapsed);
    // This includes the simulator's whole run, not just the timed window.
    std::printf("simulator CPU time:    %.3f s (whole run)\n", cpuSeconds(RUSAGE_CHILDREN));
    std::printf("message boxes shown:   %lld\n", static_cast<long long>(rig.prompts.boxes().size()));
    return 0;
}
