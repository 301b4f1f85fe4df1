/*
 * Runs the simulator as a child with --watch-stdin added and takes the first line of its standard
 * output as the pty path. stop(), which the destructor also calls, ends it, so a test need not
 * call it.
 */
#include "tests/support/simulator_process.h"

#include "platform/settings_store.h"

#include <QElapsedTimer>

SimulatorProcess::SimulatorProcess(QStringList arguments)
    : m_arguments(std::move(arguments))
{}

SimulatorProcess::~SimulatorProcess()
{
    stop();
}

QString SimulatorProcess::programPath()
{
    return QStringLiteral(VARNIC_CONTROLLER_SIM);
}

bool SimulatorProcess::start(int timeoutMs)
{
    m_process.setProgram(programPath());
    m_process.setArguments(m_arguments + QStringList{QStringLiteral("--watch-stdin")});
    m_process.setReadChannel(QProcess::StandardOutput);
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("cannot start ") + programPath() + QStringLiteral(": ") + m_process.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Waits in 50 ms steps and gives up early if the simulator exits before printing a line.
    while (!m_process.canReadLine() && timer.elapsed() < timeoutMs && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(50);
    }
    if (!m_process.canReadLine()) {
        m_process.waitForFinished(200);
        m_error = QStringLiteral("the simulator printed no pty path: ") +
            QString::fromLocal8Bit(m_process.readAllStandardError());
        stop();
        return false;
    }
    m_ptyPath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return true;
}

void SimulatorProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    // Closing standard input asks the simulator to exit by itself; terminate and then kill follow
    // only if it is still running after 2000 ms each.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(2000)) {
        m_process.terminate();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

void SimulatorProcess::mapPort(SettingsStore& settings, int comNumber) const
{
    settings.setValue(QStringLiteral("Ports"), QStringLiteral("COM") + QString::number(comNumber), m_ptyPath);
}
