// Opens a screen file of 512 locations and 100 text labels in the main window (offscreen,
// window shown) and prints how long opening and building the screen takes.
// Usage: QT_QPA_PLATFORM=offscreen screen_build_bench [rounds]

#include "locations/options.h"
#include "monitor/frm_main.h"
#include "monitor/screen_file.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_comm_log.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/fake_timer.h"
#include "tests/support/memory_settings_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Lays out kMaxScreenLocations locations and 100 labels: every third location gets Specification 0
// and the rest 1, odd ones get ScanControl 1, and every fifth uses two registers.
ScreenFileContent bigScreen()
{
    ScreenFileContent content;
    content.screenColour = 16744576;
    for (int i = 1; i <= kMaxScreenLocations; ++i) {
        ScreenLocation loc;
        loc.record.Specification = i % 3 == 0 ? 0 : 1;
        loc.record.ScanControl = static_cast<uint8_t>(i % 2);
        loc.record.NumReg = static_cast<int16_t>(i % 5 == 0 ? 2 : 1);
        // The tag is taken from the record before Alias and ActualVariable are filled in.
        loc.tag = ScreenFile::recordTag(loc.record, 2);
        loc.record.Alias = QStringLiteral("Location %1").arg(i);
        loc.record.ActualVariable = QStringLiteral("symbol_%1").arg(i);
        // Locations fill columns of 32 rows: i = 1 sits at row 900, column 2880, and i = 33 starts
        // the next column at row 900, column 5775.
        const float row = static_cast<float>((i - 1) % 32) * 390.0f + 900.0f;
        const float col = static_cast<float>((i - 1) / 32) * 2895.0f + 2880.0f;
        loc.nameTop = row;
        loc.nameLeft = col;
        loc.valueTop = row;
        // The value box sits on the name's row, 1695 to its right.
        loc.valueLeft = col + 1695;
        content.locations.push_back(loc);
    }
    for (int j = 1; j <= 100; ++j) {
        content.labels.push_back({QStringLiteral("Label %1").arg(j), static_cast<float>(j * 300), 100.0f,
            QStringLiteral("Arial"), 8.25f, j % 2 == 0, j % 3 == 0, 255});
    }
    return content;
}

} // namespace

int main(int argc, char* argv[])
{
    // Offscreen is only the default, so a caller can still pick xcb.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // A non-numeric argument reads as 0 and is raised to 1 round; with no argument there are 10.
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.vsn"));
    // A nonzero result means the write failed, and no timing is done.
    if (ScreenFile::write(path, bigScreen()) != 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }

    MemorySettingsStore settings;
    FakePrompts prompts;
    FakeFileDialogs dialogs;
    FakeClock clock;
    FakeSerialLine comm;
    FakeTimer tick;
    FakeTimer watchdog;
    FakeTimer msgTimeout;
    Options options;
    FakeCommLog log;
    frm_Main window({settings, prompts, dialogs, clock, comm, tick, watchdog, msgTimeout, options, log});
    window.resize(1600, 1000);
    window.show();
    // Lets the first show and layout finish so they are not counted in round one.
    QApplication::processEvents();

    qint64 best = -1;
    qint64 total = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        // Every round reopens the same file, so rounds after the first replace a screen already
        // built.
        window.OpenVarnicFileBuildScreen(path);
        QApplication::processEvents(); // the first paint of the new screen
        const qint64 ns = timer.nsecsElapsed();
        // Any wrong count or prompt box ends the run before a time is printed.
        if (window.table().MaxId != kMaxScreenLocations || window.NumTextLabels != 100 || !prompts.boxes().isEmpty()) {
            std::fprintf(stderr, "open failed\n");
            return 1;
        }
        total += ns;
        best = best < 0 ? ns : std::min(best, ns);
    }
    std::printf("open and build, 512 locations + 100 labels (offscreen, shown): best %.1f ms, mean %.1f ms over %d "
                "rounds\n",
        static_cast<double>(best) / 1e6, static_cast<double>(total) / rounds / 1e6, rounds);
    return 0;
}
