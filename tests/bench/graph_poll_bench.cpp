// Runs the graph poller against the controller simulator over its pty, through the real serial
// line, timers and clock, for 10 seconds (or the seconds given as the first argument) with 10
// shown channels (or the number given as the second argument, 0 to 100) and the status word.
// Prints the requests sent per second, the replies, the watchdog time-outs (requests lost),
// the samples stored per channel against the seconds run, and the CPU time.

#include "graph/graph_poller.h"
#include "graph/graphic.h"
#include "platform/clock.h"
#include "platform/qt_serial_line_factory.h"
#include "platform/qt_timer_factory.h"
#include "tests/support/recording_graph_poller_view.h"
#include "tests/support/simulator_process.h"
#include "tests/support/tool_services_fakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

// The COM number under which the simulator's pty is mapped in the fake settings and which the
// options name as the port, so that the line the poller opens is the pty.
constexpr int kCom = 6;

// User plus system time; `who` is RUSAGE_SELF for this program or RUSAGE_CHILDREN for child
// processes that have ended and been waited for.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    // Seconds and microseconds are summed apart, so microseconds above a million still add up: 1.7
    // s user and 0.6 s system give 1 + 1300000 / 1e6 = 2.3 s.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A serial line that counts the frames written and the bytes read through it.
class CountingLine : public SerialLine
{
public:
    // The inner line's signals are re-emitted as this line's own, so the poller, which connects to
    // this wrapper, still receives data and errors.
    explicit CountingLine(std::unique_ptr<SerialLine> inner)
        : m_inner(std::move(inner))
    {
        connect(m_inner.get(), &SerialLine::dataReceived, this, &SerialLine::dataReceived);
        connect(m_inner.get(), &SerialLine::lineError, this, &SerialLine::lineError);
    }
    bool setPortNumber(int comNumber) override { return m_inner->setPortNumber(comNumber); }
    int portNumber() const override { return m_inner->portNumber(); }
    void setLineSettings(const LineSettings& settings) override { m_inner->setLineSettings(settings); }
    LineSettings lineSettings() const override { return m_inner->lineSettings(); }
    OpenResult open() override { return m_inner->open(); }
    void close() override { m_inner->close(); }
    bool isOpen() const override { return m_inner->isOpen(); }
    int errorNumber() const override { return m_inner->errorNumber(); }
    QString errorText() const override { return m_inner->errorText(); }
    void setReceiveThreshold(int bytes) override { m_inner->setReceiveThreshold(bytes); }
    int receiveThreshold() const override { return m_inner->receiveThreshold(); }
    int bytesAvailable() const override { return m_inner->bytesAvailable(); }
    // Every byte counts, whole frames or not; the reply count is derived later by dividing this
    // total.
    QByteArray readAll() override
    {
        QByteArray bytes = m_inner->readAll();
        bytesRead += bytes.size();
        return bytes;
    }
    // Each write call counts as one request, whatever its length.
    void write(const QByteArray& bytes) override
    {
        ++framesWritten;
        m_inner->write(bytes);
    }
    void flushInput() override { m_inner->flushInput(); }

    qint64 framesWritten = 0;
    qint64 bytesRead = 0;

private:
    std::unique_ptr<SerialLine> m_inner;
};

class CountingLineFactory : public SerialLineFactory
{
public:
    explicit CountingLineFactory(const SettingsStore& settings)
        : m_real(settings)
    {}
    // The caller owns the line; `last` only points at it and is read by main after the run.
    std::unique_ptr<SerialLine> makeLine() override
    {
        auto line = std::make_unique<CountingLine>(m_real.makeLine());
        last = line.get();
        return line;
    }
    CountingLine* last = nullptr;

private:
    QtSerialLineFactory m_real;
};

// Real timers whose time-outs are counted (the poller's only timer is its watchdog).
class CountingTimerFactory : public TimerFactory
{
public:
    std::unique_ptr<Timer> makeTimer() override
    {
        std::unique_ptr<Timer> timer = m_real.makeTimer();
        // The timer is the context object, so the counter lambda goes away with the timer;
        // time-outs of every timer this factory makes are added together.
        QObject::connect(timer.get(), &Timer::timeout, timer.get(), [this] { ++timeouts; });
        return timer;
    }
    int timeouts = 0;

private:
    QtTimerFactory m_real;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A missing or non-numeric argument gives toInt 0, which becomes 1 second; the channel count
    // is held to 0 to 100.
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    const int shown = argc > 2 ? std::clamp(QString::fromLocal8Bit(argv[2]).toInt(), 0, 100) : 10;

