#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Flags of a file dialog, with the classic values that stored settings and callers use.
inline constexpr int kFlagOverwritePrompt = 0x2;
inline constexpr int kFlagHideReadOnly = 0x4;
inline constexpr int kFlagPathMustExist = 0x800;
inline constexpr int kFlagFileMustExist = 0x1000;

// The state of one named file dialog (the screen-file dialog, the project dialog, ...): the
// owner keeps it between uses, so the start folder and the last file name carry over. The
// start folder is kept verbatim, also when it is a Windows path; the dialog maps it only when
// it is shown. The filter uses the classic form "Screen files (*.vsn)|*.vsn|All files|*.*".
struct FileDialogState
{
    QString initDir;
    QString fileName; // in: the proposed name; out: the chosen full path
    QString fileTitle; // out: the chosen file's name without folder
    QString filter;
    int filterIndex = 1;
    QString dialogTitle;
    QString defaultExt;
    int flags = 0;
    bool cancelError = false;
};

// A font choice as the windows store it in screen files.
struct FontChoice
{
    QString name;
    double size = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    bool operator==(const FontChoice&) const = default;
};

// The common dialogs: open and save a file, pick a colour (0x00BBGGRR) or a font, browse for a
// folder. Each returns nothing (false) when the user cancels.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    virtual bool showOpen(FileDialogState& state) = 0;
    virtual bool showSave(FileDialogState& state) = 0;
    virtual std::optional<uint32_t> chooseColor(uint32_t initial) = 0;
    virtual std::optional<FontChoice> chooseFont(const FontChoice& initial) = 0;
    virtual std::optional<QString> browseFolder(const QString& title, const QString& startFolder) = 0;
};

// "Screen files (*.vsn)|*.vsn|All|*.*" -> "Screen files (*.vsn);;All (*.*)".
QString qtFilterFromClassic(const QString& classic);
