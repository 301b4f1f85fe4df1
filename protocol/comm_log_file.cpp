#include "protocol/comm_log_file.h"

#include "model/location_table.h"
#include "model/options.h"
#include "platform/clock.h"
#include "platform/conversions.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/spreadsheet_link.h"
#include "platform/text_file.h"

#include <QDir>

#include <algorithm>

namespace {

const QString kTab = QStringLiteral("\t");
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

} // namespace

CommLogFile::CommLogFile(Services services, const QLocale& locale)
    : m_s(std::move(services))
    , m_locale(locale)
{}

CommLogFile::~CommLogFile()
{
    // A failure here cannot be shown any more: the window is going away.
    if (m_file.isOpen()) {
        m_file.write(lineBytes(false));
        m_file.close();
    }
}

QString CommLogFile::proposedName() const
{
    const QString name = QStringLiteral("log") + numberText(static_cast<int>(m_s.table.MaxId)) + QStringLiteral(".log");
    // A folder that is missing or holds no ordinary (visible) file is not offered: the name goes
    // to "C:\".
    const QDir folder(localPath(m_s.options.txt_LogPath + u'\\'));
    const bool hasFiles = folder.exists() && !folder.entryList(QDir::Files).isEmpty();
    return (hasFiles ? m_s.options.txt_LogPath + u'\\' : QStringLiteral("C:\\")) + name;
}

QString CommLogFile::timeStamp() const
{
    return formatDateTime(m_s.clock.now(), QStringLiteral("Long Time"), m_locale);
}

CommLog::StartResult CommLogFile::startFileLog()
{
    CloseLogFile();
    m_errorNumber = 0;
    m_columns.clear();
    QString header;
    for (int i = 1; i <= m_s.table.MaxId && LocationTable::validIndex(i); ++i) {
        const LocationRecord& record = m_s.table[i];
        if (record.LogToFile == 1) {
            m_columns.push_back(i);
            header += kTab + record.Alias + u'(' + record.Address.text() + u')';
        }
    }
    if (m_columns.empty()) {
        return StartResult::NotLogging;
    }

    LogCmnDlg.dialogTitle = QStringLiteral("Save log file as");
    LogCmnDlg.filter = QStringLiteral("Log File (*.log)|*.log");
    LogCmnDlg.fileName = proposedName();
    if (!m_s.dialogs.showSave(LogCmnDlg)) {
        return StartResult::Cancelled;
    }
    QString name = LogCmnDlg.fileName;
    if (name.isEmpty()) {
        name = m_s.options.txt_LogPath + QStringLiteral("\\log") + numberText(static_cast<int>(m_s.table.MaxId)) +
            QStringLiteral(".log");
    }

    // The log grows line by line while polling runs, so it is written in place, not through a
    // temporary file; every write is checked.
    const QString path = localPath(name);
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_errorNumber = fileErrorNumber(path, true);
        return StartResult::Failed;
    }
    const QString date = formatDateTime(m_s.clock.now(), QStringLiteral("d-mmm-yyyy"), m_locale);
    const QString current = m_s.CurrentVarnicFile ? m_s.CurrentVarnicFile() : QString();
    const QByteArray head = (date + kTab + current).toLatin1() + kLineEnd + header.toLatin1() + kLineEnd;
    if (m_file.write(head) != head.size() || !m_file.flush()) {
        m_file.close();
        m_errorNumber = ErrPathFileAccess;
        return StartResult::Failed;
    }
    m_cells.assign(m_columns.size(), QString());
    m_lineTime = timeStamp();
    return StartResult::Opened;
}

bool CommLogFile::startSpreadsheet()
{
    m_spreadsheetOn = false;
    const bool marked = std::any_of(m_s.table.Locations.begin() + 1,
        m_s.table.Locations.begin() + 1 + std::clamp<int>(m_s.table.MaxId, 0, kLocationTableSize - 1),
        [](const LocationRecord& record) { return record.UseDDE == 1; });
    if (!marked) {
        return true;
    }
    m_s.spreadsheet.setFolder(m_s.options.txt_LogPath);
    if (!m_s.spreadsheet.start(m_s.options.txt_PathToExcel)) {
        return false;
    }
    m_spreadsheetOn = true;
    return true;
}

void CommLogFile::CloseLogFile()
{
    if (!m_file.isOpen()) {
        return;
    }
    // The last line keeps what it has, without a line end.
    if (writeLine(false)) {
        m_file.close();
    }
}

int CommLogFile::columnOf(int index) const
{
    const auto found = std::find(m_columns.begin(), m_columns.end(), index);
    return found == m_columns.end() ? -1 : static_cast<int>(found - m_columns.begin());
}

void CommLogFile::appendTab(int index)
{
    // Every line carries a separator for every logged location (see writeLine), so a
    // location that is skipped or deleted still keeps its column; nothing to add here.
    (void)index;
}

void CommLogFile::appendValue(int index, const QString& text)
{
    if (!m_s.options.fileLogging() || !m_file.isOpen() || !LocationTable::validIndex(index) ||
        m_s.table[index].LogToFile != 1) {
        return;
    }
    // A location marked after Start has no heading and so no column.
    const int column = columnOf(index);
    if (column >= 0) {
        m_cells[static_cast<size_t>(column)] = text;
    }
}

void CommLogFile::endLine()
{
    if (!m_file.isOpen()) {
        return;
    }
    if (!writeLine(true)) {
        return;
    }
    m_cells.assign(m_columns.size(), QString());
    m_lineTime = timeStamp();
}

QByteArray CommLogFile::lineBytes(bool withLineEnd) const
{
    QString line = m_lineTime;
    for (const QString& cell : m_cells) {
        line += kTab + cell;
    }
    return withLineEnd ? line.toLatin1() + kLineEnd : line.toLatin1();
}

bool CommLogFile::writeLine(bool withLineEnd)
{
    const QByteArray bytes = lineBytes(withLineEnd);
    if (m_file.write(bytes) == bytes.size() && m_file.flush()) {
        return true;
    }
    fileLogFailed();
    return false;
}

void CommLogFile::fileLogFailed()
{
    // Logging ends for this run; polling goes on. The file is closed first, so nothing calls
    // back into it while the box is open.
    const QString path = QDir::toNativeSeparators(m_file.fileName());
    m_file.close();
    m_s.prompts.message(errorDescription(ErrPathFileAccess) + QStringLiteral("\r\nWriting log file ") + boxQuote(path) +
            QStringLiteral("\r\nFile logging is stopped, communication goes on."),
        MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Error writing file"));
}

void CommLogFile::pokeValue(int index, int row, const QString& nameText, const QString& valueText)
{
    if (!m_spreadsheetOn || !m_s.options.ddeSupport() || !LocationTable::validIndex(index)) {
        return;
    }
    const LocationRecord& record = m_s.table[index];
    if (record.UseDDE != 1) {
        return;
    }
    bool numeric = false;
    const int column = record.ExcelColumn.trimmed().toInt(&numeric);
    if (!numeric || column < 1 || !m_s.spreadsheet.poke(1, column, nameText) ||
        !m_s.spreadsheet.poke(row, column, valueText)) {
        spreadsheetFailed(row, record.ExcelColumn);
    }
}

void CommLogFile::spreadsheetFailed(int row, const QString& column)
{
    m_spreadsheetOn = false;
    m_s.spreadsheet.close();
    m_s.prompts.message(QStringLiteral("Error writing to the spreadsheet (item R") + QString::number(row) +
            QStringLiteral("C") + column +
            QStringLiteral(").\r\nSpreadsheet logging is stopped, communication goes on."),
        MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Program Error"));
}
