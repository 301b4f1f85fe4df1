/*
 * Decides when changes reach the file: a depth counter holds writes back during batches, and a
 * changed flag skips writes with nothing new.
 */
#include "platform/settings_store.h"

void SettingsStore::setValue(const QString& section, const QString& key, const QString& value)
{
    // Setting an existing key to its current text marks no change.
    if (contains(section, key) && this->value(section, key) == value) {
        return;
    }
    putValue(section, key, value);
    m_changed = true;
    if (m_batchDepth == 0) {
        writeIfChanged();
    }
}

void SettingsStore::beginBatch()
{
    ++m_batchDepth;
}

void SettingsStore::endBatch()
{
    // An endBatch with no open batch does nothing.
    if (m_batchDepth > 0 && --m_batchDepth == 0) {
        writeIfChanged();
    }
}

void SettingsStore::writeIfChanged()
{
    if (m_changed) {
        m_changed = false;
        writeAll();
    }
}
