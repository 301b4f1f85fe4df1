// Fills the graph's sample store as a day of polling would: 101 channels, one sample a second
// each, 90001 seconds (every buffer full), then a second day (every sample replacing the
// oldest). Prints the time the buffers took to allocate, the time AddSample took for each day,
// the resident memory of the full store and its bytes per sample, and the time of a cursor
// read on every item of the full store.

#include "graph/graphic.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

// The resident set of this process in kB, from /proc/self/status.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').constFirst().toLong();
        }
    }
    return -1;
}

// User and system CPU seconds of this process so far.
std::pair<double, double> cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// One second of polling: every channel gets a sample.
void addSecond(Graphic& store, GraphTime t, int second)
{
    for (int ch = 0; ch <= Graphic::kChannelBound; ++ch) {
        store.AddSample((second + ch) & 0xFFFF, t, ch);
    }
}

} // namespace

int main()
{
    constexpr int kChannels = Graphic::kChannelBound + 1;
    constexpr int kSamples = GraphChannelBuffer::kSlots;
    const GraphTime start = toGraphTime(QDate(2026, 12, 13), QTime(0, 0));

    const long before = residentKb();
    auto store = std::make_unique<Graphic>();
    store->SetDefaultAttributes();
    const long built = residentKb(); // the tables and channel 100's buffer
    QElapsedTimer timer;
    timer.start();
    for (int ch = 0; ch < Graphic::kChannelBound; ++ch) {
        store->EnsureChannelBuffer(ch);
    }
    const double allocation = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    const auto [userBefore, systemBefore] = cpuSeconds();
    timer.restart();
    for (int s = 0; s < kSamples; ++s) {
        addSecond(*store, start + s, s);
    }
    const double firstDay = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const auto [userAfter, systemAfter] = cpuSeconds();
    const long after = residentKb();

    timer.restart();
    for (int s = kSamples; s < 2 * kSamples; ++s) {
        addSecond(*store, start + s, s);
    }
    const double secondDay = static_cast<double>(timer.nsecsElapsed()) / 1e9;

    // The legend at a cursor in the middle of the oldest hour, for every item.
    timer.restart();
    float sum = 0.0F;
    const GraphTime cursor = start + kSamples + 1800;
    for (int item = 0; item <= Graphic::kItemBound; ++item) {
        sum += store->GetValueAtCursor(item, cursor);
    }
    const double legend = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    const double samples = static_cast<double>(kChannels) * kSamples;
    const double bytes = static_cast<double>(after - before) * 1024.0;
    const double bufferBytes = static_cast<double>(after - built) * 1024.0;
    std::printf("channels x samples:        %d x %d = %.0f samples\n", kChannels, kSamples, samples);
    std::printf("EnsureChannelBuffer 0-99:  %.1f ms (the buffers' memory taken and emptied)\n", allocation);
    std::printf("AddSample, first day:      %.3f s (buffers filling; goal under 1 s)\n", firstDay);
    std::printf(
        "  of which CPU:            %.3f s user, %.3f s system\n", userAfter - userBefore, systemAfter - systemBefore);
    std::printf("AddSample, second day:     %.3f s (buffers full, oldest dropped)\n", secondDay);
    std::printf("resident memory, store:    %.1f MB (%ld kB before the store, %ld kB with every buffer full)\n",
        bytes / 1e6, before, after);
    std::printf("bytes per sample:          %.2f for the whole store, %.2f for the 100 buffers made after it\n",
        bytes / samples, bufferBytes / (samples - kSamples));
    std::printf("cursor values, 116 items:  %.3f ms (check %g)\n", legend, static_cast<double>(sum));
    return 0;
}
