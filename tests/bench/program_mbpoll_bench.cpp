// The whole program against mbpoll, a command-line Modbus master (Debian package mbpoll), in
// one run: both poll the same libmodbus slave on a socat pty pair at 38400 baud, in turns, and
// the CPU each spends per exchange is compared, first with values that never change, then
// with a slave that changes every register on each request (so every reply changes a value
// box). The program is the real main window, shown, polling a screen of 100 Modbus locations
// (program_bench.h); mbpoll reads one register every 20 ms, the program's poll tick, with its
// output line-buffered as on a terminal. The program's CPU is this process's (every thread);
// mbpoll's is its own, from the kernel's scheduler statistics. Warm-ups are not measured.
// Run on an X server: QT_QPA_PLATFORM=xcb xvfb-run -a program_mbpoll_bench [seconds] [rounds]
// (each turn lasts the given seconds, 4 by default; 6 rounds of one turn each by default). It
// prints the ratio of the totals and the median of the rounds' ratios: on a busy machine the
// cost of a wake-up changes from minute to minute, and a round compares two turns close in time.

#include "monitor/main_toolbar.h"
#include "protocol/poll_engine.h"
#include "tests/bench/program_bench.h"
#include "tests/support/modbus_slave_process.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLocations = 100;
constexpr int kCom = 14;
constexpr int kBaudIndex = 5;
constexpr int kBaud = 1200 << kBaudIndex;
constexpr int kWarmUpMs = 1000;
constexpr int kPollIntervalMs = 20;

struct Cost
{
    double cpu = 0; // seconds
    long exchanges = 0;
    double perExchangeUs() const { return exchanges > 0 ? 1e6 * cpu / static_cast<double>(exchanges) : 0.0; }
    void add(const Cost& other)
    {
        cpu += other.cpu;
        exchanges += other.exchanges;
    }
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The CPU time a process has run, in seconds, from /proc/<pid>/schedstat (nanoseconds).
double processCpuSeconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    return file.readAll().split(' ').value(0).toDouble() / 1e9;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().trimmed()) : QStringLiteral("?");
}

// One turn of the program: Start, a warm-up, the measured time, Stop.
bool programTurn(bench::Program& rig, int seconds, Cost& cost)
{
    bench::CountingMain& window = rig.window();
    window.Toolbar1_ButtonClick(kButtonStart);
    if (!rig.program().engine().CommActive) {
        std::fprintf(stderr, "program_mbpoll_bench: polling did not start %s\n", qPrintable(rig.firstBox()));
        return false;
    }
    runFor(kWarmUpMs);
    const long values = window.values;
    const double cpu = bench::cpuSeconds();
    runFor(seconds * 1000);
    cost.cpu += bench::cpuSeconds() - cpu;
    cost.exchanges += window.values - values;
    window.Toolbar1_ButtonClick(kButtonStop);
    return true;
}

