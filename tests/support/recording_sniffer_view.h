#pragma once

#include "service/sniff_capture.h"

#include <QList>
#include <QStringList>

// The sniffer window for engine tests: records what the capture told it.
class RecordingSnifferView : public SnifferView
{
public:
    void boxesChanged(int index) override { changedBoxes.append(index); }
    void displayedIdAdded(const QString& id) override { displayedIds.append(id); }
    void receivedTextChanged() override { ++textChanges; }
    void logCheckChanged(bool checked) override { logChecks.append(checked); }

    QList<int> changedBoxes;
    QStringList displayedIds;
    int textChanges = 0;
    QList<bool> logChecks;
};
