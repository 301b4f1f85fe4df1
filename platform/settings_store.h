#pragma once

#include <QString>

// The per-user settings store: texts addressed by section and key, read with a default and
// stored exactly as given (leading blanks, backslashes, "True" all survive).
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;
    virtual QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const = 0;
    virtual void setValue(const QString& section, const QString& key, const QString& value) = 0;
    virtual bool contains(const QString& section, const QString& key) const = 0;
};
