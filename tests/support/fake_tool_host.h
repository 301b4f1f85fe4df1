#pragma once

#include "monitor/tool_services.h"

#include <QStringList>

// The tools' host for tests: a project of file keys by category, a polling flag the test sets,
// and the project's changed flag. A file already in the project is refused as the real project
// refuses it (without the box, which the project model's own tests cover).
class FakeToolHost : public ToolHost
{
public:
    bool CommActive() const override { return commActive; }
    bool AddFileToProject(const QString& parent, const QString& FileName) override
    {
        if (isProjectKey(FileName)) {
            return false;
        }
        files.append(parent.toLower() + u'|' + FileName);
        return true;
    }
    bool ProjectChanged() const override { return projectChanged; }
    void setProjectChanged(bool changed) override { projectChanged = changed; }
    bool isProjectKey(const QString& key) const override
    {
        for (const QString& entry : files) {
            if (entry.section(u'|', 1) == key) {
                return true;
            }
        }
        return false;
    }
    QString firstProjectFile(const QString& category) const override
    {
        for (const QString& entry : files) {
            if (entry.section(u'|', 0, 0) == category) {
                return entry.section(u'|', 1);
            }
        }
        return {};
    }
    QString CurrentVarnicFile() const override { return currentScreen; }

    bool commActive = false;
    bool projectChanged = false;
    QStringList files; // "category|full path", in the order added
    QString currentScreen;
};
