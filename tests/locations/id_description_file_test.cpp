/*
 * Tests how IdDescriptionFile parses a text table of data IDs. A line starting with '*' sets the
 * revision, and every other line gives a name, a hexadecimal ID, a class and a byte selector; a
 * leading '-' drops the class. Each test reads files through ReadIDItems and checks the result
 * through IDItems, IDItemCount, IDRevision and the calls that RecordingSymbolTablesView records.
 * The cases pin down field parsing, both line endings and the 301-item limit. They also require
 * that any defect leaves an empty table rather than a partial one.
 */
#include "locations/id_description_file.h"
#include "tests/support/file_mutations.h"
#include "tests/support/recording_symbol_tables_view.h"
#include "tests/support/test_util.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns the path even if opening failed, so callers get no signal of a failed write.
QString writeBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
    return path;
}

// Builds a file with one revision line and count items. Item i is named Item<i> and its ID is
// written as hexadecimal i, so item 300 becomes "Item300,12c,1,L" and must read back as ID 300.
// The file name carries the count, so each size gets its own file.
QString itemsFile(const QTemporaryDir& dir, int count)
{
    QByteArray bytes("*Rev 9\r\n");
    for (int i = 0; i < count; ++i) {
        bytes += QStringLiteral("Item%1,%2,1,L\r\n").arg(i).arg(i, 0, 16).toLatin1();
    }
    return writeBytes(dir, QStringLiteral("items%1.ids").arg(count), bytes);
}

// Flattens each item to "name|id|class|bytesel", with the ID as four lowercase hex digits padded
// with zeros; ID 0x1A3 gives "01a3". It loops up to IDItemCount rather than the vector size,
// because an emptied table still holds one blank entry.
QStringList itemTexts(const IdDescriptionFile& ids)
{
    QStringList texts;
    for (int i = 0; i < ids.IDItemCount(); ++i) {
        const IDItem& item = ids.IDItems().at(static_cast<size_t>(i));
        texts.append(QStringLiteral("%1|%2|%3|%4")
                         .arg(item.Name)
                         .arg(item.ID, 4, 16, QChar(u'0'))
                         .arg(item.Class)
                         .arg(item.ByteSel));
    }
    return texts;
}

// An emptied table reports zero items yet keeps exactly one entry with an empty name; this checks
// both parts.
void expectEmpty(const IdDescriptionFile& ids)
{
    EXPECT_EQ(ids.IDItemCount(), 0);
    ASSERT_EQ(ids.IDItems().size(), 1U);
    EXPECT_TRUE(ids.IDItems().front().Name.isEmpty());
}

} // namespace

class IdDescriptionFileLineEndTest : public ::testing::TestWithParam<const char*>
{};

TEST_P(IdDescriptionFileLineEndTest, ReadsRevisionAndItemsWithAndWithoutClass)
{
    RecordingSymbolTablesView view;
    IdDescriptionFile ids(view);
    // The view must see exactly one caption call, carrying the revision read from the fixture.
    ids.ReadIDItems(fixturePath(QStringLiteral("sample_%1.ids").arg(QLatin1String(GetParam()))));
    EXPECT_EQ(ids.IDRevision(), QStringLiteral("Rev 2.3"));
    EXPECT_EQ(itemTexts(ids), (QStringList{"Flame|01a3|2|1", "Status|0001|0|0"}));
    EXPECT_EQ(view.calls(), QStringList{"Frame9=Rev 2.3"});
}

// Runs the suite on the "crlf" and "lf" fixtures, so both line endings must give the same items
// and revision.
INSTANTIATE_TEST_SUITE_P(CrLfAndLf, IdDescriptionFileLineEndTest, ::testing::Values("crlf", "lf"));

