// Entry point and composition root: builds the platform services, the communication log, the
// protocol drivers and the main window, and wires them together.

#include "locations/frm_settings.h"
#include "locations/options.h"
#include "monitor/frm_main.h"
#include "monitor/location_table.h"
#include "platform/clock.h"
#include "platform/csv_spreadsheet_link.h"
#include "platform/qt_file_dialogs.h"
#include "platform/qt_launcher.h"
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

    VarnicDriver varnic(window.engine());
    OrlexDriver orlex(window.engine(), settings);
    window.engine().setDriver(kProtocolVarnic, &varnic);
    window.engine().setDriver(kProtocolOrlex, &orlex);
    QtTimer replyGap;
    ModbusDriver modbus(window.engine(), replyGap);
    window.engine().setDriver(kProtocolModbus, &modbus);

    // Opening a screen file looks its memory addresses up in the tables the location dialog
    // carries.
    const SymbolTables& symbols = window.frmSettings().symbols();
    window.hooks.symbols = {
        [&symbols](
            const QString& name, int32_t storageType) { return symbols.GetOmbryLstByteAddress(name, storageType); },
        [&symbols](const QString& name) { return symbols.GetNECLstByteAddress(name); },
        [&symbols](const QString& name) {
            const NECBitAddress bit = symbols.GetNECLstBitAddress(name);
            return SymbolLookups::BitAddress{bit.address, bit.BitAddress};
        },
    };

    window.show();
    return QApplication::exec();
}
