#pragma once

#include "platform/prompts.h"

#include <QList>
#include <QQueue>

#include <functional>

// One box that was shown.
struct ShownBox
{
    enum class Kind
    {
        Message,
        Input,
        Beep,
    };
    Kind kind = Kind::Message;
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    QString defaultText;
};

// Prompts for tests: answers come from a queue the test fills; with the queue empty a message
// box answers its first button (OK, Yes, Abort, Retry) and an input box is cancelled. Every
// box is recorded.
class FakePrompts : public Prompts
{
public:
    MsgAnswer message(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
        const QString& title = kAppTitle) override;
    std::optional<QString> input(
        const QString& prompt, const QString& title = kAppTitle, const QString& defaultText = {}) override;
    void beep() override;

    void answer(MsgAnswer a) { m_answers.enqueue(a); }
    // Runs `action` while the next message box is open, as the event loop of a modal box would
    // run timers and serial events.
    void whileNextMessageOpen(std::function<void()> action) { m_duringMessage = std::move(action); }
    void answerInput(const std::optional<QString>& text) { m_inputs.enqueue(text); }

    const QList<ShownBox>& boxes() const { return m_boxes; }
    QList<ShownBox> messages() const;
    ShownBox lastMessage() const;
    int beeps() const;
    void clear() { m_boxes.clear(); }

private:
    QQueue<MsgAnswer> m_answers;
    QQueue<std::optional<QString>> m_inputs;
    QList<ShownBox> m_boxes;
    std::function<void()> m_duringMessage;
};
