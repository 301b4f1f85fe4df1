#pragma once

#include "graph/graph_poller.h"

#include <QString>
#include <QStringList>

// The graph window as the poller sees it: the error label's state and the communication check
// mark, and a log of every call in order ("label shown: Communication error", "switched off").
class RecordingGraphPollerView : public GraphPollerView
{
public:
    void setCommunicationLabel(bool visible, const QString& caption) override
    {
        // A read acknowledge hides the label every time; only changes are logged.
        if (visible != labelVisible || caption != labelCaption) {
            calls.append((visible ? QStringLiteral("label shown: ") : QStringLiteral("label hidden: ")) + caption);
        }
        labelVisible = visible;
        labelCaption = caption;
    }
    void communicationSwitched(bool Run) override
    {
        checked = Run;
        calls.append(Run ? QStringLiteral("switched on") : QStringLiteral("switched off"));
    }

    bool labelVisible = false;
    QString labelCaption = QStringLiteral("Communication error");
    bool checked = true;
    QStringList calls;
};
