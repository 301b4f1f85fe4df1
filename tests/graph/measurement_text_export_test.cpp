/*
 * Tests the tab-separated text export of a Graphic store. Each test fills channels with samples,
 * sets the measurement span, writes through MeasurementTextExport into a temporary directory, and
 * compares the CR LF lines. The expected text covers the header columns, dates and times formatted
 * per locale, decoded values, and rows that carry a sample forward. It also covers empty spans,
 * stepwise writing checked against a golden file, and the size estimate.
 */
#include "graph/graphic.h"
#include "graph/measurement_text_export.h"
#include "tests/support/file_mutations.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The expected text shows what the two locales give: US rows read "12/13/26 9:14:20 PM", German
// rows "13.12.26 21:14:20" with a decimal comma.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// 13 December 2026, 21:14:20.
const GraphTime kT0 = toGraphTime(QDate(2026, 12, 13), QTime(21, 14, 20));

class MeasurementTextExportTest : public ::testing::Test
{
protected:
    // The default column names the tests expect, such as "Status bits" and "Sensor 1", come from
    // the store as set up by these three calls.
    MeasurementTextExportTest()
    {
        store->InitGraphData();
        store->DefaultColor();
        store->SetDefaultAttributes();
    }

    // The exported lines, split at CR LF.
    QList<QByteArray> exported(const QLocale& locale = kUs)
    {
        const QString path = dir.filePath(QStringLiteral("export.txt"));
        // write returns 0 on success; a non-zero result fails the test but the file is still read.
        EXPECT_EQ(MeasurementTextExport::write(*store, path, locale), 0);
        const QByteArray bytes = readFileBytes(path);
        // Every line, the last included, must end in CR LF, so splitting at LF leaves exactly one
        // empty tail for removeLast to drop.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeLast();
        for (QByteArray& line : lines) {
            EXPECT_TRUE(line.endsWith('\r'));
            line.chop(1);
        }
        return lines;
    }

    // Rows run one a second from first to last inclusive: kT0 to kT0 + 2 gives three rows.
    void span(GraphTime first, GraphTime last)
    {
        store->MeasurementStart = first;
        store->LastMeasurementTime = last;
    }

    std::unique_ptr<Graphic> store = std::make_unique<Graphic>();
    QTemporaryDir dir;
};

} // namespace

TEST_F(MeasurementTextExportTest, OnlyTheStatusWordGivesTimeAndStatusBits)
{
    // The status word prints whole: 0x0301 is 769 and 0x0300 is 768, and the row at kT0 + 1
    // repeats 769, the newest sample at or before that second.
    store->AddSample(0x0301, kT0, 100);
    store->AddSample(0x0300, kT0 + 2, 100);
    span(kT0, kT0 + 2);
    EXPECT_EQ(exported(),
        (QList<QByteArray>{
            "Time\tStatus bits", "12/13/26 9:14:20 PM\t769", "12/13/26 9:14:21 PM\t769", "12/13/26 9:14:22 PM\t768"}));
}

TEST_F(MeasurementTextExportTest, AShownChannelWithoutSamplesIsLeftOutAndAnEmptyStatusKeepsItsColumn)
{
    // Channel 30 gets no column, while the status channel keeps its column with an empty value
    // after the last tab.
    store->EnsureChannelBuffer(30); // shown, but nothing arrived yet
    store->EnsureChannelBuffer(21);
    store->AddSample(0x1203, kT0, 21);
    // The TAB, CR and LF in the alias each become a space in the header, giving "Fan speed  ".
    store->GraphAttributes[21].Alias = QStringLiteral("Fan\tspeed\r\n");
    span(kT0, kT0 + 1);
    EXPECT_EQ(exported(),
        (QList<QByteArray>{
            "Time\tFan speed  \tStatus bits", "12/13/26 9:14:20 PM\t90\t", "12/13/26 9:14:21 PM\t90\t"}));
}

TEST_F(MeasurementTextExportTest, TheMidnightRowShowsTheDateAlone)
{
    store->AddSample(5, kT0, 100);
    const GraphTime midnight = toGraphTime(QDate(2026, 12, 14), QTime(0, 0));
    // Rows at 23:59:59, 00:00:00 and 00:00:01; only the midnight row drops its time.
    span(midnight - 1, midnight + 1);
    EXPECT_EQ(exported(),
        (QList<QByteArray>{"Time\tStatus bits", "12/13/26 11:59:59 PM\t5", "12/14/26\t5", "12/14/26 12:00:01 AM\t5"}));
    EXPECT_EQ(exported(kGerman)[2], QByteArray("14.12.26\t5"));
}