    auto store = std::make_unique<Graphic>();
    store->SetDefaultAttributes();
    // Channels 0 to shown - 1, each with a data ID of its own and a ramp in the simulator.
    QTemporaryFile data;
    if (!data.open()) {
        std::fprintf(stderr, "cannot write the data file\n");
        return 1;
    }
    // The status word comes first, then one ramp per shown channel, its ID written as four hex
    // digits: channel 5 has ID 0x2005 and writes "ramp 2005, ...".
    data.write("status 0301\n");
    for (int ch = 0; ch < shown; ++ch) {
        GraphAttribute& a = store->GraphAttributes[static_cast<size_t>(ch)];
        a.Class = 4;
        a.ID = 0x2000 + ch;
        a.ShowLine = true;
        store->EnsureChannelBuffer(ch);
        data.write(QStringLiteral("ramp %1, 4, 0000, FFFF, 60\n").arg(a.ID, 4, 16, QChar(u'0')).toLatin1());
    }
    // The simulator opens the file by name, so the buffered lines must reach the file before it
    // starts.
    data.flush();

    SimulatorProcess sim({QStringLiteral("--data"), data.fileName()});
    if (!sim.start()) {
        std::fprintf(stderr, "%s\n", sim.errorText().toLocal8Bit().constData());
        return 1;
    }
    ToolServicesFakes fakes;
    // The mapping and port settings go into the fakes before the line factory and poller are built
    // from them.
    sim.mapPort(fakes.settings, kCom);
    fakes.options.ComPortNumber = QString::number(kCom);
    fakes.settings.setValue(QStringLiteral("Communication"), QStringLiteral("Baudrate"), QStringLiteral("3"));
    CountingLineFactory lines(fakes.settings);
    CountingTimerFactory timers;
    SystemClock clock;
    ToolServices services = fakes.services(&lines, &timers, &clock);
    RecordingGraphPollerView view;
    GraphPoller poller(services, *store, view);

    // Both clocks start before InitCom, so opening the line and starting to poll are measured too.
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    poller.InitCom();
    if (!poller.OrlexCommunication()) {
        std::fprintf(stderr, "polling did not start\n");
        return 1;
    }
    // The event loop runs for the given time; quit makes exec return.
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, &QCoreApplication::quit);
    QCoreApplication::exec();
    // Time and CPU are read before polling stops, so shutdown is not counted.
    const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
    const double cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    poller.SetCommunication(false);
    sim.stop();

    // Only allocated buffers are compared; if none is allocated, the range prints as kSlots to 0.
    int fewest = GraphChannelBuffer::kSlots;
    int most = 0;
    for (int ch = 0; ch <= Graphic::kChannelBound; ++ch) {
        const GraphChannelBuffer& b = store->GraphChannelSamples[static_cast<size_t>(ch)];
        if (b.isAllocated()) {
            fewest = std::min(fewest, b.count());
            most = std::max(most, b.count());
        }
    }
    const qint64 requests = lines.last->framesWritten;
    // A trailing partial frame is dropped by the integer division: with 10-byte frames, 95 bytes
    // count as 9 replies.
    const qint64 replies = lines.last->bytesRead / kOrlexFrameLength;
    std::printf("channels polled:         %d shown + the status word\n", shown);
    std::printf("run time:                %.2f s\n", elapsed);
    std::printf("requests sent:           %lld (%.1f per second)\n", static_cast<long long>(requests),
        static_cast<double>(requests) / elapsed);
    std::printf("replies received:        %lld\n", static_cast<long long>(replies));
    std::printf("watchdog time-outs:      %d (requests lost)\n", timers.timeouts);
    std::printf("samples per channel:     %d to %d in %.2f s (at most one a second)\n", fewest, most, elapsed);
    std::printf("program CPU time:        %.3f s (%.1f %% of one core)\n", cpu, 100.0 * cpu / elapsed);
    // Read after sim.stop(), since RUSAGE_CHILDREN includes a child only once it has ended and
    // been waited for.
    std::printf("simulator CPU time:      %.3f s (whole run)\n", cpuSeconds(RUSAGE_CHILDREN));
    // The fake prompts record each box instead of showing it, so the count shows how many messages
    // the poller raised during the run.
    std::printf("message boxes shown:     %lld\n", static_cast<long long>(fakes.prompts.boxes().size()));
    return 0;
}
