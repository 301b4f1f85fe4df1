// The graph's text export of a day of 100 channels (channels 0 to 99, 86,400 samples each, one a
// second; the status word empty) through GraphFiles, as the menu's Export runs it. Prints, for the
// export of that day: the CPU seconds, the wall time, the peak resident memory it adds, the time
// from the command until the progress starts (the window's progress dialog counts its 0.5 s from
// then) and a checksum of the file, so that two builds can be compared. Then the same store with
// a measurement start three days earlier (a window left open): the time from the command until
// the question, and the CPU and memory that a No to it costs. The file goes to the folder given
// as the first argument, or a temporary folder.

#include "graph/graph_files.h"
#include "graph/graphic.h"
#include "tests/bench/process_stats.h"
#include "tests/support/tool_services_fakes.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int kChannels = 100;
constexpr int kSamples = 86400;

// What a command cost, read at its end and at the moments the view or the prompts saw.
struct Figures
{
    double wall = 0;
    double cpu = 0;
    long addedPeakKb = 0;
    std::optional<double> untilProgress;
    std::optional<double> untilQuestion;
};

// Notes the moment the progress starts; every step goes on.
class TimingView : public GraphFileView
{
public:
    void SetTimeScroll(bool) override {}
    void SetCommunication(bool) override {}
    void setBaseAndCursorTime(GraphTime) override {}
    void DrawAgain() override {}
    void exportStarted(qint64) override { started = bench::seconds(*timer); }
    bool exportAdvanced(qint64) override { return true; }
    void exportEnded() override {}

    const QElapsedTimer* timer = nullptr;
    std::optional<double> started;
};

Figures exportOnce(GraphFiles& files, TimingView& view, FakePrompts& prompts, const QString& path, bool& written)
{
    Figures f;
    QElapsedTimer timer;
    view.timer = &timer;
    view.started.reset();
    prompts.whileNextMessageOpen([&] { f.untilQuestion = bench::seconds(timer); });
    prompts.answer(MsgAnswer::No);
    const long before = bench::statusKilobytes("VmRSS");
    bench::resetPeak();
    const double cpu = bench::cpuSeconds();
    timer.start();
    written = files.ExportMeasurementData(path);
    f.wall = bench::seconds(timer);
    f.cpu = bench::cpuSeconds() - cpu;
    f.addedPeakKb = bench::statusKilobytes("VmHWM") - before;
    f.untilProgress = view.started;
    // An answer the command did not take is not left for the next one.
    prompts.whileNextMessageOpen({});
    return f;
}

QString moment(const std::optional<double>& seconds)
{
    return seconds ? QString::asprintf("%.3f s", *seconds) : QStringLiteral("never");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString path = folder + QStringLiteral("/day.txt");

    ToolServicesFakes fakes;
    ToolServices services = fakes.services();
    TimingView view;
    auto store = std::make_unique<Graphic>();
    store->SetDefaultAttributes();
    GraphFiles files(services, *store, view, QLocale::c());

    const GraphTime start = toGraphTime(QDate(2026, 12, 13), QTime(0, 0));
    for (int ch = 0; ch < kChannels; ++ch) {
        store->EnsureChannelBuffer(ch);
        store->GraphAttributes[static_cast<size_t>(ch)].ShowLine = true;
    }
    for (int s = 0; s < kSamples; ++s) {
        for (int ch = 0; ch < kChannels; ++ch) {
            store->AddSample((s * 7 + ch * 131) & 0xFFFF, start + s, ch);
        }
    }
    store->MeasurementStart = start;
    store->LastMeasurementTime = start + kSamples - 1;
    std::printf("store: %d channels of %d samples, resident %.1f MB\n", kChannels, kSamples,
        static_cast<double>(bench::statusKilobytes("VmRSS")) / 1024.0);

    bool written = false;
    const Figures day = exportOnce(files, view, fakes.prompts, path, written);
    if (!written) {
        std::printf("export failed\n");
        return 1;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::printf("export not readable\n");
        return 1;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    std::printf("export of a day: %d rows, %.1f MB; CPU %.2f s, wall %.2f s, peak memory added %.1f MB; "
                "progress started after %s; sha256 %s\n",
        kSamples, static_cast<double>(QFileInfo(path).size()) / 1e6, day.cpu, day.wall,
        static_cast<double>(day.addedPeakKb) / 1024.0, qPrintable(moment(day.untilProgress)),
        hash.result().toHex().left(16).constData());
    file.close();
    QFile::remove(path);

    store->MeasurementStart = start - 3 * kSecondsPerDay;
    const Figures wide = exportOnce(files, view, fakes.prompts, path, written);
    std::printf("export of four days, answered No: question after %s; CPU %.2f s, wall %.2f s, peak memory added "
                "%.1f MB; %s\n",
        qPrintable(moment(wide.untilQuestion)), wide.cpu, wide.wall, static_cast<double>(wide.addedPeakKb) / 1024.0,
        written ? "written" : "nothing written");
    QFile::remove(path);
    return 0;
}