TEST_F(MeasurementTextExportTest, ValuesAreThePartTimesTheFactorInTheShortestForm)
{
    struct Case
    {
        const char* what;
        int32_t unit;
        float factor;
        int32_t storedAs;
        int32_t raw;
        const char* us;
        const char* german;
    };
    // Decoding by storage: the high byte of 0x1900 is 25, the low byte of 0x1203 is 3, and 3 times
    // 30 is 90. The whole word 0x1203 is 4611. An on/off item reads one bit: bit 1 is set in the
    // high byte of 0x0200 but clear in its low byte. The float 0.1F is not exactly 0.1, so 25
    // times it shows extra digits.
    const Case cases[] = {
        {"single 0.1 times 25", 3, 0.1F, kStoredAsMsb, 0x1900, "2.5000000372529", "2,5000000372529"},
        {"factor 1, high byte", 1, 1.0F, kStoredAsMsb, 0x1903, "25", "25"},
        {"low byte times 30", 2, 30.0F, kStoredAsLsb, 0x1203, "90", "90"},
        {"the whole word", 0, 1.0F, kStoredAsBoth, 0x1203, "4611", "4611"},
        {"a half", 0, 0.5F, kStoredAsLsb, 1, "0.5", "0,5"},
        {"a negative factor", 0, -0.25F, kStoredAsLsb, 1, "-0.25", "-0,25"},
        {"an on/off item's bit 1, set", 5, 1.0F, kStoredAsMsb, 0x0200, "1", "1"},
        {"an on/off item's bit 1, clear", 5, 1.0F, kStoredAsLsb, 0x0200, "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->InitGraphData();
        GraphAttribute& item = store->GraphAttributes[4];
        item.Alias = QStringLiteral("x");
        item.Unit = c.unit;
        item.Factor = c.factor;
        item.StoredAs = c.storedAs;
        store->EnsureChannelBuffer(4);
        store->AddSample(c.raw, kT0, 4);
        span(kT0, kT0);
        // The trailing TAB is the empty Status bits column.
        EXPECT_EQ(exported()[1], QByteArray("12/13/26 9:14:20 PM\t") + c.us + '\t');
        EXPECT_EQ(exported(kGerman)[1], QByteArray("13.12.26 21:14:20\t") + c.german + '\t');
    }
}

TEST_F(MeasurementTextExportTest, RowsShowTheOldestSampleFirstThenTheNewestAtOrBeforeTheirSecond)
{
    store->GraphAttributes[0].StoredAs = kStoredAsBoth;
    store->GraphAttributes[1].StoredAs = kStoredAsBoth;
    store->EnsureChannelBuffer(0);
    store->EnsureChannelBuffer(1);
    // Channel 0's first sample comes at kT0 + 2, so rows before it show that oldest sample, 1.
    // Channel 1 switches from 7 to 8 at kT0 + 5.
    store->AddSample(1, kT0 + 2, 0);
    store->AddSample(3, kT0 + 4, 0);
    store->AddSample(7, kT0, 1);
    store->AddSample(8, kT0 + 5, 1);
    store->AddSample(0x0100, kT0 + 1, 100);
    span(kT0, kT0 + 6);
    const QList<QByteArray> lines = exported();
    // A header plus seven rows, kT0 to kT0 + 6.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QByteArray("Time\tSensor 1\tSensor 2\tStatus bits"));
    QList<QByteArray> values;
    // Strip the time column so only the values are compared.
    for (const QByteArray& line : lines.mid(1)) {
        values.append(line.mid(line.indexOf('\t') + 1));
    }
    EXPECT_EQ(values,
        (QList<QByteArray>{"1\t7\t256", "1\t7\t256", "1\t7\t256", "1\t7\t256", "3\t7\t256", "3\t8\t256", "3\t8\t256"}));
}

TEST_F(MeasurementTextExportTest, WithoutAMeasurementSpanOnlyTheHeaderIsWritten)
{
    store->AddSample(5, kT0, 100);
    span(kNoGraphTime, kT0);
    EXPECT_EQ(exported(), QList<QByteArray>{"Time\tStatus bits"});
    // A start later than the last time also leaves no rows.
    span(kT0 + 1, kT0);
    EXPECT_EQ(exported(), QList<QByteArray>{"Time\tStatus bits"});
}

namespace {

// Seven minutes across midnight (420 rows) with five channels and the status word: whole,
// byte and fractional values, an on/off bit, a channel whose first sample comes late, one whose
// clock stepped back, and an alias with a TAB.
void fillAcrossMidnight(Graphic& store)
{
    // 420 rows from 23:57:00 end at 00:03:59, crossing midnight.
    const GraphTime start = toGraphTime(QDate(2026, 12, 13), QTime(23, 57, 0));
    GraphAttribute& onOff = store.GraphAttributes[40];
    onOff.Alias = QStringLiteral("Burner\ton");
    onOff.Unit = kUnitOnOff;
    onOff.Factor = 2.0F;
    onOff.StoredAs = kStoredAsLsb;
    GraphAttribute& word = store.GraphAttributes[41];
    word.Alias = QStringLiteral("Word");
    word.Factor = -0.25F;
    word.StoredAs = kStoredAsBoth;
    for (const int ch : {0, 21, 30, 40, 41}) {
        store.EnsureChannelBuffer(ch);
    }
    for (int s = 0; s < 420; ++s) {
        const GraphTime t = start + s;
        if (s % 3 == 0) {
            store.AddSample((40 + s % 17) << 8, t, 0);
        }
        if (s % 7 == 1) {
            store.AddSample(0x1200 + s % 50, t, 21);
        }
        // Channel 30's first sample is at s = 110, the first multiple of 11 from 100 on.
        if (s >= 100 && s % 11 == 0) {
            store.AddSample((15 + s % 9) << 8, t, 30);
        }
        if (s % 5 == 0) {
            store.AddSample(s % 10 == 0 ? 0x04 : 0x03, t, 40);
        }
        if (s % 13 == 2) {
            // Every fourth sample of this channel steps its clock back by a minute.
            store.AddSample(s * 37 - 3000, s % 52 == 41 ? t - 60 : t, 41);
        }
        if (s % 2 == 0) {
            // The XOR flips bits 8 to 11 of 0x0801 according to the same bits of s, so the status
            // word changes across the run.
            store.AddSample(0x0801 ^ (s & 0x0F00), t, 100);
        }
    }
    store.MeasurementStart = start;
    store.LastMeasurementTime = start + 419;
}

} // namespace

TEST_F(MeasurementTextExportTest, ATableIsTheSameFileInAnyNumberOfSteps)
{
    // The golden file is what the export wrote before it was written in steps.
    fillAcrossMidnight(*store);
    const QByteArray golden = readFileBytes(QStringLiteral(VARNIC_FIXTURES_DIR "/graph_export.txt"));
    ASSERT_FALSE(golden.isEmpty());
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    ASSERT_EQ(MeasurementTextExport::write(*store, path, kUs), 0);
    EXPECT_EQ(readFileBytes(path), golden);

    // Step counts below, equal to, and above the 420 rows, and one larger than the whole table.
    for (const qint64 step : {1, 7, 419, 420, 100000}) {
        SCOPED_TRACE(step);
        MeasurementTextExport table(*store, kUs);
        EXPECT_EQ(table.rowCount(), 420);
        ASSERT_EQ(table.open(path), 0);
        qint64 steps = 0;
        while (!table.atEnd()) {
            table.writeRows(step);
            ++steps;
        }
        // The number of calls is 420 / step rounded up: 60 for step 7, 2 for 419, 1 for 420 and
        // for 100000.
        EXPECT_EQ(steps, (420 + step - 1) / step);
        EXPECT_EQ(table.rowsWritten(), 420);
        // The file is compared only after commit returns 0.
        ASSERT_EQ(table.commit(), 0);
        EXPECT_EQ(readFileBytes(path), golden);
    }
}

TEST_F(MeasurementTextExportTest, TheSizeEstimateIsCloseToTheFileWritten)
{
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled);
        if (filled) {
            fillAcrossMidnight(*store);
        } else {
            store->AddSample(5, kT0, 100);
            // No span at all: the file is just the header, and the estimate must still be within
            // 10 % of it.
            span(kNoGraphTime, kNoGraphTime);
        }
        ASSERT_EQ(MeasurementTextExport::write(*store, path, kUs), 0);
        const auto size = static_cast<double>(readFileBytes(path).size());
        const auto estimate = static_cast<double>(MeasurementTextExport(*store, kUs).estimatedSize());
        // Close enough to tell a user how large the file gets.
        EXPECT_NEAR(estimate, size, size * 0.1);
    }
}
