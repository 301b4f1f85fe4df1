/*
 * Gives the tests a wait that runs Qt events until a condition holds, the path of a fixture file,
 * and writers of a Latin-1 CR LF file or of a file with one huge line.
 */
#include "tests/support/test_util.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is checked before the clock, so one that already holds returns true even with
    // a timeoutMs of 0.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

QString fixturePath(const QString& name)
{
    return QStringLiteral(VARNIC_FIXTURES_DIR) + u'/' + name;
}

QString writeLines(const QTemporaryDir& dir, const QString& name, const QStringList& lines)
{
    QString path = dir.filePath(name);
    QFile file(path);
    // When the file cannot be opened, the path is still returned with nothing written.
    if (file.open(QIODevice::WriteOnly)) {
        for (const QString& line : lines) {
            file.write(line.toLatin1() + "\r\n");
        }
    }
    return path;
}

bool writeHugeLine(const QString& path, const QByteArray& start, int megabytes, char filler)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(start) != start.size()) {
        return false;
    }
    // One 1 MiB chunk is written `megabytes` times; with 0 or fewer only `start` is written.
    const QByteArray chunk(qsizetype{1024} * 1024, filler);
    for (int i = 0; i < megabytes; ++i) {
        if (file.write(chunk) != chunk.size()) {
            return false;
        }
    }
    return true;
}
