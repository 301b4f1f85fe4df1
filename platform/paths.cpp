/*
 * Maps stored path texts onto this machine's folders, and takes file names and three-letter kinds
 * out of paths, with either slash counted as a separator.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

QString localPath(const QString& stored)
{
    return localPath(stored, programFolder(), QDir::homePath());
}

QString localPath(const QString& stored, const QString& programDir, const QString& homeDir)
{
    QString path = stored;
    path.replace(u'\\', u'/');
    // "C:\Data\x.txt" becomes "C:/Data/x.txt", then home plus "/Data/x.txt"; a bare "c:" in either
    // case is the home folder itself.
    if (path.compare(u"C:", Qt::CaseInsensitive) == 0 || path.startsWith(u"C:/", Qt::CaseInsensitive)) {
        path = homeDir + path.mid(2);
    } else if (path == u".") {
        path = programDir;
    } else if (path.startsWith(u"./")) {
        path = programDir + path.mid(1);
    }
    return path;
}

QString programFolder()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

QString fileNameOf(const QString& path)
{
    // With neither separator both searches give -1, so the whole path is the name.
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

QString fileKind(const QString& path)
{
    return path.right(3).toLower();
}
