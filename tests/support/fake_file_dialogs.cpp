/*
 * Open and save dialogs draw from one shared queue of scripted paths, so answers are used in call
 * order whichever kind asks. Colour, font and folder answers each have their own queue.
 */
#include "tests/support/fake_file_dialogs.h"

#include <QFileInfo>

bool FakeFileDialogs::showOpen(FileDialogState& state)
{
    return show(state, false);
}

bool FakeFileDialogs::showSave(FileDialogState& state)
{
    return show(state, true);
}

bool FakeFileDialogs::show(FileDialogState& state, bool save)
{
    m_shown.append({save, state});
    // An empty queue and a queued nullopt both count as a cancel. The box is recorded first, with
    // the state as it was passed in, before the answer fills it.
    const std::optional<QString> answer = m_files.isEmpty() ? std::nullopt : m_files.dequeue();
    if (!answer) {
        return false;
    }
    state.fileName = *answer;
    // The title is the last part of the path, so "/tmp/a.cfg" gives "a.cfg".
    state.fileTitle = QFileInfo(*answer).fileName();
    return true;
}

std::optional<uint32_t> FakeFileDialogs::chooseColor(uint32_t)
{
    return m_colors.isEmpty() ? std::nullopt : m_colors.dequeue();
}

std::optional<FontChoice> FakeFileDialogs::chooseFont(const FontChoice&)
{
    return m_fonts.isEmpty() ? std::nullopt : m_fonts.dequeue();
}

std::optional<QString> FakeFileDialogs::browseFolder(const QString& title, const QString&)
{
    m_folderTitles.append(title);
    return m_folders.isEmpty() ? std::nullopt : m_folders.dequeue();
}
