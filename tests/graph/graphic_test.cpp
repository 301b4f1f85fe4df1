/*
 * Tests Graphic, the store behind the graph: a ring buffer of (raw value, GraphTime) samples per
 * channel, a table of item attributes, and the presets and colour palette. AddSample stores a raw
 * word in a channel's buffer, keeping only the first sample of each second. GetSampleValue and
 * GetValueAtCursor map an item to its channel and pick a sample by slot index or by time. They
 * then decode it with the item's Unit, Factor and StoredAs. Channels below 100 get a buffer only
 * through EnsureChannelBuffer. Items above 100 read fields of status channel 100.
 */
#include "graph/graphic.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace {

// The newest sample always sits at this slot and older ones at lower indexes, so a partly filled
// buffer has its empty slots at the bottom.
constexpr int kNewest = Graphic::kNewest;
// 13 December 2026, 21:14:20 as a graph time.
const GraphTime kT0 = toGraphTime(QDate(2026, 12, 13), QTime(21, 14, 20));

// The store as the graph window has it after opening: tables, colours and presets.
class GraphicTest : public ::testing::Test
{
protected:
    GraphicTest()
    {
        store.InitGraphData();
        store.DefaultColor();
        store.SetDefaultAttributes();
    }

    Graphic store;
};

} // namespace

