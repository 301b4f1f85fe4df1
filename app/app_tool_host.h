#pragma once

#include "monitor/tool_services.h"

class PollEngine;
class ProjectModel;
class frm_Main;

// The tools' host over the program's project, its polling engine and the main window's
// current screen file. Owned by the composition root.
class AppToolHost : public ToolHost
{
public:
    AppToolHost(ProjectModel& project, const PollEngine& engine, const frm_Main& window);

    bool CommActive() const override;
    bool AddFileToProject(const QString& parent, const QString& FileName) override;
    bool ProjectChanged() const override;
    void setProjectChanged(bool changed) override;
    bool isProjectKey(const QString& key) const override;
    QString firstProjectFile(const QString& category) const override;
    QString CurrentVarnicFile() const override;

private:
    ProjectModel& m_project;
    const PollEngine& m_engine;
    const frm_Main& m_window;
};
