/*
 * Runs a libmodbus test slave behind a socat pseudo-terminal pair. start() has socat make two pty
 * links in a temporary folder and polls until both exist. It then starts the slave on the "slave"
 * end, with its output in a file, and polls until that file's first line reads "ready". Any
 * failure records its text and stops both processes through fail(). mapPort() points a COM number
 * in the settings at the "program" end.
 */
#include "tests/support/modbus_slave_process.h"

#include "platform/settings_store.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace {

// Children end with the test process, even when it is killed.
void endWithParent()
{
    // Runs in the child before its program starts, so the kernel sends SIGKILL to it once the
    // thread that started it exits.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

void endProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    // A polite end first, then a kill after 2000 ms, so one process can take about 4 s to end.
    process.terminate();
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

} // namespace

ModbusSlaveProcess::~ModbusSlaveProcess()
{
    stop();
}

// Returns false so that start() can report and clean up in one statement.
bool ModbusSlaveProcess::fail(const QString& text)
{
    m_error = text;
    stop();
    return false;
}

QString ModbusSlaveProcess::programPort() const
{
    return m_dir.filePath(QStringLiteral("program"));
}

bool ModbusSlaveProcess::start(int baudRate, int slave, int timeoutMs)
{
    const QString slaveProgram = QStringLiteral(VARNIC_LIBMODBUS_SLAVE);
    if (slaveProgram.isEmpty()) {
        return fail(QStringLiteral("the libmodbus test slave was not built: install libmodbus-dev and reconfigure"));
    }
    if (!m_dir.isValid()) {
        return fail(QStringLiteral("no temporary folder for the pty links"));
    }
    const QString slavePort = m_dir.filePath(QStringLiteral("slave"));
    m_socat.setChildProcessModifier(&endWithParent);
    // No pipes for the event loop to watch: the program under test watches none of these, and a
    // benchmark would count them in its cost. Messages go to this process's error output.
    m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_socat.setStandardOutputFile(QProcess::nullDevice());
    m_socat.start(QStringLiteral("socat"),
        {QStringLiteral("pty,raw,echo=0,link=") + slavePort, QStringLiteral("pty,raw,echo=0,link=") + programPort()});
    if (!m_socat.waitForStarted(timeoutMs)) {
        return fail(
            QStringLiteral("cannot start socat (is it installed? apt-get install socat): ") + m_socat.errorString());
    }
    // One timer covers both waits, so timeoutMs is the budget for socat's links and the slave's
    // "ready" together, not for each.
    QElapsedTimer timer;
    timer.start();
    while (!(QFileInfo::exists(slavePort) && QFileInfo::exists(programPort()))) {
        if (timer.elapsed() > timeoutMs || m_socat.state() != QProcess::Running) {
            return fail(QStringLiteral("socat made no pty pair in time"));
        }
        QThread::msleep(10);
    }

    m_slave.setChildProcessModifier(&endWithParent);
    m_slave.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Its output goes to a file, read until it says "ready".
    QFile output(m_dir.filePath(QStringLiteral("slave.out")));
    m_slave.setStandardOutputFile(output.fileName());
    QStringList arguments{slavePort, QString::number(baudRate), QString::number(slave)};
    if (m_changing) {
        arguments.append(QStringLiteral("changing"));
    }
    m_slave.start(slaveProgram, arguments);
    if (!m_slave.waitForStarted(timeoutMs)) {
        return fail(QStringLiteral("cannot start the libmodbus slave: ") + m_slave.errorString());
    }
    const auto ready = [&output] {
        output.close();
        // Closing and reopening puts the read back at the file's start, so each poll reads only
        // its first line.
        return output.open(QIODevice::ReadOnly) && output.readLine().trimmed() == "ready";
    };
    while (!ready()) {
        if (timer.elapsed() > timeoutMs || m_slave.state() != QProcess::Running) {
            return fail(QStringLiteral("the libmodbus slave did not come up (its messages are above)"));
        }
        QThread::msleep(10);
    }
    return true;
}

void ModbusSlaveProcess::stop()
{
    // The slave ends before socat.
    endProcess(m_slave);
    endProcess(m_socat);
}

void ModbusSlaveProcess::mapPort(SettingsStore& settings, int comNumber) const
{
    // With comNumber 3 this sets the key "COM3" in section "Ports" to the path of the program's
    // end.
    settings.setValue(QStringLiteral("Ports"), QStringLiteral("COM") + QString::number(comNumber), programPort());
}
