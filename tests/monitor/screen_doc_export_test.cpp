/*
 * Tests the screen documentation export. proposedDocName derives a .doc name from the screen path.
 * screenDocLines builds text lines from the screen name, a time stamp, an optional header and the
 * locations that a RecordingMonitorView shows, up to a maximum index.
 */
#include "monitor/screen_doc_export.h"
#include "tests/support/recording_monitor_view.h"

#include <gtest/gtest.h>

TEST(ScreenDocExportTest, ProposesTheScreenNameWithDocOrExportDoc)
{
    const struct
    {
        const char* screen;
        const char* proposed;
    } cases[] = {
        {"", "export.doc"},
        {"C:\\Plant\\screen.vsn", "screen.doc"},
        {"/home/eng/boiler.vsn", "boiler.doc"},
        {"a.vsn", "a.doc"}, // 5 characters
        {"C:\\Plant\\ab.x", "export.doc"}, // 4 characters
        {"D:\\dir.x\\", "export.doc"}, // a path without a file name
        {"C:\\Plant/mixed\\pump.VSN", "pump.doc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // An empty path, a file name of four characters or fewer, or a path with no file name
        // falls back to export.doc. Mixed separators and an upper-case extension still give the
        // screen name.
        EXPECT_EQ(proposedDocName(QString::fromLatin1(c.screen)), QString::fromLatin1(c.proposed));
    }
}

TEST(ScreenDocExportTest, AnEmptyScreenGivesTheFirstLineAndTwoEmptyLines)
{
    RecordingMonitorView view;
    const QDateTime when(QDate(2017, 3, 3), QTime(14, 5, 59));
    // The first line is the screen name, two blanks, then the time as hh:mm and the date as
    // dd-Mmm-yyyy, followed by two empty lines. A header adds itself and one more empty line.
    EXPECT_EQ(screenDocLines(QString(), when, QString(), view, 0),
        (QStringList{QStringLiteral("  14:05 03-Mar-2017"), QString(), QString()}));
    EXPECT_EQ(screenDocLines(QStringLiteral("s.vsn"), when, QStringLiteral("Header"), view, 0),
        (QStringList{
            QStringLiteral("s.vsn  14:05 03-Mar-2017"), QString(), QString(), QStringLiteral("Header"), QString()}));
}

TEST(ScreenDocExportTest, WritesVisibleLocationsInIndexOrderAndLeavesOutDeletedOnes)
{
    RecordingMonitorView view;
    view.showLocation(1, QStringLiteral("Flow"));
    view.setValueText(1, QStringLiteral(" 55"));
    view.showLocation(2, QStringLiteral("Deleted"));
    view.setValueText(2, QStringLiteral("9"));
    view.hideLocation(2);
    view.showLocation(3, QStringLiteral("Mode"));
    // Index 4 lies beyond the maximum index of 3 passed below, so it is not written.
    view.showLocation(4, QStringLiteral("Beyond MaxId"));
    const QStringList lines =
        screenDocLines(QStringLiteral("s.vsn"), QDateTime(QDate(2017, 12, 31), QTime(9, 7)), QString(), view, 3);
    // Each location line is the name, a tab and the value text. Mode has no value set, so nothing
    // follows its tab, and the hidden location 2 is absent.
    EXPECT_EQ(lines,
        (QStringList{QStringLiteral("s.vsn  09:07 31-Dec-2017"), QString(), QString(), QStringLiteral("Flow\t 55"),
            QStringLiteral("Mode\t")}));
}
