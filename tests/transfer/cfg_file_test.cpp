/*
 * Tests the reader for tab-separated configuration records and the helpers that drive the later
 * check pass. parseCfgLines turns lines into CfgRecord values, or into one error number for the
 * whole file. FormatCheckLine lays a record back out with its read value and result text, and
 * readCfgFile does the same parse from a file on disk. FindNextToCheck and cfgResultFailed decide
 * which records are checked and which result lines count as faults.
 */
#include "platform/conversions.h"
#include "tests/support/test_util.h"
#include "transfer/cfg_file.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Parses one line and returns its record. On a parse error the EXPECT reports the error number,
// and a default CfgRecord is returned, so the caller's field checks fail instead of reading from
// an empty vector.
CfgRecord parsedOne(const QString& line)
{
    const CfgFileContent content = parseCfgLines({line});
    EXPECT_TRUE(content.ok()) << content.error;
    return content.records.empty() ? CfgRecord{} : content.records.front();
}

// Builds count valid lines whose IDs run upward from 0h (count 3 gives 0h, 1h, 2h). The size-limit
// tests use it to reach or pass kMaxCfgRecords.
QStringList recordLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        lines.append(hexText(i) + QStringLiteral("h\t0\t10\t5\tItem\t0"));
    }
    return lines;
}

} // namespace

TEST(CfgFileTest, ALoadedRecordShowsItsFieldsWithTwoEmptyResultColumns)
{
    const CfgRecord record = parsedOne(QStringLiteral("1Ah\t0\t10\t5\tMode\t1"));
    EXPECT_EQ(record.ID, 0x1A);
    EXPECT_EQ(record.Min, 0);
    EXPECT_EQ(record.Max, 10);
    EXPECT_EQ(record.Default, 5);
    EXPECT_EQ(record.DefaultText, QStringLiteral("5"));
    EXPECT_EQ(record.Description, QStringLiteral("Mode"));
    EXPECT_EQ(record.TestType, 1);
    EXPECT_EQ(record.Step, 0);
    // The line puts Read (0, since nothing was read) after Default and the test type after that.
    // An empty result then leaves four TABs before the description.
    EXPECT_EQ(FormatCheckLine(record), QStringLiteral("1Ah\t0\t10\t5\t0\t1\t\t\t\tMode"));
}

TEST(CfgFileTest, ResultTextsLineUpTheDescriptionWithTheirTabs)
{
    CfgRecord record = parsedOne(QStringLiteral("1Ah\t0\t10\t5\tMode\t1"));
    record.Read = 5;
    // Longer result texts take fewer TABs so the description keeps its column: "OK" is followed by
    // three TABs, "Unknown Data ID" by two and "Maximum limit incorrect" by one.
    record.Result = cfgResultText(CfgCheckResult::OK);
    EXPECT_EQ(FormatCheckLine(record), QStringLiteral("1Ah\t0\t10\t5\t5\t1\tOK\t\t\tMode"));
    record.Result = cfgResultText(CfgCheckResult::UnknownDataId);
    EXPECT_EQ(FormatCheckLine(record), QStringLiteral("1Ah\t0\t10\t5\t5\t1\tUnknown Data ID\t\tMode"));
    record.Result = cfgResultText(CfgCheckResult::MaximumLimitIncorrect);
    EXPECT_EQ(FormatCheckLine(record), QStringLiteral("1Ah\t0\t10\t5\t5\t1\tMaximum limit incorrect\tMode"));
}

