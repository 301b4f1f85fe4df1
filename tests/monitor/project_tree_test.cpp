/*
 * Tests for ProjectTree: a fresh tree holds a root and six category nodes in a fixed key order.
 * Files are added under an existing parent, with their path as a unique key. Calling
 * InitNewProjectTree again resets the tree to those seven nodes.
 */
#include "monitor/project_tree.h"

#include <gtest/gtest.h>

TEST(ProjectTreeTest, ANewProjectHasTheRootAndSixCategoriesInOrder)
{
    ProjectTree tree;
    tree.InitNewProjectTree();
    QStringList keys;
    for (const ProjectNode& n : tree.nodes()) {
        keys.append(n.key);
    }
    // nodes() lists the root first, then the categories in the order they appear under it.
    EXPECT_EQ(keys, (QStringList{"p", "vsn", "par", "grp", "erc", "ids", "lst"}));
    EXPECT_EQ(tree.find(QStringLiteral("p"))->text, QStringLiteral("Unnamed Project"));
    EXPECT_EQ(tree.find(QStringLiteral("erc"))->text, QStringLiteral("Error Description"));
    EXPECT_EQ(tree.childKeys(QStringLiteral("p")).size(), 6);
    EXPECT_TRUE(tree.childKeys(QStringLiteral("vsn")).isEmpty());
}

TEST(ProjectTreeTest, KeysAreUniqueAndParentsMustExist)
{
    ProjectTree tree;
    tree.InitNewProjectTree();
    const QString a = QStringLiteral("C:\\s\\a.vsn");
    EXPECT_EQ(tree.add(QStringLiteral("vsn"), a, QStringLiteral("a.vsn")), ProjectTree::AddResult::Added);
    // The key is the full path, so the same file cannot be added again under another category.
    EXPECT_EQ(tree.add(QStringLiteral("par"), a, QStringLiteral("a.vsn")), ProjectTree::AddResult::KeyExists);
    EXPECT_EQ(tree.add(QStringLiteral("txt"), QStringLiteral("C:\\b.txt"), QStringLiteral("b.txt")),
        ProjectTree::AddResult::NoParent);
    EXPECT_EQ(tree.add(QStringLiteral("vsn"), QStringLiteral("C:\\b.vsn"), QStringLiteral("b.vsn")),
        ProjectTree::AddResult::Added);
    EXPECT_EQ(tree.childKeys(QStringLiteral("vsn")), (QStringList{a, QStringLiteral("C:\\b.vsn")}));
    // Seven fixed nodes plus the two added files.
    EXPECT_EQ(tree.nodes().size(), 9);

    // A new project drops every file.
    tree.InitNewProjectTree();
    EXPECT_EQ(tree.nodes().size(), 7);
    EXPECT_EQ(tree.find(a), nullptr);
}
