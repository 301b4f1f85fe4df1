#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QTemporaryDir;

// Processes Qt events until `condition` holds or `timeoutMs` passes; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 2000);

// The full path of a fixture file under tests/support/fixtures.
QString fixturePath(const QString& name);

// Writes `lines` as a Latin-1 file with CR LF line ends into the test's folder; returns its path.
QString writeLines(const QTemporaryDir& dir, const QString& name, const QStringList& lines);

// Writes a file of `start` followed by one line of `megabytes` MB without a line end, as a
// damaged file can be; returns whether it was written whole.
bool writeHugeLine(const QString& path, const QByteArray& start, int megabytes, char filler = 'a');
