#pragma once

#include "graph/graph_time.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The real-time graph's data: its items (what to poll and how to draw and decode it), its
// colours and the samples of every channel. One `Graphic` is made by the graph window when it
// opens and lives while it is open; the poller appends samples, and the drawing, the legend, the
// files, the settings dialog and the printout read and set the tables directly. One thread: every
// call runs to completion inside one event handler.

// One graph item: a value that can be polled, drawn and listed. Items 0 to 99 describe channels
// 0 to 99; item 100 describes the status-word channel 100 (its request fields make the
// status-word request) and is its first on/off item; items 101 to 115 are further on/off items
// of the status word and read channel 100's samples.
struct GraphAttribute
{
    uint8_t Class = 0; // Orlex data class; the read request's type byte is Class & 7
    int32_t ID = 0; // Orlex data ID; its low 16 bits go on the wire
    int32_t Data = 0; // data field of the read request: high byte (Data >> 8) & 0xFF, low byte Data & 0xFF
    uint8_t SlaveAddress = 0; // bus address 0 to 15, sent as one hexadecimal digit
    QString FixedCaption; // "Item n" or the preset name
    bool ShowLine = false; // draw the trace; an item with ShowLine or ShowCaption is polled
    bool ShowCaption = false; // list it with its value in the legend
    QString Alias; // the user's name (legend, export header)
    QString Description;
    int32_t LineColor = 0; // 0x00BBGGRR
    int16_t DrawStyle = 0; // 0 Solid, 1 Dash, 2 Dot, 3 Dash Dot, 4 Dash Dot Dot
    int32_t Unit = 0; // 0 No, 1 Celcius, 2 rpm, 3 bar, 4 %, 5 on off (kUnitOnOff)
    float Factor = 0.0F; // multiplier of the selected raw part; for on/off items the bit number
    int32_t StoredAs = 0; // 0 Msb (high byte), 1 Lsb (low byte), 2 Both (the 16-bit value)

    bool isShown() const { return ShowLine || ShowCaption; }
    bool operator==(const GraphAttribute&) const = default;
};

// One stored sample: the reply's data word (high byte x 256 + low byte) and the second it was
// received; time 0 is an empty slot.
struct GraphSample
{
    int32_t RawValue = 0;
    GraphTime SampleTime = kNoGraphTime;
    bool operator==(const GraphSample&) const = default;
};

// The five colours of the graph window and its printout, in the order of the graph files.
// Colours are 0x00BBGGRR.
struct GraphColorSet
{
    int32_t Grid = 0;
    int32_t Graph = 0xFFFFFF;
    int32_t Back = 0xFFFFFF;
    int32_t Cursor = 0xFF;
    int32_t Caption = 0;
    bool operator==(const GraphColorSet&) const = default;
};

class GraphChannelBuffer;

// Told by a channel buffer before samples leave it, while they can still be read: the oldest
// one when a new sample pushes it out of a full buffer, every held one when the buffer is
// allocated again or released. A reader that goes through a buffer over many events (the text
// export, between whose steps the poller stores on) keeps the leaving samples it has yet to
// read; the buffer itself goes on as it always does.
class GraphSampleWatcher
{
public:
    virtual ~GraphSampleWatcher() = default;
    // The `count` oldest samples of `buffer` (indexes oldestIndex() up) are about to leave it.
    virtual void samplesLeaving(const GraphChannelBuffer& buffer, int count) = 0;
};

// The samples of one channel, read by age: index kNewest (90000) is the newest sample, each
// older one an index lower, and every slot below the oldest is empty (time 0). The buffer has
// one of two shapes: empty (a single empty slot, index 0; the channel stores nothing) or
// allocated (slots 0 to 90000, 25 hours at one sample per second). A new sample enters at 90000
// and the one at index 0 falls out; the store is a ring, so nothing is moved. An allocated
// buffer takes 12 bytes a slot (1.08 MB). Any index outside the buffer reads as an empty slot.
// Watchers (GraphSampleWatcher) hold the buffer's address, so it is neither copied nor moved.
class GraphChannelBuffer
{
public:
    static constexpr int kNewest = 90000;
    static constexpr int kSlots = kNewest + 1;

    GraphChannelBuffer();
    ~GraphChannelBuffer();
    GraphChannelBuffer(const GraphChannelBuffer&) = delete;
    GraphChannelBuffer& operator=(const GraphChannelBuffer&) = delete;

    bool isAllocated() const { return m_times != nullptr; }
    // 90000 when allocated, 0 when empty: the highest index a reader walks.
    int upperBound() const { return isAllocated() ? kNewest : 0; }
    // Gives the buffer its 90001 slots, all empty (an allocated buffer is emptied).
    void allocate();
    // Back to the empty shape; the memory is given back.
    void release();

    // The number of samples held; they are the slots from oldestIndex() to 90000.
    int count() const { return m_count; }
    // The index of the oldest sample: 90001 - count() (90001 when none is held).
    int oldestIndex() const { return kSlots - m_count; }

