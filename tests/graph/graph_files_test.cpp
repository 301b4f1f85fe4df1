/*
 * Checks that the graph window's file layer writes property and measurement files line for line as
 * the fixtures expect. It also checks that it reads them back into a store, including smaller
 * tables, other decimal separators and damaged input, and that it auto-saves each day and exports
 * samples to text. Each test builds a GraphFilesRig: its fake services record message boxes and
 * answer questions, its fake clock drives the auto-save, and its recording view logs each window
 * call as a string. Files go to a per-test QTemporaryDir. Reads happen in a second rig so nothing
 * carries over from the writer. Where an export runs while the store changes, a twin Graphic fed
 * the same changes is the reference.
 */
#include "graph/graph_file_format.h"
#include "graph/graph_files.h"
#include "graph/graphic.h"
#include "graph/measurement_text_export.h"
#include "platform/text_file.h"
#include "tests/support/file_mutations.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/heap_in_use.h"
#include "tests/support/recording_graph_file_view.h"
#include "tests/support/tool_services_fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Point and comma decimal separators: a factor of 0.1 is written " .1 " under kPoint and " ,1 "
// under kComma.
const QLocale kPoint(QLocale::English, QLocale::UnitedStates);
const QLocale kComma(QLocale::German, QLocale::Germany);

// 13 December 2026, 21:14:20.
const GraphTime kT0 = toGraphTime(QDate(2026, 12, 13), QTime(21, 14, 20));
// The two midnights around kT0's day bound the day the auto-save writes; AutoSaveStart moves from
// the first to the second.
const GraphTime kMidnight13 = toGraphTime(QDate(2026, 12, 13), QTime(0, 0));
const GraphTime kMidnight14 = toGraphTime(QDate(2026, 12, 14), QTime(0, 0));

// Item i's 15 lines start at line 8 + 15 i (counted from 1).
constexpr int kItemLines = 15;
// With kItemBound 115 this is 7 + 116 × 15 = 1747, the line count of a properties file. It is
// therefore also the index (from 0) of a measurement file's channel bound line, which follows the
// last item.
constexpr int kPropertiesLines = 7 + (Graphic::kItemBound + 1) * kItemLines;

// Fixture bytes from the fixtures folder, compared byte for byte with what the program writes.
QByteArray golden(const char* name)
{
    return readFileBytes(QStringLiteral(VARNIC_FIXTURES_DIR "/") + QString::fromLatin1(name));
}

// A file's lines, split at CR LF; a final line end makes no extra line.
QList<QByteArray> linesOf(const QByteArray& bytes)
{
    // Splitting at LF alone makes LF-only files give the same lines as CR LF ones once each CR is
    // chopped below.
    QList<QByteArray> lines = bytes.split('\n');
    // Only one trailing empty piece is dropped, so a blank last line before the final line end
    // stays a line.
    if (!lines.isEmpty() && lines.constLast().isEmpty()) {
        lines.removeLast();
    }
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
    }
    return lines;
}

// Every line, the last included, gets `end`; passing "\n" builds the LF-only variant of a file.
QByteArray joined(const QList<QByteArray>& lines, const char* end = "\r\n")
{
    QByteArray bytes;
    for (const QByteArray& line : lines) {
        bytes += line + end;
    }
    return bytes;
}

// The index (from 0) of a line in `lines`, -1 when it is not there.
int lineIndex(const QList<QByteArray>& lines, const QByteArray& line)
{
    // indexOf returns a qsizetype; the files here hold far fewer lines than an int can count.
    return static_cast<int>(lines.indexOf(line));
}

// A store as the graph window has it after opening, and the files over it.
struct GraphFilesRig
{
    // Members are built in declaration order, so fakes, services, store and view exist before
    // files takes references to them. Declaring files above them would hand it unbuilt objects.
    explicit GraphFilesRig(const QLocale& locale = kPoint)
        : services(fakes.services())
        , store(std::make_unique<Graphic>())
        , files(services, *store, view, locale)
    {
        // The three calls the window makes on opening, so fresh files and presets match the golden
        // fixtures.
        store->InitGraphData();
        store->DefaultColor();
        store->SetDefaultAttributes();
        // The clock stands later than kT0 on kT0's day, so kT0 is in the past for every test that
        // does not set the clock again.
        fakes.clock.set(QDateTime(QDate(2026, 12, 13), QTime(22, 0)));
    }

    ToolServicesFakes fakes;
    ToolServices services;
    std::unique_ptr<Graphic> store;
    RecordingGraphFileView view;
    GraphFiles files;
};

// Each test gets its own rig and an empty temporary folder that is removed with it, so files never
// leak between tests.
class GraphFilesTest : public ::testing::Test
{
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QList<QByteArray> writtenLines(const char* name) const { return linesOf(readFileBytes(path(name))); }

    // Channel 30 (Water pres) and 21 (Fan speed) shown with a few samples, the status word with
    // two, and colours and texts that differ from the defaults.
    void fillSample(Graphic& store)
    {
        // Five colours, the first numbers after the version line, chosen to differ from the
        // defaults seen in the golden file.
        store.GraphColors = {0x123456, 0x10, 0x20, 0x30, 0x40};
        GraphAttribute& pressure = store.GraphAttributes[30];
        pressure.ShowLine = true;
        pressure.Alias = QStringLiteral("Pressure");
        pressure.Description = QStringLiteral("bar at the pump");
        GraphAttribute& fan = store.GraphAttributes[21];
        fan.ShowCaption = true;
        fan.SlaveAddress = 3;
        fan.Data = -2;
        fan.DrawStyle = 4;
        // Buffers must exist before AddSample stores into them; channel 100, the status word, is
        // already allocated by the rig's set-up.
        store.EnsureChannelBuffer(30);
        store.EnsureChannelBuffer(21);
        // Raw values 0x1900 = 6400 and 0x1A00 = 6656 appear as decimals in the written sample
        // lines.
        store.AddSample(0x1900, kT0 - 2, 30);
        store.AddSample(0x1A00, kT0 - 1, 30);
        store.AddSample(4660, kT0, 30);
        store.AddSample(0x1203, kT0 - 5, 21);
        // 0x0301 = 769 and 0x0300 = 768 are the status word's two samples.
        store.AddSample(0x0301, kT0 - 1, 100);
        store.AddSample(0x0300, kT0, 100);
    }

    GraphFilesRig rig;
    QTemporaryDir dir;
};

} // namespace

TEST_F(GraphFilesTest, AFreshPropertiesFileHasTheGoldenLines)
{
    // false, false: a properties file only, with all samples in scope.
    ASSERT_TRUE(rig.files.WriteGraphFile(path("fresh.grp"), false, false));
    const QByteArray bytes = readFileBytes(path("fresh.grp"));
    EXPECT_EQ(bytes, golden("graph_fresh.grp"));
    const QList<QByteArray> lines = linesOf(bytes);
    // 1747 = kPropertiesLines: the version line, five colours, the item bound and 116 items of 15
    // lines each.
    ASSERT_EQ(lines.size(), 1747);
    EXPECT_EQ(lines[0], QByteArray("Varnic2 Version 2.0.3"));
    // Five colours and then the item bound 115, each number padded with a blank on both sides.
    EXPECT_EQ(lines.mid(1, 6), (QList<QByteArray>{" 0 ", " 16777215 ", " 16777215 ", " 255 ", " 0 ", " 115 "}));
    const QList<QByteArray> item30{"Attribute 30", " 4 ", " 4368 ", " 0 ", " 0 ", "Water pres", "False", "False",
        "Water pres", "", " 255 ", " 0 ", " 3 ", " .1 ", " 0 "};
    // Item 30's block: its header, four numbers, the caption, ShowLine and ShowCaption as False,
    // the alias and an empty description, with the factor .1 (no leading zero) at offset 13.
    EXPECT_EQ(lines.mid(7 + 30 * kItemLines, kItemLines), item30);
    EXPECT_EQ(lines.constLast(), QByteArray(" 1 ")); // item 115's StoredAs (Lsb)
    EXPECT_TRUE(rig.fakes.prompts.boxes().isEmpty());
}