TEST_F(GraphicTest, SamplesDecodeByUnitStoredAsAndFactor)
{
    struct Case
    {
        const char* what;
        int item;
        int32_t raw;
        float expected;
        // Overrides of the item's preset decoding fields, when given.
        std::optional<int32_t> unit = std::nullopt;
        std::optional<float> factor = std::nullopt;
        std::optional<int32_t> storedAs = std::nullopt;
    };
    // Worked rows: 0x0301 has high byte 0x03 (bits 0 and 1) and low byte 0x01 (bit 0). 0x1900
    // gives 25 * 0.1 = 2.5, low byte 3 * 30 = 90, high byte 0x12 = 18 * 30 = 540, and 0x3C = 60.
    // For on/off items Factor picks the bit: 8, 7.5 and -1 all land on bit 7, while 6 picks bit 6.
    const Case cases[] = {
        {"CH mode, high byte bit 0", 100, 0x0301, 1.0F},
        {"DHW mode, high byte bit 1", 101, 0x0301, 1.0F},
        {"TEST mode, high byte bit 2", 102, 0x0301, 0.0F},
        {"Fault, low byte bit 0", 108, 0x0301, 1.0F},
        {"Valve 1, low byte bit 1", 109, 0x0301, 0.0F},
        {"Frost mode, low byte bit 7", 115, 0x8000 | 0x80, 1.0F},
        {"on/off Both reads the low byte", 110, 0x0004, 1.0F, std::nullopt, std::nullopt, 2},
        {"on/off Both ignores the high byte", 110, 0x0400, 0.0F, std::nullopt, std::nullopt, 2},
        {"on/off factor 8 is bit 7", 108, 0x0080, 1.0F, std::nullopt, 8.0F},
        {"on/off factor 7.5 is bit 7", 108, 0x0080, 1.0F, std::nullopt, 7.5F},
        {"on/off factor -1 is bit 7", 108, 0x0080, 1.0F, std::nullopt, -1.0F},
        {"on/off factor 6 is bit 6", 108, 0x0080, 0.0F, std::nullopt, 6.0F},
        {"Water pres 0.1 x high byte 25", 30, 0x1900, 2.5F},
        {"Fan speed 30 x low byte 3", 21, 0x1203, 90.0F},
        {"Req fan 30 x high byte 0x12", 20, 0x1203, 540.0F},
        {"Both keeps the whole value", 0, 0x1203, 0x1203, std::nullopt, std::nullopt, 2},
        {"StoredAs 7 keeps the whole value", 0, 0x1203, 0x1203, std::nullopt, std::nullopt, 7},
        {"Sensor 1, the high byte in degrees", 0, 0x3C05, 60.0F},
        {"on/off channel below 100 reads its own channel", 5, 0x0200, 1.0F, 5, 1.0F, 0},
        {"an analog item above 100 reads the status channel", 112, 0x0A0B, 0x0A0B * 2.0F, 1, 2.0F, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store per case keeps one row's overrides from leaking into the next.
        Graphic g;
        g.SetDefaultAttributes();
        // value_or replaces only the fields a row gives and keeps the preset for the rest.
        GraphAttribute& a = g.GraphAttributes[static_cast<size_t>(c.item)];
        a.Unit = c.unit.value_or(a.Unit);
        a.Factor = c.factor.value_or(a.Factor);
        a.StoredAs = c.storedAs.value_or(a.StoredAs);
        const int ch = Graphic::channelOfItem(c.item);
        // Channels below 100 have no buffer until this call, and without one the sample would be
        // dropped and every read would give 0.
        g.EnsureChannelBuffer(ch);
        g.AddSample(c.raw, kT0, ch);
        EXPECT_EQ(g.GetSampleValue(c.item, kNewest), c.expected);
        // Both read paths must agree; with no cursor time the cursor read takes the newest sample.
        EXPECT_EQ(g.GetValueAtCursor(c.item, kNoGraphTime), c.expected);
    }
}

TEST_F(GraphicTest, WhatIsNotThereReadsAsZero)
{
    // Item 3's channel has no buffer: nothing is stored and every read gives 0.
    store.AddSample(0x1900, kT0, 3);
    // Without a buffer the sample is discarded before the measurement times are touched.
    EXPECT_FALSE(store.GraphChannelSamples[3].isAllocated());
    EXPECT_EQ(store.MeasurementStart, kNoGraphTime);
    EXPECT_EQ(store.LastMeasurementTime, kNoGraphTime);
    EXPECT_EQ(store.GetSampleValue(3, kNewest), 0.0F);
    EXPECT_EQ(store.GetSampleValue(3, 0), 0.0F);
    EXPECT_EQ(store.GetValueAtCursor(3, kNoGraphTime), 0.0F);
    EXPECT_EQ(store.GetValueAtCursor(3, kT0), 0.0F);

    store.AddSample(0x1900, kT0, Graphic::StatusWordChannel);
    store.GraphAttributes[100].Unit = 1;
    store.GraphAttributes[100].Factor = 1.0F;
    store.GraphAttributes[100].StoredAs = 2;
    // Unit 1, Factor 1 and StoredAs 2 return the whole raw word, 0x1900 = 6400, undecoded.
    EXPECT_EQ(store.GetSampleValue(100, kNewest), 0x1900);
    // Indexes and items outside the tables, and channels outside 0 to 100.
    for (const int idx : {-1, kNewest + 1, 1 << 30}) {
        EXPECT_EQ(store.GetSampleValue(100, idx), 0.0F);
    }
    // 116 is one past the last item, since the presets cover items 0 to 115.
    for (const int item : {-1, 116, 1000}) {
        EXPECT_EQ(store.GetSampleValue(item, kNewest), 0.0F);
        EXPECT_EQ(store.GetValueAtCursor(item, kT0), 0.0F);
    }
    store.AddSample(1, kT0 + 1, 101);
    store.AddSample(1, kT0 + 1, -1);
    // Channels 101 and -1 are refused, so the later time kT0 + 1 never reaches
    // LastMeasurementTime.
    EXPECT_EQ(store.LastMeasurementTime, kT0);
}

TEST_F(GraphicTest, OneSamplePerSecondTheFirst)
{
    const GraphChannelBuffer& status = store.GraphChannelSamples[100];
    store.AddSample(7, kT0, 100);
    store.AddSample(8, kT0, 100);
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(status.at(kNewest), (GraphSample{7, kT0}));
    // A default GraphSample (value 0, time 0) marks a slot that was never filled.
    EXPECT_EQ(status.at(kNewest - 1), GraphSample{});

    store.AddSample(9, kT0 + 1, 100);
    EXPECT_EQ(status.count(), 2);
    EXPECT_EQ(status.at(kNewest), (GraphSample{9, kT0 + 1}));
    // A sample in a new second pushes the earlier one down by one slot.
    EXPECT_EQ(status.at(kNewest - 1), (GraphSample{7, kT0}));
    // Time 0 marks an empty slot and is never stored.
    store.AddSample(10, kNoGraphTime, 100);
    EXPECT_EQ(status.count(), 2);
}

TEST_F(GraphicTest, TheMeasurementTimesFollowTheStoredSamples)
{
    store.MeasurementStart = kNoGraphTime;
    store.AddSample(1, kT0, 100);
    EXPECT_EQ(store.MeasurementStart, kT0);
    EXPECT_EQ(store.LastMeasurementTime, kT0);
    store.AddSample(1, kT0 + 5, 100);
    EXPECT_EQ(store.MeasurementStart, kT0);
    EXPECT_EQ(store.LastMeasurementTime, kT0 + 5);
    // A repeated second stores nothing and moves nothing.
    store.LastMeasurementTime = kT0 + 99;
    store.AddSample(1, kT0 + 5, 100);
    EXPECT_EQ(store.LastMeasurementTime, kT0 + 99);
}

TEST_F(GraphicTest, AFullBufferDropsItsOldestAndNeverGrows)
{
    const GraphChannelBuffer& status = store.GraphChannelSamples[100];
    // Samples 1 to 90002, one a second, raw value = the sample's number.
    for (int n = 1; n <= 90002; ++n) {
        store.AddSample(n, kT0 + n, 100);
    }
    EXPECT_EQ(status.count(), GraphChannelBuffer::kSlots);
    // oldestIndex 0 means every slot is in use.
    EXPECT_EQ(status.oldestIndex(), 0);
    EXPECT_EQ(status.upperBound(), kNewest);
    EXPECT_EQ(status.at(0), (GraphSample{2, kT0 + 2}));
    EXPECT_EQ(status.at(1), (GraphSample{3, kT0 + 3}));
    EXPECT_EQ(status.at(kNewest), (GraphSample{90002, kT0 + 90002}));
    // An index past kNewest reads as an empty sample and does not wrap around the ring.
    EXPECT_EQ(status.at(kNewest + 1), GraphSample{});
    EXPECT_TRUE(status.isAscending());
}

TEST_F(GraphicTest, TheCursorReadsTheNewestSampleAtOrBeforeIt)
{
    store.EnsureChannelBuffer(30);
    // Item 30 (0.1 x the high byte): 1.0 at T0, 2.0 at T0 + 10, 3.0 at T0 + 20.
    store.AddSample(0x0A00, kT0, 30);
    store.AddSample(0x1400, kT0 + 10, 30);
    store.AddSample(0x1E00, kT0 + 20, 30);
    struct Case
    {
        const char* what;
        GraphTime cursor;
        float value;
    };
    const Case cases[] = {
        {"no cursor: the newest", kNoGraphTime, 3.0F},
        {"after the newest", kT0 + 1000, 3.0F},
        {"exactly at a sample", kT0 + 10, 2.0F},
        {"between samples: the older", kT0 + 19, 2.0F},
        {"exactly at the first", kT0, 1.0F},
        {"before the first: an empty slot", kT0 - 1, 0.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(store.GetValueAtCursor(30, c.cursor), c.value);
    }
    // The three samples occupy kNewest-2 to kNewest, so a cursor before the first lands on the
    // empty slot just below them, which is why that case reads 0.
    EXPECT_EQ(store.GraphChannelSamples[30].indexAtOrBefore(kT0 - 1), kNewest - 3);

    // In a full buffer a cursor before every sample finds index 0, the oldest sample.
    for (int n = 0; n < GraphChannelBuffer::kSlots; ++n) {
        // Alternating high bytes 0x64 and 0x65 at kT0+100 onward, so item 100 decodes 100 at even
        // offsets and 101 at odd ones.
        store.AddSample(0x6400 + (n % 2) * 0x100, kT0 + 100 + n, 100);
    }
    store.GraphAttributes[100].Unit = 1;
    store.GraphAttributes[100].Factor = 1.0F;
    // Every sample is later than kT0, yet the search stops at slot 0, which in a full buffer holds
    // a real sample rather than an empty slot.
    EXPECT_EQ(store.GraphChannelSamples[100].indexAtOrBefore(kT0), 0);
    EXPECT_FLOAT_EQ(store.GetValueAtCursor(100, kT0), 100.0F);
    // Items above 100 search the status channel.
    EXPECT_FLOAT_EQ(store.GetValueAtCursor(108, kT0 + 101), 0.0F);
    EXPECT_FLOAT_EQ(store.GetValueAtCursor(100, kT0 + 101), 101.0F);
}

TEST_F(GraphicTest, TheCursorSearchMatchesTheWalkAlsoWhenTheClockSteppedBack)
{
    // The reference: from 90000 down while above 0 and later than the cursor.
    const auto walk = [](const GraphChannelBuffer& b, GraphTime t) {
        // The walk never goes below 0, so a cursor before every sample yields 0, or the empty slot
        // under a partly filled buffer.
        int index = b.upperBound();
        while (index > 0 && b.time(index) > t) {
            --index;
        }
        return index;
    };
    // A fixed seed makes every run draw the same gaps and cursors.
    std::mt19937 random(21);
    for (const bool stepBack : {false, true}) {
        // The counts cover an empty buffer, one sample, a few, many, and 17 past kSlots so that
        // the ring has wrapped.
        for (const int count : {0, 1, 5, 1000, GraphChannelBuffer::kSlots + 17}) {
            SCOPED_TRACE(testing::Message() << "count " << count << (stepBack ? ", clock set back" : ""));
            GraphChannelBuffer b;
            b.allocate();
            GraphTime t = kT0;
            for (int n = 0; n < count; ++n) {
                // Gaps of 1 to 3 s; with the step back, an hour back in the middle (daylight
                // saving ending).
                t += 1 + static_cast<GraphTime>(random() % 3);
                if (stepBack && n == count / 2) {
                    t -= 3600;
                }
                ASSERT_TRUE(b.add(n, t));
            }
            // With fewer than two samples a step back leaves nothing out of order.
            EXPECT_EQ(b.isAscending(), !stepBack || count < 2);
            // Fixed cursors at the edges: well before, just before, exactly at the first and last
            // times, just after, and a negative time.
            std::vector<GraphTime> cursors{kT0 - 5000, kT0 - 1, kT0, t, t + 1, -100};
            for (int n = 0; n < 200; ++n) {
                cursors.push_back(
                    kT0 - 4000 + static_cast<GraphTime>(random() % static_cast<unsigned>(3 * count + 8000)));
            }
            for (const GraphTime cursor : cursors) {
                ASSERT_EQ(b.indexAtOrBefore(cursor), walk(b, cursor)) << "cursor " << cursor - kT0;
            }
        }
    }
}

TEST_F(GraphicTest, ABufferFilledNewestFirstReadsAsOneFilledInOrder)
{
    GraphChannelBuffer inOrder;
    GraphChannelBuffer newestFirst;
    inOrder.allocate();
    newestFirst.allocate();
    for (int n = 0; n < 10; ++n) {
        inOrder.add(n, kT0 + n);
        // addOlder places each sample below those already stored, so feeding 9 down to 0 yields
        // the same slots as adding 0 to 9.
        newestFirst.addOlder(9 - n, kT0 + 9 - n);
    }
    for (int idx = 0; idx <= kNewest; idx += 1) {
        ASSERT_EQ(inOrder.at(idx), newestFirst.at(idx)) << idx;
    }
    EXPECT_TRUE(newestFirst.isAscending());
    // addOlder accepts a sample whose time is later than those above it, which leaves the buffer
    // out of order.
    newestFirst.addOlder(100, kT0 + 50);
    EXPECT_FALSE(newestFirst.isAscending());
    EXPECT_FALSE(newestFirst.addOlder(1, kNoGraphTime));

    // A full buffer takes no more older samples; the empty shape takes none.
    GraphChannelBuffer full;
    full.allocate();
    for (int n = 0; n < GraphChannelBuffer::kSlots; ++n) {
        ASSERT_TRUE(full.addOlder(n, kT0 - n));
    }
    EXPECT_FALSE(full.addOlder(1, kT0 - 1000000));
    // The buffer refused the extra sample, so slot 0 still holds the last one accepted, n = kSlots
    // - 1.
    EXPECT_EQ(full.at(0), (GraphSample{GraphChannelBuffer::kSlots - 1, kT0 - GraphChannelBuffer::kSlots + 1}));
    GraphChannelBuffer empty;
    EXPECT_FALSE(empty.addOlder(1, kT0));
    EXPECT_FALSE(empty.add(1, kT0));
    // An unallocated buffer refuses both kinds of add and reports upperBound 0.
    EXPECT_EQ(empty.upperBound(), 0);
}

TEST_F(GraphicTest, BuffersAreMadeLazilyAndTheStatusChannelAlways)
{
    for (int ch = 0; ch < 100; ++ch) {
        ASSERT_FALSE(store.GraphChannelSamples[static_cast<size_t>(ch)].isAllocated()) << ch;
    }
    // Only the status channel's buffer exists right after opening.
    EXPECT_TRUE(store.GraphChannelSamples[100].isAllocated());

    store.EnsureChannelBuffer(7);
    store.AddSample(5, kT0, 7);
    // A second call leaves the samples alone, as does a call for channel 100 or out of range.
    store.EnsureChannelBuffer(7);
    EXPECT_EQ(store.GraphChannelSamples[7].count(), 1);
    store.AddSample(5, kT0, 100);
    store.EnsureChannelBuffer(100);
    store.EnsureChannelBuffer(-1);
    store.EnsureChannelBuffer(101);
    EXPECT_EQ(store.GraphChannelSamples[100].count(), 1);

    // InitGraphData starts over: items blank, buffers empty, channel 100 allocated.
    store.InitGraphData();
    EXPECT_FALSE(store.GraphChannelSamples[7].isAllocated());
    EXPECT_TRUE(store.GraphChannelSamples[100].isAllocated());
    EXPECT_EQ(store.GraphChannelSamples[100].count(), 0);
    EXPECT_EQ(store.GraphAttributes[30], GraphAttribute{});

    store.GraphChannelSamples[100].release();
    EXPECT_FALSE(store.GraphChannelSamples[100].isAllocated());
    // A released status buffer makes cursor reads on item 100 give 0 instead of failing.
    EXPECT_EQ(store.GetValueAtCursor(100, kT0), 0.0F);
}

TEST_F(GraphicTest, PresetsAndColours)
{
    // Item i gets palette colour i mod 6; the presets overwrite the request and decoding fields.
    for (int i = 0; i <= Graphic::kItemBound; ++i) {
        const GraphAttribute& a = store.GraphAttributes[static_cast<size_t>(i)];
        ASSERT_EQ(a.LineColor, LinePalette[static_cast<size_t>(i % 6)]) << i;
        ASSERT_EQ(a.Alias, a.FixedCaption) << i;
        ASSERT_FALSE(a.isShown()) << i;
    }
    const GraphAttribute& item10 = store.GraphAttributes[10];
    EXPECT_EQ(item10.FixedCaption, QStringLiteral("Item 10"));
    EXPECT_EQ(item10.Class, 0);
    EXPECT_EQ(item10.ID, 0);
    EXPECT_EQ(item10.Unit, 1);
    EXPECT_EQ(item10.Factor, 1.0F);

    // The whole attribute is compared, so every field not set here, StoredAs included, must keep
    // its default.
    GraphAttribute water;
    water.Class = 4;
    water.ID = 4368;
    water.FixedCaption = QStringLiteral("Water pres");
    water.Alias = QStringLiteral("Water pres");
    water.LineColor = LinePalette[0];
    water.Unit = 3;
    water.Factor = 0.1F;
    EXPECT_EQ(store.GraphAttributes[30], water);

    const GraphAttribute& frost = store.GraphAttributes[115];
    EXPECT_EQ(frost.FixedCaption, QStringLiteral("Frost mode"));
    EXPECT_EQ(frost.Class, 1);
    EXPECT_EQ(frost.ID, 1);
    EXPECT_EQ(frost.Unit, kUnitOnOff);
    // Factor 7 picks bit 7 of the low byte, as in the frost-mode decoding row.
    EXPECT_EQ(frost.Factor, 7.0F);
    EXPECT_EQ(frost.StoredAs, kStoredAsLsb);
    EXPECT_EQ(store.GraphAttributes[32].StoredAs, kStoredAsLsb);
    EXPECT_EQ(store.GraphAttributes[21].Alias, QStringLiteral("Fan speed"));

    // The palette goes on where it stopped: 116 colours handed out, so the next is position 2.
    EXPECT_EQ(store.NextColorIndex, 116 % 6);
    EXPECT_EQ(store.GetColor(), 0xFF0000);
    store.NextColorIndex = 5;
    EXPECT_EQ(store.GetColor(), 0x0);
    // GetColor hands out the colour at NextColorIndex and advances it, wrapping from 5 to the
    // start of the palette.
    EXPECT_EQ(store.GetColor(), 0xFF);
    store.NextColorIndex = -3;
    // A negative index hands out the same colour as the wrapped start.
    EXPECT_EQ(store.GetColor(), 0xFF);

    store.GraphColors.Grid = 0x123456;
    store.DefaultColor();
    // DefaultColor restores the whole colour set, overwriting the changed Grid value.
    EXPECT_EQ(store.GraphColors, (GraphColorSet{0x0, 0xFFFFFF, 0xFFFFFF, 0xFF, 0x0}));
}
