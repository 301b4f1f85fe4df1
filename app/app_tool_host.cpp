/*
 * Answers the tool windows' questions by passing each one on to the project model, the polling
 * engine or the main window, all held by reference; it keeps no state of its own, so every answer
 * is read at the moment of the call.
 */
#include "app/app_tool_host.h"

#include "monitor/frm_main.h"
#include "monitor/project_model.h"
#include "protocol/poll_engine.h"

AppToolHost::AppToolHost(ProjectModel& project, const PollEngine& engine, const frm_Main& window)
    : m_project(project)
    , m_engine(engine)
    , m_window(window)
{}

bool AppToolHost::CommActive() const
{
    return m_engine.CommActive;
}

bool AppToolHost::AddFileToProject(const QString& parent, const QString& FileName)
{
    return m_project.AddFileToProject(parent, FileName);
}

bool AppToolHost::ProjectChanged() const
{
    return m_project.ProjectChanged();
}

void AppToolHost::setProjectChanged(bool changed)
{
    m_project.setProjectChanged(changed);
}

bool AppToolHost::isProjectKey(const QString& key) const
{
    // A key belongs to the project only when the model finds a node for it; an unknown key gives
    // false.
    return m_project.node(key) != nullptr;
}

QString AppToolHost::firstProjectFile(const QString& category) const
{
    return m_project.firstFile(category);
}

QString AppToolHost::CurrentVarnicFile() const
{
    return m_window.CurrentVarnicFile;
}
