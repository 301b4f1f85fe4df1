// A screen file of 512 locations and 100 text labels: prints how long reading it takes, and
// how long the main window (offscreen, shown) takes to open it and build the screen.
// Usage: screen_file_bench [rounds]

#include "monitor/screen_file.h"
#include "tests/support/main_window_fakes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

ScreenFileContent bigScreen()
{
    ScreenFileContent content;
    content.screenColour = 16744576;
    for (int i = 1; i <= kMaxScreenLocations; ++i) {
        ScreenLocation loc;
        loc.record.Specification = i % 3 == 0 ? 0 : 1;
        loc.record.ScanControl = static_cast<uint8_t>(i % 2);
        loc.record.NumReg = static_cast<int16_t>(i % 5 == 0 ? 2 : 1);
        loc.tag = ScreenFile::recordTag(loc.record, 2);
        loc.record.Alias = QStringLiteral("Location %1").arg(i);
        loc.record.ActualVariable = QStringLiteral("symbol_%1").arg(i);
        // 32 locations a column, column after column.
        const int rowIndex = (i - 1) % 32;
        const int columnIndex = (i - 1) / 32;
        const float row = static_cast<float>(rowIndex) * 390.0f + 900.0f;
        const float col = static_cast<float>(columnIndex) * 2895.0f + 2880.0f;
        loc.nameTop = row;
        loc.nameLeft = col;
        loc.valueTop = row;
        loc.valueLeft = col + 1695;
        content.locations.push_back(loc);
    }
    for (int j = 1; j <= 100; ++j) {
        content.labels.push_back({QStringLiteral("Label %1").arg(j), static_cast<float>(j * 300), 100.5f,
            QStringLiteral("Arial"), 8.25f, j % 2 == 0, j % 3 == 0, 255});
    }
    return content;
}

// Runs `step` `rounds` times; prints the best and the mean time. False when a round failed.
bool measure(const char* what, int rounds, const std::function<bool()>& step)
{
    qint64 best = -1;
    qint64 total = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        const bool ok = step();
        const qint64 ns = timer.nsecsElapsed();
        if (!ok) {
            std::fprintf(stderr, "%s failed\n", what);
            return false;
        }
        total += ns;
        best = best < 0 ? ns : std::min(best, ns);
    }
    std::printf("%s, 512 locations + 100 labels: best %.2f ms, mean %.2f ms over %d rounds\n", what,
        static_cast<double>(best) / 1e6, static_cast<double>(total) / rounds / 1e6, rounds);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.vsn"));
    if (ScreenFile::write(path, bigScreen()) != 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    const bool read = measure("screen file read", rounds, [&] {
        const ScreenFileReadResult result = ScreenFile::read(path);
        return result.ok() && result.content.locations.size() == kMaxScreenLocations;
    });

    MainWindowFakes fakes;
    const MainWindowHandle<frm_Main> program = makeMainWindow(fakes.services());
    frm_Main& window = *program;
    window.resize(1600, 1000);
    window.show();
    QApplication::processEvents();
    const bool built = measure("open and build in the main window (offscreen, shown)", rounds, [&] {
        window.OpenVarnicFileBuildScreen(path);
        QApplication::processEvents(); // the first paint of the new screen
        return window.table().MaxId == kMaxScreenLocations && window.screenLayout().NumTextLabels() == 100 &&
            fakes.prompts.boxes().isEmpty();
    });
    return read && built ? 0 : 1;
}
