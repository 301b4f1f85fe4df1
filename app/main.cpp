// Entry point and composition root: builds the platform services and the main window.

#include "platform/qt_settings_store.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnic2"));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(VARNIC_VERSION_MAJOR).arg(VARNIC_VERSION_MINOR).arg(VARNIC_VERSION_PATCH));

    QtSettingsStore settings;
    QMainWindow window;
    window.setObjectName(QStringLiteral("frm_Main"));
    window.setWindowTitle(QStringLiteral("Varnic for Windows: No file loaded"));
    window.resize(4000 / 15, 3000 / 15);
    window.show();
    return QApplication::exec();
}
