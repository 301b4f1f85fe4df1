/*
 * Keeps a grid of cell texts in memory and writes all of it as comma-separated lines to Sheet1.csv
 * in the folder. start empties the grid, writes the empty file and launches the program on it.
 * poke, accepted only after a successful start, grows the grid to reach the cell and rewrites the
 * file.
 */
#include "platform/csv_spreadsheet_link.h"

#include "platform/launcher.h"
#include "platform/paths.h"
#include "platform/text_file.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString csvField(const QString& text)
{
    // A field with a comma, quote or line break is quoted with its quotes doubled: a"b becomes
    // "a""b".
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
        QString quoted = text;
        quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + quoted + u'"';
    }
    return text;
}

} // namespace

CsvSpreadsheetLink::CsvSpreadsheetLink(Launcher& launcher, QString folder)
    : m_launcher(launcher)
    , m_folder(std::move(folder))
{}

void CsvSpreadsheetLink::setFolder(const QString& folder)
{
    m_folder = folder;
}

QString CsvSpreadsheetLink::filePath() const
{
    return QDir(localPath(m_folder)).filePath(QStringLiteral("Sheet1.csv"));
}

bool CsvSpreadsheetLink::start(const QString& programPath)
{
    m_rows.clear();
    if (!writeFile()) {
        return false;
    }
    const QString program = localPath(programPath);
    // A blank program path fails without launching; the link opens only once the launch succeeded,
    // though the file is already written.
    if (program.trimmed().isEmpty() || !m_launcher.startProgram(program, {filePath()})) {
        return false;
    }
    m_open = true;
    return true;
}

bool CsvSpreadsheetLink::poke(int row, int column, const QString& text)
{
    if (!m_open || row < 1 || column < 1) {
        return false;
    }
    // Missing rows and cells are added empty: poking row 3, column 2 of an empty grid leaves three
    // rows, the last with two cells.
    if (static_cast<int>(m_rows.size()) < row) {
        m_rows.resize(static_cast<size_t>(row));
    }
    QStringList& cells = m_rows[static_cast<size_t>(row - 1)];
    while (cells.size() < column) {
        cells.append(QString());
    }
    cells[column - 1] = text;
    return writeFile();
}

void CsvSpreadsheetLink::close()
{
    m_open = false;
}

bool CsvSpreadsheetLink::isOpen() const
{
    return m_open;
}

QString CsvSpreadsheetLink::cell(int row, int column) const
{
    if (row < 1 || column < 1 || row > static_cast<int>(m_rows.size())) {
        return {};
    }
    const QStringList& cells = m_rows[static_cast<size_t>(row - 1)];
    return column <= cells.size() ? cells[column - 1] : QString();
}

bool CsvSpreadsheetLink::writeFile() const
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(m_rows.size()));
    for (const QStringList& cells : m_rows) {
        QStringList fields;
        for (const QString& c : cells) {
            fields.append(csvField(c));
        }
        lines.append(fields.join(u','));
    }
    return writeTextFile(filePath(), lines) == 0;
}
