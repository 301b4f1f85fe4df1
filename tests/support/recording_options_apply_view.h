#pragma once

#include "locations/options_apply.h"

#include <QMap>
#include <QStringList>

#include <optional>

// The main window as the options apply sees it, for tests: MicroType, MaxId, NumTextLabels and the project's
// first files are set by the test; InitForm and InitLocations are recorded in order, the
// applies counted.
class RecordingOptionsApplyView : public OptionsApplyView
{
public:
    int16_t MicroType() const override { return microType; }
    void setMicroType(int16_t value) override { microType = value; }
    int16_t MaxId() const override { return maxId; }
    int16_t NumTextLabels() const override { return numTextLabels; }
    void InitForm() override { calls.append(QStringLiteral("InitForm")); }
    void InitLocations() override { calls.append(QStringLiteral("InitLocations")); }
    QString firstProjectFile(const QString& categoryKey) const override { return projectFiles.value(categoryKey); }
    void showScanCheckBoxes(bool shown) override { scanCheckBoxesShown = shown; }
    void optionsApplied() override { ++optionsApplies; }

    int16_t microType = 0;
    int16_t maxId = 0;
    int16_t numTextLabels = 0;
    QMap<QString, QString> projectFiles; // category key ("lst", "ids") -> first file
    QStringList calls;
    std::optional<bool> scanCheckBoxesShown; // the last state the apply gave the scan check boxes
    int optionsApplies = 0;
};
