/*
 * Builds a tab-separated table from a Graphic's channel buffers without copying them. The
 * constructor picks one Column per channel that holds samples, fixes the serial numbers of its
 * oldest and newest sample, and registers the export as a watcher of those buffers. open(),
 * writeRows() and commit() then write the header, a run of rows per call, and the finished file.
 * For each row, appendValue() moves a column's read position forward by serial number, taking
 * samples from the buffer or from those that samplesLeaving() saved before they left.
 */
#include "graph/measurement_text_export.h"

#include "platform/conversions.h"
#include "protocol/shared_helpers.h"

#include <algorithm>
#include <cmath>

namespace {

// The values one writeRows() step of rowsPerStep() rows writes: a few milliseconds of work, so
// the window between two steps stays responsive.
constexpr qint64 kValuesPerStep = 50000;

// The locale's decimal separator as one Latin-1 character ("." when it has none).
char separatorOf(const QLocale& locale)
{
    const QChar separator = DecimalSeparator(locale);
    // A separator outside Latin-1 cannot go into the Latin-1 line, so '.' is used instead.
    return separator.unicode() > 0 && separator.unicode() < 256 ? static_cast<char>(separator.unicode()) : '.';
}

// The shortest form with up to 15 significant digits and a digit before the separator.
QByteArray valueText(double value, char separator)
{
    // Whole values (most of them: a factor of 1, 30, ...) have no separator or exponent.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        // For example, factor 30 times part 18 gives "540". The 1e15 bound keeps the cast within
        // qint64.
        return QByteArray::number(static_cast<qint64>(value));
    }
    QByteArray text = shortestText(value).toLatin1();
    // A form such as ".5" becomes "0.5" and "-.5" becomes "-0.5", so every value has a digit
    // before the separator.
    if (text.startsWith('.')) {
        text.prepend('0');
    } else if (text.startsWith("-.")) {
        text.insert(1, '0');
    }
    // With a comma locale, 0.5 is written "0,5".
    text.replace('.', separator);
    return text;
}

} // namespace

MeasurementTextExport::MeasurementTextExport(const Graphic& store, const QLocale& locale)
    : m_locale(locale)
    , m_separator(separatorOf(locale))
{
    m_columns.reserve(Graphic::kChannelBound + 1);
    for (int ch = 0; ch <= Graphic::kChannelBound; ++ch) {
        const GraphChannelBuffer& buffer = store.channel(ch);
        // Channels left out here get neither a column nor a header alias.
        if (!buffer.isAllocated() || buffer.count() == 0) {
            continue;
        }
        Column column;
        column.channel = ch;
        column.item = store.GraphAttributes[static_cast<size_t>(ch)];
        column.buffer = &buffer;
        column.position = buffer.serialOf(buffer.oldestIndex());
        // Newest is fixed now, so samples stored after construction are never read.
        column.newest = buffer.serialOf(GraphChannelBuffer::kNewest);
        column.raw = buffer.raw(buffer.oldestIndex());
        column.oldestRaw = column.raw;
        column.newestRaw = buffer.raw(GraphChannelBuffer::kNewest);
        // With a single sample this index is 90001 and reads as an empty slot. That is harmless,
        // because position already equals newest and the loop in appendValue never looks at next.
        column.next = buffer.at(buffer.oldestIndex() + 1);
        m_columns.push_back(std::move(column));
        m_statusTakesPart = m_statusTakesPart || ch == Graphic::StatusWordChannel;
    }
    for (const Column& c : m_columns) {
        c.buffer->watch(this);
    }
    const GraphTime first = store.MeasurementStart;
    const GraphTime last = store.LastMeasurementTime;
    // Without a valid span, m_rows stays 0 and only the header is written.
    if (first != kNoGraphTime && last != kNoGraphTime && first <= last) {
        m_first = first;
        // For example, first 1000 and last 1059 give 60 rows.
        m_rows = last - first + 1;
    }
}

MeasurementTextExport::~MeasurementTextExport()
{
    for (const Column& c : m_columns) {
        // Each buffer holds the export's address, so the export must be removed before it goes.
        c.buffer->unwatch(this);
    }
}

void MeasurementTextExport::samplesLeaving(const GraphChannelBuffer& buffer, int count)
{
    const auto column =
        std::find_if(m_columns.begin(), m_columns.end(), [&](const Column& c) { return c.buffer == &buffer; });
    if (column == m_columns.end()) {
        return;
    }
    Column& c = *column;
    // Samples leave oldest first, so what is kept stays one unbroken run of numbers.
    const int oldest = buffer.oldestIndex();
    for (int index = oldest; index < oldest + count; ++index) {
        const qint64 serial = buffer.serialOf(index);
        // Samples at or below position are already read; c.raw holds the current one's value.
        // Samples past newest are not part of the table.
        if (serial <= c.position || serial > c.newest) {
            continue;
        }
        c.kept.push_back(buffer.at(index));
        c.keptEnd = serial + 1;
    }
}

GraphSample MeasurementTextExport::sampleAt(const Column& c, qint64 serial) const
{
    if (serial < c.keptEnd) {
        // For example, keptEnd 105 with three kept samples covers serials 102 to 104, so serial
        // 103 is at deque index 1.
        return c.kept[static_cast<size_t>(serial - (c.keptEnd - static_cast<qint64>(c.kept.size())))];
    }
    return c.buffer->at(c.buffer->indexOf(serial));
}

int MeasurementTextExport::write(const Graphic& store, const QString& path, const QLocale& locale)
{
    MeasurementTextExport table(store, locale);
    if (const int error = table.open(path)) {
        return error;
    }
    // All rows are written in one call, with no stepping between events.
    table.writeRows(table.rowCount());
    return table.commit();
}

