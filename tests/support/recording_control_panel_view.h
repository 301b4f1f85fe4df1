#pragma once

#include "service/control_panel.h"

#include <QStringList>

// The control panel's view for engine tests: records every control the engine reported as
// changed and whether it closed the window; the texts themselves are read from the model.
class RecordingControlPanelView : public ControlPanelView
{
public:
    void panelChanged(const QStringList& controls) override { changed += controls; }
    void closePanel() override { closed = true; }

    QStringList changed;
    bool closed = false;
};
