#include "graph/graph_files.h"

#include "graph/graph_file_format.h"
#include "graph/graph_menu.h"
#include "graph/graphic.h"
#include "graph/measurement_text_export.h"
#include "monitor/tool_services.h"
#include "platform/clock.h"
#include "platform/conversions.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/text_file.h"
#include "platform/text_line_reader.h"
#include "protocol/shared_helpers.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <vector>

const QString GraphFiles::kSaveError = QStringLiteral("Error saving file");
const QString GraphFiles::kSaveTitle = QStringLiteral("Saving file");
const QString GraphFiles::kReadError = QStringLiteral("Error reading file");
const QString GraphFiles::kReadTitle = QStringLiteral("Reading file");
const QString GraphFiles::kExportError = QStringLiteral("Error exporting file");
const QString GraphFiles::kExportTitle = QStringLiteral("exporting file");

namespace {

// Sample lines are handed to the file in pieces of about this size.
constexpr qsizetype kSamplePiece = qsizetype{64} * 1024;

// The five colours in the order of the file's lines 2 to 6.
constexpr int32_t GraphColorSet::*kColorLines[] = {
    &GraphColorSet::Grid, &GraphColorSet::Graph, &GraphColorSet::Back, &GraphColorSet::Cursor, &GraphColorSet::Caption};

QByteArray versionLine()
{
    return kAppTitle.toLatin1() + " Version " + QByteArray::number(VARNIC_VERSION_MAJOR) + '.' +
        QByteArray::number(VARNIC_VERSION_MINOR) + '.' + QByteArray::number(VARNIC_VERSION_PATCH);
}

class LineOut
{
public:
    explicit LineOut(WholeFileStream& out)
        : m_out(out)
    {}
    void operator()(QByteArrayView line)
    {
        m_out.write(line);
        m_out.write("\r\n");
    }

private:
    WholeFileStream& m_out;
};

void writeItem(LineOut& line, int index, const GraphAttribute& a, QChar separator)
{
    line("Attribute " + QByteArray::number(index));
    line(graphNumberLine(a.Class));
    line(graphNumberLine(a.ID));
    line(graphNumberLine(a.Data));
    line(graphNumberLine(a.SlaveAddress));
    line(graphTextLine(a.FixedCaption));
    line(graphBooleanLine(a.ShowLine));
    line(graphBooleanLine(a.ShowCaption));
    line(graphTextLine(a.Alias));
    line(graphTextLine(a.Description));
    line(graphNumberLine(a.LineColor));
    line(graphNumberLine(a.DrawStyle));
    line(graphNumberLine(a.Unit));
    line(graphFactorLine(a.Factor, separator));
    line(graphNumberLine(a.StoredAs));
}

// Reads one item's 15 lines (the "Attribute" line unread) into `a`; false on the first line
// that is missing or does not read as its form.
bool readItem(TextLineReader& lines, GraphAttribute& a, QChar separator)
{
    if (!lines.next()) {
        return false;
    }
    const auto field = [&lines](auto read, auto& into) {
        const auto line = lines.next();
        if (!line) {
            return false;
        }
        const auto value = read(*line);
        if (!value) {
            return false;
        }
        into = *value;
        return true;
    };
    const auto text = [](QByteArrayView line) { return std::optional<QString>(QString::fromLatin1(line)); };
    const auto factor = [separator](QByteArrayView line) { return readGraphFactor(line, separator); };
    return field(readGraphByte, a.Class) && field(readGraphInt32, a.ID) && field(readGraphInt32, a.Data) &&
        field(readGraphByte, a.SlaveAddress) && field(text, a.FixedCaption) && field(readGraphBoolean, a.ShowLine) &&
        field(readGraphBoolean, a.ShowCaption) && field(text, a.Alias) && field(text, a.Description) &&
        field(readGraphInt32, a.LineColor) && field(readGraphInt16, a.DrawStyle) && field(readGraphInt32, a.Unit) &&
        field(factor, a.Factor) && field(readGraphInt32, a.StoredAs);
}

// The next line as a whole number from `low` to `high`.
bool readBound(TextLineReader& lines, int32_t& bound, int32_t low, int32_t high)
{
    const auto line = lines.next();
    const auto value = line ? readGraphInt32(*line) : std::nullopt;
    if (!value || *value < low || *value > high) {
        return false;
    }
    bound = *value;
    return true;
}

// A file may hold smaller tables than this program: items 0 to its item bound (16 at least) and
// channels 0 to its channel bound, the last channel being the status word. Its channels below
// the status word, and their items, keep their numbers; its status word lands on channel 100,
// and the status word's on/off items (from the status channel's number up) on items 100 up.
// The status word can have at most as many on/off items as here (16).
constexpr int kStatusItems = Graphic::kItemBound - Graphic::StatusWordChannel + 1;
constexpr int32_t kLeastItemBound = kStatusItems;

bool holdsStatusChannel(int32_t itemBound, int32_t statusChannel)
{
    return statusChannel >= 0 && statusChannel <= Graphic::StatusWordChannel &&
        itemBound - statusChannel < kStatusItems;
}

int itemSlot(int fileItem, int32_t statusChannel)
{
    return fileItem < statusChannel ? fileItem : Graphic::StatusWordChannel + (fileItem - statusChannel);
}

int channelSlot(int fileChannel, int32_t statusChannel)
{
    return fileChannel < statusChannel ? fileChannel : Graphic::StatusWordChannel;
}

// Puts a file's items (those read so far; the rest of its items empty) in their places; the
// items the file does not hold get their presets.
void placeItems(Graphic& store, const std::vector<GraphAttribute>& read, int32_t itemBound, int32_t statusChannel)
{
    for (int i = 0; i <= Graphic::kItemBound; ++i) {
        store.GraphAttributes[static_cast<size_t>(i)] = store.presetAttribute(i);
    }
    for (int i = 0; i <= itemBound; ++i) {
        store.GraphAttributes[static_cast<size_t>(itemSlot(i, statusChannel))] =
            i < static_cast<int>(read.size()) ? read[static_cast<size_t>(i)] : GraphAttribute{};
    }
}

} // namespace

