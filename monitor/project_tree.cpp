/*
 * Keeps the project tree as a flat list of nodes, each naming its parent by key, in the order they
 * were added. InitNewProjectTree resets the list to the root and the category nodes, add appends
 * nodes below existing ones, and find, setText and childKeys each scan the whole list from the
 * front.
 */
#include "monitor/project_tree.h"

const QList<ProjectTree::Category>& ProjectTree::categories()
{
    static const QList<Category> list{
        {QStringLiteral("vsn"), QStringLiteral("Varnic Files")},
        {QStringLiteral("par"), QStringLiteral("Parameter Files")},
        {QStringLiteral("grp"), QStringLiteral("Graphic Files")},
        {QStringLiteral("erc"), QStringLiteral("Error Description")},
        {QStringLiteral("ids"), QStringLiteral("ID Description")},
        {QStringLiteral("lst"), QStringLiteral("Memory Map")},
    };
    return list;
}

void ProjectTree::InitNewProjectTree()
{
    m_nodes.clear();
    // The root's parent key is empty, so childKeys("") returns only "p".
    m_nodes.append({kRootKey, kNewProjectText, QString()});
    for (const Category& c : categories()) {
        m_nodes.append({c.key, c.text, kRootKey});
    }
}

ProjectTree::AddResult ProjectTree::add(const QString& parentKey, const QString& key, const QString& text)
{
    // The key is checked before the parent, so add("x", "x", ...) on a tree without "x" gives
    // NoParent and a node never becomes its own parent.
    if (find(key) != nullptr) {
        return AddResult::KeyExists;
    }
    if (find(parentKey) == nullptr) {
        return AddResult::NoParent;
    }
    m_nodes.append({key, text, parentKey});
    return AddResult::Added;
}

const ProjectNode* ProjectTree::find(const QString& key) const
{
    for (const ProjectNode& n : m_nodes) {
        if (n.key == key) {
            // This points into m_nodes, and an append can move the nodes, so the pointer is not
            // kept across add or InitNewProjectTree.
            return &n;
        }
    }
    return nullptr;
}

bool ProjectTree::setText(const QString& key, const QString& text)
{
    for (ProjectNode& n : m_nodes) {
        if (n.key == key) {
            n.text = text;
            return true;
        }
    }
    return false;
}

QStringList ProjectTree::childKeys(const QString& key) const
{
    QStringList keys;
    for (const ProjectNode& n : m_nodes) {
        if (n.parentKey == key) {
            keys.append(n.key);
        }
    }
    return keys;
}
