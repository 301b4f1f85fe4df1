#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class MonitorView;

// The text export of the monitor screen ("Export to DOC"): the proposed file name, the lines
// of the report and the message of a failed write. The main window's menu handler runs the
// dialogs and writes the lines.

// The file-name part of the screen file with "doc" in place of its last three characters;
// "export.doc" when that name has 4 characters or fewer (also with no screen file).
QString proposedDocName(const QString& CurrentVarnicFile);

// The report's lines: the screen file, two blanks and the time ("14:05 03-Mar-2017"), two
// empty lines, the header and an empty line when a header is given, then name TAB value of
// every location 1 to MaxId whose name box is visible, as the boxes show them.
QStringList screenDocLines(
    const QString& CurrentVarnicFile, const QDateTime& now, const QString& header, const MonitorView& view, int MaxId);

// The text of the "Error writing file" box: the error's description, an empty line and the
// operation with the screen file's path.
QString docSaveFailureMessage(int errorNumber, const QString& CurrentVarnicFile);
