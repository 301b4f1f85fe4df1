#pragma once

#include "platform/settings_store.h"

#include <QMap>
#include <QPair>

// Settings kept in memory, for tests. It counts the times the store would write its file,
// so a test can check that one user action writes once.
class MemorySettingsStore : public SettingsStore
{
public:
    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const override
    {
        return m_values.value({section, key}, defaultValue);
    }
    bool contains(const QString& section, const QString& key) const override
    {
        return m_values.contains({section, key});
    }
    void clear() { m_values.clear(); }
    int size() const { return static_cast<int>(m_values.size()); }
    // The writes of the whole store so far, and the values as the last write left them.
    int writes() const { return m_writes; }
    QMap<QPair<QString, QString>, QString> written() const { return m_written; }

protected:
    void putValue(const QString& section, const QString& key, const QString& value) override
    {
        m_values.insert({section, key}, value);
    }
    void writeAll() override
    {
        ++m_writes;
        m_written = m_values;
    }

private:
    QMap<QPair<QString, QString>, QString> m_values;
    QMap<QPair<QString, QString>, QString> m_written;
    int m_writes = 0;
};
