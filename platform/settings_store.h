#pragma once

#include <QString>

// The per-user settings store: texts addressed by section and key, read with a default and
// stored exactly as given (leading blanks, backslashes, "True" all survive). The store is
// written whole, in one go: a change made outside a batch is written at once, and the
// changes made while a SettingsBatch is open (one user action: an apply, a screen open, the
// exit) are written together when the outermost batch ends, so a crash between two keys never
// leaves half of an action's changes on disk. A value set to the text the store already holds
// is no change and writes nothing.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;
    virtual QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const = 0;
    virtual bool contains(const QString& section, const QString& key) const = 0;
    void setValue(const QString& section, const QString& key, const QString& value);

    // Batches nest; the end of the outermost one writes what changed within it.
    void beginBatch();
    void endBatch();
    bool inBatch() const { return m_batchDepth > 0; }

protected:
    // Holds a changed value; value() and contains() see it at once, the file with the next
    // writeAll().
    virtual void putValue(const QString& section, const QString& key, const QString& value) = 0;
    // Writes every value, whole; the file is replaced in one step.
    virtual void writeAll() = 0;

private:
    void writeIfChanged();

    int m_batchDepth = 0;
    bool m_changed = false;
};

// One user action's writes to the settings store: every change made while it lives reaches
// the file in one write when it ends (or when an enclosing batch ends).
class SettingsBatch
{
public:
    explicit SettingsBatch(SettingsStore& store)
        : m_store(store)
    {
        m_store.beginBatch();
    }
    ~SettingsBatch() { m_store.endBatch(); }
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;

private:
    SettingsStore& m_store;
};
