/*
 * Tests for RecentFiles, which works on a four-entry RecentList. moveToTop returns a new list with
 * the opened file first and the other entries shifted down, with any earlier copy of that file
 * removed. title builds the window caption from the current file and its changed flag.
 */
#include "monitor/recent_files.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Four free entries, the state before any file has been opened.
RecentList freeList()
{
    return {kFreeEntry, kFreeEntry, kFreeEntry, kFreeEntry};
}

// Feeds each file through moveToTop in turn, so the last file given ends at the top.
RecentList openAll(RecentList list, const QStringList& files)
{
    for (const QString& f : files) {
        list = RecentFiles::moveToTop(list, f);
    }
    return list;
}

} // namespace

TEST(RecentFilesTest, FollowsTheOrderOfOpening)
{
    const QString a = QStringLiteral("A"), b = QStringLiteral("B"), c = QStringLiteral("C"), d = QStringLiteral("D"),
                  e = QStringLiteral("E");
    RecentList list = openAll(freeList(), {a, b, c, d, e});
    // Five files go into four entries, so A, the oldest, falls off the end.
    EXPECT_EQ(list, (RecentList{e, d, c, b}));
    list = RecentFiles::moveToTop(list, c);
    EXPECT_EQ(list, (RecentList{c, e, d, b}));
    list = RecentFiles::moveToTop(list, e);
    EXPECT_EQ(list, (RecentList{e, c, d, b}));
    // The file at the top changes nothing.
    EXPECT_EQ(RecentFiles::moveToTop(list, e), list);
    // The file in entry 3 moves up without being listed twice.
    EXPECT_EQ(RecentFiles::moveToTop(list, b), (RecentList{b, e, c, d}));
}

TEST(RecentFilesTest, FreeEntriesMoveDownAndStayDisabled)
{
    const RecentList list = RecentFiles::moveToTop(freeList(), QStringLiteral("C:\\x.vsn"));
    EXPECT_EQ(list, (RecentList{QStringLiteral("C:\\x.vsn"), kFreeEntry, kFreeEntry, kFreeEntry}));
    EXPECT_TRUE(RecentFiles::isEnabled(list[0]));
    EXPECT_FALSE(RecentFiles::isEnabled(list[1]));
}

// Paths that differ only in letter case count as two files, so both stay listed.
TEST(RecentFilesTest, ComparesPathsWithLetterCase)
{
    const RecentList list = openAll(freeList(), {QStringLiteral("C:\\x.vsn"), QStringLiteral("c:\\x.vsn")});
    EXPECT_EQ(list, (RecentList{QStringLiteral("c:\\x.vsn"), QStringLiteral("C:\\x.vsn"), kFreeEntry, kFreeEntry}));
}

TEST(RecentFilesTest, TitleShowsTheFileAndItsChangedMark)
{
    const struct
    {
        const char* file;
        bool changed;
        const char* title;
    } cases[] = {
        {"C:\\s\\a.vsn", false, "Varnic for Windows: C:\\s\\a.vsn"},
        {"C:\\s\\a.vsn", true, "Varnic for Windows: C:\\s\\a.vsn*"},
        {"", false, "Varnic for Windows: No file loaded"},
        {"", true, "Varnic for Windows: No file loaded *"},
    };
    // With no file loaded the changed mark is set off by a blank; with a file it follows the path
    // directly.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(RecentFiles::title(QString::fromLatin1(c.file), c.changed), QString::fromLatin1(c.title));
    }
}
