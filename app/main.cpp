// Entry point and composition root: builds the platform services and the main window.

#include "locations/options.h"
#include "monitor/frm_main.h"
#include "platform/clock.h"
#include "platform/qt_file_dialogs.h"
#include "platform/qt_prompts.h"
#include "platform/qt_serial_line.h"
#include "platform/qt_settings_store.h"
#include "platform/qt_timer.h"
#include "protocol/no_comm_log.h"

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
    SystemClock clock;
    QtSerialLine comm(settings);
    QtTimer commTimer;
    QtTimer noResponse;
    QtTimer msgTimeout;
    Options options;
    NoCommLog log; // until the communication log is built

    frm_Main window({settings, prompts, fileDialogs, clock, comm, commTimer, noResponse, msgTimeout, options, log});
    prompts.setParent(&window);
    fileDialogs.setParent(&window);
    window.show();
    return QApplication::exec();
}
