#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class SettingsStore;

// A Modbus RTU slave from libmodbus (tests/e2e/peers) on one end of a socat pseudo-terminal
// pair; the program opens the other end as its COM port. start() launches socat, waits for
// both links, then starts the slave on its end; the destructor ends both processes, and both
// also end when the test process dies.
class ModbusSlaveProcess
{
public:
    ModbusSlaveProcess() = default;
    ~ModbusSlaveProcess();
    ModbusSlaveProcess(const ModbusSlaveProcess&) = delete;
    ModbusSlaveProcess& operator=(const ModbusSlaveProcess&) = delete;

    // False, with errorText(), when socat or the slave is missing or does not come up.
    bool start(int baudRate, int slave = 1, int timeoutMs = 5000);
    // Before start(): every holding register counts up after each request the slave answers.
    void setChangingValues(bool changing) { m_changing = changing; }
    void stop();

    // The program's end of the line.
    QString programPort() const;
    void mapPort(SettingsStore& settings, int comNumber) const;
    QString errorText() const { return m_error; }

private:
    bool fail(const QString& text);

    QTemporaryDir m_dir;
    QProcess m_socat;
    QProcess m_slave;
    QString m_error;
    bool m_changing = false;
};