    GraphSample at(int index) const;
    int32_t raw(int index) const;
    GraphTime time(int index) const;
    GraphTime newestTime() const { return time(kNewest); }

    // Stores a sample at 90000, the older ones moving one index down. Nothing is stored (false)
    // when the buffer is empty, when `t` is 0, or when the newest sample has exactly the time
    // `t`: at most one sample per second, the first.
    bool add(int32_t RawValue, GraphTime t);
    // Stores a sample just below the oldest one, for a reader that fills the buffer newest
    // first (a measurement file). False, with nothing stored, when the buffer is empty or full
    // or `t` is 0.
    bool addOlder(int32_t RawValue, GraphTime t);

    // True when the held samples' times never decrease from older to newer (normally so; the
    // wall clock being set back or daylight saving ending breaks it).
    bool isAscending() const { return m_descents == 0; }
    // The index of the newest sample at or before `t`, searched from 90000 downwards: the index
    // goes down while it is above 0 and its sample is later than `t`. When every held sample
    // is later, that is the empty slot below them, or 0 in a full buffer; 0 for an empty
    // buffer. A binary search while the times ascend, a walk otherwise; same result.
    int indexAtOrBefore(GraphTime t) const;

    // A held sample's number: it stays the same while newer samples push the sample to lower
    // indexes, and is never given again to another sample of this buffer (not after allocate()
    // or release() either). Numbers grow from older to newer samples.
    qint64 serialOf(int index) const { return m_serialBase + index; }
    // The index that sample number `serial` has now, or -1 when it is not held.
    int indexOf(qint64 serial) const
    {
        const qint64 index = serial - m_serialBase;
        return index >= oldestIndex() && index <= kNewest ? static_cast<int>(index) : -1;
    }
    // Adds or removes a watcher, told before samples leave. Watching changes no sample, so a
    // reader of a const buffer may watch it; the watcher must go before the buffer does.
    void watch(GraphSampleWatcher* watcher) const;
    void unwatch(GraphSampleWatcher* watcher) const;

private:
    int physical(int index) const
    {
        const int p = m_head + index;
        return p >= kSlots ? p - kSlots : p;
    }
    bool isDescent(int olderIndex) const;
    // Tells the watchers that every held sample leaves, then holds none.
    void dropAll();

    // Struct of arrays: 8 + 4 bytes a sample, no padding. Slots outside the held run are
    // never read.
    std::unique_ptr<GraphTime[]> m_times;
    std::unique_ptr<int32_t[]> m_raws;
    int m_head = 0; // the slot that holds index 0
    int m_count = 0;
    int m_descents = 0; // neighbouring held samples whose times step back
    qint64 m_serialBase = 0; // the number of the sample at index 0
    mutable std::vector<GraphSampleWatcher*> m_watchers;
};

// A preset item of DefaultChannelTable.
struct DefaultChannelRow
{
    int item;
    const char* FixedCaption;
    uint8_t Class;
    int32_t ID;
    int32_t Unit;
    float Factor;
    int32_t StoredAs;
};

inline constexpr int kUnitOnOff = 5;
inline constexpr int kStoredAsMsb = 0;
inline constexpr int kStoredAsLsb = 1;
inline constexpr int kStoredAsBoth = 2;

// The preset items that SetDefaultAttributes applies when the graph window opens; items not
// listed keep the reset values. Rows from 100 on are the status word's on/off bits.
inline constexpr std::array<DefaultChannelRow, 36> DefaultChannelTable{{
    {0, "Sensor 1", 4, 241, 1, 1.0F, 0},
    {1, "Sensor 2", 4, 770, 1, 1.0F, 0},
    {2, "Sensor 3", 4, 817, 1, 1.0F, 0},
    {3, "Sensor 4", 4, 855, 1, 1.0F, 0},
    {4, "Sensor 5", 4, 856, 1, 1.0F, 0},
    {5, "Contr setp", 1, 4011, 1, 1.0F, 0},
    {6, "Calc TTB trip", 4, 4627, 1, 1.0F, 0},
    {7, "CH setpoint", 5, 1389, 1, 1.0F, 0},
    {8, "DHW setpoint", 5, 1524, 1, 1.0F, 0},
    {9, "Storage setp", 5, 2311, 1, 1.0F, 0},
    {20, "Req fan", 4, 4572, 2, 30.0F, 0},
    {21, "Fan speed", 4, 4572, 2, 30.0F, 1},
    {25, "Flame current", 4, 868, 0, 1.0F, 0},
    {26, "Flow sensor", 4, 3854, 0, 1.0F, 0},
    {27, "Valve current", 4, 4034, 0, 1.0F, 0},
    {28, "Output level", 4, 4045, 4, 1.0F, 0},
    {29, "Measured load", 4, 4383, 4, 1.0F, 0},
    {30, "Water pres", 4, 4368, 3, 0.1F, 0},
    {31, "CH anti cycle", 4, 4576, 0, 1.0F, 0},
    {32, "DHW anti cycle", 4, 4576, 0, 1.0F, 1},
    {100, "CH mode", 1, 1, 5, 0.0F, 0},
    {101, "DHW mode", 1, 1, 5, 1.0F, 0},
    {102, "TEST mode", 1, 1, 5, 2.0F, 0},
    {103, "Flame status", 1, 1, 5, 3.0F, 0},
    {104, "Exhaust status", 1, 1, 5, 4.0F, 0},
    {105, "Water filling", 1, 1, 5, 5.0F, 0},
    {106, "Cal. start", 1, 1, 5, 6.0F, 0},
    {107, "Cal. min", 1, 1, 5, 7.0F, 0},
    {108, "Fault", 1, 1, 5, 0.0F, 1},
    {109, "Valve 1", 1, 1, 5, 1.0F, 1},
    {110, "Valve 2", 1, 1, 5, 2.0F, 1},
    {111, "APS", 1, 1, 5, 3.0F, 1},
    {112, "Fan", 1, 1, 5, 4.0F, 1},
    {113, "CH pump", 1, 1, 5, 5.0F, 1},
    {114, "DHW pump", 1, 1, 5, 6.0F, 1},
    {115, "Frost mode", 1, 1, 5, 7.0F, 1},
}};

