#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class SettingsStore;

// Line settings of a serial port: baud rate, parity 'N', 'E' or 'O', data bits, stop bits.
struct LineSettings
{
    int baudRate = 9600;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
    bool operator==(const LineSettings&) const = default;
};

// Kinds of line error that a port reports; DeviceLost means the port went away while open
// (an unplugged adapter) and the line has been closed.
enum class LineError
{
    Framing,
    DataLost,
    ReceiveOverflow,
    TransmitOverflow,
    DeviceLost,
};

enum class OpenResult
{
    Opened,
    Occupied, // already open in this program, or busy (held by another program)
    Failed, // no such device, permission denied, or another failure: see errorNumber()
};

// One serial port, numbered as COM 1 to 16, with the behaviour the protocol code relies on:
// a receive event once the input holds at least `receiveThreshold()` bytes (0 = no events),
// whole-buffer input, output, input flush and line-error events. Owned by the window or
// engine that talks on it; the Qt implementation is QtSerialLine, the test fake
// FakeSerialLine.
class SerialLine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialLine() override = default;

    // The port number can be changed only while the port is closed; false otherwise.
    virtual bool setPortNumber(int comNumber) = 0;
    virtual int portNumber() const = 0;
    virtual void setLineSettings(const LineSettings& settings) = 0;
    virtual LineSettings lineSettings() const = 0;

    virtual OpenResult open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Run-time error number of the last failed open (8005 occupied, 8002 no such port,
    // 70 permission denied, 75 other), 0 after a successful one.
    virtual int errorNumber() const = 0;
    virtual QString errorText() const = 0;

    virtual void setReceiveThreshold(int bytes) = 0;
    virtual int receiveThreshold() const = 0;
    virtual int bytesAvailable() const = 0;
    // Takes the whole input buffer.
    virtual QByteArray readAll() = 0;
    virtual void write(const QByteArray& bytes) = 0;
    virtual void flushInput() = 0;

signals:
    // The input holds at least the receive threshold.
    void dataReceived();
    void lineError(LineError error);
};

// The device path that COM number `comNumber` stands for: the settings store's section
// "Ports", key "COM" + n, when set; otherwise /dev/ttyS(n-1).
QString devicePathForPort(const SettingsStore& settings, int comNumber);

// "9600,N,8,1": the classic text form of line settings.
QString lineSettingsText(const LineSettings& settings);
