#pragma once

#include <QString>

// What the polling engine and the protocol drivers do to the main window: the status-bar
// panels (numbered from 1), the location boxes by index, and whether communication runs (the
// window decides what that means for its menus). Implemented by frm_Main and by a recording
// fake in tests. The tool windows read the boxes through a const view.
class MonitorView
{
public:
    virtual ~MonitorView() = default;
    virtual void setPanelText(int panel, const QString& text) = 0;
    virtual QString panelText(int panel) const = 0;
    // The name box's own visibility flag (false for index 0 and for deleted locations); not
    // whether the window happens to be on screen.
    virtual bool isNameVisible(int index) const = 0;
    virtual QString nameText(int index) const = 0;
    virtual QString valueText(int index) const = 0;
    virtual void setValueText(int index, const QString& text) = 0;
    // Communication was started (true) or stopped (false).
    virtual void communicationChanged(bool running) = 0;
};
