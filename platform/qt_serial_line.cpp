#include "platform/qt_serial_line.h"

#include "platform/conversions.h"
#include "platform/serial_lock.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPlatform, "varnic.platform")

namespace {

// Devices opened by any QtSerialLine of this process.
QSet<QString>& openDevices()
{
    static QSet<QString> devices;
    return devices;
}

QString canonicalDevice(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// Whether another program holds the terminal open in exclusive mode or under a whole-file
// lock. The kernel lets root open an exclusive terminal, so the mode is asked for; the flock
// taken here goes with the descriptor.
bool heldOpenElsewhere(int fd)
{
    int exclusive = 0;
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0) {
        return true;
    }
    return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// Whether the terminal behind `fd` has hung up (or the descriptor is no longer valid).
bool hungUp(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

QSerialPort::Parity toQtParity(char parity)
{
    switch (parity) {
    case 'E':
        return QSerialPort::EvenParity;
    case 'O':
        return QSerialPort::OddParity;
    default:
        return QSerialPort::NoParity;
    }
}

} // namespace

QtSerialLine::QtSerialLine(const SettingsStore& settings, QObject* parent)
    : SerialLine(parent)
    , m_settings(settings)
{
    // Within the port's block that it keeps between reads: with no limit it takes a 32 KB block
    // for every read and gives it back when the reply has been taken.
    m_port.setReadBufferSize(kPortReadBuffer);
    connect(&m_port, &QSerialPort::readyRead, this, &QtSerialLine::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialLine::onErrorOccurred);
}

QtSerialLine::~QtSerialLine()
{
    // Not the virtual close(): no override can run once destruction has begun.
    closePort();
}

bool QtSerialLine::setPortNumber(int comNumber)
{
    if (isOpen()) {
        return false;
    }
    m_portNumber = comNumber;
    return true;
}

int QtSerialLine::portNumber() const
{
    return m_portNumber;
}

void QtSerialLine::setLineSettings(const LineSettings& settings)
{
    m_lineSettings = settings;
    if (isOpen()) {
        applyLineSettings();
    }
}

LineSettings QtSerialLine::lineSettings() const
{
    return m_lineSettings;
}

OpenResult QtSerialLine::fail(int number, const QString& text, OpenResult result)
{
    m_errorNumber = number;
    m_errorText = text;
    qCInfo(lcPlatform) << "open of" << m_device << "failed:" << text;
    return result;
}

OpenResult QtSerialLine::open()
{
    if (isOpen()) {
        return fail(ErrPortAlreadyOpen, errorDescription(ErrPortAlreadyOpen), OpenResult::Occupied);
    }
    if (m_portNumber < 1) {
        return fail(ErrInvalidPortNumber, errorDescription(ErrInvalidPortNumber), OpenResult::Failed);
    }
    const QString configured = devicePathForPort(m_settings, m_portNumber);
    const QString device = canonicalDevice(configured);
    m_device = device;
    if (openDevices().contains(device)) {
        return fail(ErrPortAlreadyOpen, errorDescription(ErrPortAlreadyOpen), OpenResult::Occupied);
    }
    // Another program's lock file, by the device's own name or the name it was given; such a
    // lock is left as it is (the serial-port library would take a lock without its program's
    // name for stale and replace it).
    for (const QString& path : {device, configured}) {
        if (const std::optional<qint64> holder = SerialLock::livingHolder(path, SerialLock::defaultFolders())) {
            return fail(ErrPortAlreadyOpen,
                QStringLiteral("%1 (locked by process %2)").arg(errorDescription(ErrPortAlreadyOpen)).arg(*holder),
                OpenResult::Occupied);
        }
    }

    // Probe first: QSerialPort reports a busy device and a forbidden one alike, and only the
    // first is "occupied".
    const QByteArray nativePath = device.toLocal8Bit();
    const int fd = ::open(nativePath.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        if (err == EBUSY) {
            return fail(ErrPortAlreadyOpen, errorDescription(ErrPortAlreadyOpen), OpenResult::Occupied);
        }
        if (err == EACCES || err == EPERM) {
            return fail(ErrPermissionDenied, errorDescription(ErrPermissionDenied), OpenResult::Failed);
        }
        if (err == ENOENT || err == ENODEV || err == ENXIO) {
            return fail(ErrInvalidPortNumber, errorDescription(ErrInvalidPortNumber), OpenResult::Failed);
        }
        return fail(ErrPathFileAccess, QString::fromLocal8Bit(strerror(err)), OpenResult::Failed);
    }
    const bool held = heldOpenElsewhere(fd);
    ::close(fd);
    if (held) {
        return fail(ErrPortAlreadyOpen, errorDescription(ErrPortAlreadyOpen), OpenResult::Occupied);
    }

    m_port.setPortName(device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        // The device opened in the probe, so a refusal now is another program's lock.
        const auto error = m_port.error();
        const QString text = m_port.errorString();
        m_port.clearError();
        if (error == QSerialPort::PermissionError) {
            return fail(ErrPortAlreadyOpen, errorDescription(ErrPortAlreadyOpen), OpenResult::Occupied);
        }
        if (error == QSerialPort::DeviceNotFoundError) {
            return fail(ErrInvalidPortNumber, errorDescription(ErrInvalidPortNumber), OpenResult::Failed);
        }
        return fail(ErrPathFileAccess, text, OpenResult::Failed);
    }
    openDevices().insert(device);
    m_registeredDevice = device;
    m_input.clear();
    applyLineSettings();
    m_port.clear(QSerialPort::Input);
    m_errorNumber = 0;
    m_errorText.clear();
    return OpenResult::Opened;
}

void QtSerialLine::close()
{
    closePort();
}

void QtSerialLine::closePort()
{
    if (m_port.isOpen()) {
        m_port.close();
    }
    if (!m_registeredDevice.isEmpty()) {
        openDevices().remove(m_registeredDevice);
        m_registeredDevice.clear();
    }
    m_input.clear();
}

bool QtSerialLine::isOpen() const
{
    return m_port.isOpen();
}

int QtSerialLine::errorNumber() const
{
    return m_errorNumber;
}

QString QtSerialLine::errorText() const
{
    return m_errorText;
}

void QtSerialLine::setReceiveThreshold(int bytes)
{
    m_threshold = bytes < 0 ? 0 : bytes;
    // Input already waiting raises the event from the event loop, never from inside this call:
    // the caller is usually about to send a request and must not see its reply handler run first.
    if (m_threshold > 0 && m_input.size() >= m_threshold) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_threshold > 0 && m_input.size() >= m_threshold) {
                    emit dataReceived();
                }
            },
            Qt::QueuedConnection);
    }
}

