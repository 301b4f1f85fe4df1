// Polling throughput and CPU use: the polling engine on a real serial line (a pseudo-terminal)
// with a peer process that answers every request at once. Prints the exchanges and poll ticks
// per second and the CPU time the polling process used.
//
//   poll_engine_bench [seconds] [locations]     (defaults: 10 seconds, 100 locations)

#include "model/location_table.h"
#include "model/monitor_view.h"
#include "model/options.h"
#include "platform/prompts.h"
#include "platform/qt_serial_line.h"
#include "platform/qt_timer.h"
#include "platform/settings_store.h"
#include "protocol/poll_engine.h"
#include "tests/bench/no_comm_log.h"
#include "tests/support/fake_driver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Settings kept only in memory, keyed "section/key". `writeAll` does nothing, so nothing reaches
// disk.
class BenchSettings : public SettingsStore
{
public:
    QString value(const QString& section, const QString& key, const QString& defaultValue) const override
    {
        return m_values.value(section + u'/' + key, defaultValue);
    }
    bool contains(const QString& section, const QString& key) const override
    {
        return m_values.contains(section + u'/' + key);
    }

protected:
    void putValue(const QString& section, const QString& key, const QString& value) override
    {
        m_values.insert(section + u'/' + key, value);
    }
    void writeAll() override {}

private:
    QMap<QString, QString> m_values;
};

// A view that discards every value and panel text. It reports a name for each index above 0 and
// none for index 0.
class BenchView : public MonitorView
{
public:
    void setPanelText(int, const QString&) override {}
    QString panelText(int) const override { return {}; }
    bool isNameVisible(int index) const override { return index > 0; }
    QString nameText(int) const override { return QStringLiteral("Loc"); }
    QString valueText(int) const override { return {}; }
    void setValueText(int, const QString&) override {}
    void communicationChanged(bool) override {}
};

// Each box is printed to stderr and counted, then answered with Ok. Each input prompt is answered
// as cancelled.
class BenchPrompts : public Prompts
{
public:
    MsgAnswer message(const QString& text, MsgButtons, MsgIcon, const QString& title) override
    {
        std::fprintf(stderr, "box: %s (%s)\n", qPrintable(title), qPrintable(text));
        ++boxes;
        return MsgAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    void beep() override {}
    int boxes = 0;
};

// The peer: answers every request at once. One request is outstanding at a time, so each
// read holds one whole request.
[[noreturn]] void runPeer(int master)
{
    char buffer[256];
    // Only the first two bytes are set; the remaining bytes up to `kReplyLength` are zero.
    const char answer[FakeDriver::kReplyLength] = {'o', 'k'};
    for (;;) {
        // End of file or a read error on the master ends the peer with status 0. This is how it
        // stops once the terminal side is closed or the peer is killed.
        if (::read(master, buffer, sizeof buffer) <= 0) {
            _exit(0);
        }
        // A short write ends the peer with status 1.
        if (::write(master, answer, sizeof answer) != static_cast<ssize_t>(sizeof answer)) {
            _exit(1);
        }
    }
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    // Arguments are bounded: seconds is at least 1, and locations are clamped to 1..512, so "0"
    // gives 1 and "1000" gives 512.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int locations = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 512) : 100;

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("pty");
        return 1;
    }
    const QString terminal = QString::fromLocal8Bit(ptsname(master));
    // Raw terminal side before the peer starts, so no byte is echoed or translated.
    const int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);

    // The child drops its copy of the terminal side and serves requests on the master until it
    // exits. `runPeer` never returns, so the child never reaches the Qt code below.
    const pid_t peer = fork();
    if (peer == 0) {
        ::close(slave);
        runPeer(master);
    }

    // The application object is made after the fork, so only the parent holds it.
    QCoreApplication app(argc, argv);
    BenchSettings settings;
    // Port number 1 resolves through the "Ports/COM1" key to the pty's terminal path.
    settings.setValue(QStringLiteral("Ports"), QStringLiteral("COM1"), terminal);
    QtSerialLine comm(settings);
    comm.setPortNumber(1);
    comm.setLineSettings({38400, 'N', 8, 1});
    QtTimer tick;
    QtTimer watchdog;
    QtTimer msgTimeout;
    LocationTable table;
    // The table is sized by its counters alone, here up to 512 locations.
    table.MaxId = static_cast<int16_t>(locations);
    table.LocationCount = static_cast<int16_t>(locations);
    Options options;
    options.opt_Protocol = kProtocolOrlex;
    BenchView view;
    BenchPrompts prompts;
    NoCommLog log;
    PollEngine engine({comm, tick, watchdog, msgTimeout, table, options, view, prompts, log});
    FakeDriver driver(engine);
    engine.setDriver(kProtocolOrlex, &driver);

    long ticks = 0;
    // Counts every tick timeout, independent of whether an exchange happened on it.
    QObject::connect(&tick, &Timer::timeout, &app, [&ticks] { ++ticks; });

    engine.Start();
    if (!engine.CommActive) {
        std::fprintf(stderr, "communication did not start\n");
        kill(peer, SIGTERM);
        return 1;
    }
    const double cpuStart = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // The engine is stopped inside the event loop before the loop quits, so no poll runs after the
    // timed period.
    QTimer::singleShot(seconds * 1000, &app, [&] {
        engine.Stop();
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    // Nanoseconds are used for finer resolution than the millisecond `elapsed()`.
    const double elapsed = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuStart;

    // The peer is signalled and then reaped, so it does not outlive the benchmark.
    kill(peer, SIGTERM);
    waitpid(peer, nullptr, 0);
    ::close(slave);
    ::close(master);

    std::printf("locations            %d\n", locations);
    std::printf("run time             %.2f s\n", elapsed);
    std::printf("poll ticks           %ld (%.1f per second, at most 50 at 20 ms)\n", ticks,
        static_cast<double>(ticks) / elapsed);
    std::printf(
        "exchanges            %ld (%.1f per second)\n", driver.replies, static_cast<double>(driver.replies) / elapsed);
    std::printf("CPU while polling    %.3f s user+system (%.2f %% of one core)\n", cpu, 100.0 * cpu / elapsed);
    std::printf("boxes shown          %d\n", prompts.boxes);
    // The exit status is nonzero when any box appeared during the run.
    return prompts.boxes == 0 ? 0 : 1;
}
