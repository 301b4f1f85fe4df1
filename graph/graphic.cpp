#include "graph/graphic.h"

#include <algorithm>

GraphChannelBuffer::GraphChannelBuffer() = default;
GraphChannelBuffer::~GraphChannelBuffer() = default;

void GraphChannelBuffer::watch(GraphSampleWatcher* watcher) const
{
    if (std::find(m_watchers.begin(), m_watchers.end(), watcher) == m_watchers.end()) {
        m_watchers.push_back(watcher);
    }
}

void GraphChannelBuffer::unwatch(GraphSampleWatcher* watcher) const
{
    std::erase(m_watchers, watcher);
}

void GraphChannelBuffer::dropAll()
{
    if (m_count > 0) {
        for (GraphSampleWatcher* watcher : m_watchers) {
            watcher->samplesLeaving(*this, m_count);
        }
    }
    // Past every number given so far, so no old number finds a new sample.
    m_serialBase += kSlots;
    m_head = 0;
    m_count = 0;
    m_descents = 0;
}

void GraphChannelBuffer::allocate()
{
    dropAll();
    if (!isAllocated()) {
        m_times = std::make_unique_for_overwrite<GraphTime[]>(kSlots);
        m_raws = std::make_unique_for_overwrite<int32_t[]>(kSlots);
    }
    // Only the held run is ever read, but the slots are emptied all the same: the memory is
    // taken now, when a channel is chosen, rather than page by page inside the reply handler.
    std::fill_n(m_times.get(), kSlots, kNoGraphTime);
    std::fill_n(m_raws.get(), kSlots, 0);
}

void GraphChannelBuffer::release()
{
    dropAll();
    m_times.reset();
    m_raws.reset();
}

GraphSample GraphChannelBuffer::at(int index) const
{
    if (index < oldestIndex() || index > kNewest) {
        return {};
    }
    const int p = physical(index);
    return {m_raws[p], m_times[p]};
}

int32_t GraphChannelBuffer::raw(int index) const
{
    return index < oldestIndex() || index > kNewest ? 0 : m_raws[physical(index)];
}

GraphTime GraphChannelBuffer::time(int index) const
{
    return index < oldestIndex() || index > kNewest ? kNoGraphTime : m_times[physical(index)];
}

bool GraphChannelBuffer::isDescent(int olderIndex) const
{
    // Only pairs of held samples count.
    return olderIndex >= oldestIndex() && olderIndex < kNewest && time(olderIndex) > time(olderIndex + 1);
}

bool GraphChannelBuffer::add(int32_t RawValue, GraphTime t)
{
    if (!isAllocated() || t == kNoGraphTime || (m_count > 0 && newestTime() == t)) {
        return false;
    }
    if (m_count == kSlots) {
        for (GraphSampleWatcher* watcher : m_watchers) {
            watcher->samplesLeaving(*this, 1);
        }
        if (isDescent(0)) {
            // The oldest sample falls out, and with it its step to the next one.
            --m_descents;
        }
    }
    if (m_count > 0 && newestTime() > t) {
        ++m_descents;
    }
    // Index 0's slot becomes index 90000: every other sample is one index older, its number
    // the same.
    const int slot = m_head;
    m_head = m_head + 1 == kSlots ? 0 : m_head + 1;
    ++m_serialBase;
    m_times[slot] = t;
    m_raws[slot] = RawValue;
    m_count = std::min(m_count + 1, kSlots);
    return true;
}

bool GraphChannelBuffer::addOlder(int32_t RawValue, GraphTime t)
{
    if (!isAllocated() || t == kNoGraphTime || m_count == kSlots) {
        return false;
    }
    if (m_count > 0 && t > time(oldestIndex())) {
        ++m_descents;
    }
    ++m_count;
    const int p = physical(oldestIndex());
    m_times[p] = t;
    m_raws[p] = RawValue;
    return true;
}

int GraphChannelBuffer::indexAtOrBefore(GraphTime t) const
{
    if (!isAllocated()) {
        return 0;
    }
    const int oldest = oldestIndex();
    if (!isAscending()) {
        int index = kNewest;
        while (index > 0 && time(index) > t) {
            --index;
        }
        return index;
    }
    // The largest held index whose time is not later than t.
    int low = oldest; // every held index below `low` is not later than t
    int high = kNewest + 1; // every index from `high` up is later than t
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (time(mid) > t) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    if (low > oldest) {
        return low - 1;
    }
    // Every held sample is later: the walk stops at the first empty slot below them, unless the
    // empty slots are later as well (a cursor before 1970) or there is none (a full buffer).
    if (oldest == 0 || t < kNoGraphTime) {
        return 0;
    }
    return oldest - 1;
}

Graphic::Graphic()
{
    InitGraphData();
}

