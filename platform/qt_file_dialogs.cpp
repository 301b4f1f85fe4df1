/*
 * Runs the standard Qt dialogs for files, colours, fonts and folders. Open and save share one
 * routine that builds a QFileDialog from a FileDialogState and, only when the user accepts, writes
 * the chosen path, its file name and the 1-based filter number back into that state. Colours
 * travel as a packed integer and fonts as FontChoice. A cancel comes back as false or an empty
 * optional.
 */
#include "platform/qt_file_dialogs.h"

#include "platform/paths.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>

QtFileDialogs::QtFileDialogs(QWidget* parent)
    : m_parent(parent)
{}

void QtFileDialogs::setParent(QWidget* parent)
{
    m_parent = parent;
}

bool QtFileDialogs::showOpen(FileDialogState& state)
{
    return show(state, false);
}

bool QtFileDialogs::showSave(FileDialogState& state)
{
    return show(state, true);
}

bool QtFileDialogs::show(FileDialogState& state, bool save)
{
    QFileDialog dialog(m_parent, state.dialogTitle);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An open dialog accepts only a file that exists; a save dialog accepts any name.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A save dialog asks before replacing a file only when its owner asked for that.
    if (save && (state.flags & kFlagOverwritePrompt) == 0) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    const QStringList filters = qtFilterFromClassic(state.filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1; 0 or a number past the list selects the first filter.
        const int index = state.filterIndex >= 1 && state.filterIndex <= filters.size() ? state.filterIndex - 1 : 0;
        dialog.selectNameFilter(filters[index]);
    }
    if (!state.defaultExt.isEmpty()) {
        dialog.setDefaultSuffix(state.defaultExt);
    }
    // The start folder may be a folder or the full path of the last file chosen.
    const QFileInfo start(localPath(state.initDir));
    // For a file path the dialog starts in the folder that holds it.
    dialog.setDirectory(start.isDir() ? start.absoluteFilePath() : start.absolutePath());
    if (!state.fileName.isEmpty()) {
        dialog.selectFile(localPath(state.fileName));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    state.fileName = dialog.selectedFiles().constFirst();
    state.fileTitle = QFileInfo(state.fileName).fileName();
    const int chosen = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    // A selected filter not found in the list leaves the stored index as it was.
    state.filterIndex = chosen >= 0 ? chosen + 1 : state.filterIndex;
    return true;
}

std::optional<uint32_t> QtFileDialogs::chooseColor(uint32_t initial)
{
    // The packed colour holds red in the low byte, then green, then blue: 0x0080FF is red 255,
    // green 128, blue 0.
    const QColor start(static_cast<int>(initial & 0xFF), static_cast<int>((initial >> 8) & 0xFF),
        static_cast<int>((initial >> 16) & 0xFF));
    const QColor color = QColorDialog::getColor(start, m_parent);
    if (!color.isValid()) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
        (static_cast<uint32_t>(color.blue()) << 16);
}

std::optional<FontChoice> QtFileDialogs::chooseFont(const FontChoice& initial)
{
    QFont start(initial.name);
    // A size of zero or less falls back to 8.25 points.
    start.setPointSizeF(initial.size > 0 ? initial.size : 8.25);
    start.setBold(initial.bold);
    start.setItalic(initial.italic);
    start.setUnderline(initial.underline);
    start.setStrikeOut(initial.strikeout);
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, start, m_parent);
    if (!ok) {
        return std::nullopt;
    }
    return FontChoice{font.family(), font.pointSizeF(), font.bold(), font.italic(), font.underline(), font.strikeOut()};
}

std::optional<QString> QtFileDialogs::browseFolder(const QString& title, const QString& startFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(m_parent, title, localPath(startFolder));
    // An empty path is how the folder dialog reports a cancel.
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}
