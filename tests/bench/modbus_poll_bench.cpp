// Polls 50 locations of a libmodbus slave over a socat pty pair for 10 seconds with the real
// polling engine, serial line and timers, and prints the exchanges per second, the CPU time
// used and how long events posted to the window thread wait while it polls (the median and
// the worst delay): the wait before a Modbus reply is read must not hold the window up.
// Usage: modbus_poll_bench [seconds] [baud index 0-5] [group size]. With a group size above 1
// the 50 locations are read as groups of that many registers.

#include "model/location_table.h"
#include "model/options.h"
#include "platform/qt_serial_line.h"
#include "platform/qt_timer.h"
#include "protocol/modbus_driver.h"
#include "protocol/poll_engine.h"
#include "tests/bench/event_latency.h"
#include "tests/support/fake_comm_log.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/modbus_screen.h"
#include "tests/support/modbus_slave_process.h"
#include "tests/support/recording_monitor_view.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int kLocations = 50;
constexpr int kCom = 12;
constexpr int kIdleMs = 3000;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the values that replies put into the boxes.
class CountingView : public RecordingMonitorView
{
public:
    void setValueText(int index, const QString& text) override
    {
        ++values;
        RecordingMonitorView::setValueText(index, text);
    }
    long values = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int seconds = args.size() > 1 ? args[1].toInt() : 10;
    const int baudIndex = args.size() > 2 ? args[2].toInt() : 5;
    const int group = args.size() > 3 ? std::clamp(args[3].toInt(), 1, kLocations) : 1;

    MemorySettingsStore settings;
    QtSerialLine comm(settings);
    QtTimer tick, watchdog, msgTimeout, gap;
    LocationTable table;
    Options options;
    CountingView view;
    FakePrompts prompts;
    FakeCommLog log;
    PollEngine engine({comm, tick, watchdog, msgTimeout, table, options, view, prompts, log});
    ModbusDriver driver(engine, gap);
    engine.setDriver(kProtocolModbus, &driver);
    options.opt_Protocol = kProtocolModbus;
    options.opt_Baudrate = baudIndex;
    options.chkClearAllValues = 0;

    ModbusSlaveProcess slave;
    if (!slave.start(options.baudRate())) {
        std::fprintf(stderr, "modbus_poll_bench: %s\n", slave.errorText().toLocal8Bit().constData());
        return 1;
    }
    slave.mapPort(settings, kCom);
    comm.setPortNumber(kCom);
    comm.setLineSettings({options.baudRate(), 'N', 8, 1});
    for (int i = 1; i <= kLocations; i += group) {
        const QString address = QStringLiteral("%1").arg(i - 1, 4, 16, QLatin1Char('0'));
        addModbusLocation(table, view, i, "&H03", address.toLatin1().constData(), std::min(group, kLocations - i + 1));
    }

    // The probe on the idle event loop first: the delays that the machine's own scheduling adds.
    bench::EventLatencyProbe idle;
    idle.start();
    QTimer::singleShot(kIdleMs, Qt::PreciseTimer, &app, &QCoreApplication::quit);
    QCoreApplication::exec();
    idle.finish();

    engine.Start();
    if (!engine.CommActive) {
        std::fprintf(stderr, "modbus_poll_bench: the port did not open\n");
        return 1;
    }
    bench::EventLatencyProbe latency;
    latency.start();
    const double cpuStart = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // The program's own event loop, as the main window runs it.
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, &QCoreApplication::quit);
    QCoreApplication::exec();
    const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
    const double cpu = cpuSeconds() - cpuStart;
    latency.finish();
    engine.Stop();

    const int exchangesPerCycle = (kLocations + group - 1) / group;
    const long exchanges = view.values / group;
    std::printf("baud %d, %d locations in %d request(s) per cycle, %.1f s\n", options.baudRate(), kLocations,
        exchangesPerCycle, elapsed);
    std::printf("exchanges: %ld (%.1f per second), values: %ld (%.1f per second), cycles: %.1f per second\n", exchanges,
        static_cast<double>(exchanges) / elapsed, view.values, static_cast<double>(view.values) / elapsed,
        static_cast<double>(exchanges) / exchangesPerCycle / elapsed);
    std::printf("CPU: %.2f s user+system, %.1f %% of one core (with the event probe)\n", cpu, 100.0 * cpu / elapsed);
    idle.print("window thread event latency, idle");
    latency.print("window thread event latency, polling");
    return 0;
}
