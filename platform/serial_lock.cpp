#include "platform/serial_lock.h"

#include "platform/text_line_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <signal.h>

namespace {

// A lock file is a few bytes; anything longer is no lock of this kind.
constexpr qint64 kLongestLock = 256;

// The process number on the first line of a lock file: ASCII digits, blanks around them.
std::optional<qint64> lockedBy(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    TextLineReader lines(file, kLongestLock);
    const std::optional<QByteArrayView> first = lines.next();
    if (!first) {
        return std::nullopt;
    }
    const QByteArray firstLine = first->toByteArray().trimmed();
    if (firstLine.isEmpty() || firstLine.size() > 10) {
        return std::nullopt;
    }
    for (const char c : firstLine) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    const qint64 pid = firstLine.toLongLong();
    return pid > 0 ? std::optional<qint64>(pid) : std::nullopt;
}

bool isAlive(qint64 pid)
{
    // Signal 0 tests only that the process exists; EPERM means it exists under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QStringList SerialLock::defaultFolders()
{
    return {QStringLiteral("/var/lock"), QStringLiteral("/run/lock")};
}

QStringList SerialLock::lockNames(const QString& devicePath)
{
    static const QString dev = QStringLiteral("/dev/");
    QString name = devicePath.startsWith(dev) ? devicePath.mid(dev.size()) : devicePath;
    const QString lastPart = devicePath.mid(devicePath.lastIndexOf(u'/') + 1);
    name.replace(u'/', u'_');
    QStringList names{QStringLiteral("LCK..") + name};
    if (lastPart != name && !lastPart.isEmpty()) {
        names.append(QStringLiteral("LCK..") + lastPart);
    }
    return names;
}

std::optional<qint64> SerialLock::livingHolder(const QString& devicePath, const QStringList& folders)
{
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString& folder : folders) {
        for (const QString& name : lockNames(devicePath)) {
            const std::optional<qint64> pid = lockedBy(QDir(folder).filePath(name));
            // This program's own lock belongs to a port it holds, which the open already knows.
            if (pid && *pid != self && isAlive(*pid)) {
                return pid;
            }
        }
    }
    return std::nullopt;
}
