// The bus sniffer under load.
// 1. The capture engine alone: decodes a stream of frames over 256 locations from a fake line
//    and prints the frames per second, with the log off and on, against the frame rate of a
//    saturated 115200-baud line (720 frames a second).
// 2. The capture on a real serial line: the controller simulator plays a bus on its pty at the
//    pace of a saturated 115200-baud line for 10 seconds (or the seconds given as the first
//    argument), first to the engine alone, then to the window with 256 locations and a full
//    message box; prints the CPU time this process used (the simulator's is its own).
// A second argument "engine" or "window" runs only the engine alone or only the window.

#include "platform/make_control.h"
#include "platform/qt_serial_line_factory.h"
#include "platform/qt_timer_factory.h"
#include "service/frm_sniffer.h"
#include "service/sniff_capture.h"
#include "service/sniff_display_text.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/simulator_process.h"
#include "tests/support/tool_services_fakes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

constexpr double kSaturatedFramesPerSecond = 115200.0 / 10.0 / 16.0;
constexpr int kCom = 15;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Frame `n` of a bus with 128 data IDs, each asked by the master and answered by the slave:
// 256 locations.
QByteArray busFrame(int n)
{
    const int id = (n / 2) % 128 + 1;
    const uint8_t type = n % 2 == 0 ? 0x01 : 0x11;
    return orlexTestFrame(type,
        "0" + QByteArray::number(id, 16).toUpper().rightJustified(4, '0') +
            QByteArray::number(n & 0xFFFF, 16).toUpper().rightJustified(4, '0'));
}

class NullView : public SnifferView
{
public:
    void boxesChanged(int) override {}
    void locationUpdated(int) override {}
    void displayedIdAdded(const QString&) override {}
    void frameDecoded(bool) override {}
    void logCheckChanged(bool) override {}
};

void benchEngine(bool logging, const QTemporaryDir& dir)
{
    ToolServicesFakes fakes;
    fakes.options.txt_OrlexIDDef = dir.filePath(QStringLiteral("none.ids"));
    SniffDisplayText text;
    NullView view;
    SniffCapture capture(fakes.services(), text, view);
    capture.Form_Load();
    if (logging) {
        fakes.fileDialogs.answerFile(dir.filePath(QStringLiteral("bench.log")));
        capture.LogCheck_Click(true);
    }
    FakeSerialLine* line = fakes.lines.lastLine();

    constexpr int kFrames = 400000;
    QByteArray stream;
    stream.reserve(static_cast<qsizetype>(kFrames) * 16);
    for (int n = 0; n < kFrames; ++n) {
        stream += busFrame(n);
    }
    // Reads of the sizes a USB adapter hands over at high rates.
    constexpr qsizetype kRead = 62;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    for (qsizetype at = 0; at < stream.size(); at += kRead) {
        line->feed(stream.mid(at, kRead));
    }
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    const double rate = kFrames / seconds;
    std::printf("engine, log %-3s        %d frames in %.3f s (CPU %.3f s): %.0f frames/s = %.0f x a saturated "
                "115200-baud line\n",
        logging ? "on" : "off", kFrames, seconds, cpu, rate, rate / kSaturatedFramesPerSecond);
    if (capture.List_DetectedID().size() != 256 || text.text().isEmpty()) {
        std::printf("  (unexpected: %lld locations)\n", static_cast<long long>(capture.List_DetectedID().size()));
    }
}

// The capture on a real serial line fed by the controller simulator, which plays master and
// controller of 128 data items at 115200 baud (256 locations; the writing happens outside this
// process): with the window (256 locations and a full message box), or the engine alone.
int benchLine(int seconds, const QTemporaryDir& dir, bool withWindow)
{
    QFile data(dir.filePath(QStringLiteral("bus.dat")));
    if (!data.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write the data file\n");
        return 1;
    }
    for (int id = 1; id <= 128; ++id) {
        data.write(
            QStringLiteral("%1, 1, %2\n").arg(id, 4, 16, QChar(u'0')).arg(id * 257, 4, 16, QChar(u'0')).toLatin1());
    }
    data.close();
    SimulatorProcess sim(
        {QStringLiteral("--data"), data.fileName(), QStringLiteral("--bus-traffic"), QStringLiteral("115200")});
    if (!sim.start()) {
        std::fprintf(stderr, "%s\n", sim.errorText().toLocal8Bit().constData());
        return 1;
    }
    ToolServicesFakes fakes;
    sim.mapPort(fakes.settings, kCom);
    fakes.options.ComPortNumber = QString::number(kCom);
    fakes.settings.setValue(QStringLiteral("Communication"), QStringLiteral("Baudrate"), QStringLiteral("5"));
    fakes.options.txt_OrlexIDDef = dir.filePath(QStringLiteral("none.ids"));
    QtSerialLineFactory lines(fakes.settings);
    QtTimerFactory timers;
    const ToolServices base = fakes.services(&lines);
    const ToolServices services{base.settings, base.prompts, base.fileDialogs, base.dialogs, base.clock, base.printing,
        base.random, base.options, base.locations, base.screen, base.host, lines, timers};
    SniffDisplayText text;
    NullView view;
    std::unique_ptr<frmSniffer> window;
    std::unique_ptr<SniffCapture> engine;
    SniffCapture* capture = nullptr;
    if (withWindow) {
        window = std::make_unique<frmSniffer>(services, text);
        capture = &window->capture();
        if (!window->Form_Load()) {
            std::fprintf(stderr, "the sniffer could not open its port\n");
            return 1;
        }
        window->show();
    } else {
        engine = std::make_unique<SniffCapture>(services, text, view);
        capture = engine.get();
        if (!engine->Form_Load()) {
            std::fprintf(stderr, "the sniffer could not open its port\n");
            return 1;
        }
    }

    // 256 locations and a full message box before the measurement starts.
    QElapsedTimer warmUp;
    warmUp.start();
    while ((capture->List_DetectedID().size() < 256 || text.text().size() < 29000) && warmUp.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    if (capture->List_DetectedID().size() < 256) {
        std::fprintf(stderr, "the traffic did not arrive\n");
        return 1;
    }

    const uint64_t appendedBefore = text.appended();
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, qApp, &QCoreApplication::quit);
    QApplication::exec();
    const double elapsed = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    // Every display line of one day has the same length.
    const qsizetype lineEnd = text.text().lastIndexOf(QStringLiteral("\r\n"));
    const qsizetype lineStart = text.text().lastIndexOf(QStringLiteral("\r\n"), lineEnd - 1) + 2;
    const double frames =
        static_cast<double>(text.appended() - appendedBefore) / static_cast<double>(lineEnd + 2 - lineStart);
    sim.stop();
    std::printf("%s  %.2f s, %.0f frames/s over %lld locations, CPU %.3f s = %.1f %% of one core\n",
        withWindow ? "window and engine on the line" : "engine alone on the line    ", elapsed, frames / elapsed,
        static_cast<long long>(capture->List_DetectedID().size()), cpu, 100.0 * cpu / elapsed);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir dir;
    if (only != u"window") {
        benchEngine(false, dir);
        benchEngine(true, dir);
    }
    if (only == u"engine") {
        return 0;
    }
    if (only != u"window" && benchLine(seconds, dir, false) != 0) {
        return 1;
    }
    return benchLine(seconds, dir, true);
}
