#pragma once

#include "app/app_tool_windows.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

// The program's tool windows with the modal loop replaced: each window is shown, the test's
// script drives it as a user would, and its result is returned as exec() would return it.
// The windows shown are kept as watching pointers, so a test can see whether one is gone. The
// control panel is only recorded here, with what the user could see at that moment.
class ScriptedToolWindows : public AppToolWindows
{
public:
    using AppToolWindows::AppToolWindows;

    void showControlPanel(const QString& SlaveAddress) override
    {
        calls.append(QStringLiteral("showControlPanel SlaveAddress=") + SlaveAddress);
        if (whenControlPanelOpens) {
            whenControlPanelOpens();
        }
    }

    std::function<void(QDialog&)> script;
    std::function<void()> whenControlPanelOpens;
    QList<QPointer<QDialog>> shown;
    QStringList calls;

protected:
    int runModal(QDialog& window) override
    {
        shown.append(QPointer<QDialog>(&window));
        window.show();
        if (script) {
            script(window);
        }
        return window.result();
    }
};