qint64 MeasurementTextExport::rowsPerStep() const
{
    // The +1 counts the time column. For example, nine columns give 50000 / 10 = 5000 rows.
    return std::max<qint64>(1, kValuesPerStep / static_cast<qint64>(m_columns.size() + 1));
}

QByteArray MeasurementTextExport::headerLine() const
{
    QByteArray line = "Time";
    for (const Column& c : m_columns) {
        if (c.channel != Graphic::StatusWordChannel) {
            QByteArray alias = c.item.Alias.toLatin1();
            alias.replace('\t', ' ').replace('\r', ' ').replace('\n', ' ');
            line += '\t' + alias;
        }
    }
    // The status channel is 100, the last column, so its value lands under this heading.
    line += "\tStatus bits\r\n";
    return line;
}

qint64 MeasurementTextExport::rowLength(GraphTime t, bool newest) const
{
    // With the time also at midnight, where the row has the date alone: one row a day.
    const QDateTime when = fromGraphTime(t);
    qint64 length = formatDateTime(when, QStringLiteral("Short Date"), m_locale).size() + 1 +
        formatDateTime(when, QStringLiteral("Long Time"), m_locale).size();
    for (const Column& c : m_columns) {
        length += 1 + text(c, newest ? c.newestRaw : c.oldestRaw).size();
    }
    // The +1 is the empty TAB written when the status channel has no column; the +2 is CR LF.
    return length + (m_statusTakesPart ? 0 : 1) + 2;
}

qint64 MeasurementTextExport::estimatedSize() const
{
    const qint64 header = headerLine().size();
    if (m_rows == 0) {
        return header;
    }
    // Row lengths differ by a digit here and there; the mean of the two ends is close enough
    // for telling a user how large the file gets.
    return header + m_rows * (rowLength(firstTime(), false) + rowLength(lastTime(), true)) / 2;
}

int MeasurementTextExport::open(const QString& path)
{
    m_out = std::make_unique<WholeFileStream>(path);
    if (const int error = m_out->open()) {
        return error;
    }
    m_out->write(headerLine());
    return 0;
}

int MeasurementTextExport::error() const
{
    return m_out ? m_out->error() : ErrPathFileAccess;
}

void MeasurementTextExport::writeRows(qint64 rows)
{
    if (!m_out) {
        return;
    }
    // For example, 100 rows with 90 written and a request for 50 gives end 100.
    const qint64 end = m_written + std::min(rows, m_rows - m_written);
    // The loop stops at the first write error, and m_written then stays at the first unwritten
    // row.
    for (; m_written < end && m_out->error() == 0; ++m_written) {
        const GraphTime t = m_first + m_written;
        m_line.resize(0);
        appendTime(m_line, t);
        for (Column& c : m_columns) {
            m_line += '\t';
            appendValue(m_line, c, t);
        }
        if (!m_statusTakesPart) {
            m_line += '\t';
        }
        m_line += "\r\n";
        m_out->write(m_line);
    }
}

int MeasurementTextExport::commit()
{
    return m_out ? m_out->commit() : ErrPathFileAccess;
}

void MeasurementTextExport::appendTime(QByteArray& line, GraphTime t)
{
    // floorDiv rounds down, so negative times still map to the start of their own day. For
    // example, t 90061 gives day 86400, and the time is appended.
    const GraphTime day = floorDiv(t, kSecondsPerDay) * kSecondsPerDay;
    const QDateTime when = fromGraphTime(t);
    // The empty check makes sure the first row formats a date even when its day equals the initial
    // m_day of 0.
    if (day != m_day || m_dateText.isEmpty()) {
        m_day = day;
        m_dateText = formatDateTime(when, QStringLiteral("Short Date"), m_locale).toLatin1();
    }
    line += m_dateText;
    if (t != day) {
        line += ' ';
        line += formatDateTime(when, QStringLiteral("Long Time"), m_locale).toLatin1();
    }
}

void MeasurementTextExport::appendValue(QByteArray& line, Column& c, GraphTime t)
{
    // The newest sample at or before t; before the first sample, the oldest.
    while (c.position < c.newest && c.next.SampleTime <= t) {
        ++c.position;
        c.raw = c.next.RawValue;
        if (c.position < c.keptEnd) {
            // The oldest kept sample is this one: passed, it is read no more.
            c.kept.pop_front();
        }
        if (c.position < c.newest) {
            // The next sample is read ahead from the kept samples or the buffer, because it may
            // leave before the following row.
            c.next = sampleAt(c, c.position + 1);
        }
    }
    const int32_t raw = c.raw;
    // The text is rebuilt only when the raw value changes from the previous row.
    if (!c.hasText || raw != c.lastRaw) {
        c.lastRaw = raw;
        c.lastText = text(c, raw);
        c.hasText = true;
    }
    line += c.lastText;
}

QByteArray MeasurementTextExport::text(const Column& c, int32_t raw) const
{
    if (c.channel == Graphic::StatusWordChannel) {
        // The status word is shown as its decimal raw value.
        return QByteArray::number(raw);
    }
    const GraphAttribute& a = c.item;
    if (a.Unit == kUnitOnOff) {
        return Graphic::decodeRaw(a, raw) != 0.0F ? "1" : "0";
    }
    // For example, raw 0x1234 gives 0x34 (52) for Lsb and 0x12 (18) for Msb; any other StoredAs
    // uses the whole word.
    const int32_t part = a.StoredAs == kStoredAsLsb ? raw & 0xFF
        : a.StoredAs == kStoredAsMsb                ? (raw & 0xFF00) >> 8
                                                    : raw;
    return valueText(static_cast<double>(a.Factor) * static_cast<double>(part), m_separator);
}