TEST_F(GraphFilesTest, AFreshMeasurementFileHasTheGoldenLines)
{
    // true: a measurement file, which is the properties file followed by the channel blocks.
    ASSERT_TRUE(rig.files.WriteGraphFile(path("fresh.mss"), true, false));
    const QByteArray bytes = readFileBytes(path("fresh.mss"));
    EXPECT_EQ(bytes, golden("graph_fresh.mss"));
    EXPECT_TRUE(bytes.startsWith(golden("graph_fresh.grp")));
    const QList<QByteArray> lines = linesOf(bytes);
    // 2051 = 1747 + one channel bound line + 101 channels × 3 lines (name, sample bound, end
    // line), because a fresh store has no samples.
    ASSERT_EQ(lines.size(), 2051);
    // Channel 0 has no buffer, so its bound is 0; channel 100, allocated at set-up, writes the
    // bound 90000.
    EXPECT_EQ(lines[kPropertiesLines], QByteArray(" 100 "));
    EXPECT_EQ(lines.mid(kPropertiesLines + 1, 3), (QList<QByteArray>{"Measurement 0", " 0 ", "00000000000000 0"}));
    // 2048 = 1747 + 1 + 100 × 3 is where the last block, the status word's, starts.
    EXPECT_EQ(lines.mid(2048), (QList<QByteArray>{"Measurement 100", " 90000 ", "00000000000000 0"}));
}

TEST_F(GraphFilesTest, SamplesAreWrittenNewestFirstAndOnlyNewKeepsTheLaterOnes)
{
    fillSample(*rig.store);
    ASSERT_TRUE(rig.files.WriteGraphFile(path("all.mss"), true, false));
    QList<QByteArray> lines = writtenLines("all.mss");
    int at = lineIndex(lines, "Measurement 30");
    ASSERT_GT(at, 0);
    // Each sample line is a 14-digit time stamp and the raw value, newest first: 4660 at kT0, then
    // 6656 and 6400, then the all-zero end line.
    EXPECT_EQ(lines.mid(at, 6),
        (QList<QByteArray>{"Measurement 30", " 90000 ", "20261213211420 4660", "20261213211419 6656",
            "20261213211418 6400", "00000000000000 0"}));
    at = lineIndex(lines, "Measurement 100");
    EXPECT_EQ(lines.mid(at),
        (QList<QByteArray>{
            "Measurement 100", " 90000 ", "20261213211420 768", "20261213211419 769", "00000000000000 0"}));
    // Channel 31 has no buffer, so its bound is 0 and no sample lines follow.
    EXPECT_EQ(lines.mid(lineIndex(lines, "Measurement 31"), 3),
        (QList<QByteArray>{"Measurement 31", " 0 ", "00000000000000 0"}));

    // Only the samples later than AutoSaveStart; a channel with none keeps its three lines.
    rig.store->AutoSaveStart = kT0 - 1;
    // The last argument true keeps only the samples later than AutoSaveStart.
    ASSERT_TRUE(rig.files.WriteGraphFile(path("new.mss"), true, true));
    lines = writtenLines("new.mss");
    at = lineIndex(lines, "Measurement 30");
    // Only kT0's sample is later than kT0 - 1; the one at kT0 - 1 is not.
    EXPECT_EQ(
        lines.mid(at, 4), (QList<QByteArray>{"Measurement 30", " 90000 ", "20261213211420 4660", "00000000000000 0"}));
    // Channel 21's single sample at kT0 - 5 is dropped, but its block still writes the buffer's
    // bound 90000.
    EXPECT_EQ(lines.mid(lineIndex(lines, "Measurement 21"), 3),
        (QList<QByteArray>{"Measurement 21", " 90000 ", "00000000000000 0"}));
    rig.store->AutoSaveStart = kT0;
    ASSERT_TRUE(rig.files.WriteGraphFile(path("none.mss"), true, true));
    // No sample is later than kT0, so every block is three lines and the count equals a fresh
    // file's.
    EXPECT_EQ(writtenLines("none.mss").size(), 2051);
}

TEST_F(GraphFilesTest, APropertiesFileReadsBackItemByItemWithEmptyBuffers)
{
    fillSample(*rig.store);
    // Texts holding CR, LF and a non-ASCII letter, together with numbers at the edges of their
    // kinds, check that each field survives the round trip.
    GraphAttribute& item = rig.store->GraphAttributes[7];
    item.FixedCaption = QStringLiteral("Two\r\nlines");
    item.Alias = QString::fromUtf8("T° flow\r");
    item.Description = QStringLiteral("first line\nsecond line");
    item.Factor = -2.75F;
    item.Unit = -1;
    item.ID = 65535;
    ASSERT_TRUE(rig.files.WriteGraphFile(path("props.grp"), false, false));

    // A separate rig reads the file, so nothing is shared with the writer; its samples on channel
    // 5 and on the status word must disappear.
    GraphFilesRig other;
    other.store->EnsureChannelBuffer(5);
    other.store->AddSample(1, kT0, 5);
    other.store->AddSample(1, kT0, 100);
    // A properties read must keep the measurement's start time.
    const GraphTime start = other.store->MeasurementStart;
    ASSERT_TRUE(other.files.ReadGraphFile(path("props.grp"), false));

    // A properties read turns time scrolling and communication on and redraws; the measurement
    // reads below turn both off instead.
    EXPECT_EQ(other.view.calls, (QStringList{"time scroll on", "communication on", "draw again"}));
    EXPECT_TRUE(other.fakes.prompts.boxes().isEmpty());
    EXPECT_EQ(other.store->GraphColors, rig.store->GraphColors);
    // Line ends inside texts were written as blanks, so every item reads back in step.
    item.FixedCaption = QStringLiteral("Two  lines");
    item.Alias = QString::fromUtf8("T° flow ");
    item.Description = QStringLiteral("first line second line");
    for (int i = 0; i <= Graphic::kItemBound; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(
            other.store->GraphAttributes[static_cast<size_t>(i)], rig.store->GraphAttributes[static_cast<size_t>(i)]);
    }
    // Every sample is gone; the shown items' channels and the status word are allocated.
    for (int ch = 0; ch <= Graphic::kChannelBound; ++ch) {
        SCOPED_TRACE(ch);
        const GraphChannelBuffer& buffer = other.store->channel(ch);
        EXPECT_EQ(buffer.count(), 0);
        // Channel 5, which held samples in this rig before the read, loses its buffer.
        EXPECT_EQ(buffer.isAllocated(), ch == 21 || ch == 30 || ch == 100);
    }
    EXPECT_EQ(other.store->MeasurementStart, start);
}

TEST_F(GraphFilesTest, AMeasurementFileReadsBackWithoutTheTwoOldestSamplesOfAFullBuffer)
{
    fillSample(*rig.store);
    Graphic& store = *rig.store;
    store.EnsureChannelBuffer(5);
    // One sample a second starting 100000 seconds before kT0, so channel 5's samples are older
    // than fillSample's.
    const GraphTime first = kT0 - 100000;
    // Ten more samples than slots push the ten oldest out, and the count stays at kSlots.
    for (int s = 0; s < GraphChannelBuffer::kSlots + 10; ++s) {
        store.AddSample(s & 0xFFFF, first + s, 5);
    }
    const GraphChannelBuffer& full = store.channel(5);
    ASSERT_EQ(full.count(), GraphChannelBuffer::kSlots);
    ASSERT_TRUE(rig.files.WriteGraphFile(path("full.mss"), true, false));

    GraphFilesRig other;
    ASSERT_TRUE(other.files.ReadGraphFile(path("full.mss"), true));
    const GraphChannelBuffer& read = other.store->channel(5);
    // The read-back buffer holds two fewer samples: slots 2 to kNewest match the writer's slot by
    // slot, and slots 0 and 1 stay empty.
    ASSERT_EQ(read.count(), GraphChannelBuffer::kSlots - 2);
    for (int i = 2; i <= GraphChannelBuffer::kNewest; ++i) {
        ASSERT_EQ(read.at(i), full.at(i)) << i;
    }
    for (const int ch : {21, 30, 100}) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(other.store->channel(ch).count(), store.channel(ch).count());
        EXPECT_EQ(other.store->channel(ch).at(GraphChannelBuffer::kNewest),
            store.channel(ch).at(GraphChannelBuffer::kNewest));
    }
    // Channel 0 had neither samples nor a buffer in the file.
    EXPECT_FALSE(other.store->channel(0).isAllocated());
    // The times are the oldest and newest sample read, over all channels.
    EXPECT_EQ(other.store->MeasurementStart, full.time(2));
    EXPECT_EQ(other.store->LastMeasurementTime, kT0);
    // The cursor goes to the newest time read, kT0, printed as GraphTime's number.
    EXPECT_EQ(other.view.calls,
        (QStringList{"time scroll off", "communication off", QStringLiteral("base and cursor ") + QString::number(kT0),
            "draw again"}));
    EXPECT_EQ(other.store->GraphAttributes, store.GraphAttributes);

    // A file not written here may fill the slots down to 1 before its end line.
    QList<QByteArray> lines = writtenLines("full.mss");
    // The line before channel 6's header is channel 5's end line. Inserting there makes the new
    // sample the oldest, because blocks run newest first.
    const int end = lineIndex(lines, "Measurement 6") - 1;
    ASSERT_EQ(lines[end], QByteArray("00000000000000 0"));
    lines.insert(end, "20010101000000 77");
    ASSERT_TRUE(writeFileBytes(path("fuller.mss"), joined(lines)));
    GraphFilesRig third;
    ASSERT_TRUE(third.files.ReadGraphFile(path("fuller.mss"), true));
    // kNewest samples fill slots 1 to kNewest, with 77 in slot 1.
    EXPECT_EQ(third.store->channel(5).count(), GraphChannelBuffer::kNewest);
    EXPECT_EQ(third.store->channel(5).at(1).RawValue, 77);
    // The inserted sample is older than any other, so it becomes the start.
    EXPECT_EQ(third.store->MeasurementStart, toGraphTime(QDate(2001, 1, 1), QTime(0, 0)));
    // One more has no slot left.
    lines.insert(end, "20000101000000 78");
    ASSERT_TRUE(writeFileBytes(path("overfull.mss"), joined(lines)));
    GraphFilesRig fourth;
    // A second extra sample would need slot 0; the read fails instead.
    EXPECT_FALSE(fourth.files.ReadGraphFile(path("overfull.mss"), true));
}

