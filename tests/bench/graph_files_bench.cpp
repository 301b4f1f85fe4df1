// Writes a full measurement file (101 channels of 90001 samples: every buffer full, about 200
// MB) and reads it back, and prints each one's speed in MB/s. Prints the memory the read takes
// beyond the full store's own (the peak resident size during the read minus the resident size
// before it, with the store full), beside the size of one channel buffer, and the same for the
// write. Then exports the full store as text and prints the time. The file goes to the folder
// given as the first argument, or a temporary folder.

#include "graph/graph_files.h"
#include "graph/graphic.h"
#include "tests/bench/process_stats.h"
#include "tests/support/tool_services_fakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

class NoView : public GraphFileView
{
public:
    void SetTimeScroll(bool) override {}
    void SetCommunication(bool) override {}
    void setBaseAndCursorTime(GraphTime) override {}
    void DrawAgain() override {}
    void exportStarted(qint64) override {}
    bool exportAdvanced(qint64) override { return true; }
    void exportEnded() override {}
};

using bench::resetPeak;
using bench::seconds;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString path = folder + QStringLiteral("/full.mss");

    ToolServicesFakes fakes;
    ToolServices services = fakes.services();
    NoView view;
    auto store = std::make_unique<Graphic>();
    store->SetDefaultAttributes();
    GraphFiles files(services, *store, view, QLocale::c());

    const long empty = bench::statusKilobytes("VmRSS");
    const GraphTime start = toGraphTime(QDate(2026, 12, 13), QTime(0, 0));
    for (int ch = 0; ch < Graphic::kChannelBound; ++ch) {
        store->EnsureChannelBuffer(ch);
        store->GraphAttributes[static_cast<size_t>(ch)].ShowLine = true;
    }
    for (int s = 0; s < GraphChannelBuffer::kSlots; ++s) {
        for (int ch = 0; ch <= Graphic::kChannelBound; ++ch) {
            store->AddSample((s * 7 + ch * 131) & 0xFFFF, start + s, ch);
        }
    }
    const long full = bench::statusKilobytes("VmRSS");
    const double bufferKb = static_cast<double>(GraphChannelBuffer::kSlots) * 12.0 / 1024.0;
    std::printf("store: %d channels of %d samples, resident %.1f MB (%.1f MB more than empty); one buffer %.0f kB\n",
        Graphic::kChannelBound + 1, GraphChannelBuffer::kSlots, static_cast<double>(full) / 1024.0,
        static_cast<double>(full - empty) / 1024.0, bufferKb);

    resetPeak();
    QElapsedTimer timer;
    timer.start();
    if (!files.WriteGraphFile(path, true, false)) {
        std::printf("write failed\n");
        return 1;
    }
    const double writeSeconds = seconds(timer);
    const long writePeak = bench::statusKilobytes("VmHWM");
    const double megabytes = static_cast<double>(QFileInfo(path).size()) / 1e6;
    std::printf("write: %.1f MB in %.2f s = %.0f MB/s; memory beyond the store %ld kB\n", megabytes, writeSeconds,
        megabytes / writeSeconds, writePeak - full);

    const long beforeRead = bench::statusKilobytes("VmRSS");
    resetPeak();
    timer.restart();
    if (!files.ReadGraphFile(path, true)) {
        std::printf("read failed\n");
        return 1;
    }
    const double readSeconds = seconds(timer);
    const long readPeak = bench::statusKilobytes("VmHWM");
    std::printf("read:  %.1f MB in %.2f s = %.0f MB/s; memory beyond the store %ld kB (one buffer %.0f kB)\n",
        megabytes, readSeconds, megabytes / readSeconds, readPeak - beforeRead, bufferKb);
    std::printf("read back: channel 0 holds %d samples, channel 100 %d\n", store->channel(0).count(),
        store->channel(100).count());

    store->MeasurementStart = store->channel(0).time(store->channel(0).oldestIndex());
    store->LastMeasurementTime = store->channel(0).newestTime();
    const QString text = folder + QStringLiteral("/full.txt");
    timer.restart();
    if (!files.ExportMeasurementData(text)) {
        std::printf("export failed\n");
        return 1;
    }
    const double exportSeconds = seconds(timer);
    const double exportMegabytes = static_cast<double>(QFileInfo(text).size()) / 1e6;
    std::printf("export: %lld rows of 101 values, %.1f MB in %.2f s = %.0f MB/s\n",
        static_cast<long long>(store->LastMeasurementTime - store->MeasurementStart + 1), exportMegabytes,
        exportSeconds, exportMegabytes / exportSeconds);
    QFile::remove(path);
    QFile::remove(text);
    return 0;
}
