// Reads a screen file of 512 locations and 100 text labels and prints how long it takes.
// Usage: screen_file_bench [rounds]

#include "monitor/screen_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

ScreenFileContent bigScreen()
{
    ScreenFileContent content;
    content.screenColour = 16744576;
    for (int i = 1; i <= kMaxScreenLocations; ++i) {
        ScreenLocation loc;
        loc.record.Specification = i % 3 == 0 ? 0 : 1;
        loc.tag = ScreenFile::recordTag(loc.record, 1);
        loc.record.Alias = QStringLiteral("Location %1").arg(i);
        loc.record.ActualVariable = QStringLiteral("symbol_%1").arg(i);
        loc.record.Address = QStringLiteral("F%1").arg(i, 3, 16, QChar(u'0'));
        const float row = static_cast<float>((i - 1) % 32) * 300.0f;
        const float col = static_cast<float>((i - 1) / 32) * 2820.0f;
        loc.valueTop = row;
        loc.valueLeft = col + 1500;
        loc.nameTop = row;
        loc.nameLeft = col;
        content.locations.push_back(loc);
    }
    for (int j = 1; j <= 100; ++j) {
        content.labels.push_back({QStringLiteral("Label %1").arg(j), static_cast<float>(j * 120), 100.5f,
            QStringLiteral("Arial"), 8.25f, j % 2 == 0, j % 3 == 0, 255});
    }
    return content;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 50;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.vsn"));
    if (ScreenFile::write(path, bigScreen()) != 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    qint64 best = -1;
    qint64 total = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        const ScreenFileReadResult result = ScreenFile::read(path);
        const qint64 ns = timer.nsecsElapsed();
        if (!result.ok() || result.content.locations.size() != kMaxScreenLocations) {
            std::fprintf(stderr, "read failed: error %d\n", result.error);
            return 1;
        }
        total += ns;
        best = best < 0 ? ns : std::min(best, ns);
    }
    std::printf("screen file read, 512 locations + 100 labels: best %.2f ms, mean %.2f ms over %d rounds\n",
        static_cast<double>(best) / 1e6, static_cast<double>(total) / rounds / 1e6, rounds);
    return 0;
}