namespace {

// A file of a graph with smaller tables: items 0 to `itemBound`, each named "File item i";
// with `channelBound`, a measurement file whose channels 0 to that bound (the last the status
// word) have buffers of `sampleBound` slots and one sample each, raw value c at kT0 - c.
QByteArray smallGraphFile(int itemBound, std::optional<int> channelBound = std::nullopt, int sampleBound = 3600)
{
    // The header is the version line and five colours, followed by the item bound.
    QList<QByteArray> lines{
        "Varnic2 Version 2.0.1", " 0 ", " 16777215 ", " 16777215 ", " 255 ", " 0 ", graphNumberLine(itemBound)};
    for (int i = 0; i <= itemBound; ++i) {
        // Each item has class 4, ID 1000 + i, caption and alias "File item i", factor 1, and
        // otherwise the same fixed fields.
        lines += QList<QByteArray>{"Attribute " + QByteArray::number(i), " 4 ", graphNumberLine(1000 + i), " 0 ", " 0 ",
            "File item " + QByteArray::number(i), "False", "False", "File item " + QByteArray::number(i), "", " 255 ",
            " 0 ", " 1 ", " 1 ", " 0 "};
    }
    if (channelBound) {
        // The channel bound follows the items, as in a written measurement file.
        lines.append(graphNumberLine(*channelBound));
        for (int c = 0; c <= *channelBound; ++c) {
            // Each block is its name and sample bound, then at most one sample, then the end line.
            lines += QList<QByteArray>{"Measurement " + QByteArray::number(c), graphNumberLine(sampleBound)};
            // A bound of 0 or less gets no sample line, like a block without a buffer.
            if (sampleBound > 0) {
                QByteArray sample;
                // SampleLineWriter appends the line with its CR LF; chopped(2) removes that
                // because joined adds the line ends again.
                SampleLineWriter().append(sample, kT0 - c, c);
                lines.append(sample.chopped(2));
            }
            lines.append("00000000000000 0");
        }
    }
    return joined(lines);
}

} // namespace

TEST_F(GraphFilesTest, ASmallerPropertiesFileFillsItsItemsAndTheStatusWordsAndPresetsTheRest)
{
    // The window has read a file of its own size first: items 21 and 30 shown.
    fillSample(*rig.store);
    // The first read allocates channel 30; the smaller file's read below must release it.
    ASSERT_TRUE(rig.files.WriteGraphFile(path("full.grp"), false, false));
    GraphFilesRig other;
    ASSERT_TRUE(other.files.ReadGraphFile(path("full.grp"), false));
    ASSERT_TRUE(other.store->channel(30).isAllocated());

    // 16 channel items, the status word as channel 16 with its 16 on/off items.
    ASSERT_TRUE(other.files.ReadGraphFile(QStringLiteral(VARNIC_FIXTURES_DIR "/graph_small.grp"), false));
    EXPECT_TRUE(other.fakes.prompts.boxes().isEmpty());
    // The first read logged three calls; the second adds the same three for a properties read.
    EXPECT_EQ(other.view.calls.mid(3), (QStringList{"time scroll on", "communication on", "draw again"}));
    const Graphic& read = *other.store;
    EXPECT_EQ(read.GraphColors, (GraphColorSet{0, 0xFFFFFF, 0xE0E0E0, 0xFF, 0x800000}));
    const GraphAttribute& flow = read.GraphAttributes[0];
    EXPECT_EQ(flow.FixedCaption, QStringLiteral("Flow temp"));
    EXPECT_EQ(flow.Alias, QStringLiteral("Flow"));
    EXPECT_EQ(flow.Description, QStringLiteral("supply sensor"));
    EXPECT_EQ(flow.ID, 241);
    EXPECT_TRUE(flow.ShowLine);
    // 0.5 is exact in float, so == compares without rounding.
    EXPECT_EQ(read.GraphAttributes[3].Factor, 0.5F);
    EXPECT_EQ(read.GraphAttributes[15].FixedCaption, QStringLiteral("Item 15"));
    // The status request and its bits are the status word's items.
    const GraphAttribute& status = read.GraphAttributes[100];
    EXPECT_EQ(status.FixedCaption, QStringLiteral("CH mode"));
    EXPECT_EQ(status.SlaveAddress, 2);
    EXPECT_EQ(read.GraphAttributes[103].Alias, QStringLiteral("Burner on"));
    EXPECT_TRUE(read.GraphAttributes[103].ShowLine);
    EXPECT_EQ(read.GraphAttributes[115].FixedCaption, QStringLiteral("Frost mode"));
    EXPECT_EQ(read.GraphAttributes[115].SlaveAddress, 2);
    // Items the file does not hold are as the window opened with them, not as the last file had them.
    const GraphFilesRig fresh;
    // Slots 16 to 99 lie between the file's channel items and the status items. They equal a fresh
    // rig's presets, not the first file's values for items 21 and 30.
    for (int i = 16; i < 100; ++i) {
        ASSERT_EQ(read.GraphAttributes[static_cast<size_t>(i)], fresh.store->GraphAttributes[static_cast<size_t>(i)])
            << i;
    }
    for (int ch = 0; ch <= Graphic::kChannelBound; ++ch) {
        // Only channels 0 and 3 and the status word keep buffers; channels 21 and 30, allocated by
        // the first file, are released.
        EXPECT_EQ(read.channel(ch).isAllocated(), ch == 0 || ch == 3 || ch == 100) << ch;
    }

    // What this program writes keeps its own bounds.
    ASSERT_TRUE(other.files.WriteGraphFile(path("again.grp"), false, false));
    const QList<QByteArray> written = writtenLines("again.grp");
    // 1747 lines and item bound 115, not the smaller file's bound.
    EXPECT_EQ(written.size(), kPropertiesLines);
    EXPECT_EQ(written[6], QByteArray(" 115 "));
}

