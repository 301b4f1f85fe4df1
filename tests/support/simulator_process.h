#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

class SettingsStore;

// The controller simulator (tools/controller-sim) run as a child process for end-to-end
// tests: start() launches it with the given arguments and reads the pseudo-terminal path it
// prints; the destructor (or stop()) ends it. The simulator also exits by itself when the
// test process dies, because it watches its standard input.
class SimulatorProcess
{
public:
    explicit SimulatorProcess(QStringList arguments);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // False when the program did not start or printed no path in time; see errorText().
    bool start(int timeoutMs = 5000);
    void stop();

    QString ptyPath() const { return m_ptyPath; }
    // Points COM `comNumber` at the simulator's pty (settings section "Ports").
    void mapPort(SettingsStore& settings, int comNumber) const;
    // Why start() failed, with what the simulator wrote on standard error.
    QString errorText() const { return m_error; }

    static QString programPath();

private:
    QStringList m_arguments;
    QProcess m_process;
    QString m_ptyPath;
    QString m_error;
};
