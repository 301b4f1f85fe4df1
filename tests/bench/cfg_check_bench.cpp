// The configuration check on a noisy line, in the time of a model controller (no real waits):
// the eleven checked parameters of the simulator's fixture file (cfg_check.cfg) on a prompt
// controller at 9600 baud, where a request and its answer take 33 ms on the line. Prints how
// long a run takes clean, and over many runs (1000, or the number given as the first argument)
// with one answer in ten garbled at random (half with a bad CRC, half a corrupted-message
// reply), with one request in twenty followed by a burst of noise, with both, and with one
// request in twenty followed by another device's corrupted-message reply (from bus address 1):
// the mean, the median, the 90th percentile and the worst, and the runs whose results differ from
// the clean run's. Then a controller whose every answer comes garbled for five minutes: the most requests
// the check keeps out, the copies it sent, and the heap in use after one minute and after five.
// Usage: cfg_check_bench [runs]

#include "tests/support/heap_in_use.h"
#include "tests/support/late_controller.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/test_util.h"
#include "tests/support/tool_services_fakes.h"
#include "transfer/cfg_check.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

using Fate = LateController::Fate;

constexpr int kLineMs = 33;

// The check's window: only the result lines are kept.
class ResultLines : public CfgCheckView
{
public:
    void showFileName(const QString&) override {}
    void clearList() override { lines.clear(); }
    void addLine(const QString& line) override { lines.append(line); }
    void setLine(int index, const QString& line, bool) override { lines[index] = line; }
    void setCheckEnabled(bool) override {}
    void setRunning(bool) override {}
    void setProgressRange(int, int) override {}
    void setProgressValue(int) override {}
    void setProgressText(const QString&) override {}

    QStringList lines;
};

// The controller of the simulator's fixture data, its limits without the faulty checks.
const QMap<int, LateController::Parameter> kHeld{{0x10, {5, 0, 10}}, {0x11, {3, 1, 255}}, {0x12, {7, 0, 255}},
    {0x13, {20, 0, 255}}, {0x14, {10, 3, 30}}, {0x15, {10, 2, 20}}, {0x16, {10, 2, 20}}, {0x18, {10, 0, 20}},
    {0x19, {10, 0, 20}}, {0x1A, {10, 0, 30}}, {0x1C, {1, 0, 255}}};

// A window of the check with the fixture file loaded and the model controller on its line.
struct Window
{
    explicit Window(LateController::Fates fates = {}, LateController::Noise noise = {})
        : services(fakes.services())
        , check(services, view)
        , controller(
              *fakes.lines.lastLine(), fakes.timers, fakes.clock, kHeld,
              [](const QByteArray&, qsizetype) { return kLineMs; }, true, std::move(fates), {}, std::move(noise))
    {
        fakes.fileDialogs.answerFile(fixturePath(QStringLiteral("cfg_check.cfg")));
        check.OpenFile_Click();
    }

    // The run's time in ms, or -1 when it never ended.
    qint64 run()
    {
        const qint64 start = fakes.clock.monotonicMsecs();
        check.cmd_Check_Click();
        if (!check.running() || !controller.runUntil([this] { return !check.running(); })) {
            return -1;
        }
        return fakes.clock.monotonicMsecs() - start;
    }

    ToolServicesFakes fakes;
    ToolServices services;
    ResultLines view;
    CfgCheck check;
    LateController controller;
};