TEST_F(GraphFilesTest, ASmallerMeasurementFilesSamplesLandInTheRingByAge)
{
    GraphFilesRig other;
    // true: the fixture is read as a measurement file.
    ASSERT_TRUE(other.files.ReadGraphFile(QStringLiteral(VARNIC_FIXTURES_DIR "/graph_small.mss"), true));
    EXPECT_TRUE(other.fakes.prompts.boxes().isEmpty());
    const Graphic& read = *other.store;
    constexpr int kNewest = GraphChannelBuffer::kNewest;
    const GraphChannelBuffer& flow = read.channel(0);
    // Three samples land at kNewest, kNewest - 1 and kNewest - 2 by age with the newest on top,
    // and slot kNewest - 3 stays a default sample.
    EXPECT_EQ(flow.count(), 3);
    EXPECT_EQ(flow.at(kNewest), (GraphSample{4660, kT0}));
    EXPECT_EQ(flow.at(kNewest - 1), (GraphSample{4650, kT0 - 1}));
    EXPECT_EQ(flow.at(kNewest - 2), (GraphSample{4640, kT0 - 2}));
    EXPECT_EQ(flow.at(kNewest - 3), GraphSample{});
    EXPECT_EQ(read.channel(3).count(), 2);
    // The file's status word, channel 16, is the status channel here; channel 16 is not in it.
    EXPECT_EQ(read.channel(100).count(), 2);
    EXPECT_EQ(read.channel(100).at(kNewest), (GraphSample{0x0801, kT0}));
    EXPECT_FALSE(read.channel(16).isAllocated());
    // kT0 - 5 is the oldest sample of any channel in the fixture and kT0 the newest.
    EXPECT_EQ(read.MeasurementStart, kT0 - 5);
    EXPECT_EQ(read.LastMeasurementTime, kT0);
    EXPECT_EQ(other.view.calls,
        (QStringList{"time scroll off", "communication off", QStringLiteral("base and cursor ") + QString::number(kT0),
            "draw again"}));
    // The status bits decode the status word: 0x0801 has "Flame status" (high byte, bit 3) and
    // "Fault" (low byte, bit 0) set, "DHW mode" (high byte, bit 1) clear.
    EXPECT_EQ(read.GetValueAtCursor(103, kNoGraphTime), 1.0F);
    EXPECT_EQ(read.GetValueAtCursor(108, kNoGraphTime), 1.0F);
    EXPECT_EQ(read.GetValueAtCursor(101, kNoGraphTime), 0.0F);
}

TEST_F(GraphFilesTest, BoundsThisProgramCanHoldAreReadAndOthersRefused)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        bool withData;
        int itemBound;
        int statusChannel; // the file's status channel; -1 when refused
    };
    // Each case calls smallGraphFile(itemBound, channelBound, sampleBound). Cases without data
    // pass no channel bound and expect file item 0 at slot 0 and items 1 to 16 at slots 100 to
    // 115.
    const Case cases[] = {
        {"the least item bound", smallGraphFile(16), false, 16, 1},
        {"the least tables with data", smallGraphFile(16, 1), true, 16, 1},
        {"fewer status bits than 16", smallGraphFile(20, 10), true, 20, 10},
        {"a status word without items", smallGraphFile(20, 30), true, 20, 30},
        {"this program's own bounds", smallGraphFile(115, 100), true, 115, 100},
        {"buffers of one slot", smallGraphFile(40, 25, 1), true, 40, 25},
        {"item bound 15", smallGraphFile(15), false, 15, -1},
        {"item bound 116", smallGraphFile(116), false, 116, -1},
        {"17 status bits", smallGraphFile(115, 98), true, 115, -1},
        {"channel bound 101", smallGraphFile(115, 101), true, 115, -1},
        {"channel bound -1", smallGraphFile(31, -1), true, 31, -1},
        {"sample bound 90001", smallGraphFile(31, 16, 90001), true, 31, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFileBytes(path("bounds.mss"), c.bytes));
        GraphFilesRig other;
        const bool whole = other.files.ReadGraphFile(path("bounds.mss"), c.withData);
        // statusChannel -1 marks a case that must fail.
        EXPECT_EQ(whole, c.statusChannel >= 0);
        // A refusal shows exactly one box; a success shows none.
        EXPECT_EQ(other.fakes.prompts.boxes().size(), whole ? 0 : 1);
        // Even a refused file leaves the status word's buffer allocated.
        EXPECT_TRUE(other.store->channel(100).isAllocated());
        if (!whole) {
            continue;
        }
        const Graphic& read = *other.store;
        std::array<bool, Graphic::kItemBound + 1> fromFile{};
        for (int i = 0; i <= c.itemBound; ++i) {
            // Items before the status channel keep their slot; the status item and its bits go to
            // 100 onward. With statusChannel 10, file item 12 lands in slot 102; with (115, 100)
            // the mapping is the identity.
            const int slot = i < c.statusChannel ? i : 100 + i - c.statusChannel;
            fromFile.at(static_cast<size_t>(slot)) = true;
            EXPECT_EQ(read.GraphAttributes.at(static_cast<size_t>(slot)).FixedCaption,
                QStringLiteral("File item ") + QString::number(i))
                << slot;
        }
        for (int i = 0; i <= Graphic::kItemBound; ++i) {
            if (!fromFile.at(static_cast<size_t>(i))) {
                // Slots no file item reached hold presetAttribute, the value a fresh window has.
                EXPECT_EQ(read.GraphAttributes.at(static_cast<size_t>(i)), read.presetAttribute(i)) << i;
            }
        }
        if (!c.withData) {
            continue;
        }
        for (int ch = 0; ch <= Graphic::kChannelBound; ++ch) {
            // The file's status channel feeds channel 100. For (20, 30), channel 100 holds raw
            // value 30 at kT0 - 30.
            const int fileChannel = ch == 100 ? c.statusChannel : ch;
            // Channels from the status channel up to 99 get nothing from the file; with (20, 10),
            // channels 10 to 99 stay empty.
            const bool held = ch == 100 || ch < c.statusChannel;
            EXPECT_EQ(read.channel(ch).count(), held ? 1 : 0) << ch;
            if (held) {
                EXPECT_EQ(
                    read.channel(ch).at(GraphChannelBuffer::kNewest), (GraphSample{fileChannel, kT0 - fileChannel}))
                    << ch;
            }
        }
    }
}

TEST_F(GraphFilesTest, AFactorMovesBetweenLocales)
{
    GraphFilesRig comma(kComma);
    ASSERT_TRUE(comma.files.WriteGraphFile(path("comma.grp"), false, false));
    // Offset 13 of item 30's block is the factor, and the comma locale writes 0.1 as " ,1 ".
    EXPECT_EQ(writtenLines("comma.grp")[7 + 30 * kItemLines + 13], QByteArray(" ,1 "));
    GraphFilesRig point(kPoint);
    // A factor of 5 lets the test see the read overwrite it.
    point.store->GraphAttributes[30].Factor = 5.0F;
    ASSERT_TRUE(point.files.ReadGraphFile(path("comma.grp"), false));
    // 0.1F, the float nearest 0.1, is what both spellings parse to.
    EXPECT_EQ(point.store->GraphAttributes[30].Factor, 0.1F);

    ASSERT_TRUE(point.files.WriteGraphFile(path("point.grp"), false, false));
    EXPECT_EQ(writtenLines("point.grp")[7 + 30 * kItemLines + 13], QByteArray(" .1 "));
    comma.store->GraphAttributes[30].Factor = 5.0F;
    ASSERT_TRUE(comma.files.ReadGraphFile(path("point.grp"), false));
    EXPECT_EQ(comma.store->GraphAttributes[30].Factor, 0.1F);
}

