#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The lock files by which serial programs mark a device as theirs: "LCK.." and the device's
// name in the lock folder, holding the number of the process that holds the device in ASCII
// (right-aligned in ten characters and a line end, or on the first of several lines as the Qt
// serial port writes it). A lock whose process is alive means the device is taken; one whose
// process has ended is stale. Only read here, never removed or written.
class SerialLock
{
public:
    // "/var/lock" and "/run/lock".
    static QStringList defaultFolders();
    // The names a lock of the device may have: the path below /dev with "/" as "_"
    // ("LCK..ttyUSB0", "LCK..pts_3"), and the last part of the path alone when that differs
    // ("LCK..3").
    static QStringList lockNames(const QString& devicePath);
    // The number of the living process, other than this program, whose lock of the device is
    // in one of the folders; nothing when there is none.
    static std::optional<qint64> livingHolder(const QString& devicePath, const QStringList& folders);
};