GraphFiles::GraphFiles(ToolServices& services, Graphic& store, GraphFileView& view, const QLocale& locale)
    : m_services(services)
    , m_store(store)
    , m_view(view)
    , m_locale(locale)
{}

bool GraphFiles::WriteGraphFile(const QString& FileName, bool WithData, bool OnlyNew)
{
    if (writeGraphFile(FileName, WithData, OnlyNew) != 0) {
        m_services.prompts.message(kSaveError, MsgButtons::Ok, MsgIcon::Critical, kSaveTitle);
        return false;
    }
    return true;
}

int GraphFiles::writeGraphFile(const QString& FileName, bool WithData, bool OnlyNew) const
{
    WholeFileStream out(localPath(FileName));
    if (const int error = out.open()) {
        return error;
    }
    LineOut line(out);
    const QChar separator = DecimalSeparator(m_locale);
    line(versionLine());
    for (const auto color : kColorLines) {
        line(graphNumberLine(m_store.GraphColors.*color));
    }
    line(graphNumberLine(Graphic::kItemBound));
    for (int i = 0; i <= Graphic::kItemBound; ++i) {
        writeItem(line, i, m_store.GraphAttributes[static_cast<size_t>(i)], separator);
    }
    if (WithData) {
        line(graphNumberLine(Graphic::kChannelBound));
        SampleLineWriter sampleLine;
        QByteArray samples;
        samples.reserve(kSamplePiece + 64);
        for (int ch = 0; ch <= Graphic::kChannelBound; ++ch) {
            const GraphChannelBuffer& buffer = m_store.channel(ch);
            line("Measurement " + QByteArray::number(ch));
            line(graphNumberLine(buffer.upperBound()));
            // Newest first, down to index 2: the reader fills slots from the bound down and
            // needs a slot left for the end line, so the two oldest slots are never written.
            for (int index = buffer.upperBound(); index > 1; --index) {
                const GraphTime t = buffer.time(index);
                if (t == kNoGraphTime || (OnlyNew && t <= m_store.AutoSaveStart)) {
                    break;
                }
                sampleLine.append(samples, t, buffer.raw(index));
                if (samples.size() >= kSamplePiece) {
                    out.write(samples);
                    samples.resize(0);
                }
            }
            out.write(samples);
            samples.resize(0);
            line(kEndOfSamplesLine);
        }
    }
    return out.commit();
}