TEST_F(GraphFilesTest, DamagedFilesGiveTheReadErrorAndKeepWhatWasReadBefore)
{
    fillSample(*rig.store);
    ASSERT_TRUE(rig.files.WriteGraphFile(path("good.mss"), true, false));
    const QList<QByteArray> good = writtenLines("good.mss");
    // kPropertiesLines is also the index of the channel bound line, as its definition shows.
    const int channels = kPropertiesLines; // the channel bound's line
    // Offsets in channel 30's block: +1 is the bound, +2 the newest sample, +3 the next one.
    const int block30 = lineIndex(good, "Measurement 30");
    // Offsets in item 30's block: +1 Class, +6 ShowLine, +9 Description, +11 DrawStyle, +13
    // Factor.
    const int item30 = 7 + 30 * kItemLines;
    // Both helpers copy the good lines, so each case differs from the good file by one change.
    const auto replaced = [&good](int index, const QByteArray& line) {
        QList<QByteArray> lines = good;
        lines[index] = line;
        return joined(lines);
    };
    const auto inserted = [&good](int index, const QByteArray& line) {
        QList<QByteArray> lines = good;
        lines.insert(index, line);
        return joined(lines);
    };
    const Graphic& source = *rig.store;
    // Items before `count` are the file's, the others empty.
    const auto itemsUpTo = [&source](const Graphic& read, int count) {
        for (int i = 0; i <= Graphic::kItemBound; ++i) {
            // A failure among the items leaves every later item as GraphAttribute{}, not as
            // presetAttribute. A bad line in item 30 gives count 30, since the failing item is not
            // kept either.
            const GraphAttribute expected =
                i < count ? source.GraphAttributes[static_cast<size_t>(i)] : GraphAttribute{};
            ASSERT_EQ(read.GraphAttributes[static_cast<size_t>(i)], expected) << "item " << i;
        }
    };
    struct Case
    {
        const char* what;
        QByteArray bytes;
        bool whole;
        std::function<void(const Graphic&)> check;
    };
    const Case cases[] = {
        {"item bound 15 on line 7", replaced(6, " 15 "), false,
            [&](const Graphic& read) {
                // The colours come before the item bound line, so they are read before the
                // refusal.
                EXPECT_EQ(read.GraphColors, source.GraphColors);
                // The items are not reached: still the window's own.
                EXPECT_EQ(read.GraphAttributes, GraphFilesRig().store->GraphAttributes);
            }},
        {"item bound 116", replaced(6, " 116 "), false, {}},
        {"a colour that is no number", replaced(3, "white"), false,
            [&](const Graphic& read) {
                EXPECT_EQ(read.GraphColors.Grid, source.GraphColors.Grid);
                EXPECT_EQ(read.GraphColors.Graph, source.GraphColors.Graph);
                EXPECT_EQ(read.GraphColors.Back, GraphColorSet{}.Back);
            }},
        {"a text where a number belongs", replaced(item30 + 1, "Water pres"), false,
            [&](const Graphic& read) { itemsUpTo(read, 30); }},
        {"Class 256", replaced(item30 + 1, " 256 "), false, [&](const Graphic& read) { itemsUpTo(read, 30); }},
        {"DrawStyle 40000", replaced(item30 + 11, " 40000 "), false, [&](const Graphic& read) { itemsUpTo(read, 30); }},
        {"Factor beyond a single", replaced(item30 + 13, " 1E+39 "), false, {}},
        {"ShowLine Maybe", replaced(item30 + 6, "Maybe"), false, {}},
        {"a description of 100000 characters", replaced(item30 + 9, QByteArray(100000, 'd')), false,
            [&](const Graphic& read) { itemsUpTo(read, 30); }},
        {"channel bound 200", replaced(channels, " 200 "), false,
            [&](const Graphic& read) {
                // A channel bound of 200 fails only after all 116 items are read.
                itemsUpTo(read, 116);
                // The buffers are not reached: still the window's own samples.
                EXPECT_EQ(read.channel(100).count(), 1);
            }},
        {"sample bound 500", replaced(block30 + 1, " 500 "), true,
            [&](const Graphic& read) { EXPECT_EQ(read.channel(30).count(), 3); }},
        {"sample bound 90001", replaced(block30 + 1, " 90001 "), false, {}},
        {"sample bound 2^31", replaced(block30 + 1, " 2147483648 "), false, {}},
        {"sample bound -90000", replaced(block30 + 1, "-90000 "), false, {}},
        {"a sample on 31 February", replaced(block30 + 3, "20260231211419 6656"), false,
            [&](const Graphic& read) {
                // The channels before it whole, the sample before it kept, the rest empty.
                EXPECT_EQ(read.channel(21).count(), 1);
                // Channel 30's newest sample, on line +2, was read before the bad date on line +3.
                EXPECT_EQ(read.channel(30).count(), 1);
                EXPECT_EQ(read.channel(30).at(GraphChannelBuffer::kNewest),
                    source.channel(30).at(GraphChannelBuffer::kNewest));
                // The status word keeps its buffer, but its samples were never reached.
                EXPECT_TRUE(read.channel(100).isAllocated());
                EXPECT_EQ(read.channel(100).count(), 0);
                // The times come from the samples read before the failure: kT0 - 5 from channel 21
                // and kT0 from channel 30.
                EXPECT_EQ(read.MeasurementStart, kT0 - 5);
                EXPECT_EQ(read.LastMeasurementTime, kT0);
            }},
        {"a sample in a block of bound 0", inserted(lineIndex(good, "Measurement 3") + 2, "20261213211420 1"), false,
            {}},
        {"cut inside channel 30's samples", joined(good.mid(0, block30 + 3)), false,
            [&](const Graphic& read) {
                // good.mid(0, block30 + 3) ends after channel 30's newest sample with no end line,
                // and channel 31 is never reached.
                EXPECT_EQ(read.channel(30).count(), 1);
                EXPECT_FALSE(read.channel(31).isAllocated());
            }},
        {"the last end line missing", joined(good.mid(0, good.size() - 1)), false, {}},
        {"the file cut in the middle of a line", joined(good).left(joined(good).size() / 2), false, {}},
        {"an empty file", QByteArray(), false, {}},
        {"LF line ends", joined(good, "\n"), true,
            [&](const Graphic& read) {
                // LF-only line ends still read the whole file.
                itemsUpTo(read, 116);
                EXPECT_EQ(read.channel(30).count(), 3);
            }},
        {"lines after the last block", joined(good) + "more\r\n", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFileBytes(path("case.mss"), c.bytes));
        GraphFilesRig other;
        // A sample at kT0 + 100 marks the rig's own state, showing whether a failed read reached
        // channel 100.
        other.store->AddSample(1, kT0 + 100, 100);
        EXPECT_EQ(other.files.ReadGraphFile(path("case.mss"), true), c.whole);
        if (c.whole) {
            EXPECT_TRUE(other.fakes.prompts.boxes().isEmpty());
        } else {
            ASSERT_EQ(other.fakes.prompts.boxes().size(), 1);
            const ShownBox box = other.fakes.prompts.lastMessage();
            EXPECT_EQ(box.text, QStringLiteral("Error reading file"));
            EXPECT_EQ(box.title, QStringLiteral("Reading file"));
            EXPECT_EQ(box.icon, MsgIcon::Critical);
            EXPECT_EQ(box.buttons, MsgButtons::Ok);
            // Neither a redraw nor a cursor after a failed read.
            EXPECT_EQ(other.view.calls, (QStringList{"time scroll off", "communication off"}));
        }
        // The status channel keeps its shape whatever happened.
        EXPECT_TRUE(other.store->channel(100).isAllocated());
        if (c.check) {
            // Case-specific checks run after the shared ones.
            c.check(*other.store);
        }
    }
}

TEST_F(GraphFilesTest, TheStatusWordWrittenEmptyReadsAsAnAllocatedChannel)
{
    fillSample(*rig.store);
    ASSERT_TRUE(rig.files.WriteGraphFile(path("good.mss"), true, false));
    QList<QByteArray> lines = writtenLines("good.mss");
    // The last four lines are channel 100's bound, its two samples and its end line. Replacing
    // them with bound 0 and an end line writes the status word as an empty block.
    lines = lines.mid(0, lines.size() - 4) + QList<QByteArray>{" 0 ", "00000000000000 0"};
    ASSERT_TRUE(writeFileBytes(path("empty100.mss"), joined(lines)));
    GraphFilesRig other;
    ASSERT_TRUE(other.files.ReadGraphFile(path("empty100.mss"), true));
    EXPECT_TRUE(other.store->channel(100).isAllocated());
    EXPECT_EQ(other.store->channel(100).count(), 0);
}

TEST_F(GraphFilesTest, MissingAndDamagedFilesNeverCrashOrBreakTheStore)
{
    GraphFilesRig other;
    // false: a properties read of a file that does not exist.
    EXPECT_FALSE(other.files.ReadGraphFile(path("missing.grp"), false));
    EXPECT_EQ(other.fakes.prompts.lastMessage().text, QStringLiteral("Error reading file"));
    // A properties read still turns scrolling and communication on first, but no redraw follows a
    // failure.
    EXPECT_EQ(other.view.calls, (QStringList{"time scroll on", "communication on"}));

    fillSample(*rig.store);
    ASSERT_TRUE(rig.files.WriteGraphFile(path("good.mss"), true, false));
    const QByteArray good = readFileBytes(path("good.mss"));
    // FileMutator builds varied damaged copies and describes each one in `what`, which
    // SCOPED_TRACE shows on a failure.
    FileMutator mutator;
    for (int n = 0; n < 100; ++n) {
        std::string what;
        const QByteArray bytes = mutator.mutate(good, what);
        SCOPED_TRACE("case " + std::to_string(n) + ": " + what);
        ASSERT_TRUE(writeFileBytes(path("mutated.mss"), bytes));
        GraphFilesRig read;
        // Every third case (n % 3 == 0) reads the mutated file as properties only.
        const bool whole = read.files.ReadGraphFile(path("mutated.mss"), n % 3 != 0);
        EXPECT_EQ(read.fakes.prompts.boxes().size(), whole ? 0 : 1);
        EXPECT_TRUE(read.store->channel(100).isAllocated());
        for (int ch = 0; ch <= Graphic::kChannelBound; ++ch) {
            // Whatever the file claims, no channel holds more than kNewest samples.
            EXPECT_LE(read.store->channel(ch).count(), GraphChannelBuffer::kNewest);
        }
    }
}

