/*
 * Each start and each open is logged in its own list, in call order. Both kinds of call return the
 * same single answer, which stays true until a test changes it.
 */
#pragma once

#include "platform/launcher.h"

#include <QList>

// Records what would have been started or opened; `succeed` sets the answer.
class FakeLauncher : public Launcher
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
    };
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        // The call is logged even when the answer is failure.
        m_started.append({program, arguments});
        return m_succeed;
    }
    bool openDocument(const QString& path) override
    {
        m_opened.append(path);
        return m_succeed;
    }
    void succeed(bool ok) { m_succeed = ok; }
    const QList<Start>& started() const { return m_started; }
    const QStringList& opened() const { return m_opened; }

private:
    bool m_succeed = true;
    QList<Start> m_started;
    QStringList m_opened;
};
