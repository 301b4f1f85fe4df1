/*
 * Builds the texts of the screen's DOC export from the screen file's path, the time, a header and
 * the monitor view. Writing the file is left to the caller.
 */
#include "monitor/screen_doc_export.h"

#include "model/monitor_view.h"
#include "platform/conversions.h"
#include "platform/paths.h"
#include "platform/prompts.h"

QString proposedDocName(const QString& CurrentVarnicFile)
{
    const QString name = fileNameOf(CurrentVarnicFile);
    if (name.size() > 4) {
        // Keeps all but the last three characters, so "screen.vsn" gives "screen.doc".
        return name.left(name.size() - 3) + QStringLiteral("doc");
    }
    return QStringLiteral("export.doc");
}

QStringList screenDocLines(
    const QString& CurrentVarnicFile, const QDateTime& now, const QString& header, const MonitorView& view, int MaxId)
{
    QStringList lines{
        CurrentVarnicFile + QStringLiteral("  ") + formatDateTime(now, QStringLiteral("hh:mm dd-mmm-yyyy")), QString(),
        QString()};
    // An empty header adds no lines, so the value lines then start right after the two empty
    // lines.
    if (!header.isEmpty()) {
        lines << header << QString();
    }
    // Locations are counted from 1 through MaxId inclusive. A MaxId below 1 gives only the heading
    // lines.
    for (int index = 1; index <= MaxId; ++index) {
        if (view.isNameVisible(index)) {
            lines << view.nameText(index) + u'\t' + view.valueText(index);
        }
    }
    return lines;
}

QString docSaveFailureMessage(int errorNumber, const QString& CurrentVarnicFile)
{
    return errorDescription(errorNumber) + QStringLiteral("\r\n\r\nDuring saving screen to DOC file ") +
        boxQuote(CurrentVarnicFile);
}