bool GraphFiles::ReadGraphFile(const QString& FileName, bool WithData)
{
    m_view.SetTimeScroll(!WithData);
    m_view.SetCommunication(!WithData);
    if (!readGraphFile(FileName, WithData)) {
        m_services.prompts.message(kReadError, MsgButtons::Ok, MsgIcon::Critical, kReadTitle);
        return false;
    }
    if (WithData) {
        m_view.setBaseAndCursorTime(m_store.LastMeasurementTime);
    }
    m_view.DrawAgain();
    return true;
}

bool GraphFiles::readGraphFile(const QString& FileName, bool WithData)
{
    QFile file(localPath(FileName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return false;
    }
    TextLineReader lines(file, kTextLineLimit);
    if (!lines.next()) {
        return false;
    }
    // Each colour is taken as soon as its line reads.
    for (const auto color : kColorLines) {
        const auto line = lines.next();
        const auto value = line ? readGraphInt32(*line) : std::nullopt;
        if (!value) {
            return false;
        }
        m_store.GraphColors.*color = *value;
    }
    int32_t itemBound = 0;
    if (!readBound(lines, itemBound, kLeastItemBound, Graphic::kItemBound)) {
        return false;
    }
    // The items are re-created empty, and each is taken only when all its lines read. Where the
    // status word's items go depends on the channel bound, which a measurement file gives only
    // after the items; until then it is the one a properties file has (and this program writes).
    int32_t statusChannel = itemBound - (kStatusItems - 1);
    std::vector<GraphAttribute> items;
    items.reserve(static_cast<size_t>(itemBound) + 1);
    const QChar separator = DecimalSeparator(m_locale);
    for (int i = 0; i <= itemBound; ++i) {
        GraphAttribute item;
        if (!readItem(lines, item, separator)) {
            placeItems(m_store, items, itemBound, statusChannel);
            return false;
        }
        items.push_back(std::move(item));
    }
    placeItems(m_store, items, itemBound, statusChannel);

    if (!WithData) {
        // Every sample is gone; the shown items' channels and the status channel are allocated.
        for (int ch = 0; ch < Graphic::kChannelBound; ++ch) {
            GraphChannelBuffer& buffer = m_store.GraphChannelSamples[static_cast<size_t>(ch)];
            if (m_store.GraphAttributes[static_cast<size_t>(ch)].isShown()) {
                buffer.allocate();
            } else {
                buffer.release();
            }
        }
        m_store.GraphChannelSamples[Graphic::StatusWordChannel].allocate();
        return true;
    }

    if (!readBound(lines, statusChannel, 0, Graphic::kChannelBound) || !holdsStatusChannel(itemBound, statusChannel)) {
        return false;
    }
    placeItems(m_store, items, itemBound, statusChannel);
    // The channels are re-created empty (the status channel allocated) before the first is
    // read, so the channels a failure leaves unread are empty.
    for (int ch = 0; ch < Graphic::kChannelBound; ++ch) {
        m_store.GraphChannelSamples[static_cast<size_t>(ch)].release();
    }
    m_store.GraphChannelSamples[Graphic::StatusWordChannel].allocate();
    SampleLineReader sampleLine;
    bool anySample = false;
    for (int ch = 0; ch <= statusChannel; ++ch) {
        GraphChannelBuffer& buffer = m_store.GraphChannelSamples[static_cast<size_t>(channelSlot(ch, statusChannel))];
        // A buffer of any size up to this program's own: its samples land in the ring by age.
        int32_t sampleBound = 0;
        if (!lines.next() || !readBound(lines, sampleBound, 0, GraphChannelBuffer::kNewest)) {
            return false;
        }
        if (sampleBound != 0) {
            buffer.allocate();
        }
        // Slots bound down to 1 take samples; then the end line is due.
        int room = sampleBound;
        for (;;) {
            const auto line = lines.next();
            if (!line) {
                return false;
            }
            const SampleLineReader::Line sample = sampleLine.read(*line);
            if (sample.kind == SampleLineReader::Kind::End) {
                break;
            }
            if (sample.kind != SampleLineReader::Kind::Sample || room == 0 ||
                !buffer.addOlder(sample.raw, sample.time)) {
                return false;
            }
            --room;
            if (!anySample) {
                m_store.MeasurementStart = sample.time;
                m_store.LastMeasurementTime = sample.time;
                anySample = true;
            } else if (sample.time < m_store.MeasurementStart) {
                m_store.MeasurementStart = sample.time;
            } else if (sample.time > m_store.LastMeasurementTime) {
                m_store.LastMeasurementTime = sample.time;
            }
        }
    }
    return true;
}

bool GraphFiles::ExportMeasurementData(const QString& FileName)
{
    if (m_exporting) {
        return false;
    }
    MeasurementTextExport table(m_store, m_locale);
    if (table.rowCount() > kExportAskAbove &&
        m_services.prompts.message(
            exportQuestion(table.rowCount(), table.firstTime(), table.lastTime(), table.estimatedSize()),
            MsgButtons::YesNo, MsgIcon::Question, GraphMenu::kExportTitle) != MsgAnswer::Yes) {
        return false;
    }
    int error = table.open(localPath(FileName));
    bool cancelled = false;
    if (error == 0) {
        m_exporting = true;
        m_view.exportStarted(table.rowCount());
        const qint64 step = table.rowsPerStep();
        // At least one step, so the progress is told once also for a table without rows.
        do {
            table.writeRows(step);
            cancelled = !m_view.exportAdvanced(table.rowsWritten());
        } while (!cancelled && !table.atEnd() && table.error() == 0);
        m_view.exportEnded();
        m_exporting = false;
        // A cancelled table is dropped with its temporary file when it goes.
        error = cancelled ? 0 : table.commit();
    }
    if (error != 0) {
        m_services.prompts.message(kExportError, MsgButtons::Ok, MsgIcon::Critical, kExportTitle);
    }
    return error == 0 && !cancelled;
}

QString GraphFiles::exportQuestion(qint64 rows, GraphTime first, GraphTime last, qint64 bytes) const
{
    // The year in four digits: a stray sample of the year 1 must not read as 2001.
    const auto when = [](GraphTime t) {
        return formatDateTime(fromGraphTime(t), QStringLiteral("d-mmm-yyyy hh:mm:ss"));
    };
    return QStringLiteral("The export writes one row for every second from %1 to %2: %3 rows, about %4. Export them?")
        .arg(when(first), when(last), m_locale.toString(rows),
            m_locale.formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat));
}

