/*
 * Adapts frm_Main to the two interfaces the project model uses. ProjectHost passes the change
 * flags, saving, screen opening, the recent-projects menu and the tool windows straight to the
 * window's members. ProjectTreeView mirrors the model's nodes into trvProject, which the model
 * addresses only by key. A hash from key to item resolves those keys, and each item also stores
 * its key under Qt::UserRole, which selectedProjectKey reads back. The hash must stay in step with
 * the tree: clearNodes empties both, and removeNode drops a whole subtree from the hash before
 * deleting it.
 */
#pragma once

#include "model/options.h"
#include "monitor/frm_main.h"
#include "monitor/project_model.h"
#include "monitor/tool_windows.h"
#include "protocol/poll_engine.h"

#include <QHash>
#include <QTreeWidget>

// Joins the project to the rest of the main window: the tree control follows the model, and the
// model reaches the screen, the menus, the options and the tool windows through it. What the
// loaded memory map shows (MicroType, the Options window's choice, toolbar button 6) goes
// through OptionsLink, the symbol tables' view.
class frm_Main::ProjectLink : public ProjectHost, public ProjectTreeView
{
public:
    // Holds a reference, so the window must outlive the link.
    explicit ProjectLink(frm_Main& w)
        : m_w(w)
    {}

    // ProjectHost
    bool ProjectChanged() const override { return m_w.ProjectChanged; }
    void setProjectChanged(bool changed) override { m_w.ProjectChanged = changed; }
    bool VSNChanged() const override { return m_w.VSNChanged; }
    void setVSNChanged(bool changed) override { m_w.VSNChanged = changed; }
    // Index 0 is plain Save: it saves to the current file, or asks for a name when there is none.
    bool saveScreen() override { return m_w.M_filesave_Click(0); }
    void OpenVarnicFileBuildScreen(const QString& FileName) override { m_w.OpenVarnicFileBuildScreen(FileName); }
    void LoadShortCutsPrj(const QString& ActiveFileName) override { m_w.LoadShortCutsPrj(ActiveFileName); }
    QString orlexIdDefinition() const override { return m_w.m_options.txt_OrlexIDDef; }
    bool CommActive() const override { return m_w.m_engine->CommActive; }
    void setParameterFile(const QString& path) override { m_w.ParameterFile = path; }
    void setGraphicFile(const QString& path) override { m_w.GraphicFile = path; }
    // The writer gets the path last stored by setParameterFile, so that setter must come first;
    // the graph window likewise takes GraphicFile.
    void showParameterWriter() override { m_w.m_tools->showWriteParameters(m_w.ParameterFile); }
    void showGraphWindow() override { m_w.m_tools->showGraphic(m_w.GraphicFile); }

    // ProjectTreeView
    void clearNodes() override
    {
        m_w.trvProject->clear();
        m_items.clear();
    }
    void addNode(const QString& parentKey, const QString& key, const QString& text) override
    {
        // An unknown or empty parentKey gives nullptr from QHash::value, so the node becomes a
        // top-level item.
        QTreeWidgetItem* parent = m_items.value(parentKey);
        auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_w.trvProject);
        item->setText(0, text);
        item->setData(0, Qt::UserRole, key);
        // A key added twice points at the newer item from then on; the older item stays in the
        // tree.
        m_items.insert(key, item);
    }
    void removeNode(const QString& key) override
    {
        QTreeWidgetItem* item = m_items.value(key);
        if (item == nullptr) {
            return;
        }
        // Deleting a QTreeWidgetItem also deletes its children, so the keys of the whole subtree
        // are removed first, or the hash would keep pointers to deleted items.
        forget(item);
        delete item;
    }
    void setNodeText(const QString& key, const QString& text) override
    {
        // Unknown keys are ignored here and in expandNode.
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

private:
    void forget(QTreeWidgetItem* item)
    {
        // The key read back is the one addNode stored, so it names this item's hash entry.
        m_items.remove(item->data(0, Qt::UserRole).toString());
        for (int i = 0; i < item->childCount(); ++i) {
            forget(item->child(i));
        }
    }

    frm_Main& m_w;
    // Maps each key added since the last clearNodes to its item; the items are owned by the tree.
    QHash<QString, QTreeWidgetItem*> m_items;
};
