#pragma once

#include <QString>

#include <functional>

// Processes Qt events until `condition` holds or `timeoutMs` passes; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 2000);

// The full path of a fixture file under tests/support/fixtures.
QString fixturePath(const QString& name);
