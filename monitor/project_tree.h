#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One node of the project tree: its key (unique in the tree), its text and its parent's key
// ("" for the root).
struct ProjectNode
{
    QString key;
    QString text;
    QString parentKey;
};

// The data of the project tree that the main window shows in `trvProject`: the root "p", the
// six category nodes and the file nodes below them, in the order they were added (the order
// the project file lists them in).
class ProjectTree
{
public:
    enum class AddResult
    {
        Added,
        KeyExists, // the tree holds a node with that key already
        NoParent, // no node with the parent's key
    };

    static inline const QString kRootKey = QStringLiteral("p");
    static inline const QString kNewProjectText = QStringLiteral("Unnamed Project");

    // Empties the tree and builds the root "Unnamed Project" with its six categories.
    void InitNewProjectTree();

    AddResult add(const QString& parentKey, const QString& key, const QString& text);
    const ProjectNode* find(const QString& key) const;
    bool setText(const QString& key, const QString& text);
    // Keys of the node's children, in the order they were added.
    QStringList childKeys(const QString& key) const;
    // Every node, in the order they were added.
    const QList<ProjectNode>& nodes() const { return m_nodes; }

    // The category nodes in their order: key and text.
    struct Category
    {
        QString key;
        QString text;
    };
    static const QList<Category>& categories();

private:
    QList<ProjectNode> m_nodes;
};
