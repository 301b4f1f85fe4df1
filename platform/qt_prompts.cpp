/*
 * Shows message boxes and one-line input boxes with QMessageBox and QInputDialog, translating the
 * button sets, icons and answers of Prompts to and from Qt's own, and sounds the system beep.
 */
#include "platform/qt_prompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

QtPrompts::QtPrompts(QWidget* parent)
    : m_parent(parent)
{}

void QtPrompts::setParent(QWidget* parent)
{
    m_parent = parent;
}

MsgAnswer QtPrompts::message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    QMessageBox box(m_parent);
    // An empty title falls back to the application title, as the default argument does.
    box.setWindowTitle(title.isEmpty() ? kAppTitle : title);
    // Messages carry file paths and texts from the bus: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Exclamation:
        // Exclamation maps to Qt's warning icon.
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::None:
        break;
    }
    using B = QMessageBox::StandardButton;
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(B::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(B::Ok | B::Cancel);
        break;
    case MsgButtons::AbortRetryIgnore:
        box.setStandardButtons(B::Abort | B::Retry | B::Ignore);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(B::Yes | B::No | B::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(B::Yes | B::No);
        break;
    case MsgButtons::RetryCancel:
        box.setStandardButtons(B::Retry | B::Cancel);
        break;
    }
    // exec() returns the standard button that was pressed.
    switch (box.exec()) {
    case B::Ok:
        return MsgAnswer::Ok;
    case B::Abort:
        return MsgAnswer::Abort;
    case B::Retry:
        return MsgAnswer::Retry;
    case B::Ignore:
        return MsgAnswer::Ignore;
    case B::Yes:
        return MsgAnswer::Yes;
    case B::No:
        return MsgAnswer::No;
    default:
        // Cancel and any other result, such as a box dismissed without a listed button, answer
        // Cancel, except on an Ok-only box, whose only answer is Ok.
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
}

std::optional<QString> QtPrompts::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(
        m_parent, title.isEmpty() ? kAppTitle : title, prompt, QLineEdit::Normal, defaultText, &ok);
    // ok is false only on cancel; an accepted empty field comes back as an empty string, not as
    // nothing.
    if (!ok) {
        return std::nullopt;
    }
    return text;
}

void QtPrompts::beep()
{
    QApplication::beep();
}
