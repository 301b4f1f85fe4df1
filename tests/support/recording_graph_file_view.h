#pragma once

#include "graph/graph_files.h"

#include <QString>
#include <QStringList>

#include <functional>

// The graph window and its menu as the graph files see them: every call in order ("time scroll
// on", "communication off", "base and cursor 1797110060", "draw again", "export started 420",
// "export advanced 420", "export ended").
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
    void exportStarted(qint64 rows) override
    {
        calls.append(QStringLiteral("export started ") + QString::number(rows));
        if (onStart) {
            onStart();
        }
    }
    // Answers false (Cancel) from the `cancelAt`-th advance on (1 the first; 0 never), after
    // running `onAdvance` (what the window's events would do meanwhile).
    bool exportAdvanced(qint64 written) override
    {
        calls.append(QStringLiteral("export advanced ") + QString::number(written));
        ++advances;
        if (onAdvance) {
            onAdvance();
        }
        return cancelAt == 0 || advances < cancelAt;
    }
    void exportEnded() override { calls.append(QStringLiteral("export ended")); }

    QStringList calls;
    int cancelAt = 0;
    int advances = 0;
    std::function<void()> onAdvance;
    // Run when the progress starts.
    std::function<void()> onStart;
};
