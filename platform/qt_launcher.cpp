/*
 * Starts programs detached and hands existing files to the desktop's default handler, answering
 * false when either is refused.
 */
#include "platform/qt_launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool QtLauncher::startProgram(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty()) {
        return false;
    }
    return QProcess::startDetached(program, arguments);
}

bool QtLauncher::openDocument(const QString& path)
{
    // A missing file is refused before the desktop is asked.
    if (!QFileInfo::exists(path)) {
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
