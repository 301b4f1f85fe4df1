#pragma once

#include "service/sniff_capture.h"

#include <QList>
#include <QStringList>

// The sniffer window for engine tests: records what the capture told it.
class RecordingSnifferView : public SnifferView
{
public:
    void boxesChanged(int index) override { changedBoxes.append(index); }
    void locationUpdated(int index) override { updatedLocations.append(index); }
    void displayedIdAdded(const QString& id) override { displayedIds.append(id); }
    void frameDecoded(bool displayFollows) override
    {
        ++frames;
        textChanges += displayFollows ? 1 : 0;
    }
    void logCheckChanged(bool checked) override { logChecks.append(checked); }

    QList<int> changedBoxes;
    QList<int> updatedLocations;
    QStringList displayedIds;
    int frames = 0;
    int textChanges = 0; // frames decoded while the display follows
    QList<bool> logChecks;
};
