#pragma once

#include "platform/serial_line.h"

#include <QSerialPort>

// The serial line over QSerialPort. It keeps its own input buffer so that the receive
// threshold, whole-buffer input and flush behave as the protocol code expects. A device is
// occupied when this program has it open (a process-wide registry), when another program holds
// it in exclusive mode or under a whole-file lock (also for root, whom the kernel lets open an
// exclusive terminal), or when a lock file of a living process names it (SerialLock). While
// open, the device carries the serial-port library's lock file and exclusive mode.
class QtSerialLine : public SerialLine
{
    Q_OBJECT
public:
    explicit QtSerialLine(const SettingsStore& settings, QObject* parent = nullptr);
    ~QtSerialLine() override;

    bool setPortNumber(int comNumber) override;
    int portNumber() const override;
    void setLineSettings(const LineSettings& settings) override;
    LineSettings lineSettings() const override;

    OpenResult open() override;
    void close() override;
    bool isOpen() const override;
    int errorNumber() const override;
    QString errorText() const override;

    void setReceiveThreshold(int bytes) override;
    int receiveThreshold() const override;
    int bytesAvailable() const override;
    QByteArray readAll() override;
    void write(const QByteArray& bytes) override;
    void flushInput() override;

    // Largest input kept while nobody reads; older bytes are dropped past it.
    static constexpr int kInputBufferLimit = 64 * 1024;
    // What the port reads ahead of us at most; every receive event takes it all.
    static constexpr int kPortReadBuffer = 16 * 1024;

private:
    // What close() does; the destructor calls it directly.
    void closePort();
    void applyLineSettings();
    // Moves what the port has read into m_input.
    void takePortInput();
    void onReadyRead();
    void onErrorOccurred(QSerialPort::SerialPortError error);
    OpenResult fail(int number, const QString& text, OpenResult result);

    const SettingsStore& m_settings;
    QSerialPort m_port;
    QString m_device;
    QString m_registeredDevice; // the device this line holds in the registry while open
    int m_portNumber = 1;
    LineSettings m_lineSettings;
    int m_threshold = 0;
    QByteArray m_input;
    int m_errorNumber = 0;
    QString m_errorText;
};
