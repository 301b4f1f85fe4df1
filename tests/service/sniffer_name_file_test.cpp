/*
 * Checks how the sniffer name file is found beside an ID description file, how it is parsed into
 * named entries and a revision, and that any defect leaves the table empty with an error number.
 * Each case writes lines into a temporary directory with writeLines, reads them back with
 * readSnifferNameFile, and compares the outcome, errorNumber, SniffNameRevision and SniffItems.
 */
#include "service/sniffer_name_file.h"
#include "tests/support/test_util.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SnifferNameFileTest, ItLiesBesideTheIdDescriptionFile)
{
    // The extension is replaced whatever its case, and the directory is kept.
    EXPECT_EQ(snifferNameFilePath(QStringLiteral("C:\\ids\\bus.ids")), QStringLiteral("C:\\ids\\bus.snf"));
    EXPECT_EQ(snifferNameFilePath(QStringLiteral("/home/x/bus.IDS")), QStringLiteral("/home/x/bus.snf"));
    // An empty path yields the bare extension with no dot.
    EXPECT_EQ(snifferNameFilePath(QString()), QStringLiteral("snf"));
}

TEST(SnifferNameFileTest, EntriesAndRevisions)
{
    QTemporaryDir dir;
    // Lines that start with an asterisk are revisions, and the last one read wins, so the revision
    // is "Second".
    const QString path = writeLines(dir, QStringLiteral("a.snf"),
        {QStringLiteral("*First"), QStringLiteral("Boiler temp,1A2,0,L"), QStringLiteral(" Flow, 0003 , 1.5 , H "),
            QStringLiteral("Lower,10,2,h"), QStringLiteral("Rest,FFFF,3,L,more"), QStringLiteral("Odd,20,7,X"),
            QStringLiteral("*Second")});
    const SnifferNameFile file = readSnifferNameFile(path);
    EXPECT_EQ(file.outcome, SnifferNameFile::Outcome::Read);
    EXPECT_EQ(file.SniffNameRevision, QStringLiteral("Second"));
    // The fourth field is trimmed, then L gives 3 and H gives 1. Anything else, such as lower-case
    // h, X or "L,more", gives 5. Blanks are trimmed from the numbers but kept in the name.
    const std::vector<SniffItem> expected{
        {QStringLiteral("Boiler temp"), 0x1A2, 0, 3},
        {QStringLiteral(" Flow"), 3, 2, 1}, // 1.5 rounds half to even
        {QStringLiteral("Lower"), 0x10, 2, 5}, // letters are compared as written
        {QStringLiteral("Rest"), 0xFFFF, 3, 5}, // the fourth field takes the rest of the line
        {QStringLiteral("Odd"), 0x20, 7, 5},
    };
    EXPECT_EQ(file.SniffItems, expected);
}

TEST(SnifferNameFileTest, ADefectiveFileEmptiesTheTable)
{
    struct Case
    {
        const char* title;
        QStringList lines;
        int error;
    };
    QStringList tooMany;
    // One entry more than the table holds; after the loop the last one is removed to reach the
    // limit exactly.
    for (int i = 0; i < kMaxSniffItems + 1; ++i) {
        tooMany.append(QStringLiteral("N%1,%1,0,L").arg(i));
    }
    // Structural defects give error 9, and a field that is no number gives 13.
    const Case cases[] = {
        {"three fields", {QStringLiteral("A,1,0,L"), QStringLiteral("B,2,0")}, 9},
        {"an empty line", {QStringLiteral("A,1,0,L"), QString(), QStringLiteral("B,2,0,L")}, 9},
        {"no entry line", {QStringLiteral("*Rev")}, 9},
        {"an empty file", {}, 9},
        {"302 entries", tooMany, 9},
        {"a data ID that is no hexadecimal number", {QStringLiteral("A,1G,0,L")}, 13},
        {"a representation that is no number", {QStringLiteral("A,1,x,L")}, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir dir;
        const SnifferNameFile file = readSnifferNameFile(writeLines(dir, QStringLiteral("a.snf"), c.lines));
        EXPECT_EQ(file.outcome, SnifferNameFile::Outcome::Failed);
        EXPECT_EQ(file.errorNumber, c.error);
        EXPECT_TRUE(file.SniffItems.empty());
    }
    QTemporaryDir dir;
    // With exactly kMaxSniffItems entries, the file loads in full.
    tooMany.removeLast();
    EXPECT_EQ(readSnifferNameFile(writeLines(dir, QStringLiteral("a.snf"), tooMany)).SniffItems.size(),
        static_cast<size_t>(kMaxSniffItems));
    // A missing file is reported as NotFound, not as Failed.
    EXPECT_EQ(
        readSnifferNameFile(dir.filePath(QStringLiteral("none.snf"))).outcome, SnifferNameFile::Outcome::NotFound);
}

} // namespace
