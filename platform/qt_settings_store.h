#pragma once

#include "platform/settings_store.h"

#include <QSettings>

#include <memory>

// The settings store over an INI file: by default the user's "Varnic2" settings file, or a
// file named by path (tests, a portable setup). Written back on every change.
class QtSettingsStore : public SettingsStore
{
public:
    QtSettingsStore();
    explicit QtSettingsStore(const QString& iniPath);

    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const override;
    void setValue(const QString& section, const QString& key, const QString& value) override;
    bool contains(const QString& section, const QString& key) const override;
    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};
