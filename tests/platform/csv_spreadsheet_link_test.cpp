/*
 * Tests CsvSpreadsheetLink, which keeps a sheet as a CSV file in a given directory and starts a
 * spreadsheet program on that file through a launcher. Each poke of a 1-based row and column
 * rewrites the file, and the fake launcher records each start or is told to fail.
 */
#include "platform/csv_spreadsheet_link.h"
#include "platform/text_file.h"
#include "tests/support/fake_launcher.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CsvSpreadsheetLinkTest, StartLaunchesTheProgramOnTheSheetAndPokesRewriteIt)
{
    QTemporaryDir dir;
    FakeLauncher launcher;
    CsvSpreadsheetLink link(launcher, dir.path());
    ASSERT_TRUE(link.start(QStringLiteral("/usr/bin/localc")));
    ASSERT_EQ(launcher.started().size(), 1);
    EXPECT_EQ(launcher.started()[0].program, QStringLiteral("/usr/bin/localc"));
    EXPECT_EQ(launcher.started()[0].arguments, QStringList{link.filePath()});

    EXPECT_TRUE(link.poke(1, 1, QStringLiteral("Temp")));
    EXPECT_TRUE(link.poke(1, 3, QStringLiteral("a,b")));
    EXPECT_TRUE(link.poke(2, 1, QStringLiteral(" 12")));
    EXPECT_EQ(link.cell(1, 3), QStringLiteral("a,b"));
    // Cells never poked stay empty between commas, and a value holding a comma is quoted. Each row
    // ends at its last set cell, so row 2 is just " 12".
    EXPECT_EQ(readTextFile(link.filePath()).lines, (QStringList{"Temp,,\"a,b\"", " 12"}));
}

TEST(CsvSpreadsheetLinkTest, AStartFailureLeavesTheLinkClosed)
{
    QTemporaryDir dir;
    FakeLauncher launcher;
    launcher.succeed(false);
    CsvSpreadsheetLink link(launcher, dir.path());
    EXPECT_FALSE(link.start(QStringLiteral("/nowhere/excel")));
    EXPECT_FALSE(link.isOpen());
    // With the link closed, a poke is refused instead of written.
    EXPECT_FALSE(link.poke(1, 1, QStringLiteral("x")));
    // A start with no program path also fails.
    EXPECT_FALSE(link.start(QString()));
}
