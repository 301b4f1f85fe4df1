// Entry point: the application object with the real services, its main window shown, the
// event loop.

#include "app/application.h"
#include "platform/window_font.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    useWindowFont();
    QApplication::setApplicationName(QStringLiteral("Varnic2"));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(VARNIC_VERSION_MAJOR).arg(VARNIC_VERSION_MINOR).arg(VARNIC_VERSION_PATCH));

    Application application;
    application.window().show();
    return QApplication::exec();
}
