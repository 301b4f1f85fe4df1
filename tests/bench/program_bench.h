#pragma once

// The whole program for the benchmarks that measure it while it polls: the real main window,
// shown, with the real settings store (on a file of its own), serial line, timers, log and
// drivers, and a screen of Modbus locations of slave 1 (holding registers 0 up, one register
// each), on the platform that QT_QPA_PLATFORM names (offscreen when unset). Only the boxes the
// user would answer and the file dialogs are fakes.

#include "app/application.h"
#include "model/setting_keys.h"
#include "monitor/frm_main.h"
#include "monitor/screen_file.h"
#include "platform/qt_settings_store.h"
#include "tests/bench/process_stats.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_launcher.h"
#include "tests/support/fake_printing.h"
#include "tests/support/fake_prompts.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace bench {

// The main window, counting the readings that replies put into the value boxes: one per
// exchange, as each location is one register.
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

// Runs the benchmark's windows on the platform that QT_QPA_PLATFORM names, offscreen when it is
// not set. Called before the QApplication is made.
inline void offscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

// Places location `i` (from 1) of a screen: `rowsPerColumn` a column, column after column, to
// the right of the project window.
inline void placeInColumns(ScreenLocation& loc, int i, int rowsPerColumn)
{
    const int rowIndex = (i - 1) % rowsPerColumn;
    const int columnIndex = (i - 1) / rowsPerColumn; // whole columns
    const float row = static_cast<float>(rowIndex) * 390.0f + 900.0f;
    const float col = static_cast<float>(columnIndex) * 2895.0f + 2880.0f;
    loc.nameTop = row;
    loc.nameLeft = col;
    loc.valueTop = row;
    loc.valueLeft = col + 1695;
}

// `count` Modbus locations of slave 1, holding registers 0 to count - 1 read one at a time, in
// columns of 25 to the right of the project window.
inline ScreenFileContent modbusScreen(int count)
{
    constexpr int kRowsPerColumn = 25;
    ScreenFileContent content;
    content.screenColour = 16744576;
    for (int i = 1; i <= count; ++i) {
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
        placeInColumns(loc, i, kRowsPerColumn);
        content.locations.push_back(loc);
    }
    return content;
}

// The program with its screen open and shown, set to poll COM `com` at the baud index given.
// The caller maps the COM number to the slave's pty (ModbusSlaveProcess::mapPort(settings())).
class Program
{
public:
    Program(int locations, int com, int baudIndex)
        : m_settings(m_dir.filePath(QStringLiteral("Varnic2.ini")))
    {
        SettingKeys::Protocol.write(m_settings, QString::number(kProtocolModbus));
        SettingKeys::Baudrate.write(m_settings, QString::number(baudIndex));
        SettingKeys::Commport.write(m_settings, QString::number(com));
        SettingKeys::Parity.write(m_settings, QStringLiteral("0"));
        SettingKeys::ProjectWindow.write(m_settings, QStringLiteral("True"));
        // 1200 x 800 pixels at 15 twips a pixel: every box is on the screen.
        SettingKeys::Left.write(m_settings, QStringLiteral("0"));
        SettingKeys::Top.write(m_settings, QStringLiteral("0"));
        SettingKeys::Width.write(m_settings, QStringLiteral("18000"));
        SettingKeys::Height.write(m_settings, QStringLiteral("12000"));
        m_screenPath = m_dir.filePath(QStringLiteral("modbus.vsn"));
        m_screenWritten = m_dir.isValid() && ScreenFile::write(m_screenPath, modbusScreen(locations)) == 0;
    }

    QtSettingsStore& settings() { return m_settings; }

    // Builds the program, shows the window and opens the screen; false when the screen file
    // could not be written.
    bool open()
    {
        if (!m_screenWritten) {
            return false;
        }
        Application::Services services;
        services.settings = &m_settings;
        services.prompts = &m_prompts;
        services.fileDialogs = &m_dialogs;
        services.launcher = &m_launcher;
        services.printing = &m_printing;
        services.makeWindow = [this](const frm_Main::Services& s) {
            auto made = std::make_unique<CountingMain>(s);
            m_window = made.get();
            return made;
        };
        m_program = std::make_unique<Application>(services);
        m_window->show();
        m_window->OpenVarnicFileBuildScreen(m_screenPath);
        return true;
    }

    Application& program() { return *m_program; }
    CountingMain& window() { return *m_window; }
    FakePrompts& prompts() { return m_prompts; }
    // The first box shown, or "".
    QString firstBox() const { return m_prompts.boxes().isEmpty() ? QString() : m_prompts.boxes().first().text; }

private:
    QTemporaryDir m_dir;
    QtSettingsStore m_settings;
    QString m_screenPath;
    bool m_screenWritten = false;
    FakePrompts m_prompts;
    FakeFileDialogs m_dialogs;
    FakeLauncher m_launcher;
    FakePrinting m_printing;
    std::unique_ptr<Application> m_program;
    CountingMain* m_window = nullptr;
};

} // namespace bench