int QtSerialLine::receiveThreshold() const
{
    return m_threshold;
}

int QtSerialLine::bytesAvailable() const
{
    return static_cast<int>(m_input.size());
}

void QtSerialLine::takePortInput()
{
    // Exactly what has come: QIODevice::readAll() would take a 16 KB block and give it back on
    // every reply, which makes the heap grow and shrink on every exchange.
    const qint64 available = m_port.bytesAvailable();
    if (available <= 0) {
        return;
    }
    const qsizetype held = m_input.size();
    m_input.resize(held + static_cast<qsizetype>(available));
    const qint64 read = m_port.read(m_input.data() + held, available);
    m_input.resize(held + static_cast<qsizetype>(std::max<qint64>(read, 0)));
}

QByteArray QtSerialLine::readAll()
{
    if (m_port.isOpen()) {
        takePortInput();
    }
    QByteArray out;
    out.swap(m_input);
    return out;
}

void QtSerialLine::write(const QByteArray& bytes)
{
    if (!m_port.isOpen()) {
        return;
    }
    // Straight to the device, at once, when nothing waits to go before it: QSerialPort would
    // queue the frame until the next turn of the event loop and switch its write notifier on
    // and off for it, and every switch wakes the event loop once more. What the device does not
    // take now (or a failure, which QSerialPort then reports) goes through QSerialPort.
    qsizetype sent = 0;
    if (m_port.bytesToWrite() == 0) {
        ssize_t n = -1;
        do {
            n = ::write(m_port.handle(), bytes.constData(), static_cast<size_t>(bytes.size()));
        } while (n < 0 && errno == EINTR);
        sent = n > 0 ? static_cast<qsizetype>(n) : 0;
    }
    if (sent < bytes.size()) {
        m_port.write(bytes.constData() + sent, bytes.size() - sent);
    }
}

void QtSerialLine::flushInput()
{
    if (m_port.isOpen()) {
        // The driver's queue and what the port has read but nobody has taken. QSerialPort::clear()
        // would also give back the port's read block, to take a new one with the next reply.
        ::tcflush(m_port.handle(), TCIFLUSH);
        m_port.skip(m_port.bytesAvailable());
    }
    m_input.clear();
}

void QtSerialLine::applyLineSettings()
{
    m_port.setBaudRate(m_lineSettings.baudRate);
    m_port.setParity(toQtParity(m_lineSettings.parity));
    m_port.setDataBits(static_cast<QSerialPort::DataBits>(m_lineSettings.dataBits));
    m_port.setStopBits(m_lineSettings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
}

void QtSerialLine::onReadyRead()
{
    takePortInput();
    if (m_input.size() > kInputBufferLimit) {
        m_input.remove(0, m_input.size() - kInputBufferLimit);
        emit lineError(LineError::ReceiveOverflow);
    }
    if (m_threshold > 0 && m_input.size() >= m_threshold) {
        emit dataReceived();
    }
}

void QtSerialLine::onErrorOccurred(QSerialPort::SerialPortError error)
{
    if (!m_port.isOpen()) {
        return;
    }
    // A write into a device that went away fails outright. A device that is only read from is
    // hung up instead (an unplugged adapter, the far side of a pseudo-terminal closed): it reads
    // as empty for ever, and the port reports a read error at every turn of the event loop.
    if (error == QSerialPort::ResourceError || (error == QSerialPort::ReadError && hungUp(m_port.handle()))) {
        // The device went away: close it so nobody writes into nothing and nothing spins.
        qCWarning(lcPlatform) << "serial device lost:" << m_device << m_port.errorString();
        m_port.clearError();
        close();
        emit lineError(LineError::DeviceLost);
    }
}