TEST(IdDescriptionFileTest, ReadsTheFieldsOfAnItemLine)
{
    QTemporaryDir dir;
    const struct
    {
        const char* line;
        const char* item;
    } cases[] = {
        {"n,10,1, H ", "n|0010|1|0"},
        {"n,10,1,L", "n|0010|1|1"},
        {"n,10,1,Both", "n|0010|1|2"},
        {"n,10,1,x", "n|0010|1|2"},
        {"n,10,1,", "n|0010|1|2"},
        {"n,10,1,h", "n|0010|1|2"},
        {"name,10,1,H,note", "name|0010|1|2"}, // the last field keeps the rest of the line
        {"-n,ffab, L ", "n|ffab|0|1"},
        {"-n,10,H,x", "n|0010|0|2"},
        {" Burner temp ,00FF, 3.5 ,H", " Burner temp |00ff|4|0"},
        {"n,1A3,2.5,H", "n|01a3|2|0"},
        {"n,1A3,x,H", "n|01a3|0|0"},
        {"n, 1A3 ,2,H", "n|01a3|2|0"},
    };
    // Each case writes a fresh one-line file with no '*' line, so the revision stays at its
    // default. The byte selector is trimmed, and only an exact uppercase H gives 0 and L gives 1;
    // anything else gives 2. A leading '-' drops the class field, so the class reads 0. The class
    // is rounded (3.5 gives 4, 2.5 gives 2), and a non-number gives 0. The ID is trimmed hex.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        RecordingSymbolTablesView view;
        IdDescriptionFile ids(view);
        ids.ReadIDItems(writeBytes(dir, QStringLiteral("one.ids"), QByteArray(c.line) + "\r\n"));
        EXPECT_EQ(itemTexts(ids), QStringList{QString::fromLatin1(c.item)});
        EXPECT_EQ(ids.IDRevision(), QStringLiteral("Unknown revision"));
    }
}

// Only the last revision line counts, both for IDRevision and for the caption sent to the view. An
// item between two revision lines still loads.
TEST(IdDescriptionFileTest, ALaterRevisionLineReplacesAnEarlierOne)
{
    QTemporaryDir dir;
    RecordingSymbolTablesView view;
    IdDescriptionFile ids(view);
    ids.ReadIDItems(writeBytes(dir, QStringLiteral("revs.ids"), "*Rev 1\nFlame,1A3,2,L\n*Rev 2\n"));
    EXPECT_EQ(ids.IDRevision(), QStringLiteral("Rev 2"));
    EXPECT_EQ(view.frame9Caption, QStringLiteral("Rev 2"));
    EXPECT_EQ(ids.IDItemCount(), 1);
}

TEST(IdDescriptionFileTest, AnyDefectiveLineEmptiesTheTable)
{
    QTemporaryDir dir;
    const struct
    {
        const char* why;
        QString path;
        const char* revision;
        bool captionSet;
    } cases[] = {
        {"blank last line", fixturePath(QStringLiteral("blank_last_line.ids")), "Rev 2.3", false},
        {"blank line between items",
            writeBytes(dir, QStringLiteral("mid.ids"), "Flame,1A3,2,L\r\n\r\n*Rev 4\r\n-Status,1,H\r\n"),
            "Unknown revision", false},
        {"item with three fields", writeBytes(dir, QStringLiteral("three.ids"), "*R\nFlame,1A3,2\n"), "R", false},
        {"item without class with two fields", writeBytes(dir, QStringLiteral("two.ids"), "*R\n-Status,1\n"), "R",
            false},
        {"data ID not hexadecimal", writeBytes(dir, QStringLiteral("hex.ids"), "*R\nFlame,1G3,2,L\n"), "R", false},
        {"data ID of five digits", writeBytes(dir, QStringLiteral("wide.ids"), "*R\nFlame,1A3F0,2,L\n"), "R", false},
        {"no item at all", writeBytes(dir, QStringLiteral("norecords.ids"), "*Rev 5\r\n"), "Rev 5", true},
        {"empty file", writeBytes(dir, QStringLiteral("empty.ids"), ""), "Unknown revision", true},
        {"missing file", dir.filePath(QStringLiteral("missing.ids")), "Unknown revision", false},
    };
    // Each case first loads the good fixture, so the defective read must clear the earlier items.
    // The revision keeps what was read before the defect. The caption is sent only when the file
    // parses without a defect, even with no items. The blank-line case shows reading stops at the
    // first defect, because its later "*Rev 4" is never taken.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        RecordingSymbolTablesView view;
        IdDescriptionFile ids(view);
        ids.ReadIDItems(fixturePath(QStringLiteral("sample_crlf.ids")));
        ASSERT_EQ(ids.IDItemCount(), 2);
        // Drops the first read's caption call, so only the calls made by the second read are
        // compared.
        view.clearCalls();
        ids.ReadIDItems(c.path);
        expectEmpty(ids);
        EXPECT_EQ(ids.IDRevision(), QString::fromLatin1(c.revision));
        EXPECT_EQ(view.calls(),
            c.captionSet ? QStringList{QStringLiteral("Frame9=") + QString::fromLatin1(c.revision)} : QStringList{});
    }
}

