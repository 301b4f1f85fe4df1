#pragma once

#include "graph/graph_files.h"

#include <QString>
#include <QStringList>

// The graph window and its menu as the graph files see them: every call in order ("time scroll
// on", "communication off", "base and cursor 1797110060", "draw again").
class RecordingGraphFileView : public GraphFileView
{
public:
    void SetTimeScroll(bool Run) override
    {
        calls.append(Run ? QStringLiteral("time scroll on") : QStringLiteral("time scroll off"));
    }
    void SetCommunication(bool Run) override
    {
        calls.append(Run ? QStringLiteral("communication on") : QStringLiteral("communication off"));
    }
    void setBaseAndCursorTime(GraphTime t) override
    {
        calls.append(QStringLiteral("base and cursor ") + QString::number(t));
    }
    void DrawAgain() override { calls.append(QStringLiteral("draw again")); }

    QStringList calls;
};