TEST(CfgFileTest, FieldsAreReadByTheirLeadingNumber)
{
    struct Case
    {
        const char* line;
        int32_t id;
        int min;
        int max;
        int def;
        const char* defaultText;
        int testType;
    };
    // Each case gives a line and the fields expected from it. The trailing "h" is optional and
    // leading zeros or blanks are ignored. "2.5" and "3.5" read as 2 and 4, "abc" reads as Default
    // 0 while DefaultText keeps "abc", and an empty sixth field gives test type 0.
    const Case cases[] = {
        {"1A\t0\t10\t5\tx\t1", 0x1A, 0, 10, 5, "5", 1},
        {"1ah\t0\t10\t5\tx\t1", 0x1A, 0, 10, 5, "5", 1},
        {"FFFFh\t0\t255\t255\tx\t0", 0xFFFF, 0, 255, 255, "255", 0},
        {"0001Ah\t0\t10\t5\tx\t1", 0x1A, 0, 10, 5, "5", 1},
        // The ID ends at the first character that is no hexadecimal digit.
        {"1Axyz\t0\t10\t5\tx\t1", 0x1A, 0, 10, 5, "5", 1},
        {"0h\t0\t10\t5\tx\t1", 0, 0, 10, 5, "5", 1},
        {" 20h\t 3\t7 \t4\tx\t2", 0x20, 3, 7, 4, "4", 2},
        // Halves round to even; no number reads as 0.
        {"5h\t2.5\t3.5\tabc\tx\t", 5, 2, 4, 0, "abc", 0},
        {"5h\t0\t10\t-\tnot tested\t1", 5, 0, 10, 0, "-", 1},
        // The sixth field takes the rest of the line; the reader skips TABs as it skips blanks.
        {"5h\t0\t10\t5\tx\t1\tnote", 5, 0, 10, 5, "5", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CfgRecord record = parsedOne(QString::fromLatin1(c.line));
        EXPECT_EQ(record.ID, c.id);
        EXPECT_EQ(record.Min, c.min);
        EXPECT_EQ(record.Max, c.max);
        EXPECT_EQ(record.Default, c.def);
        EXPECT_EQ(record.DefaultText, QString::fromLatin1(c.defaultText));
        EXPECT_EQ(record.TestType, c.testType);
    }
}

TEST(CfgFileTest, CommentsAreSkippedAndThreeHundredOneRecordsLoad)
{
    // recordLines(kMaxCfgRecords) yields IDs 0 to 300, so the count of 301 and the last ID of 300
    // show that the limit is 301.
    QStringList lines = recordLines(kMaxCfgRecords);
    lines.prepend(QStringLiteral("* ID\tMin\tMax"));
    // A lone "*" placed among the data lines shows that comment lines are skipped anywhere, not
    // only at the top.
    lines.insert(100, QStringLiteral("*"));
    const CfgFileContent content = parseCfgLines(lines);
    ASSERT_TRUE(content.ok());
    ASSERT_EQ(content.records.size(), 301U);
    EXPECT_EQ(content.records.back().ID, 300);
}

TEST(CfgFileTest, ABadFileFailsAsAWholeWithItsErrorNumber)
{
    struct Case
    {
        const char* name;
        QStringList lines;
        int error;
    };
    // In every case the records list comes back empty, so one bad line discards the valid lines
    // before it. Numbers over 255 or below 0, and IDs over FFFFh, give ErrOverflow. A short line,
    // too many records, or no records at all give ErrSubscriptOutOfRange, and an ID with no
    // hexadecimal digit gives ErrTypeMismatch.
    const Case cases[] = {
        {"a value of 256", {QStringLiteral("1h\t0\t10\t5\ta\t1"), QStringLiteral("2h\t0\t256\t5\tb\t1")}, ErrOverflow},
        {"a negative value", {QStringLiteral("1h\t-1\t10\t5\ta\t1")}, ErrOverflow},
        {"a test type of 256", {QStringLiteral("1h\t0\t10\t5\ta\t256")}, ErrOverflow},
        {"a line of five fields", {QStringLiteral("1h\t0\t10\t5\ta\t1"), QStringLiteral("2h\t0\t10\t5\tb")},
            ErrSubscriptOutOfRange},
        {"an empty line", {QStringLiteral("1h\t0\t10\t5\ta\t1"), QString()}, ErrSubscriptOutOfRange},
        {"302 records", recordLines(302), ErrSubscriptOutOfRange},
        {"comments only", {QStringLiteral("* nothing here")}, ErrSubscriptOutOfRange},
        {"no lines", {}, ErrSubscriptOutOfRange},
        {"an ID of 10000h", {QStringLiteral("10000h\t0\t10\t5\ta\t1")}, ErrOverflow},
        // An ID without a single hexadecimal digit is no ID (not data ID 0).
        {"an ID of xyz", {QStringLiteral("1h\t0\t10\t5\ta\t1"), QStringLiteral("xyz\t0\t10\t5\tb\t1")},
            ErrTypeMismatch},
        {"an ID of h", {QStringLiteral("h\t0\t10\t5\ta\t1")}, ErrTypeMismatch},
        {"a byte-order mark before the ID",
            {QString::fromLatin1("\xEF\xBB\xBF"
                                 "1Ah\t0\t10\t5\ta\t1")},
            ErrTypeMismatch},
        {"an empty ID", {QStringLiteral("\t0\t10\t5\ta\t1")}, ErrTypeMismatch},
        {"an ID of blanks", {QStringLiteral("  \t0\t10\t5\ta\t1")}, ErrTypeMismatch},
        {"a negative ID", {QStringLiteral("-1Ah\t0\t10\t5\ta\t1")}, ErrTypeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CfgFileContent content = parseCfgLines(c.lines);
        EXPECT_EQ(content.error, c.error);
        EXPECT_TRUE(content.records.empty());
    }
}

TEST(CfgFileTest, AFileIsReadFromDiskOrItsErrorNumberGiven)
{
    QTemporaryDir dir;
    // writeLines puts a comment line and two records into the temporary folder; the folder and the
    // file go away when dir leaves scope.
    const QString path = writeLines(dir, QStringLiteral("unit.cfg"),
        {QStringLiteral("* defaults"), QStringLiteral("1Ah\t0\t10\t5\tMode\t1"), QStringLiteral("20h\t1\t9\t-\tx\t0")});
    const CfgFileContent content = readCfgFile(path);
    ASSERT_TRUE(content.ok());
    ASSERT_EQ(content.records.size(), 2U);
    // A "-" default survives the file read as text, the same as it does from in-memory lines.
    EXPECT_EQ(content.records[1].DefaultText, QStringLiteral("-"));
    // A path with no file behind it yields ErrFileNotFound instead of an empty record list.
    EXPECT_EQ(readCfgFile(dir.filePath(QStringLiteral("missing.cfg"))).error, ErrFileNotFound);
}

TEST(CfgFileTest, FindNextToCheckPassesOverUntestedRecordsAndMarksThem)
{
    // Only DefaultText matters to FindNextToCheck here. A "-", even with blanks around it, marks a
    // record as not to be tested.
    std::vector<CfgRecord> records(5);
    records[0].DefaultText = QStringLiteral("-");
    records[1].DefaultText = QStringLiteral("5");
    records[2].DefaultText = QStringLiteral(" - ");
    records[3].DefaultText = QStringLiteral("-");
    records[4].DefaultText = QStringLiteral("0");

    // Starting at index 0, record 0 is skipped and marked "ID has not been checked", and the
    // search stops at record 1, which is marked kCfgResultLoaded.
    EXPECT_EQ(FindNextToCheck(records, 0), 1);
    EXPECT_EQ(records[0].Result, QStringLiteral("ID has not been checked"));
    EXPECT_EQ(records[1].Result, kCfgResultLoaded);

    // Records 2 and 3 are both skipped and marked before record 4 is returned.
    EXPECT_EQ(FindNextToCheck(records, 2), 4);
    EXPECT_EQ(records[2].Result, QStringLiteral("ID has not been checked"));
    EXPECT_EQ(records[3].Result, QStringLiteral("ID has not been checked"));
    EXPECT_EQ(records[4].Result, kCfgResultLoaded);

    // A start index equal to the size returns nullopt. After pop_back, only "-" records remain
    // from index 2 on, so that search also returns nullopt.
    EXPECT_EQ(FindNextToCheck(records, 5), std::nullopt);
    records.pop_back();
    EXPECT_EQ(FindNextToCheck(records, 2), std::nullopt);
}

TEST(CfgFileTest, OnlyFaultsSelectALine)
{
    // The loaded, OK and not-checked texts are no faults. Fault texts, kCfgNotRestored, and any
    // text ending in kCfgNotRestoredSuffix, even "OK" with it added, count as failed.
    EXPECT_FALSE(cfgResultFailed(kCfgResultLoaded));
    EXPECT_FALSE(cfgResultFailed(cfgResultText(CfgCheckResult::OK)));
    EXPECT_FALSE(cfgResultFailed(cfgResultText(CfgCheckResult::NotChecked)));
    EXPECT_TRUE(cfgResultFailed(cfgResultText(CfgCheckResult::UnknownDataId)));
    EXPECT_TRUE(cfgResultFailed(cfgResultText(CfgCheckResult::WrongDefaultValue)));
    EXPECT_TRUE(cfgResultFailed(kCfgNotRestored));
    EXPECT_TRUE(cfgResultFailed(QStringLiteral("OK") + kCfgNotRestoredSuffix));
}
