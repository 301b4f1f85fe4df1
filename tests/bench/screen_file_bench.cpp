// A screen file of 512 locations and 100 text labels: prints how long reading it takes, and
// how long the main window (shown, on the real settings store on a file of its own) takes to
// open it and build and paint the screen, and how often the opens wrote the settings file. The
// window is on the platform that QT_QPA_PLATFORM names (offscreen when unset); on an X server:
// QT_QPA_PLATFORM=xcb xvfb-run -a screen_file_bench.
// Usage: screen_file_bench [rounds]

#include "monitor/screen_file.h"
#include "platform/qt_settings_store.h"
#include "tests/bench/program_bench.h"
#include "tests/support/main_window_fakes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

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
        bench::placeInColumns(loc, i, 32);
        content.locations.push_back(loc);
    }
    for (int j = 1; j <= 100; ++j) {
        content.labels.push_back({QStringLiteral("Label %1").arg(j), static_cast<float>(j * 300), 100.5f,
            QStringLiteral("Arial"), 8.25f, j % 2 == 0, j % 3 == 0, 255});
    }
    return content;
}

// Counts the times a file in a folder is written whole: replaced by a rename (an atomic save),
// or, where nothing is renamed onto it, closed after writing.
class FileWrites
{
public:
    FileWrites(const QString& folder, const QString& name)
        : m_fd(inotify_init1(IN_NONBLOCK))
        , m_name(name.toLocal8Bit())
    {
        if (m_fd >= 0) {
            inotify_add_watch(m_fd, folder.toLocal8Bit().constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
        }
    }
    ~FileWrites()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    // The writes since the last call.
    int take()
    {
        int renames = 0;
        int closes = 0;
        alignas(inotify_event) std::array<char, 8192> buffer{};
        for (;;) {
            const ssize_t n = read(m_fd, buffer.data(), buffer.size());
            if (n <= 0) {
                return renames > 0 ? renames : closes;
            }
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                if (event->len > 0 && m_name == event->name) {
                    ++((event->mask & IN_MOVED_TO) != 0 ? renames : closes);
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
    QByteArray m_name;
};

// Runs `step` `rounds` times; prints the median, the best and the mean time. False when a
// round failed.
bool measure(const char* what, int rounds, const std::function<bool()>& step)
{
    std::vector<qint64> times;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        const bool ok = step();
        const qint64 ns = timer.nsecsElapsed();
        if (!ok) {
            std::fprintf(stderr, "%s failed\n", what);
            return false;
        }
        times.push_back(ns);
    }
    qint64 total = 0;
    for (const qint64 ns : times) {
        total += ns;
    }
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    const double median =
        n % 2 == 1 ? static_cast<double>(times[n / 2]) : static_cast<double>(times[n / 2 - 1] + times[n / 2]) / 2.0;
    std::printf("%s, 512 locations + 100 labels: median %.2f ms, best %.2f ms, mean %.2f ms over %d rounds\n", what,
        median / 1e6, static_cast<double>(times.front()) / 1e6, static_cast<double>(total) / rounds / 1e6, rounds);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::offscreenUnlessSet();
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

    // The real settings store: each open stores the options back.
    QtSettingsStore settings(dir.filePath(QStringLiteral("Varnic2.ini")));
    MainWindowFakes fakes;
    Application::Services services = fakes.services();
    services.settings = &settings;
    const MainWindowHandle<frm_Main> program = makeMainWindow(services);
    frm_Main& window = *program;
    window.resize(1600, 1000);
    window.show();
    QApplication::processEvents();
    FileWrites iniWrites(dir.path(), QStringLiteral("Varnic2.ini"));
    int writes = 0;
    const bool built = measure("open, build and paint in the main window", rounds, [&] {
        window.OpenVarnicFileBuildScreen(path);
        QApplication::processEvents(); // the first paint of the new screen
        writes += iniWrites.take();
        return window.table().MaxId == kMaxScreenLocations && window.screenLayout().NumTextLabels() == 100 &&
            fakes.prompts.boxes().isEmpty();
    });
    std::printf("platform %s, window %dx%d; the settings file was written %d times in %d opens\n",
        qPrintable(QGuiApplication::platformName()), window.width(), window.height(), writes, rounds);
    return read && built ? 0 : 1;
}