void Graphic::InitGraphData()
{
    GraphAttributes.fill(GraphAttribute{});
    m_presets.fill(GraphAttribute{});
    for (int ch = 0; ch < kChannelBound; ++ch) {
        GraphChannelSamples[static_cast<size_t>(ch)].release();
    }
    GraphChannelSamples[StatusWordChannel].allocate();
}

void Graphic::EnsureChannelBuffer(int ch)
{
    if (ch >= 0 && ch < kChannelBound && !GraphChannelSamples[static_cast<size_t>(ch)].isAllocated()) {
        GraphChannelSamples[static_cast<size_t>(ch)].allocate();
    }
}

void Graphic::AddSample(int32_t raw, GraphTime t, int ch)
{
    if (ch < 0 || ch > kChannelBound || !GraphChannelSamples[static_cast<size_t>(ch)].add(raw, t)) {
        return;
    }
    LastMeasurementTime = t;
    if (MeasurementStart == kNoGraphTime) {
        MeasurementStart = t;
    }
}

int Graphic::channelOfItem(int item)
{
    if (item < 0 || item > kItemBound) {
        return -1;
    }
    return std::min(item, kChannelBound);
}

const GraphChannelBuffer& Graphic::channel(int ch) const
{
    static const GraphChannelBuffer none;
    return ch < 0 || ch > kChannelBound ? none : GraphChannelSamples[static_cast<size_t>(ch)];
}

float Graphic::GetSampleValue(int item, int idx) const
{
    const int ch = channelOfItem(item);
    if (ch < 0) {
        return 0.0F;
    }
    return decodeRaw(GraphAttributes[static_cast<size_t>(item)], channel(ch).raw(idx));
}

float Graphic::decodeRaw(const GraphAttribute& a, int32_t raw)
{
    const int32_t highByte = (raw & 0xFF00) >> 8;
    const int32_t lowByte = raw & 0xFF;
    if (a.Unit == kUnitOnOff) {
        const int32_t byte = a.StoredAs == kStoredAsMsb ? highByte : lowByte;
        // Factor is the bit number; anything but exactly 0 to 6 is bit 7.
        int bit = 7;
        for (int b = 0; b < 7; ++b) {
            if (a.Factor == static_cast<float>(b)) {
                bit = b;
            }
        }
        return ((byte >> bit) & 1) != 0 ? 1.0F : 0.0F;
    }
    const int32_t value = a.StoredAs == kStoredAsMsb ? highByte : a.StoredAs == kStoredAsLsb ? lowByte : raw;
    // The product of the single factor and the value is exact in double precision and rounded
    // to single once.
    return static_cast<float>(static_cast<double>(a.Factor) * static_cast<double>(value));
}

float Graphic::GetValueAtCursor(int item, GraphTime CursorTime) const
{
    if (CursorTime == kNoGraphTime) {
        return GetSampleValue(item, kNewest);
    }
    const int ch = channelOfItem(item);
    if (ch < 0) {
        return 0.0F;
    }
    return GetSampleValue(item, channel(ch).indexAtOrBefore(CursorTime));
}

int32_t Graphic::GetColor()
{
    const auto size = static_cast<int16_t>(LinePalette.size());
    if (NextColorIndex < 0 || NextColorIndex >= size) {
        NextColorIndex = 0;
    }
    const int32_t colour = LinePalette[static_cast<size_t>(NextColorIndex)];
    NextColorIndex = static_cast<int16_t>((NextColorIndex + 1) % size);
    return colour;
}

void Graphic::DefaultColor()
{
    GraphColors = GraphColorSet{};
}

void Graphic::SetDefaultAttributes()
{
    for (int i = 0; i <= kItemBound; ++i) {
        GraphAttribute& a = GraphAttributes[static_cast<size_t>(i)];
        a.Class = 0;
        a.ID = 0;
        a.SlaveAddress = 0;
        a.FixedCaption = QStringLiteral("Item ") + QString::number(i);
        a.Alias.clear();
        a.ShowLine = false;
        a.ShowCaption = false;
        a.Description.clear();
        a.LineColor = GetColor();
        a.DrawStyle = 0;
        a.Unit = 1;
        a.Factor = 1.0F;
        a.StoredAs = 0;
    }
    for (const DefaultChannelRow& row : DefaultChannelTable) {
        GraphAttribute& a = GraphAttributes[static_cast<size_t>(row.item)];
        a.FixedCaption = QString::fromLatin1(row.FixedCaption);
        a.Class = row.Class;
        a.ID = row.ID;
        a.Unit = row.Unit;
        a.Factor = row.Factor;
        a.StoredAs = row.StoredAs;
    }
    for (GraphAttribute& a : GraphAttributes) {
        a.Alias = a.FixedCaption;
    }
    m_presets = GraphAttributes;
}
