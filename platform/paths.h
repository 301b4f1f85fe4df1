#pragma once

#include <QString>

// Turns a stored path text (often written on Windows) into a path of this machine. The stored
// text itself is never changed; this is applied only where a path is used. "\" and "/" are
// both separators, a leading ".\" is the program folder and the fallback folder "C:\" is the
// user's home folder.
QString localPath(const QString& stored);
QString localPath(const QString& stored, const QString& programDir, const QString& homeDir);

// The program folder (where the executable and its help page live).
QString programFolder();

// The file name of a path: the text after the last "\\" or "/".
QString fileNameOf(const QString& path);

// The file kind: the last three characters of the path, lower-cased.
QString fileKind(const QString& path);