// 301 items is the most accepted. The 302-item file empties the table but still keeps its
// revision.
TEST(IdDescriptionFileTest, ThreeHundredAndOneItemsLoadAndOneMoreEmptiesTheTable)
{
    QTemporaryDir dir;
    RecordingSymbolTablesView view;
    IdDescriptionFile ids(view);
    ids.ReadIDItems(itemsFile(dir, 301));
    EXPECT_EQ(ids.IDItemCount(), 301);
    ASSERT_EQ(ids.IDItems().size(), 301U);
    EXPECT_EQ(ids.IDItems().back().Name, QStringLiteral("Item300"));
    EXPECT_EQ(ids.IDItems().back().ID, 300);

    ids.ReadIDItems(itemsFile(dir, 302));
    expectEmpty(ids);
    EXPECT_EQ(ids.IDRevision(), QStringLiteral("Rev 9"));
}

TEST(IdDescriptionFileTest, DamagedFilesLoadWholeItemsOrNone)
{
    QTemporaryDir dir;
    RecordingSymbolTablesView view;
    IdDescriptionFile ids(view);
    const QString original = fixturePath(QStringLiteral("sample_crlf.ids"));
    ids.ReadIDItems(original);
    const QStringList whole = itemTexts(ids);
    ASSERT_FALSE(whole.isEmpty());
    FileMutator mutator;
    // Makes 300 mutations from a fixed seed, which the trace prints so a failing case can be
    // reproduced. Each damaged read must give either the empty table or a whole set of items,
    // never a partial one.
    for (int c = 0; c < 300; ++c) {
        std::string what;
        const QByteArray bytes = mutator.mutate(readFileBytes(original), what);
        SCOPED_TRACE("seed " + std::to_string(FileMutator::kSeed) + " case " + std::to_string(c) + ": " + what);
        const QString damaged = dir.filePath(QStringLiteral("damaged.ids"));
        ASSERT_TRUE(writeFileBytes(damaged, bytes));
        ids.ReadIDItems(damaged);
        if (ids.IDItemCount() == 0) {
            expectEmpty(ids);
        } else {
            // A non-empty result holds no extra blank entry; the vector size equals the count, and
            // every ID lies in 0..0xFFFF and every byte selector in 0..2.
            ASSERT_EQ(ids.IDItems().size(), static_cast<size_t>(ids.IDItemCount()));
            for (const IDItem& item : ids.IDItems()) {
                EXPECT_GE(item.ID, 0);
                EXPECT_LE(item.ID, 0xFFFF);
                EXPECT_GE(item.ByteSel, 0);
                EXPECT_LE(item.ByteSel, 2);
            }
        }
        // Nothing of a damaged file stays behind once the good file is read again.
        ids.ReadIDItems(original);
        ASSERT_EQ(itemTexts(ids), whole);
    }
}
