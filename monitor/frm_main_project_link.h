#pragma once

#include "locations/id_description_file.h"
#include "locations/options.h"
#include "locations/symbol_tables.h"
#include "monitor/frm_main.h"
#include "monitor/main_toolbar.h"
#include "monitor/project_model.h"
#include "monitor/tool_windows.h"
#include "protocol/poll_engine.h"

#include <QAction>
#include <QHash>
#include <QToolBar>
#include <QTreeWidget>

// Joins the project to the rest of the main window: the tree control follows the model, and the
// model reaches the screen, the menus, the options and the tool windows through it. It also
// shows the loaded memory map's choices: MicroType and toolbar button 6 are the main window's
// own; the Options window and the location dialog's Frame9 follow when those windows are built.
class frm_Main::ProjectLink : public ProjectHost,
                              public ProjectTreeView,
                              public SymbolTablesView,
                              public IdDescriptionView
{
public:
    explicit ProjectLink(frm_Main& w)
        : m_w(w)
    {}

    // ProjectHost
    bool ProjectChanged() const override { return m_w.ProjectChanged; }
    void setProjectChanged(bool changed) override { m_w.ProjectChanged = changed; }
    bool VSNChanged() const override { return m_w.VSNChanged; }
    void setVSNChanged(bool changed) override { m_w.VSNChanged = changed; }
    bool saveScreen() override { return m_w.M_filesave_Click(0); }
    void OpenVarnicFileBuildScreen(const QString& FileName) override { m_w.OpenVarnicFileBuildScreen(FileName); }
    void LoadShortCutsPrj(const QString& ActiveFileName) override { m_w.LoadShortCutsPrj(ActiveFileName); }
    QString orlexIdDefinition() const override { return m_w.m_options.txt_OrlexIDDef; }
    bool CommActive() const override { return m_w.m_engine->CommActive; }
    void setParameterFile(const QString& path) override { m_w.ParameterFile = path; }
    void setGraphicFile(const QString& path) override { m_w.GraphicFile = path; }
    void showParameterWriter() override
    {
        if (m_w.m_toolWindows != nullptr) {
            m_w.m_toolWindows->showWriteParameters();
        }
    }
    void showGraphWindow() override
    {
        if (m_w.m_toolWindows != nullptr) {
            m_w.m_toolWindows->showGraphic();
        }
    }

    // ProjectTreeView
    void clearNodes() override
    {
        m_w.trvProject->clear();
        m_items.clear();
    }
    void addNode(const QString& parentKey, const QString& key, const QString& text) override
    {
        QTreeWidgetItem* parent = m_items.value(parentKey);
        auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_w.trvProject);
        item->setText(0, text);
        item->setData(0, Qt::UserRole, key);
        m_items.insert(key, item);
    }
    void removeNode(const QString& key) override
    {
        QTreeWidgetItem* item = m_items.value(key);
        if (item == nullptr) {
            return;
        }
        forget(item);
        delete item;
    }
    void setNodeText(const QString& key, const QString& text) override
    {
        if (QTreeWidgetItem* item = m_items.value(key)) {
            item->setText(0, text);
        }
    }
    void expandNode(const QString& key) override
    {
        if (QTreeWidgetItem* item = m_items.value(key)) {
            item->setExpanded(true);
        }
    }

    // SymbolTablesView
    int16_t MicroType() const override { return m_w.MicroType; }
    void setMicroType(int16_t microType) override { m_w.MicroType = microType; }
    void chooseMicroSelect(int member) override { m_w.m_options.MicroSelect = member; }
    void setMicroChoiceLocked(bool) override {}
    void setRefreshScreenEnabled(bool enabled) override
    {
        // Toolbar button 6 follows the loaded map; the toolbar is made after the symbol tables.
        if (m_w.Toolbar1 == nullptr) {
            return;
        }
        const QString key = toolbarButtons()[kButtonRefreshScreen - 1].key;
        if (QAction* refresh = m_w.Toolbar1->findChild<QAction*>(key)) {
            refresh->setEnabled(enabled);
        }
    }

    // IdDescriptionView
    void setFrame9Caption(const QString&) override {}

private:
    void forget(QTreeWidgetItem* item)
    {
        m_items.remove(item->data(0, Qt::UserRole).toString());
        for (int i = 0; i < item->childCount(); ++i) {
            forget(item->child(i));
        }
    }

    frm_Main& m_w;
    QHash<QString, QTreeWidgetItem*> m_items;
};
