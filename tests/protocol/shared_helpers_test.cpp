/*
 * Checks the helpers shared by the protocol code with table-driven cases: binary digit text,
 * device-type and controller-model names, locale decimal separators, a quick sort on address text,
 * and the error-text table read from a file. Each case is wrapped in SCOPED_TRACE, so a failure
 * names the case that broke. The ErrorTextTable tests use a fixture that owns a scratch folder, an
 * Options object and a FakePrompts that records message boxes. The table reads its file in
 * LoadErrorTexts and is queried afterwards with ErrorTexts, and a failed read is reported in a
 * single box. The last test reads 300 mutated copies of the fixture file and checks only bounds:
 * at most one box, and no stored text that does not appear in the file.
 */
#include "model/options.h"
#include "platform/text_file.h"
#include "protocol/shared_helpers.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/file_mutations.h"
#include "tests/support/test_util.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

TEST(SharedHelpersTest, Dec2binDigits)
{
    struct Case
    {
        int32_t value;
        uint8_t width;
        const char* text;
    };
    // The rows show how width and value combine. 5 at width 8 is 101 padded with five zeros. 0 at
    // width 20 stops at 16 characters. 0x1FF needs nine digits and keeps all nine at width 8. At
    // width 0 nothing is added, so 0x7FFFFFFF shows its 31 one-digits.
    const Case cases[] = {
        {5, 8, "00000101"},
        {0, 8, "00000000"},
        {255, 8, "11111111"},
        {0x8000, 16, "1000000000000000"},
        {0xFFFF, 16, "1111111111111111"},
        {-3, 8, "00000000"}, // a negative value has no digits
        {0, 20, "0000000000000000"}, // at most 16 zeros are put in front
        {0x1FF, 8, "111111111"}, // too wide for the width: nothing is cut
        {0x7FFFFFFF, 0, "1111111111111111111111111111111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dec2bin(c.value, c.width), QString::fromLatin1(c.text));
    }
}

TEST(SharedHelpersTest, DeviceTypeNames)
{
    // Codes 1 to 14 and 99 have names. The gaps 15, 98 and 100 and the ends 0 and 255 check that
    // every other code falls back to "unknown".
    const std::pair<uint8_t, const char*> cases[] = {{0, "unknown"}, {1, "A"}, {2, "AM"}, {3, "AL"}, {4, "C"},
        {5, "CM"}, {6, "CL"}, {7, "V"}, {8, "S"}, {9, "BF"}, {10, "DM"}, {11, "B"}, {12, "H"}, {13, "R"}, {14, "BD"},
        {15, "unknown"}, {98, "unknown"}, {99, "modem"}, {100, "unknown"}, {255, "unknown"}};
    for (const auto& [code, name] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(DeviceTypeName(code), QString::fromLatin1(name));
    }
}

TEST(SharedHelpersTest, ControllerModelNames)
{
    // Only codes 1 to 3 have a model name. Codes 0, 4 and 255 give an empty text, not the
    // "unknown" that device types fall back to.
    const std::pair<uint8_t, const char*> cases[] = {
        {0, ""}, {1, "Q5101"}, {2, "Q5104"}, {3, "Q5105"}, {4, ""}, {255, ""}};
    for (const auto& [code, name] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(ControllerModelName(code), QString::fromLatin1(name));
    }
    // The control panel's type text: model, device type and OS number run together.
    EXPECT_EQ(ControllerModelName(1) + DeviceTypeName(2) + QStringLiteral("1234"), QStringLiteral("Q5101AM1234"));
}

TEST(SharedHelpersTest, LocaleNumberTurnsTheOtherSeparator)
{
    // The German locale uses a comma and US English uses a point, so the two locales cover both
    // separators that DecimalSeparator can return.
    const QLocale comma(QLocale::German, QLocale::Germany);
    const QLocale point(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(DecimalSeparator(comma), u',');
    EXPECT_EQ(DecimalSeparator(point), u'.');
    struct Case
    {
        const QLocale& locale;
        const char* text;
        const char* expected;
    };
    // LocaleNumber turns every occurrence of the separator that is not the locale's into the
    // locale's. Under the comma locale "1.234.5" becomes "1,234,5", so a point is never taken as a
    // thousands separator. Text already in the locale's form, text with no separator, and empty
    // text all come back unchanged.
    const Case cases[] = {
        {comma, "12.5", "12,5"},
        {comma, "1.234.5", "1,234,5"},
        {comma, "12,5", "12,5"},
        {point, "12,5", "12.5"},
        {point, "12.5", "12.5"},
        {comma, "125", "125"},
        {point, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocaleNumber(QString::fromLatin1(c.text), c.locale), QString::fromLatin1(c.expected));
    }
}

namespace {

// This is the smallest record QuickSort is run on here. Address is the field it orders by, and
// name only tells entries with equal addresses apart afterwards.
struct Symbol
{
    QString Address;
    QString name;
};

// Collects the Address fields in table order, so a whole ordering can be compared in one
// EXPECT_EQ.
QStringList addresses(const std::vector<Symbol>& table)
{
    QStringList result;
    for (const Symbol& s : table) {
        result << s.Address;
    }
    return result;
}

} // namespace

TEST(SharedHelpersTest, QuickSortOrdersByAddressText)
{
    // Three entries share "F1A0" and carry the names a, b and c. All addresses are four hex digits
    // with upper-case letters, so text order matches numeric order here: "00FF" sorts before
    // "0100".
    std::vector<Symbol> table{{QStringLiteral("F1A0"), QStringLiteral("a")}, {QStringLiteral("0100"), {}},
        {QStringLiteral("F0FF"), {}}, {QStringLiteral("F1A0"), QStringLiteral("b")}, {QStringLiteral("00FF"), {}},
        {QStringLiteral("F1A0"), QStringLiteral("c")}, {QStringLiteral("A000"), {}}};
    // Called with 0 and 0, the sort covers the whole table, as the expectation over every entry
    // shows.
    QuickSort(table, 0, 0);
    EXPECT_EQ(addresses(table),
        QStringList({QStringLiteral("00FF"), QStringLiteral("0100"), QStringLiteral("A000"), QStringLiteral("F0FF"),
            QStringLiteral("F1A0"), QStringLiteral("F1A0"), QStringLiteral("F1A0")}));
    // The sort need not keep the first order of equal addresses, so the names at indexes 4 to 6
    // are sorted before comparing. The check only proves that none of the three entries was lost
    // or duplicated.
    QStringList names;
    for (size_t i = 4; i < table.size(); ++i) {
        names << table[i].name;
    }
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(SharedHelpersTest, QuickSortOfEqualOrTinyTablesTerminates)
{
    // Fifty equal addresses check that the call returns at all. The size check shows that no entry
    // was added or dropped.
    std::vector<Symbol> same(50, Symbol{QStringLiteral("F100"), {}});
    QuickSort(same, 0, 0);
    EXPECT_EQ(same.size(), 50u);
    // An empty table given bounds 0 and 0 must not be indexed.
    std::vector<Symbol> empty;
    QuickSort(empty, 0, 0);
    std::vector<Symbol> one{{QStringLiteral("F100"), {}}};
    QuickSort(one, 0, 0);
    EXPECT_EQ(one[0].Address, QStringLiteral("F100"));
    // A range: only indexes 1 to 2 are sorted.
    std::vector<Symbol> part{{QStringLiteral("C"), {}}, {QStringLiteral("B"), {}}, {QStringLiteral("A"), {}}};
    // "C" at index 0 sorts last yet stays in place. This proves the bounds are inclusive indexes
    // and limit the sort.
    QuickSort(part, 1, 2);
    EXPECT_EQ(addresses(part), QStringList({QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
}

namespace {

// Each test gets its own scratch folder, options and recorded prompts, so no file or box carries
// over from another test.
class ErrorTextTableTest : public ::testing::Test
{
protected:
    // Writes an error-description file beside an ID description file in a scratch folder.
    void writeBesideIds(const QStringList& lines)
    {
        // Only the path of the ID file is set; the file itself is never written. The table finds
        // controller.erc next to it, as the fallback tests show.
        options.txt_OrlexIDDef = dir.filePath(QStringLiteral("controller.ids"));
        // An ASSERT in a void helper returns only from the helper. A failed write ends
        // writeBesideIds, and the calling test goes on.
        ASSERT_EQ(writeTextFile(dir.filePath(QStringLiteral("controller.erc")), lines), 0);
    }

    QTemporaryDir dir;
    Options options;
    FakePrompts prompts;
};

} // namespace

TEST_F(ErrorTextTableTest, ReadsTheFileBesideTheIdDescriptionFile)
{
    // The fixture file holds the cases checked below: a duplicate code 33, a non-ASCII description
    // for 201, and the out-of-range codes 300 and -1.
    options.txt_OrlexIDDef = fixturePath(QStringLiteral("controller.ids"));
    ErrorTextTable table(options, prompts);
    table.LoadErrorTexts();
    // No box means the whole file was read without error.
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_EQ(table.ErrorTexts(0), QStringLiteral("No error"));
    EXPECT_EQ(table.ErrorTexts(12), QStringLiteral("Flame lost"));
    EXPECT_EQ(table.ErrorTexts(33), QStringLiteral("Flow sensor open")); // the later line wins
    EXPECT_EQ(table.ErrorTexts(201), QStringLiteral("\u00DCberhitzung"));
    // The codes 300 and -1 were skipped, neither stored under a wrapped index nor ending the reading.
    EXPECT_EQ(table.ErrorTexts(300 - 256), QString());
    EXPECT_EQ(table.ErrorTexts(255), QString());
}

TEST_F(ErrorTextTableTest, PrefersTheProjectsErrorFile)
{
    options.txt_OrlexIDDef = dir.filePath(QStringLiteral("missing.ids"));
    // The third argument supplies the project's error-file path, and it is used before the ID
    // path. The ID path here names a missing file, so a read with no box shows the project file
    // was taken.
    ErrorTextTable table(options, prompts, [] { return fixturePath(QStringLiteral("controller.erc")); });
    table.LoadErrorTexts();
    EXPECT_TRUE(prompts.boxes().isEmpty());
    EXPECT_EQ(table.ErrorTexts(12), QStringLiteral("Flame lost"));
}

TEST_F(ErrorTextTableTest, AProjectWithoutErrorFileFallsBackToTheIdFolder)
{
    writeBesideIds({QStringLiteral("7 Low water pressure")});
    // A project lookup that returns an empty text counts as having no project file, so the table
    // goes to the file next to the ID path.
    ErrorTextTable table(options, prompts, [] { return QString(); });
    table.LoadErrorTexts();
    EXPECT_EQ(table.ErrorTexts(7), QStringLiteral("Low water pressure"));
}

TEST_F(ErrorTextTableTest, MissingFileShowsFileNotFound)
{
    // The path is set but nothing is written, so no error file exists next to it.
    options.txt_OrlexIDDef = dir.filePath(QStringLiteral("controller.ids"));
    ErrorTextTable table(options, prompts);
    table.LoadErrorTexts();
    ASSERT_EQ(prompts.messages().size(), 1);
    const ShownBox box = prompts.lastMessage();
    // The box text is "Error : " followed by a number and a message. The failures below use the
    // same form with the numbers 5 and 13.
    EXPECT_EQ(box.text, QStringLiteral("Error : 53 File not found"));
    EXPECT_EQ(box.title, QStringLiteral("Varnic2"));
    EXPECT_EQ(box.icon, MsgIcon::Exclamation);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
}

TEST_F(ErrorTextTableTest, ABadLineEndsTheReadingAndKeepsWhatWasRead)
{
    struct Case
    {
        QStringList lines;
        const char* message;
        bool firstKept;
    };
    const Case cases[] = {
        {{QStringLiteral("Code Description"), QStringLiteral("1 Ignition failure")}, "Error : 13 Type mismatch", false},
        {{QStringLiteral("1 Ignition failure"), QStringLiteral("2"), QStringLiteral("3 Fan")},
            "Error : 5 Invalid procedure call or argument", true},
        {{QStringLiteral("1 Ignition failure"), QString(), QStringLiteral("3 Fan")},
            "Error : 5 Invalid procedure call or argument", true},
        {{QStringLiteral("1 Ignition failure"), QStringLiteral("1.5 Half"), QStringLiteral("3 Fan")},
            "Error : 13 Type mismatch", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Every case overwrites the same file, and prompts.clear() drops the previous case's
        // boxes, so the size check counts only this case's box.
        writeBesideIds(c.lines);
        prompts.clear();
        // A new table for each case keeps texts from the previous case from satisfying the checks.
        ErrorTextTable table(options, prompts);
        table.LoadErrorTexts();
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_EQ(prompts.lastMessage().text, QString::fromLatin1(c.message));
        EXPECT_EQ(table.ErrorTexts(1), c.firstKept ? QStringLiteral("Ignition failure") : QString());
        EXPECT_EQ(table.ErrorTexts(3), QString());
    }
}

TEST_F(ErrorTextTableTest, AnIdPathTooShortToCarryAnExtensionIsAnError)
{
    // An empty ID path is too short to swap its extension, so it gives error 5 rather than
    // file-not-found.
    options.txt_OrlexIDDef.clear();
    ErrorTextTable table(options, prompts);
    table.LoadErrorTexts();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.lastMessage().text, QStringLiteral("Error : 5 Invalid procedure call or argument"));
}

TEST_F(ErrorTextTableTest, DamagedFilesGiveAtMostOneBoxAndTextsOfTheirOwnLines)
{
    const QString damaged = dir.filePath(QStringLiteral("damaged.erc"));
    FileMutator mutator;
    // The mutator's seed is fixed and printed in the trace with the case number, so a failing case
    // can be run again.
    for (int c = 0; c < 300; ++c) {
        std::string what;
        const QByteArray bytes = mutator.mutate(readFileBytes(fixturePath(QStringLiteral("controller.erc"))), what);
        SCOPED_TRACE("seed " + std::to_string(FileMutator::kSeed) + " case " + std::to_string(c) + ": " + what);
        ASSERT_TRUE(writeFileBytes(damaged, bytes));
        prompts.clear();
        // `damaged` is captured by reference, so the lambda copies it whether it is const or not.
        // NOLINTNEXTLINE(performance-no-automatic-move)
        ErrorTextTable table(options, prompts, [&damaged] { return damaged; });
        table.LoadErrorTexts();
        // A bad line ends the reading, so a damaged file may show one box but never more.
        ASSERT_LE(prompts.boxes().size(), 1);
        if (!prompts.boxes().isEmpty()) {
            EXPECT_TRUE(prompts.lastMessage().text.startsWith(QStringLiteral("Error : ")));
        }
        // Every text stored is the description part of one line of the file.
        const QString content = QString::fromLatin1(bytes);
        for (int code = 0; code < 256; ++code) {
            const QString& text = table.ErrorTexts(static_cast<uint8_t>(code));
            // The check accepts any stored text that occurs somewhere in the file. That rules out
            // leftover or invented texts, but not a description filed under the wrong code.
            EXPECT_TRUE(text.isEmpty() || content.contains(text)) << code;
        }
    }
}
