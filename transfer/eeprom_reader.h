#pragma once

#include "platform/serial_line.h"
#include "protocol/orlex_message.h"
#include "protocol/port_loss.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Timer;
struct ToolServices;

// What the EEPROM reader does to its windows: the progress in percent, and the end of a read
// (complete, cancelled or failed), which hides the progress window.
class EepromReaderView
{
public:
    virtual ~EepromReaderView() = default;
    virtual void showProgress(int percent) = 0;
    virtual void readEnded() = 0;
};

// The device whose EEPROM is read; it fixes where the EEPROM starts in the address space.
enum class ConnectedDevice
{
    PelkUnit, // first word at 0x8000
    Dsp, // first word at 0x9000
};

// One read as the downloader window asks for it.
struct EepromReadJob
{
    QString slave = QStringLiteral("0"); // the bus address digit
    ConnectedDevice device = ConnectedDevice::PelkUnit;
    int size = 0; // bytes, as checked by EepromReader::readSize
    QString outputPath; // the definition file to write
};

// The engine of the EEPROM downloader: reads a controller's EEPROM over the Orlex bus, one
// 16-bit word per class-7 read request, and writes what it read as entry lines of an EEPROM
// definition file, two lines a word. Owned by the downloader window; it owns the window's port
// (opened for a read, closed when it ends), the 100 ms send tick and the reply time-out.
// Driven by start(), the tick, the line's receive event, the time-out and cancel().
//
// One request is outstanding at a time. A reply counts only while its request is outstanding
// and when its CRC checks, its type byte is 0x17 and its data ID FFAB. Any other reply sends the
// request again at once, and so does the time-out (1000 ms at first, 1500 ms after the
// window's first resend), without limit until the user cancels. A reply begins at its CR:
// bytes before it are dropped, and when they leave its end still on the way the reader waits
// for that end; input without a CR is noise and is dropped. The file is written whole at the
// end of the read, so an earlier file stays as it was until then.
class EepromReader : public QObject
{
    Q_OBJECT
public:
    EepromReader(ToolServices& services, EepromReaderView& view, QObject* parent = nullptr);
    ~EepromReader() override;

    // The whole number at the start of `text` as a read size in bytes (an odd size is read as
    // the next even one). A size below 1 or past the end of the address space from the
    // device's first word is refused with a box saying so, and nothing comes back.
    std::optional<int> readSize(ConnectedDevice device, const QString& text);
    // The largest size that fits the device: 32768 bytes for a Pelk Unit, 28672 for a DSP.
    static int maxReadSize(ConnectedDevice device);

    // Opens the port and starts the read; false, after the error box, when the port cannot be
    // opened or the output file could not be written there (an existing file is not touched).
    bool start(const EepromReadJob& job);
    // The progress window's Cancel: ends the read and writes the lines read so far (an earlier
    // file stays when nothing was read yet).
    void cancel();
    // The window closes: a running read ends as by cancel().
    void shutDown();

    bool reading() const { return m_reading; }
    // The lines of the running or last read.
    const QStringList& lines() const { return m_lines; }
    SerialLine& line() const { return *m_line; }

    // The events, public so that the window and tests can name them.
    void tim_eeread_Timer();
    void tim_eeread_timeout_Timer();
    void comm_eeread_OnComm();

private:
    // The checked reply for the outstanding request, nothing when it does not count.
    std::optional<OrlexMessageFields> acceptedReply(const QByteArray& frame) const;
    // Empties the input and sends `msg`; the reply is waited for whole.
    void sendRequest(const QByteArray& msg);
    void ResendMsg(const QByteArray& msg);
    void onLineError(LineError error);
    void stopLine();
    // Ends a read: hides the progress; writes the file when `write` and there is something.
    void endRead(bool write);

    ToolServices& m_services;
    EepromReaderView& m_view;
    std::unique_ptr<SerialLine> m_line; // comm_eeread
    std::unique_ptr<Timer> m_tick; // tim_eeread
    std::unique_ptr<Timer> m_timeout; // tim_eeread_timeout
    PortLossGuard m_portGuard;
    Orlex_Message m_codec;

    EepromReadJob m_job;
    bool m_reading = false;
    bool m_outstanding = false; // a request waits for its reply
    bool ReadyToSend = false;
    int ReadSize = 0;
    int32_t ReadAddress = 0;
    int32_t EndAddress = 0;
    QByteArray LastMessage;
    // The start of a reply whose end had not come when the receive event fired.
    QByteArray m_partialReply;
    QStringList m_lines;
};