TEST_F(GraphFilesTest, AFailedWriteShowsTheSaveErrorAndKeepsTheOldFile)
{
    // The folder "no" does not exist, so the file cannot be opened.
    EXPECT_FALSE(rig.files.WriteGraphFile(path("no/such.grp"), false, false));
    ASSERT_EQ(rig.fakes.prompts.boxes().size(), 1);
    const ShownBox box = rig.fakes.prompts.lastMessage();
    EXPECT_EQ(box.text, QStringLiteral("Error saving file"));
    EXPECT_EQ(box.title, QStringLiteral("Saving file"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);

    ASSERT_TRUE(writeFileBytes(path("keep.mss"), "old"));
    bool written = true;
    {
        // While `limit` is in scope, writing past 8000 bytes fails, far short of a measurement
        // file's size, so the write stops midway.
        const FileSizeLimit limit(8000);
        written = rig.files.WriteGraphFile(path("keep.mss"), true, false);
    }
    EXPECT_FALSE(written);
    // The old content survives, and no partial or temporary file remains beside it.
    EXPECT_EQ(readFileBytes(path("keep.mss")), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.mss")});
    // The second failure adds a second box.
    EXPECT_EQ(rig.fakes.prompts.boxes().size(), 2);

    EXPECT_FALSE(rig.files.ExportMeasurementData(path("no/such.txt")));
    EXPECT_EQ(rig.fakes.prompts.lastMessage().text, QStringLiteral("Error exporting file"));
    EXPECT_EQ(rig.fakes.prompts.lastMessage().title, QStringLiteral("exporting file"));
    EXPECT_EQ(rig.fakes.prompts.lastMessage().icon, MsgIcon::Critical);
}

TEST_F(GraphFilesTest, NewFileNamesCountOnPastTheTakenOnes)
{
    const QDate day(2026, 12, 13);
    EXPECT_EQ(graphDateName(day, kPoint), QStringLiteral("13Dec26"));
    EXPECT_EQ(graphDateName(day, kComma), QStringLiteral("13Dez26")); // the locale's "Dez." without its point
    const QString folder = dir.path() + u'/';
    // The counter has two digits and starts at 00 in the first free name.
    EXPECT_EQ(GetNewFileName(folder, day, kPoint), folder + QStringLiteral("13Dec26-00.mss"));
    ASSERT_TRUE(writeFileBytes(folder + QStringLiteral("13Dec26-00.mss"), "x"));
    ASSERT_TRUE(writeFileBytes(folder + QStringLiteral("13Dec26-01.mss"), "x"));
    // 00 and 01 are taken, so 02 is next.
    EXPECT_EQ(GetNewFileName(folder, day, kPoint), folder + QStringLiteral("13Dec26-02.mss"));
    // Fills 02 to 999; arg pads to at least two digits, so 100 onward are written without padding.
    for (int n = 2; n <= 999; ++n) {
        ASSERT_TRUE(writeFileBytes(folder + QStringLiteral("13Dec26-%1.mss").arg(n, 2, 10, QChar(u'0')), "x"));
    }
    // Past 999 the count goes on rather than handing out a name that exists.
    EXPECT_EQ(GetNewFileName(folder, day, kPoint), folder + QStringLiteral("13Dec26-1000.mss"));
    // The count belongs to each day's name, so the next day starts at 00 again.
    EXPECT_EQ(GetNewFileName(folder, day.addDays(1), kPoint), folder + QStringLiteral("14Dec26-00.mss"));
}

TEST_F(GraphFilesTest, TheAutoSaveWritesTheDayAfterFiveMinutesPastMidnight)
{
    Graphic& store = *rig.store;
    // The file name is appended straight to AutoSaveDir, hence its trailing slash.
    store.AutoSaveDir = dir.path() + u'/';
    store.AutoSaveStart = kMidnight13;
    store.EnsureChannelBuffer(30);
    store.AddSample(1, kMidnight13 - 1, 30); // the day before: not saved again
    store.AddSample(2, kMidnight13 + 36000, 30);
    store.AddSample(3, kMidnight14 + 240, 30); // 00:04 of the next day
    // The status word's only sample is before AutoSaveStart, so its block is written empty.
    store.AddSample(9, kMidnight13 - 2, 100);

    // Exactly five minutes past midnight is not yet due.
    rig.fakes.clock.set(QDateTime(QDate(2026, 12, 14), QTime(0, 5, 0)));
    EXPECT_FALSE(rig.files.autoSaveIfDue());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    rig.fakes.clock.set(QDateTime(QDate(2026, 12, 14), QTime(0, 5, 1)));
    // One second later it is due and writes the day that ended.
    EXPECT_TRUE(rig.files.autoSaveIfDue());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("13Dec26-00.mss")});
    const QList<QByteArray> lines = writtenLines("13Dec26-00.mss");
    EXPECT_EQ(lines.mid(lineIndex(lines, "Measurement 30"), 5),
        (QList<QByteArray>{"Measurement 30", " 90000 ", "20261214000400 3", "20261213100000 2", "00000000000000 0"}));
    EXPECT_EQ(lines.mid(lineIndex(lines, "Measurement 100")),
        (QList<QByteArray>{"Measurement 100", " 90000 ", "00000000000000 0"}));
    // AutoSaveStart moves to the new midnight, so the next save starts where this one ended.
    EXPECT_EQ(store.AutoSaveStart, kMidnight14);
    EXPECT_TRUE(rig.fakes.prompts.boxes().isEmpty());

    rig.fakes.clock.set(QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59)));
    // Late on the same day nothing is due, because the next day has not begun.
    EXPECT_FALSE(rig.files.autoSaveIfDue());
    // Closing the window saves the day so far into the day's first free name.
    EXPECT_TRUE(rig.files.AutoSaveNow());
    EXPECT_TRUE(QFile::exists(path("14Dec26-00.mss")));
    // Each AutoSaveNow takes the next free name, so a second call writes -01.
    EXPECT_EQ(rig.files.AutoSaveNow(), true);
    EXPECT_TRUE(QFile::exists(path("14Dec26-01.mss")));
}

TEST_F(GraphFilesTest, AFailedAutoSaveIsReportedOnceAndTheDayMovesOn)
{
    Graphic& store = *rig.store;
    // The folder "gone" is never created, so the save fails.
    store.AutoSaveDir = dir.path() + QStringLiteral("/gone/");
    store.AutoSaveStart = kMidnight13;
    rig.fakes.clock.set(QDateTime(QDate(2026, 12, 14), QTime(0, 6)));
    // The box stays open while the timer ticks on: the next tick must not save or report again.
    bool tickedDuringBox = true;
    // whileNextMessageOpen runs the lambda while the next box is shown, as a timer tick would
    // during that box.
    rig.fakes.prompts.whileNextMessageOpen([&] {
        rig.fakes.clock.set(QDateTime(QDate(2026, 12, 14), QTime(0, 7)));
        tickedDuringBox = rig.files.autoSaveIfDue();
    });
    // It returns true because a save was due and tried, even though it failed.
    EXPECT_TRUE(rig.files.autoSaveIfDue());
    EXPECT_FALSE(tickedDuringBox);
    ASSERT_EQ(rig.fakes.prompts.boxes().size(), 1);
    EXPECT_EQ(rig.fakes.prompts.lastMessage().text, QStringLiteral("Error saving file"));
    EXPECT_EQ(rig.fakes.prompts.lastMessage().title, QStringLiteral("Saving file"));
    // The day moves on despite the failure, so the next tick does not retry the same day.
    EXPECT_EQ(store.AutoSaveStart, kMidnight14);
}

namespace {

// The status word's samples at the two ends of a span of `rows` seconds ending at kT0, so the
// export has `rows` rows.
void statusSpan(Graphic& store, qint64 rows)
{
    // For rows 100000, the span from kT0 - 99999 to kT0 is 100000 seconds counting both ends.
    store.AddSample(0x0301, kT0 - rows + 1, 100);
    store.AddSample(0x0300, kT0, 100);
    // Set explicitly so the export's first row is the older status sample.
    store.MeasurementStart = kT0 - rows + 1;
}

} // namespace

