/*
 * Creates the sniffer's log file through the save dialog and writes it line by line. start closes
 * any earlier file, proposes a name, opens the chosen path emptied, and writes the date and time
 * line and then the column header. writeLine appends each later line with CR LF and flushes it at
 * once. A failed open or write goes through failed, which closes the file before the message box,
 * so isOpen turns false and later writeLine calls return false without writing.
 */
#include "service/sniffer_log_file.h"

#include "model/options.h"
#include "platform/conversions.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/text_file.h"

#include <QDir>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
const QString kLogName = QStringLiteral("Sniffer 0.log");
constexpr int kPrintZone = 14;

} // namespace

SnifferLogFile::SnifferLogFile(FileDialogs& dialogs, Prompts& prompts, const Options& options)
    : m_dialogs(dialogs)
    , m_prompts(prompts)
    , m_options(options)
{}

SnifferLogFile::~SnifferLogFile()
{
    close();
}

QString SnifferLogFile::proposedName() const
{
    const QDir folder(localPath(m_options.txt_LogPath + u'\\'));
    const bool hasFiles = folder.exists() && !folder.entryList(QDir::Files).isEmpty();
    return (hasFiles ? m_options.txt_LogPath + u'\\' : QStringLiteral("C:\\")) + kLogName;
}

bool SnifferLogFile::start(const QDateTime& now, const QLocale& locale)
{
    close();
    LogFileDialog.dialogTitle = QStringLiteral("Save log file as");
    LogFileDialog.filter = QStringLiteral("Log File (*.log)|*.log");
    LogFileDialog.fileName = proposedName();
    if (!m_dialogs.showSave(LogFileDialog)) {
        return false;
    }
    QString name = LogFileDialog.fileName;
    // An accepted dialog with an empty name falls back to "log 0.log" in the log folder.
    if (name.isEmpty()) {
        name = m_options.txt_LogPath + QStringLiteral("\\log 0.log");
    }
    const QString path = localPath(name);
    m_file.setFileName(path);
    // Truncate empties an existing file, so a new log never continues an old one.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        failed(QStringLiteral("Creating log file "), fileErrorNumber(path, true));
        return false;
    }
    // The time starts in the second print zone of the first line.
    const QString date = formatDateTime(now, QStringLiteral("d-mmm-yyyy"), locale);
    // leftJustified pads the date to 14 characters but never cuts a longer one; a 10-character
    // date gets four blanks.
    const QString first =
        date.leftJustified(kPrintZone, u' ') + formatDateTime(now, QStringLiteral("Long Time"), locale);
    const QString header =
        QStringLiteral("    Date    .Time         .Received message .ID      .MSB   .LSB   .Message type");
    // The header is written only if the first line succeeded, because a failed first line has
    // already closed the file.
    return writeLine(first.toLatin1()) && writeLine(header.toLatin1());
}

bool SnifferLogFile::writeLine(const QByteArray& line)
{
    if (!m_file.isOpen()) {
        return false;
    }
    const QByteArray bytes = line + kLineEnd;
    // A short write and a failed flush both count as failure.
    if (m_file.write(bytes) == bytes.size() && m_file.flush()) {
        return true;
    }
    failed(QStringLiteral("Writing log file "), ErrPathFileAccess);
    return false;
}

void SnifferLogFile::close()
{
    if (m_file.isOpen()) {
        m_file.close();
    }
}

void SnifferLogFile::failed(const QString& action, int errorNumber)
{
    // The file is closed before the box, so nothing writes to it while the box is open.
    const QString path = QDir::toNativeSeparators(m_file.fileName());
    close();
    m_prompts.message(errorDescription(errorNumber) + QStringLiteral("\r\n") + action + boxQuote(path) +
            QStringLiteral("\r\nSniffer logging is off."),
        MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Error writing file"));
}
