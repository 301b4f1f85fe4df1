#pragma once

#include "model/location_table.h"
#include "model/monitor_view.h"

#include <QMap>
#include <QStringList>

#include <array>

// A monitor view for tests: keeps the panels, the boxes' texts and visibility and the menus'
// enabled states, and records every value written.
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
    void setMenuEnabled(const QString& menuName, bool enabled) override { m_menus[menuName] = enabled; }

    // Test side.
    void showLocation(int index, const QString& name)
    {
        m_visible[index] = true;
        m_names[index] = name;
    }
    void hideLocation(int index) { m_visible[index] = false; }
    bool menuEnabled(const QString& name) const { return m_menus.value(name, true); }
    bool menuKnown(const QString& name) const { return m_menus.contains(name); }
    const QStringList& valueLog() const { return m_valueLog; }
    void clearValueLog() { m_valueLog.clear(); }

private:
    QMap<int, QString> m_panels;
    QMap<int, bool> m_visible;
    QMap<int, QString> m_names;
    QMap<int, QString> m_values;
    QMap<QString, bool> m_menus;
    QStringList m_valueLog;
};