// One turn of mbpoll on the same line: holding register 1 (address 0) of slave 1, every 20 ms.
bool mbpollTurn(const QString& port, int seconds, Cost& cost)
{
    QProcess mbpoll;
    long replies = 0;
    QObject::connect(&mbpoll, &QProcess::readyReadStandardOutput, &mbpoll, [&] {
        while (mbpoll.canReadLine()) {
            if (mbpoll.readLine().startsWith("[1]:")) {
                ++replies;
            }
        }
    });
    mbpoll.start(QStringLiteral("stdbuf"),
        {QStringLiteral("-oL"), QStringLiteral("mbpoll"), QStringLiteral("-m"), QStringLiteral("rtu"),
            QStringLiteral("-b"), QString::number(kBaud), QStringLiteral("-P"), QStringLiteral("none"),
            QStringLiteral("-a"), QStringLiteral("1"), QStringLiteral("-r"), QStringLiteral("1"), QStringLiteral("-c"),
            QStringLiteral("1"), QStringLiteral("-l"), QString::number(kPollIntervalMs), port});
    if (!mbpoll.waitForStarted(5000)) {
        std::fprintf(stderr, "program_mbpoll_bench: cannot start mbpoll: %s\n", qPrintable(mbpoll.errorString()));
        return false;
    }
    runFor(kWarmUpMs);
    const long before = replies;
    const double cpu = processCpuSeconds(mbpoll.processId());
    runFor(seconds * 1000);
    const double cpuAfter = processCpuSeconds(mbpoll.processId());
    const long after = replies;
    mbpoll.terminate();
    mbpoll.waitForFinished(3000);
    if (cpu < 0 || cpuAfter < 0 || after == before) {
        std::fprintf(stderr, "program_mbpoll_bench: mbpoll read nothing: %s\n",
            qPrintable(QString::fromLocal8Bit(mbpoll.readAllStandardError())));
        return false;
    }
    cost.cpu += cpuAfter - cpu;
    cost.exchanges += after - before;
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int seconds = args.size() > 1 ? std::max(1, args[1].toInt()) : 4;
    const int rounds = args.size() > 2 ? std::max(1, args[2].toInt()) : 6;
    if (QStandardPaths::findExecutable(QStringLiteral("mbpoll")).isEmpty()) {
        std::fprintf(stderr, "program_mbpoll_bench: mbpoll is missing (apt-get install mbpoll)\n");
        return 1;
    }

    bench::Program rig(kLocations, kCom, kBaudIndex);
    std::printf("load average at the start: %s\n", qPrintable(loadAverage()));
    bool opened = false;
    for (const bool changing : {false, true}) {
        ModbusSlaveProcess slave;
        slave.setChangingValues(changing);
        if (!slave.start(kBaud)) {
            std::fprintf(stderr, "program_mbpoll_bench: %s\n", slave.errorText().toLocal8Bit().constData());
            return 1;
        }
        slave.mapPort(rig.settings(), kCom);
        if (!opened) {
            if (!rig.open()) {
                std::fprintf(stderr, "program_mbpoll_bench: cannot write the screen file\n");
                return 1;
            }
            opened = true;
            runFor(200);
        }
        // Every Start would empty the boxes, and the first cycle would then set them all.
        rig.program().options().chkClearAllValues = 0;

        Cost program;
        Cost cli;
        std::vector<double> roundRatios;
        for (int round = 0; round < rounds; ++round) {
            // In turns, each going first every other round, so a drift of the machine's load
            // falls on both alike.
            const bool programFirst = round % 2 == 0;
            Cost programRound;
            Cost cliRound;
            for (int turn = 0; turn < 2; ++turn) {
                const bool ok = (turn == 0) == programFirst ? programTurn(rig, seconds, programRound)
                                                            : mbpollTurn(slave.programPort(), seconds, cliRound);
                if (!ok) {
                    return 1;
                }
            }
            program.add(programRound);
            cli.add(cliRound);
            roundRatios.push_back(programRound.perExchangeUs() / cliRound.perExchangeUs());
        }
        std::sort(roundRatios.begin(), roundRatios.end());
        std::printf("values %s, %d rounds of %d s each:\n", changing ? "changing on every request" : "unchanging",
            rounds, seconds);
        std::printf("  program: %ld exchanges, %.3f s CPU, %.1f us per exchange\n", program.exchanges, program.cpu,
            program.perExchangeUs());
        std::printf("  mbpoll:  %ld exchanges, %.3f s CPU, %.1f us per exchange\n", cli.exchanges, cli.cpu,
            cli.perExchangeUs());
        std::printf("  ratio program / mbpoll: %.2f (rounds: median %.2f, %.2f to %.2f)\n",
            program.perExchangeUs() / cli.perExchangeUs(), roundRatios[roundRatios.size() / 2], roundRatios.front(),
            roundRatios.back());
        std::fflush(stdout);
    }
    std::printf("platform %s, %d Modbus locations, %d baud; load average at the end: %s\n",
        qPrintable(QGuiApplication::platformName()), kLocations, kBaud, qPrintable(loadAverage()));
    if (!rig.prompts().boxes().isEmpty()) {
        std::fprintf(stderr, "program_mbpoll_bench: a box was shown: %s\n", qPrintable(rig.firstBox()));
        return 1;
    }
    return 0;
}
