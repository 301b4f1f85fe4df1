#include "platform/qt_settings_store.h"

namespace {

QString settingsKey(const QString& section, const QString& key)
{
    return section + u'/' + key;
}

} // namespace

QtSettingsStore::QtSettingsStore()
    : m_settings(std::make_unique<QSettings>(
          QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Varnic2"), QStringLiteral("Varnic2")))
{}

QtSettingsStore::QtSettingsStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{}

QString QtSettingsStore::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QVariant v = m_settings->value(settingsKey(section, key));
    if (!v.isValid()) {
        return defaultValue;
    }
    // A stored text that looks like a list ("a,b") may come back as one; join it as it was.
    if (v.userType() == QMetaType::QStringList) {
        return v.toStringList().join(u',');
    }
    return v.toString();
}

void QtSettingsStore::setValue(const QString& section, const QString& key, const QString& value)
{
    m_settings->setValue(settingsKey(section, key), value);
    m_settings->sync();
}

bool QtSettingsStore::contains(const QString& section, const QString& key) const
{
    return m_settings->contains(settingsKey(section, key));
}

QString QtSettingsStore::fileName() const
{
    return m_settings->fileName();
}
