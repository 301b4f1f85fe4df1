#include "platform/text_file.h"

#include "platform/conversions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TextReadResult readTextFile(const QString& path)
{
    TextReadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = fileErrorNumber(path, false);
        return result;
    }
    result.lines = splitTextLines(file.readAll());
    if (file.error() != QFileDevice::NoError) {
        result.lines.clear();
        result.error = ErrPathFileAccess;
    }
    return result;
}

QStringList splitTextLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last) {
            end = bytes.size();
        }
        qsizetype stop = end;
        if (stop > start && bytes[stop - 1] == '\r') {
            --stop;
        }
        lines.append(QString::fromLatin1(bytes.constData() + start, stop - start));
        start = end + 1;
    }
    return lines;
}

QByteArray joinTextLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    return bytes;
}

int writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered, so a short write (disk full, file size limit) shows in write()'s count: a
    // buffered flush reports a partial write as success and the commit would then replace the
    // old file with a cut one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return fileErrorNumber(path, true);
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return ErrPathFileAccess;
    }
    if (!file.commit()) {
        return fileErrorNumber(path, true);
    }
    return 0;
}

int writeTextFile(const QString& path, const QStringList& lines)
{
    return writeWholeFile(path, joinTextLines(lines));
}

int fileErrorNumber(const QString& path, bool forWriting)
{
    const QFileInfo info(path);
    if (path.isEmpty()) {
        return ErrFileNotFound;
    }
    if (!info.absoluteDir().exists()) {
        return ErrPathNotFound;
    }
    if (!forWriting && !info.exists()) {
        return ErrFileNotFound;
    }
    if (info.isDir()) {
        return ErrPathFileAccess;
    }
    if (forWriting) {
        const QFileInfo dir(info.absolutePath());
        if ((info.exists() && !info.isWritable()) || !dir.isWritable()) {
            return ErrPermissionDenied;
        }
        return ErrPathFileAccess;
    }
    return info.isReadable() ? ErrPathFileAccess : ErrPermissionDenied;
}
