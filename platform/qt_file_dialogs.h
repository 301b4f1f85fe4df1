/*
 * Declares the Qt implementation of the FileDialogs interface, which keeps the widget its dialogs
 * are parented to.
 */
#pragma once

#include "platform/file_dialogs.h"

class QWidget;

// The common dialogs over QFileDialog, QColorDialog, QFontDialog and the folder browser.
class QtFileDialogs : public FileDialogs
{
public:
    explicit QtFileDialogs(QWidget* parent = nullptr);
    // Replaces that widget for the dialogs shown from then on; it may be null.
    void setParent(QWidget* parent);

    bool showOpen(FileDialogState& state) override;
    bool showSave(FileDialogState& state) override;
    std::optional<uint32_t> chooseColor(uint32_t initial) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    std::optional<QString> browseFolder(const QString& title, const QString& startFolder) override;

private:
    bool show(FileDialogState& state, bool save);
    QWidget* m_parent;
};
