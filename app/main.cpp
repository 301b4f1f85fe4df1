// Entry point and composition root: builds the platform services, the communication log, the
// protocol drivers and the main window, and wires them together.

#include "app/app_tool_windows.h"
#include "locations/options.h"
#include "monitor/frm_main.h"
#include "monitor/location_table.h"
#include "platform/clock.h"
#include "platform/csv_spreadsheet_link.h"
#include "platform/qt_file_dialogs.h"
#include "platform/qt_launcher.h"
#include "platform/qt_printing.h"
#include "platform/qt_prompts.h"
#include "platform/qt_serial_line.h"
#include "platform/qt_settings_store.h"
#include "platform/qt_timer.h"
#include "protocol/comm_log_file.h"
#include "protocol/modbus_driver.h"
#include "protocol/orlex_driver.h"
#include "protocol/poll_engine.h"
#include "protocol/varnic_driver.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnic2"));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(VARNIC_VERSION_MAJOR).arg(VARNIC_VERSION_MINOR).arg(VARNIC_VERSION_PATCH));

    QtSettingsStore settings;
    QtPrompts prompts;
    QtFileDialogs fileDialogs;
    QtLauncher launcher;
    SystemClock clock;
    QtSerialLine comm(settings);
    QtTimer commTimer;
    QtTimer noResponse;
    QtTimer msgTimeout;
    Options options;
    LocationTable table;
    CsvSpreadsheetLink spreadsheet(launcher, options.txt_LogPath);
    QtPrinting printing;
    AppToolWindows tools;

    // The log writes the current screen file's name into its header; the window that knows it
    // is made after the log.
    frm_Main* mainWindow = nullptr;
    CommLogFile log({fileDialogs, clock, options, table, prompts, spreadsheet,
        [&mainWindow] { return mainWindow != nullptr ? mainWindow->CurrentVarnicFile : QString(); }});

    frm_Main window(
        {settings, prompts, fileDialogs, clock, comm, commTimer, noResponse, msgTimeout, options, log, &table});
    mainWindow = &window;
    prompts.setParent(&window);
    fileDialogs.setParent(&window);
    printing.setParent(&window);
    window.menuServices.tools = &tools;
    window.menuServices.launcher = &launcher;
    window.menuServices.printing = &printing;

    VarnicDriver varnic(window.engine());
    OrlexDriver orlex(window.engine(), settings);
    window.engine().setDriver(kProtocolVarnic, &varnic);
    window.engine().setDriver(kProtocolOrlex, &orlex);
    QtTimer replyGap;
    ModbusDriver modbus(window.engine(), replyGap);
    window.engine().setDriver(kProtocolModbus, &modbus);

    window.show();
    return QApplication::exec();
}
