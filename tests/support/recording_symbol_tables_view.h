#pragma once

#include "locations/id_description_file.h"
#include "locations/symbol_tables.h"

#include <QString>
#include <QStringList>

// The windows around the symbol tables for tests: keeps MicroType, the chosen MicroSelect
// member, the lock of the microprocessor choice, toolbar button 6 and the Frame9 caption,
// and records every call in order ("MicroType=1", "button6=0", "locked=1", ...).
class RecordingSymbolTablesView : public SymbolTablesView, public IdDescriptionView
{
public:
    int16_t MicroType() const override { return m_microType; }
    void setMicroType(int16_t microType) override
    {
        m_microType = microType;
        m_calls.append(QStringLiteral("MicroType=%1").arg(microType));
    }
    void chooseMicroSelect(int member) override
    {
        microSelect = member;
        m_calls.append(QStringLiteral("MicroSelect=%1").arg(member));
    }
    void setMicroChoiceLocked(bool locked) override
    {
        microLocked = locked;
        m_calls.append(QStringLiteral("locked=%1").arg(int(locked)));
    }
    void setRefreshScreenEnabled(bool enabled) override
    {
        refreshEnabled = enabled;
        m_calls.append(QStringLiteral("button6=%1").arg(int(enabled)));
    }
    void setFrame9Caption(const QString& caption) override
    {
        frame9Caption = caption;
        m_calls.append(QStringLiteral("Frame9=") + caption);
    }

    // Test side.
    void presetMicroType(int16_t microType) { m_microType = microType; }
    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    int microSelect = -1;
    bool microLocked = false;
    bool refreshEnabled = false;
    QString frame9Caption;

private:
    int16_t m_microType = 0;
    QStringList m_calls;
};
