#pragma once

#include "platform/prompts.h"

class QWidget;

// Message and input boxes over QMessageBox and QInputDialog, parented to the main window.
class QtPrompts : public Prompts
{
public:
    explicit QtPrompts(QWidget* parent = nullptr);
    void setParent(QWidget* parent);

    MsgAnswer message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;
    void beep() override;

private:
    QWidget* m_parent;
};
