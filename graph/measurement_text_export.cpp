#include "graph/measurement_text_export.h"

#include "graph/graphic.h"
#include "platform/conversions.h"
#include "platform/text_file.h"
#include "protocol/shared_helpers.h"

#include <cmath>
#include <vector>

namespace {

// A channel that takes part in the table, with its read position.
struct Column
{
    int channel = 0;
    int position = 0;
    // The last value written and its text: values repeat from row to row.
    int32_t lastRaw = 0;
    QByteArray lastText;
    bool hasText = false;
};

// The locale's decimal separator as one Latin-1 character ("." when it has none).
char separatorOf(const QLocale& locale)
{
    const QChar separator = DecimalSeparator(locale);
    return separator.unicode() > 0 && separator.unicode() < 256 ? static_cast<char>(separator.unicode()) : '.';
}

// The shortest form with up to 15 significant digits and a digit before the separator.
QByteArray valueText(double value, char separator)
{
    // Whole values (most of them: a factor of 1, 30, ...) have no separator or exponent.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        return QByteArray::number(static_cast<qint64>(value));
    }
    QByteArray text = shortestText(value).toLatin1();
    if (text.startsWith('.')) {
        text.prepend('0');
    } else if (text.startsWith("-.")) {
        text.insert(1, '0');
    }
    text.replace('.', separator);
    return text;
}

class ExportWriter
{
public:
    ExportWriter(const Graphic& store, const QLocale& locale)
        : m_store(store)
        , m_locale(locale)
        , m_separator(separatorOf(locale))
    {}

    int write(const QString& path)
    {
        WholeFileStream out(path);
        if (const int error = out.open()) {
            return error;
        }
        findColumns();
        QByteArray line = "Time";
        for (const Column& c : m_columns) {
            if (c.channel != Graphic::StatusWordChannel) {
                QByteArray alias = m_store.GraphAttributes[static_cast<size_t>(c.channel)].Alias.toLatin1();
                alias.replace('\t', ' ').replace('\r', ' ').replace('\n', ' ');
                line += '\t' + alias;
            }
        }
        line += "\tStatus bits\r\n";
        out.write(line);

        const GraphTime first = m_store.MeasurementStart;
        const GraphTime last = m_store.LastMeasurementTime;
        if (first != kNoGraphTime && last != kNoGraphTime) {
            for (GraphTime t = first; t <= last && out.error() == 0; ++t) {
                line.resize(0);
                appendTime(line, t);
                for (Column& c : m_columns) {
                    line += '\t';
                    appendValue(line, c, t);
                }
                if (!m_statusTakesPart) {
                    line += '\t';
                }
                line += "\r\n";
                out.write(line);
            }
        }
        return out.commit();
    }

private:
    void findColumns()
    {
        for (int ch = 0; ch <= Graphic::kChannelBound; ++ch) {
            const GraphChannelBuffer& buffer = m_store.channel(ch);
            if (buffer.isAllocated() && buffer.count() > 0) {
                Column column;
                column.channel = ch;
                column.position = buffer.oldestIndex();
                m_columns.push_back(column);
                m_statusTakesPart = m_statusTakesPart || ch == Graphic::StatusWordChannel;
            }
        }
    }

    void appendTime(QByteArray& line, GraphTime t)
    {
        const GraphTime day = t - (t % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
        const QDateTime when = fromGraphTime(t);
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

    void appendValue(QByteArray& line, Column& c, GraphTime t)
    {
        const GraphChannelBuffer& buffer = m_store.channel(c.channel);
        // The newest sample at or before t; before the first sample, the oldest.
        while (c.position < GraphChannelBuffer::kNewest && buffer.time(c.position + 1) <= t) {
            ++c.position;
        }
        const int32_t raw = buffer.raw(c.position);
        if (!c.hasText || raw != c.lastRaw) {
            c.lastRaw = raw;
            c.lastText = text(c.channel, c.position, raw);
            c.hasText = true;
        }
        line += c.lastText;
    }

    QByteArray text(int channel, int position, int32_t raw) const
    {
        if (channel == Graphic::StatusWordChannel) {
            return QByteArray::number(raw);
        }
        const GraphAttribute& a = m_store.GraphAttributes[static_cast<size_t>(channel)];
        if (a.Unit == kUnitOnOff) {
            return m_store.GetSampleValue(channel, position) != 0.0F ? "1" : "0";
        }
        const int32_t part = a.StoredAs == kStoredAsLsb ? raw & 0xFF
            : a.StoredAs == kStoredAsMsb                ? (raw & 0xFF00) >> 8
                                                        : raw;
        return valueText(static_cast<double>(a.Factor) * static_cast<double>(part), m_separator);
    }

    const Graphic& m_store;
    const QLocale& m_locale;
    const char m_separator;
    std::vector<Column> m_columns;
    bool m_statusTakesPart = false;
    GraphTime m_day = 0;
    QByteArray m_dateText;
};

} // namespace

int MeasurementTextExport::write(const Graphic& store, const QString& path, const QLocale& locale)
{
    return ExportWriter(store, locale).write(path);
}