TEST_F(GraphFilesTest, AnExportOfMoreThanTwoDaysOfRowsAsksFirstAndNoWritesNothing)
{
    struct Case
    {
        const char* what;
        GraphTime start; // the first row's second
        std::optional<MsgAnswer> answer; // none: no question
        const char* question;
    };
    // Two days are 172800 seconds. kT0 - 172799 gives exactly 172800 rows and no question; one
    // second earlier gives 172801 rows and a question.
    const Case cases[] = {
        {"two days", kT0 - 172799, std::nullopt, ""},
        {"a second more, no", kT0 - 172800, MsgAnswer::No,
            "The export writes one row for every second from 11-Dec-2026 21:14:20 to 13-Dec-2026 21:14:20: "
            "172,801 rows, about 4.3 MB. Export them?"},
        {"a second more, yes", kT0 - 172800, MsgAnswer::Yes, nullptr},
        {"a stray sample of 1970, no", toGraphTime(QDate(1970, 1, 1), QTime(0, 0, 1)), MsgAnswer::No,
            "The export writes one row for every second from 1-Jan-1970 00:00:01 to 13-Dec-2026 21:14:20: "
            "1,797,196,460 rows, about 44.0 GB. Export them?"},
        {"a stray sample of the year 1, no", toGraphTime(QDate(1, 1, 1), QTime(0, 0)), MsgAnswer::No,
            "The export writes one row for every second from 1-Jan-0001 00:00:00 to 13-Dec-2026 21:14:20: "
            "63,932,793,261 rows, about 1.6 TB. Export them?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphFilesRig export_;
        // Only the status word holds samples, so the span runs from c.start to kT0.
        export_.store->AddSample(0x0301, c.start, 100);
        export_.store->AddSample(0x0300, kT0, 100);
        // Both ends count as rows: kT0 - (kT0 - 172800) + 1 = 172801.
        const qint64 rows = kT0 - c.start + 1;
        ASSERT_TRUE(writeFileBytes(path("old.txt"), "keep me"));
        if (c.answer) {
            // Presets the answer for the expected question; cases without one expect no box.
            export_.fakes.prompts.answer(*c.answer);
        }
        const bool written = export_.files.ExportMeasurementData(path("old.txt"));
        // For std::nullopt, c.answer != No is true, so no question means the export goes ahead.
        EXPECT_EQ(written, c.answer != MsgAnswer::No);
        EXPECT_EQ(export_.fakes.prompts.boxes().size(), c.answer ? 1 : 0);
        if (c.answer) {
            const ShownBox box = export_.fakes.prompts.lastMessage();
            if (c.question != nullptr) {
                EXPECT_EQ(box.text.toStdString(), c.question);
            }
            // The row count is printed with kPoint's group separators, as in 172,801.
            EXPECT_TRUE(box.text.contains(kPoint.toString(rows) + QStringLiteral(" rows"))) << box.text.toStdString();
            EXPECT_EQ(box.buttons, MsgButtons::YesNo);
            EXPECT_EQ(box.icon, MsgIcon::Question);
            EXPECT_EQ(box.title, QStringLiteral("Export measurement data"));
        }
        const QList<QByteArray> lines = linesOf(readFileBytes(path("old.txt")));
        if (written) {
            // One header line plus one line for each row.
            ASSERT_EQ(lines.size(), rows + 1);
            // The last row is kT0 in kPoint's short date and time form, then the status word
            // 0x0300 = 768.
            EXPECT_EQ(lines.constLast(), QByteArray("12/13/26 9:14:20 PM\t768"));
        } else {
            EXPECT_EQ(lines, QList<QByteArray>{"keep me"});
            // A refused export never starts the view's progress.
            EXPECT_TRUE(export_.view.calls.isEmpty());
        }
        // The export leaves no temporary file next to the target.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.txt")});
    }
}

TEST_F(GraphFilesTest, ACancelledOrFailedExportLeavesTheOldFileAndNothingBesideIt)
{
    struct Case
    {
        const char* what;
        int cancelAt; // 0: never
        rlim_t sizeLimit; // 0: none
    };
    const Case cases[] = {
        {"cancelled at the second step", 2, 0},
        {"cancelled at the last step", 4, 0},
        {"the disk full", 0, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphFilesRig export_;
        // 100000 rows of time and status word: four steps of 25000 rows.
        statusSpan(*export_.store, 100000);
        ASSERT_TRUE(writeFileBytes(path("old.txt"), "keep me"));
        // The recording view cancels when its step count reaches cancelAt.
        export_.view.cancelAt = c.cancelAt;
        bool written = true;
        {
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit != 0) {
                limit.emplace(c.sizeLimit);
            }
            written = export_.files.ExportMeasurementData(path("old.txt"));
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(readFileBytes(path("old.txt")), QByteArray("keep me"));
        // Hidden entries are listed too, so a dot-named temporary file would show up.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.txt")});
        ASSERT_GE(export_.view.calls.size(), 3);
        EXPECT_EQ(export_.view.calls.constFirst(), QStringLiteral("export started 100000"));
        EXPECT_EQ(export_.view.calls.constLast(), QStringLiteral("export ended"));
        if (c.cancelAt != 0) {
            // The calls are started, cancelAt advances and ended, so cancelling at step 2 gives
            // four calls.
            EXPECT_EQ(export_.view.calls.size(), c.cancelAt + 2);
            EXPECT_TRUE(export_.fakes.prompts.boxes().isEmpty());
        } else {
            // Four steps would give six calls; fewer shows the write stopped early.
            EXPECT_LT(export_.view.calls.size(), 6); // it stopped before the end
            ASSERT_EQ(export_.fakes.prompts.boxes().size(), 1);
            EXPECT_EQ(export_.fakes.prompts.lastMessage().text, QStringLiteral("Error exporting file"));
        }
    }
}

TEST_F(GraphFilesTest, AnExportAdvancesStepByStepAndWritesTheMeasurementAsItStoodAtItsStart)
{
    Graphic& store = *rig.store;
    store.EnsureChannelBuffer(0);
    for (GraphTime t = kT0 - 99990; t < kT0; t += 10) {
        // One sample every 10 seconds, with raw value t % 5000 shifted into the high byte.
        store.AddSample(static_cast<int32_t>(t % 5000) << 8, t, 0);
    }
    // The status span fixes the export at 100000 rows.
    statusSpan(store, 100000);
    // The reference text is written before any change, and 0 means success.
    ASSERT_EQ(MeasurementTextExport::write(store, path("before.txt"), kPoint), 0);

    // Between the steps the poller stores new samples (one with the clock set back into the
    // span) and a second export is asked for.
    GraphTime next = kT0 + 1;
    QList<bool> again;
    rig.view.onAdvance = [&] {
        store.AddSample(0x7700, next++, 0);
        // This sample is timed inside the span, as if the clock had been set back.
        store.AddSample(0x7700, kT0 - 50000, 0);
        store.AddSample(0x7700, next, 100);
        // A second export while one is running must return false and create nothing.
        again.append(rig.files.ExportMeasurementData(path("again.txt")));
    };
    EXPECT_TRUE(rig.files.ExportMeasurementData(path("export.txt")));
    // Two columns and the time: 16666 rows a step.
    EXPECT_EQ(rig.view.calls.join(u',').toStdString(),
        (QStringList{"export started 100000", "export advanced 16666", "export advanced 33332", "export advanced 49998",
             "export advanced 66664", "export advanced 83330", "export advanced 99996", "export advanced 100000",
             "export ended"})
            .join(u',')
            .toStdString());
    // Samples added during the export do not appear: the file equals the text written before it.
    EXPECT_EQ(readFileBytes(path("export.txt")), readFileBytes(path("before.txt")));
    // Seven advances give seven refused second exports.
    EXPECT_EQ(again, QList<bool>(7, false));
    EXPECT_FALSE(QFileInfo::exists(path("again.txt")));
    EXPECT_TRUE(rig.fakes.prompts.boxes().isEmpty());
}

namespace {

// Channels 0 to `channels` - 1 full (90001 samples, one a second up to kT0) and the status word
// at the two ends of a span of `rows` seconds ending at kT0.
void fillFullChannels(Graphic& store, int channels, qint64 rows)
{
    for (int ch = 0; ch < channels; ++ch) {
        store.EnsureChannelBuffer(ch);
    }
    // kNewest + 1 = 90001 seconds from kT0 - kNewest to kT0 fill each buffer, with its newest
    // sample at kT0.
    for (GraphTime t = kT0 - GraphChannelBuffer::kNewest; t <= kT0; ++t) {
        for (int ch = 0; ch < channels; ++ch) {
            // (t + ch) % 200 shifted by 8 makes neighbouring channels differ.
            store.AddSample(static_cast<int32_t>((t + ch) % 200) << 8, t, ch);
        }
    }
    statusSpan(store, rows);
}

// Every channel of `a` holds the samples of the same channel of `b`, in the same order, and the
// measurement's times are the same.
void expectSameSamples(const Graphic& a, const Graphic& b)
{
    for (int ch = 0; ch <= Graphic::kChannelBound; ++ch) {
        SCOPED_TRACE(ch);
        const GraphChannelBuffer& x = a.channel(ch);
        const GraphChannelBuffer& y = b.channel(ch);
        ASSERT_EQ(x.isAllocated(), y.isAllocated());
        ASSERT_EQ(x.count(), y.count());
        EXPECT_EQ(x.isAscending(), y.isAscending());
        // The range from oldestIndex up is the filled part of the ring; the counts already
        // matched.
        for (int i = x.oldestIndex(); i <= GraphChannelBuffer::kNewest; ++i) {
            if (x.at(i) != y.at(i)) {
                ADD_FAILURE() << "index " << i << " holds " << x.at(i).SampleTime << " instead of "
                              << y.at(i).SampleTime;
                // Stops at the first mismatch, so a wrong channel adds one failure rather than
                // thousands.
                return;
            }
        }
    }
    EXPECT_EQ(a.MeasurementStart, b.MeasurementStart);
    EXPECT_EQ(a.LastMeasurementTime, b.LastMeasurementTime);
}

} // namespace

TEST_F(GraphFilesTest, AnExportHoldsNoCopyOfTheSamplesFromTheCommandToItsEnd)
{
    struct Case
    {
        const char* what;
        qint64 rows;
        std::optional<MsgAnswer> answer; // none: no question
        const char* seen; // where the heap was looked at
    };
    const Case cases[] = {
        // 21 columns and the time: nine steps of 2272 rows.
        {"a short span: from the progress's start to the end", 20000, std::nullopt,
            "start,step,step,step,step,step,step,step,step,step"},
        {"three days, No: at the question", 3 * kSecondsPerDay, MsgAnswer::No, "question"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphFilesRig export_;
        // untouched gets the same samples and is never exported, so it is the reference.
        Graphic untouched;
        untouched.SetDefaultAttributes();
        // 20 full channels: 21.6 MB of samples that a copy would hold.
        for (Graphic* store : {export_.store.get(), &untouched}) {
            fillFullChannels(*store, 20, c.rows);
        }
        QStringList seen;
        // The heap is measured before the command, and peak is raised at each look.
        const std::size_t before = heapBytesInUse();
        std::size_t peak = before;
        const auto look = [&](const char* where) {
            peak = std::max(peak, heapBytesInUse());
            seen.append(QString::fromLatin1(where));
        };
        // Each look, at the question, at the start and at each step, records both the heap and
        // where it was taken.
        export_.fakes.prompts.whileNextMessageOpen([&] { look("question"); });
        export_.view.onStart = [&] { look("start"); };
        export_.view.onAdvance = [&] { look("step"); };
        if (c.answer) {
            export_.fakes.prompts.answer(*c.answer);
        }
        // An export without a question succeeds; answering No refuses it.
        EXPECT_EQ(export_.files.ExportMeasurementData(path("export.txt")), !c.answer);
        // At 2272 rows a step, 20000 rows need nine steps: 8 × 2272 = 18176 < 20000 ≤ 9 × 2272 =
        // 20448.
        EXPECT_EQ(seen.join(u',').toStdString(), c.seen);
        // The file's block of 1 MB and the rows' texts, not the samples.
        EXPECT_LT(peak - before, std::size_t{3'000'000});
        // The export leaves the samples exactly as they were.
        expectSameSamples(*export_.store, untouched);
    }
}

TEST_F(GraphFilesTest, AnExportWritesTheStoreAsItStoodAtTheCommandAndTheStoreGoesOnMeanwhile)
{
    // What the window's events do to the store while the question is open (moment 0) and after
    // each step (moments 1, 2, ...). The table has three columns: 12500 rows a step.
    using Meanwhile = std::function<void(Graphic&, int moment)>;
    struct Case
    {
        const char* what;
        qint64 rows; // the span, ending at kT0
        Meanwhile meanwhile;
    };
    // Writes `samples` one-second samples into channel 0 from `from` onward; in a full buffer each
    // one pushes the oldest out.
    const auto pushOut = [](Graphic& store, GraphTime from, int samples) {
        for (int k = 0; k < samples; ++k) {
            store.AddSample(0x4400, from + k, 0);
        }
    };
    const Case cases[] = {
        {"a sample a second on every channel", 30001,
            [](Graphic& store, int moment) {
                for (const int ch : {0, 1, 100}) {
                    // The moment is added to the raw value and time, so each moment's samples are
                    // distinct and newer than kT0.
                    store.AddSample(0x4200 + moment, kT0 + moment, ch);
                }
            }},
        {"a full buffer pushed past the rows not yet written", 30001,
            [&](Graphic& store, int moment) {
                if (moment == 1) {
                    // Up to 15000 s before kT0, where the rows stand at 17500 s before it.
                    pushOut(store, kT0 + 1, 75000);
                }
            }},
        {"the clock set back into the span", 30001,
            [](Graphic& store, int moment) {
                // Both samples fall inside the span, as after the clock is set back.
                store.AddSample(0x7700, kT0 - 20000 + moment, 0);
                store.AddSample(0x7700, kT0 - 25000 + moment, 1);
            }},
        {"a channel's first sample", 30001,
            [](Graphic& store, int moment) {
                // Channel 5 has no samples before the export, so its first ones arrive while rows
                // are being written.
                store.EnsureChannelBuffer(5);
                store.AddSample(0x0100, kT0 + moment, 5);
            }},
        {"buffers emptied and filled again", 30001,
            [](Graphic& store, int moment) {
                if (moment == 1) {
                    // Moments 1 to 3 release channel 1, allocate channel 0 again with a sample,
                    // then recreate channel 1 with a sample.
                    store.GraphChannelSamples[1].release();
                } else if (moment == 2) {
                    store.GraphChannelSamples[0].allocate();
                    store.AddSample(0x0500, kT0 + 2, 0);
                } else if (moment == 3) {
                    store.EnsureChannelBuffer(1);
                    store.AddSample(0x0600, kT0 + 3, 1);
                }
            }},
        {"a full buffer pushed on while the question is open", 172801,
            [&](Graphic& store, int moment) {
                if (moment == 0) {
                    // With 172801 rows the export asks first, and 30000 samples are pushed in
                    // while the question is open.
                    pushOut(store, kT0 + 1, 30000);
                }
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphFilesRig export_;
        Graphic twin;
        twin.SetDefaultAttributes();
        for (Graphic* store : {export_.store.get(), &twin}) {
            // One full channel 0, channel 1 every 7 seconds from kT0 - 50000, and the status span
            // make three columns.
            fillFullChannels(*store, 1, c.rows);
            store->EnsureChannelBuffer(1);
            for (GraphTime t = kT0 - 50000; t <= kT0; t += 7) {
                store->AddSample(static_cast<int32_t>(t % 1000), t, 1);
            }
            // Set on both stores so their times match before any change.
            store->LastMeasurementTime = kT0;
        }
        // The twin's text before any change is the expected export.
        ASSERT_EQ(MeasurementTextExport::write(twin, path("before.txt"), kPoint), 0);

        QList<int> moments;
        const auto meanwhile = [&](int moment) {
            moments.append(moment);
            c.meanwhile(*export_.store, moment);
        };
        export_.fakes.prompts.whileNextMessageOpen([&] { meanwhile(0); });
        export_.fakes.prompts.answer(MsgAnswer::Yes);
        // view.advances counts the steps so far, so the moments after steps run 1, 2, and so on.
        export_.view.onAdvance = [&] { meanwhile(export_.view.advances); };
        EXPECT_TRUE(export_.files.ExportMeasurementData(path("export.txt")));
        // Only the last case, above kExportAskAbove rows, shows the question.
        EXPECT_EQ(export_.fakes.prompts.boxes().size(), c.rows > GraphFiles::kExportAskAbove ? 1 : 0);
        EXPECT_EQ(readFileBytes(path("export.txt")), readFileBytes(path("before.txt")));

        // The store took every change as it would have without an export running.
        for (const int moment : moments) {
            // The twin replays the same moments in order after the export.
            c.meanwhile(twin, moment);
        }
        // The exported store must have taken every change exactly as the twin did.
        expectSameSamples(*export_.store, twin);
    }
}
