/*
 * Message boxes, input boxes and beeps are all logged in one list, in the order they were shown.
 * messages(), lastMessage() and beeps() each filter that list.
 */
#include "tests/support/fake_prompts.h"

#include <utility>

namespace {

// A message box with nothing queued gives this answer. OkCancel and any other button set not
// listed here answer Ok.
MsgAnswer firstButton(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::AbortRetryIgnore:
        return MsgAnswer::Abort;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgAnswer::Yes;
    case MsgButtons::RetryCancel:
        return MsgAnswer::Retry;
    default:
        return MsgAnswer::Ok;
    }
}

} // namespace

MsgAnswer FakePrompts::message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    // An empty title is logged as kAppTitle.
    m_boxes.append({ShownBox::Kind::Message, text, title.isEmpty() ? kAppTitle : title, icon, buttons, {}});
    if (m_duringMessage) {
        // The action is taken out before it runs, so it runs only once. A message box opened
        // inside it does not run it again.
        const std::function<void()> action = std::exchange(m_duringMessage, {});
        action();
    }
    // A queued answer is used whatever buttons the box shows. Input boxes have their own queue and
    // never take from this one.
    return m_answers.isEmpty() ? firstButton(buttons) : m_answers.dequeue();
}

std::optional<QString> FakePrompts::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    m_boxes.append({ShownBox::Kind::Input, prompt, title.isEmpty() ? kAppTitle : title, MsgIcon::None,
        MsgButtons::OkCancel, defaultText});
    return m_inputs.isEmpty() ? std::nullopt : m_inputs.dequeue();
}

void FakePrompts::beep()
{
    m_boxes.append({ShownBox::Kind::Beep, {}, {}, MsgIcon::None, MsgButtons::Ok, {}});
}

QList<ShownBox> FakePrompts::messages() const
{
    QList<ShownBox> out;
    for (const ShownBox& b : m_boxes) {
        if (b.kind == ShownBox::Kind::Message) {
            out.append(b);
        }
    }
    return out;
}

ShownBox FakePrompts::lastMessage() const
{
    const QList<ShownBox> all = messages();
    // With no message shown, this returns a default ShownBox with kind Message and empty text.
    return all.isEmpty() ? ShownBox{} : all.constLast();
}

int FakePrompts::beeps() const
{
    int n = 0;
    for (const ShownBox& b : m_boxes) {
        n += b.kind == ShownBox::Kind::Beep ? 1 : 0;
    }
    return n;
}
