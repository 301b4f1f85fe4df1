/*
 * Builds the new caption list of a recent-file menu and the text of the main window's title.
 */
#include "monitor/recent_files.h"

RecentList RecentFiles::moveToTop(const RecentList& captions, const QString& activeFileName)
{
    RecentList result = captions;
    for (int i = 1; i < kRecentEntries; ++i) {
        // Shifting stops at the entry that already holds the file, so that entry is overwritten
        // and the file is not listed twice: [A,B,C,D] with C gives [C,A,B,D].
        if (activeFileName == captions[i - 1]) {
            break;
        }
        result[i] = captions[i - 1];
    }
    result[0] = activeFileName;
    return result;
}

QString RecentFiles::title(const QString& currentFile, bool changed)
{
    QString caption = QStringLiteral("Varnic for Windows: ");
    if (currentFile.isEmpty()) {
        caption += QStringLiteral("No file loaded");
        if (changed) {
            // The blank before the star appears only after the no-file text.
            caption += QStringLiteral(" *");
        }
    } else {
        caption += currentFile;
        if (changed) {
            caption += u'*';
        }
    }
    return caption;
}
