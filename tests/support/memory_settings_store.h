#pragma once

#include "platform/settings_store.h"

#include <QMap>
#include <QPair>

// Settings kept in memory, for tests.
class MemorySettingsStore : public SettingsStore
{
public:
    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const override
    {
        return m_values.value({section, key}, defaultValue);
    }
    void setValue(const QString& section, const QString& key, const QString& value) override
    {
        m_values.insert({section, key}, value);
    }
    bool contains(const QString& section, const QString& key) const override
    {
        return m_values.contains({section, key});
    }
    void clear() { m_values.clear(); }
    int size() const { return static_cast<int>(m_values.size()); }

private:
    QMap<QPair<QString, QString>, QString> m_values;
};