void measure(
    const char* what, int runs, const QStringList& clean, const std::function<std::unique_ptr<Window>()>& makeWindow)
{
    std::vector<qint64> times;
    int wrong = 0;
    for (int i = 0; i < runs; ++i) {
        const std::unique_ptr<Window> window = makeWindow();
        const qint64 ms = window->run();
        if (ms < 0) {
            std::printf("%s: run %d never ended\n", what, i);
            std::exit(1);
        }
        times.push_back(ms);
        wrong += window->view.lines != clean ? 1 : 0;
    }
    std::sort(times.begin(), times.end());
    const double mean =
        static_cast<double>(std::accumulate(times.begin(), times.end(), qint64{0})) / static_cast<double>(times.size());
    std::printf("%-44s mean %.3f s, median %.3f s, 90%% %.3f s, worst %.3f s; wrong results %d of %d\n", what,
        mean / 1000.0, static_cast<double>(times[times.size() / 2]) / 1000.0,
        static_cast<double>(times[times.size() * 9 / 10]) / 1000.0, static_cast<double>(times.back()) / 1000.0, wrong,
        runs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The check's notes on every frame it passes over would drown the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("varnic.*.debug=false"));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;

    Window cleanWindow;
    const qint64 cleanMs = cleanWindow.run();
    const QStringList clean = cleanWindow.view.lines;
    std::printf("eleven parameters, %d requests, a request and its answer %d ms on the line\n",
        static_cast<int>(cleanWindow.fakes.lines.lastLine()->written().size()), kLineMs);
    std::printf("%-44s %.3f s\n", "clean", static_cast<double>(cleanMs) / 1000.0);

    auto random = std::make_shared<std::mt19937>(1);
    const LateController::Fates oneInTen = [random](const QByteArray&, qsizetype) {
        const int roll = std::uniform_int_distribution(0, 19)(*random);
        return roll == 0 ? Fate::Garbled : roll == 1 ? Fate::Unread : Fate::Answered;
    };
    const LateController::Noise noise = [random](const QByteArray&, qsizetype) -> std::optional<LateController::Burst> {
        if (std::uniform_int_distribution(0, 19)(*random) != 0) {
            return std::nullopt;
        }
        return LateController::Burst{std::uniform_int_distribution(1, kLineMs - 1)(*random)};
    };
    measure("one answer in ten garbled", runs, clean, [&] { return std::make_unique<Window>(oneInTen); });
    measure("noise after one request in twenty", runs, clean,
        [&] { return std::make_unique<Window>(LateController::Fates{}, noise); });
    measure("both", runs, clean, [&] { return std::make_unique<Window>(oneInTen, noise); });
    // The device at bus address 1 could not read a frame of its own master's; its reply has the
    // data ID and data of the check's request. It draws on a generator of its own, so the figures
    // before and after it stay those of the same random runs whatever it does.
    auto otherRandom = std::make_shared<std::mt19937>(2);
    const LateController::Noise anotherDevice = [otherRandom](const QByteArray& request,
                                                    qsizetype) -> std::optional<LateController::Burst> {
        if (std::uniform_int_distribution(0, 19)(*otherRandom) != 0) {
            return std::nullopt;
        }
        return LateController::Burst{std::uniform_int_distribution(1, kLineMs - 1)(*otherRandom),
            orlexTestFrame(static_cast<uint8_t>(0x20 | (request.at(1) & 0x07)), '1' + request.mid(3, 8))};
    };
    measure("address 1's corrupted reply after 1 in 20", runs, clean,
        [&] { return std::make_unique<Window>(LateController::Fates{}, anotherDevice); });

    // Every answer garbled, for five minutes.
    Window garbled([random](const QByteArray&, qsizetype) {
        return std::bernoulli_distribution(0.5)(*random) ? Fate::Garbled : Fate::Unread;
    });
    garbled.check.cmd_Check_Click();
    std::size_t most = 0;
    qsizetype copies = 0;
    std::size_t heapAfterOneMinute = 0;
    garbled.controller.runUntil([&] {
        most = std::max(most, garbled.check.requestsOut());
        // What the model keeps of the requests is not the check's: it is let go as it comes.
        copies += garbled.fakes.lines.lastLine()->written().size();
        garbled.controller.forgetWritten();
        const qint64 now = garbled.fakes.clock.monotonicMsecs();
        if (heapAfterOneMinute == 0 && now >= 60000) {
            heapAfterOneMinute = heapBytesInUse();
        }
        return now >= 300000;
    });
    const std::size_t heapAfterFiveMinutes = heapBytesInUse();
    std::printf("every answer garbled for 5 minutes: at most %zu requests out, %d requests sent; heap in use %zu "
                "bytes after 1 minute, %zu after 5\n",
        most, static_cast<int>(copies), heapAfterOneMinute, heapAfterFiveMinutes);
    return 0;
}
