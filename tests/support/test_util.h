#pragma once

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
