// The whole program while it polls: the real main window, shown, with the real settings store
// (on a file of its own), serial line, timers, log and drivers, polling a screen of 100 Modbus
// locations from the libmodbus slave on a socat pty pair. After a warm-up it measures for the
// given time and prints the exchanges per second, the program's CPU share of one core and its
// resident memory. The window is on the platform that QT_QPA_PLATFORM names (offscreen when
// unset); on an X server: QT_QPA_PLATFORM=xcb xvfb-run -a program_poll_bench.
// Usage: program_poll_bench [seconds] [changing]. With "changing" the slave changes every
// register on each request, so every reply changes a value box; without it the values stay.

#include "app/application.h"
#include "model/setting_keys.h"
#include "monitor/frm_main.h"
#include "monitor/main_toolbar.h"
#include "monitor/screen_file.h"
#include "platform/qt_settings_store.h"
#include "protocol/poll_engine.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_launcher.h"
#include "tests/support/fake_printing.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/modbus_slave_process.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr int kLocations = 100;
constexpr int kRowsPerColumn = 25;
constexpr int kCom = 14;
constexpr int kBaudIndex = 5;
constexpr int kWarmUpMs = 2000;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A line of /proc/self/status ("VmRSS", "VmHWM") in kB, or -1.
long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// The main window, counting the readings that replies put into the value boxes.
class CountingMain : public frm_Main
{
public:
    using frm_Main::frm_Main;
    void setValueText(int index, const QString& text) override
    {
        ++values;
        frm_Main::setValueText(index, text);
    }
    long values = 0;
};

// 100 Modbus locations of slave 1, holding registers 0 to 99 read one at a time, in columns of
// 25 to the right of the project window.
ScreenFileContent modbusScreen()
{
    ScreenFileContent content;
    content.screenColour = 16744576;
    for (int i = 1; i <= kLocations; ++i) {
        ScreenLocation loc;
        LocationRecord& r = loc.record;
        r.Specification = 1;
        r.Slave = QStringLiteral("1");
        r.ModbusFunction = QStringLiteral("&H03");
        r.Address = QStringLiteral("%1").arg(i - 1, 4, 16, QLatin1Char('0')).toUpper();
        r.StorageType = 3;
        r.Representation = 0;
        r.SelectByte = 2;
        r.Alias = QStringLiteral("Register %1").arg(i - 1);
        loc.tag = ScreenFile::recordTag(r, kProtocolModbus);
        const int rowIndex = (i - 1) % kRowsPerColumn;
        const int columnIndex = (i - 1) / kRowsPerColumn; // whole columns
        const float row = static_cast<float>(rowIndex) * 390.0f + 900.0f;
        const float col = static_cast<float>(columnIndex) * 2895.0f + 2880.0f;
        loc.nameTop = row;
        loc.nameLeft = col;
        loc.valueTop = row;
        loc.valueLeft = col + 1695;
        content.locations.push_back(loc);
    }
    return content;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int seconds = args.size() > 1 ? std::max(1, args[1].toInt()) : 20;
    const bool changing = args.contains(QStringLiteral("changing"));

    QTemporaryDir dir;
    const QString screenPath = dir.filePath(QStringLiteral("modbus100.vsn"));
    if (!dir.isValid() || ScreenFile::write(screenPath, modbusScreen()) != 0) {
        std::fprintf(stderr, "program_poll_bench: cannot write the screen file\n");
        return 1;
    }
    QtSettingsStore settings(dir.filePath(QStringLiteral("Varnic2.ini")));
    SettingKeys::Protocol.write(settings, QString::number(kProtocolModbus));
    SettingKeys::Baudrate.write(settings, QString::number(kBaudIndex));
    SettingKeys::Commport.write(settings, QString::number(kCom));
    SettingKeys::Parity.write(settings, QStringLiteral("0"));
    SettingKeys::ProjectWindow.write(settings, QStringLiteral("True"));
    // 1200 x 800 pixels at 15 twips a pixel: every box is on the screen.
    SettingKeys::Left.write(settings, QStringLiteral("0"));
    SettingKeys::Top.write(settings, QStringLiteral("0"));
    SettingKeys::Width.write(settings, QStringLiteral("18000"));
    SettingKeys::Height.write(settings, QStringLiteral("12000"));

    ModbusSlaveProcess slave;
    slave.setChangingValues(changing);
    if (!slave.start(1200 << kBaudIndex)) {
        std::fprintf(stderr, "program_poll_bench: %s\n", slave.errorText().toLocal8Bit().constData());
        return 1;
    }
    slave.mapPort(settings, kCom);

    FakePrompts prompts;
    FakeFileDialogs dialogs;
    FakeLauncher launcher;
    FakePrinting printing;
    Application::Services services;
    services.settings = &settings;
    services.prompts = &prompts;
    services.fileDialogs = &dialogs;
    services.launcher = &launcher;
    services.printing = &printing;
    CountingMain* window = nullptr;
    services.makeWindow = [&window](const frm_Main::Services& s) {
        auto made = std::make_unique<CountingMain>(s);
        window = made.get();
        return made;
    };
    Application program(services);
    window->show();
    window->OpenVarnicFileBuildScreen(screenPath);
    QApplication::processEvents();
    window->Toolbar1_ButtonClick(kButtonStart);
    if (!program.engine().CommActive || !prompts.boxes().isEmpty()) {
        std::fprintf(stderr, "program_poll_bench: polling did not start%s\n",
            prompts.boxes().isEmpty() ? "" : qPrintable(QStringLiteral(": ") + prompts.boxes().first().text));
        return 1;
    }

    // The warm-up: the first cycle replaces the placeholders and lays the boxes out. One run
    // of the event loop, as the program has it.
    long valuesBefore = 0;
    double cpuStart = 0;
    QElapsedTimer wall;
    QTimer::singleShot(kWarmUpMs, Qt::PreciseTimer, &app, [&] {
        valuesBefore = window->values;
        cpuStart = cpuSeconds();
        wall.start();
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, &QCoreApplication::quit);
    });
    QApplication::exec();
    const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;
    const double cpu = cpuSeconds() - cpuStart;
    const long exchanges = window->values - valuesBefore;
    window->Toolbar1_ButtonClick(kButtonStop);

    std::printf("platform %s, window %dx%d, %d Modbus locations, values %s, %.1f s measured\n",
        qPrintable(QGuiApplication::platformName()), window->width(), window->height(), kLocations,
        changing ? "changing on every reply" : "unchanging", elapsed);
    std::printf("exchanges: %ld (%.1f per second)\n", exchanges, static_cast<double>(exchanges) / elapsed);
    std::printf("CPU: %.3f s user+system, %.2f %% of one core, %.1f us per exchange\n", cpu, 100.0 * cpu / elapsed,
        exchanges > 0 ? 1e6 * cpu / static_cast<double>(exchanges) : 0.0);
    std::printf("resident memory: %ld kB now, %ld kB at most\n", statusKilobytes("VmRSS"), statusKilobytes("VmHWM"));
    if (!prompts.boxes().isEmpty()) {
        std::fprintf(stderr, "program_poll_bench: a box was shown: %s\n", qPrintable(prompts.boxes().first().text));
        return 1;
    }
    return 0;
}
