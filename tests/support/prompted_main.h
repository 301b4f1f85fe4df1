#pragma once

#include "locations/frm_write_value.h"
#include "monitor/frm_main.h"
#include "platform/make_control.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

// A scripted answer to a prompt: it works the prompt's controls as a user would.
using PromptAnswer = std::function<void(QDialog&)>;

// The main window whose prompts are answered by the test: each prompt shown takes the next
// scripted answer.
class PromptedMain : public frm_Main
{
public:
    using frm_Main::frm_Main;

    std::deque<PromptAnswer> answers;
    QStringList captions; // of every prompt shown, in order

protected:
    void showModal(QDialog& dialog) override
    {
        captions.append(dialog.windowTitle());
        dialog.show();
        if (answers.empty()) {
            ADD_FAILURE() << "no answer for " << dialog.windowTitle().toStdString();
        } else {
            const PromptAnswer answer = answers.front();
            answers.pop_front();
            answer(dialog);
        }
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the answer left " << dialog.windowTitle().toStdString() << " open";
            dialog.hide();
        }
    }
};

inline frm_WriteValue& valuePrompt(QDialog& dialog)
{
    auto* prompt = qobject_cast<frm_WriteValue*>(&dialog);
    EXPECT_NE(prompt, nullptr);
    return *prompt;
}

inline QRadioButton* promptOption(const QWidget& window, const char* group, int index)
{
    return window.findChild<QRadioButton*>(indexedName(QString::fromLatin1(group), index));
}

// Types the answer into the value prompt, chooses the format (-1 leaves it; 0 Decimal,
// 1 Hexadecimal) and presses Write Ok.
inline PromptAnswer typeValue(const QString& text, int format = -1)
{
    return [text, format](QDialog& dialog) {
        frm_WriteValue& prompt = valuePrompt(dialog);
        if (format >= 0) {
            promptOption(prompt, "opt_WriteValueFormat", format)->click();
        }
        prompt.txt_WriteValue->setText(text);
        prompt.cmd_WriteOk->click();
    };
}
