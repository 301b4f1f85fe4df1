#pragma once

#include <QString>

#include <optional>

inline const QString kAppTitle = QStringLiteral("Varnic2");

enum class MsgButtons
{
    Ok,
    OkCancel,
    AbortRetryIgnore,
    YesNoCancel,
    YesNo,
    RetryCancel,
};

enum class MsgIcon
{
    None,
    Critical,
    Question,
    Exclamation,
    Information,
};

enum class MsgAnswer
{
    Ok,
    Cancel,
    Abort,
    Retry,
    Ignore,
    Yes,
    No,
};

// The longest file content or path a message box quotes whole: a classic full path fits.
inline constexpr qsizetype kBoxQuoteLength = 260;
// File content or a path as a message box quotes it: whole up to kBoxQuoteLength characters; a
// longer text keeps its beginning and its end (where a path has its file name) around "...", so
// the box stays readable whatever a file holds. Every box that quotes a path or what a file holds
// passes it through here.
QString boxQuote(const QString& text);

// Modal message boxes, one-line input boxes and the beep. Every box without a title of its
// own carries the application title. The Qt implementation is QtPrompts, the test fake
// FakePrompts (scripted answers, every box recorded).
class Prompts
{
public:
    virtual ~Prompts() = default;
    virtual MsgAnswer message(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
        const QString& title = kAppTitle) = 0;
    // The typed text, or nothing when the box was cancelled.
    virtual std::optional<QString> input(
        const QString& prompt, const QString& title = kAppTitle, const QString& defaultText = {}) = 0;
    virtual void beep() = 0;
};
