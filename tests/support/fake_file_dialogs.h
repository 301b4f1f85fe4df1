#pragma once

#include "platform/file_dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Common dialogs for tests: each call takes the next scripted answer (a path, a colour, a
// font, a folder; nothing = cancel) and records the state it was shown with.
class FakeFileDialogs : public FileDialogs
{
public:
    bool showOpen(FileDialogState& state) override;
    bool showSave(FileDialogState& state) override;
    std::optional<uint32_t> chooseColor(uint32_t initial) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    std::optional<QString> browseFolder(const QString& title, const QString& startFolder) override;

    void answerFile(const std::optional<QString>& path) { m_files.enqueue(path); }
    void answerColor(std::optional<uint32_t> color) { m_colors.enqueue(color); }
    void answerFont(const std::optional<FontChoice>& font) { m_fonts.enqueue(font); }
    void answerFolder(const std::optional<QString>& folder) { m_folders.enqueue(folder); }

    struct Shown
    {
        bool save = false;
        FileDialogState state;
    };
    const QList<Shown>& shown() const { return m_shown; }
    // Titles of the folder browsers shown, in order.
    const QStringList& folderTitles() const { return m_folderTitles; }

private:
    bool show(FileDialogState& state, bool save);

    QQueue<std::optional<QString>> m_files;
    QQueue<std::optional<uint32_t>> m_colors;
    QQueue<std::optional<FontChoice>> m_fonts;
    QQueue<std::optional<QString>> m_folders;
    QList<Shown> m_shown;
    QStringList m_folderTitles;
};
