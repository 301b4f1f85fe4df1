#pragma once

#include "model/location_table.h"
#include "model/monitor_view.h"

#include <QMap>
#include <QStringList>

#include <array>
#include <optional>

// A monitor view for tests: keeps the panels, the boxes' texts and visibility and whether
// communication runs, and records every value written.
class RecordingMonitorView : public MonitorView
{
public:
    void setPanelText(int panel, const QString& text) override { m_panels[panel] = text; }
    QString panelText(int panel) const override { return m_panels.value(panel); }
    bool isNameVisible(int index) const override { return index > 0 && m_visible.value(index, false); }
    QString nameText(int index) const override { return m_names.value(index); }
    QString valueText(int index) const override { return m_values.value(index); }
    void setValueText(int index, const QString& text) override
    {
        m_values[index] = text;
        m_valueLog.append(QString::number(index) + u'=' + text);
    }
    void communicationChanged(bool running) override { m_running = running; }

    // Test side.
    void showLocation(int index, const QString& name)
    {
        m_visible[index] = true;
        m_names[index] = name;
    }
    void hideLocation(int index) { m_visible[index] = false; }
    // What the engine last told: running, stopped, or nothing yet.
    std::optional<bool> communicationRunning() const { return m_running; }
    const QStringList& valueLog() const { return m_valueLog; }
    void clearValueLog() { m_valueLog.clear(); }

private:
    QMap<int, QString> m_panels;
    QMap<int, bool> m_visible;
    QMap<int, QString> m_names;
    QMap<int, QString> m_values;
    std::optional<bool> m_running;
    QStringList m_valueLog;
};
