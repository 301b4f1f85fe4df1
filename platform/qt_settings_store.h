#pragma once

#include "platform/settings_store.h"

#include <QMap>
#include <QSettings>

#include <memory>

// The settings store over an INI file: by default the user's "Varnic2" settings file, or a
// file named by path (tests, a portable setup). Changes wait in memory until the store is
// written (see SettingsStore); QSettings then writes the whole file to a temporary file and
// renames it over the old one, so the file on disk is always a whole one.
class QtSettingsStore : public SettingsStore
{
public:
    QtSettingsStore();
    explicit QtSettingsStore(const QString& iniPath);
    // Changes still held by an unfinished batch are written, not lost.
    ~QtSettingsStore() override;
    QtSettingsStore(const QtSettingsStore&) = delete;
    QtSettingsStore& operator=(const QtSettingsStore&) = delete;

    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const override;
    bool contains(const QString& section, const QString& key) const override;
    QString fileName() const;

protected:
    void putValue(const QString& section, const QString& key, const QString& value) override;
    void writeAll() override;

private:
    // What writeAll() does; the destructor calls it directly.
    void writeUnwritten();

    std::unique_ptr<QSettings> m_settings;
    QMap<QString, QString> m_unwritten; // by QSettings key, "section/key"
};
