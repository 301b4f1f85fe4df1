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

QtSettingsStore::~QtSettingsStore()
{
    if (!m_unwritten.isEmpty()) {
        writeUnwritten();
    }
}

QString QtSettingsStore::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QString name = settingsKey(section, key);
    if (const auto unwritten = m_unwritten.constFind(name); unwritten != m_unwritten.cend()) {
        return *unwritten;
    }
    const QVariant v = m_settings->value(name);
    if (!v.isValid()) {
        return defaultValue;
    }
    // A stored text that looks like a list ("a,b") may come back as one; join it as it was.
    if (v.userType() == QMetaType::QStringList) {
        return v.toStringList().join(u',');
    }
    return v.toString();
}

bool QtSettingsStore::contains(const QString& section, const QString& key) const
{
    const QString name = settingsKey(section, key);
    return m_unwritten.contains(name) || m_settings->contains(name);
}

QString QtSettingsStore::fileName() const
{
    return m_settings->fileName();
}

void QtSettingsStore::putValue(const QString& section, const QString& key, const QString& value)
{
    m_unwritten.insert(settingsKey(section, key), value);
}

void QtSettingsStore::writeAll()
{
    writeUnwritten();
}

void QtSettingsStore::writeUnwritten()
{
    // QSettings is handed the changes only now and writes them at once: left in it, they would
    // be written by its own timer whenever the event loop runs, in the middle of an action.
    for (auto it = m_unwritten.cbegin(); it != m_unwritten.cend(); ++it) {
        m_settings->setValue(it.key(), it.value());
    }
    m_unwritten.clear();
    m_settings->sync();
}