bool GraphFiles::AutoSaveNow()
{
    // The file names carry English month names, whatever the language of the numbers.
    const QString name =
        GetNewFileName(m_store.AutoSaveDir, graphDate(m_store.AutoSaveStart), QLocale(QLocale::English));
    const int error = writeGraphFile(name, true, true);
    // The period moves on also after a failure, so it is reported once and not written again.
    m_store.AutoSaveStart = graphMidnight(graphDate(graphNow(m_services.clock)));
    if (error != 0) {
        m_services.prompts.message(kSaveError, MsgButtons::Ok, MsgIcon::Critical, kSaveTitle);
        return false;
    }
    return true;
}

bool GraphFiles::autoSaveIfDue()
{
    if (graphNow(m_services.clock) <= m_store.AutoSaveStart + kAutoSaveDelay) {
        return false;
    }
    AutoSaveNow();
    return true;
}

QString graphDateName(const QDate& date, const QLocale& locale)
{
    QString month = locale.monthName(date.month(), QLocale::ShortFormat);
    month.remove(u'.');
    return QString::number(date.day()).rightJustified(2, u'0') + month +
        QString::number(date.year() % 100).rightJustified(2, u'0');
}

QString GetNewFileName(const QString& Path, const QDate& d, const QLocale& locale)
{
    const QString stem = Path + graphDateName(d, locale) + u'-';
    for (qint64 n = 0;; ++n) {
        QString candidate = stem + QString::number(n).rightJustified(2, u'0') + QStringLiteral(".mss");
        if (!QFileInfo::exists(localPath(candidate))) {
            return candidate;
        }
    }
}