// The six trace colours GetColor hands out in turn: red, green, blue, magenta, cyan, black.
inline constexpr std::array<int32_t, 6> LinePalette{0xFF, 0xFF00, 0xFF0000, 0xFF00FF, 0xFFFF00, 0x0};

// The module of the graph's tables and the procedures that create, fill and decode them.
class Graphic
{
public:
    static constexpr int kItemBound = 115; // items 0 to 115
    static constexpr int kChannelBound = 100; // channels 0 to 100
    static constexpr int StatusWordChannel = kChannelBound;
    static constexpr int kNewest = GraphChannelBuffer::kNewest;

    Graphic();

    // Re-creates the tables: every item (and preset) zero, False or empty; channels 0 to 99
    // empty; channel 100 allocated and empty. The times, colours and auto-save values are left
    // alone.
    void InitGraphData();
    // Allocates channel `ch` when it is one of 0 to 99 and empty; channel 100, an allocated
    // buffer (its samples survive) and a number outside 0 to 100 are left alone.
    void EnsureChannelBuffer(int ch);
    // Stores one sample in channel `ch` (see GraphChannelBuffer::add: nothing for an empty
    // buffer, a repeated second or time 0; nothing for a channel outside 0 to 100). A stored
    // sample sets LastMeasurementTime to `t`, and MeasurementStart too while that is 0.
    void AddSample(int32_t raw, GraphTime t, int ch);
    // The value of sample `idx` of the item's channel, decoded by the item's Unit, StoredAs and
    // Factor. Items above 100 read channel 100, whatever their unit. An empty slot, an empty
    // buffer, an index outside the buffer or an item outside 0 to 115 reads as raw value 0.
    float GetSampleValue(int item, int idx) const;
    // The value of a raw data word decoded by an item's Unit, StoredAs and Factor, as
    // GetSampleValue decodes a sample (a drawing that decodes many samples of one item uses it).
    static float decodeRaw(const GraphAttribute& attribute, int32_t raw);
    // The item's value at the cursor: the newest sample when `CursorTime` is 0, else the sample
    // at index indexAtOrBefore(CursorTime) of its channel (0 when every sample is later).
    float GetValueAtCursor(int item, GraphTime CursorTime) const;

    // The next colour of LinePalette; NextColorIndex moves on and wraps after black.
    int32_t GetColor();
    // GraphColors to their defaults.
    void DefaultColor();
    // Every item reset (caption "Item n", a palette colour from GetColor, Unit 1, Factor 1,
    // nothing shown), then DefaultChannelTable applied and each Alias set to its FixedCaption.
    // The items so made are kept as the presets.
    void SetDefaultAttributes();
    // Item `item` as the last SetDefaultAttributes made it (empty before the first, and after
    // InitGraphData); a file that holds fewer items gives the others these.
    const GraphAttribute& presetAttribute(int item) const { return m_presets.at(static_cast<size_t>(item)); }

    // The channel whose samples item `item` reads: the item's own, or 100 for items above 100;
    // -1 for an item outside 0 to 115.
    static int channelOfItem(int item);
    const GraphChannelBuffer& channel(int ch) const;

    std::array<GraphAttribute, kItemBound + 1> GraphAttributes;
    std::array<GraphChannelBuffer, kChannelBound + 1> GraphChannelSamples;
    GraphColorSet GraphColors;
    GraphTime MeasurementStart = kNoGraphTime;
    GraphTime LastMeasurementTime = kNoGraphTime;
    QString AutoSaveDir; // ends with a separator
    GraphTime AutoSaveStart = kNoGraphTime; // a midnight
    int16_t NextColorIndex = 0;

private:
    std::array<GraphAttribute, kItemBound + 1> m_presets;
};
