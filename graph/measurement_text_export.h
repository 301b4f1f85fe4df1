#pragma once

#include "graph/graph_time.h"
#include "graph/graphic.h"
#include "platform/text_file.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

// The measurement as a tab-separated text table, for a spreadsheet: a header line ("Time", the
// alias of every channel 0 to 99 that holds samples, "Status bits"), then one row per second
// from MeasurementStart to LastMeasurementTime: the time in the locale's short date and long
// time (the date alone at midnight) and, per channel, the newest sample at or before that second
// (before a channel's first sample, its oldest one). A channel's value is its item's selected
// raw part times its factor, shortest form with up to 15 significant digits and the locale's
// decimal separator; an on/off item shows its bit (0 or 1); "Status bits" shows the status
// word's raw value, and stays empty when the status channel has no sample. Every row has as many
// TABs as the header; TABs and line ends inside an alias become blanks.
//
// A wide span makes a long table (a stray sample from years ago gives a row for every second
// since), so the table is written in steps that its caller (GraphFiles) spaces out with the
// window's events: open() starts a temporary file beside the target with the header,
// writeRows() adds the next rows, commit() puts the file in place. Dropped before commit(), the
// export leaves the target as it was and nothing beside it. The constructor takes the span,
// the items and, per taking-part channel, the numbers of its oldest and newest sample, and
// copies no sample: the rows read the store's buffers as they go. Samples that the poller stores
// between the steps are past those numbers and do not change the table; a sample the table has
// yet to reach that leaves its buffer (pushed out of a full one, or the buffer emptied) is kept
// by the export when it leaves, so the store goes on as if no export ran. The store must
// outlive the export.
class MeasurementTextExport : private GraphSampleWatcher
{
public:
    MeasurementTextExport(const Graphic& store, const QLocale& locale);
    ~MeasurementTextExport() override;
    MeasurementTextExport(const MeasurementTextExport&) = delete;
    MeasurementTextExport& operator=(const MeasurementTextExport&) = delete;

    // Writes the whole table to `path` whole or not at all: 0, or the run-time error number.
    static int write(const Graphic& store, const QString& path, const QLocale& locale);

    // The table's rows: LastMeasurementTime - MeasurementStart + 1, or 0 without a span.
    qint64 rowCount() const { return m_rows; }
    GraphTime firstTime() const { return m_first; }
    GraphTime lastTime() const { return m_first + m_rows - 1; }
    // The file's size in bytes, estimated from the header and the lengths of the first and the
    // last row.
    qint64 estimatedSize() const;
    // Rows per writeRows() call that take about the same time for any number of columns.
    qint64 rowsPerStep() const;

    // Creates the temporary file and writes the header: 0, or the run-time error number.
    int open(const QString& path);
    // Writes up to `rows` further rows (fewer at the end of the table); nothing before open().
    void writeRows(qint64 rows);
    qint64 rowsWritten() const { return m_written; }
    bool atEnd() const { return m_written >= m_rows; }
    // 0 until a write failed, then the run-time error number (later rows are not written).
    int error() const;
    // Puts the file in place: 0, or the run-time error number, the old file then untouched.
    int commit();

private:
    // A channel that takes part in the table: its buffer and the numbers of the samples the
    // table reads there (GraphChannelBuffer::serialOf), the read position with its value, the
    // last value's text (values repeat from row to row), its item, and the samples kept when they
    // left the buffer first. What every row reads comes first.
    struct Column
    {
        const GraphChannelBuffer* buffer = nullptr;
        qint64 position = 0; // the number of the sample the rows show now
        qint64 newest = 0; // the number of the newest sample the table reads
        // The kept samples are numbered up to keptEnd - 1; all of them are newer than
        // `position`, and every later one up to `newest` is still in the buffer.
        qint64 keptEnd = 0;
        GraphSample next; // sample `position` + 1, read ahead (a copy: it may leave the buffer)
        int32_t raw = 0; // the value of sample `position`
        int32_t lastRaw = 0;
        bool hasText = false;
        QByteArray lastText;
        int channel = 0;
        GraphAttribute item;
        int32_t oldestRaw = 0;
        int32_t newestRaw = 0;
        std::deque<GraphSample> kept;
    };

    void samplesLeaving(const GraphChannelBuffer& buffer, int count) override;
    // Sample `serial` of the column, from the kept ones or from the buffer.
    GraphSample sampleAt(const Column& c, qint64 serial) const;

    QByteArray headerLine() const;
    void appendTime(QByteArray& line, GraphTime t);
    void appendValue(QByteArray& line, Column& c, GraphTime t);
    QByteArray text(const Column& c, int32_t raw) const;
    // The length of row `t` (CR LF included) with every column at its oldest sample, or at its
    // newest when `newest` is set.
    qint64 rowLength(GraphTime t, bool newest) const;

    QLocale m_locale;
    char m_separator;
    std::vector<Column> m_columns;
    bool m_statusTakesPart = false;
    GraphTime m_first = kNoGraphTime;
    qint64 m_rows = 0;
    qint64 m_written = 0;
    GraphTime m_day = 0;
    QByteArray m_dateText;
    QByteArray m_line;
    std::unique_ptr<WholeFileStream> m_out;
};
