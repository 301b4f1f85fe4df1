/*
 * Gives a test the master side of a pseudo-terminal whose terminal side the program opens by path
 * through the "Ports" setting. The constructor leaves m_master at -1 on any failure, which isValid
 * reports; writes and reads go through the non-blocking master with time limits, and closeMaster
 * lets a test hang up the line before the destructor closes what is left.
 */
#include "tests/support/pty_pair.h"

#include "platform/settings_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0) {
        return;
    }
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        ::close(m_master);
        m_master = -1;
        return;
    }
    char name[128] = {};
    if (ptsname_r(m_master, name, sizeof name) != 0) {
        ::close(m_master);
        m_master = -1;
        return;
    }
    m_path = QString::fromLocal8Bit(name);
    // Raw mode on the terminal side, so bytes pass unchanged whatever the program sets.
    m_keepOpen = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    // If the terminal side cannot be opened the pair stays valid, but with no raw mode and nothing
    // holding the terminal side open.
    if (m_keepOpen >= 0) {
        termios tio{};
        if (tcgetattr(m_keepOpen, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(m_keepOpen, TCSANOW, &tio);
        }
    }
}

PtyPair::~PtyPair()
{
    if (m_keepOpen >= 0) {
        ::close(m_keepOpen);
    }
    if (m_master >= 0) {
        ::close(m_master);
    }
}

void PtyPair::closeMaster()
{
    if (m_master >= 0) {
        ::close(m_master);
        // Reset so the destructor does not close the same descriptor a second time.
        m_master = -1;
    }
}

void PtyPair::mapPort(SettingsStore& settings, int comNumber) const
{
    settings.setValue(QStringLiteral("Ports"), QStringLiteral("COM") + QString::number(comNumber), m_path);
}

bool PtyPair::writeToProgram(const QByteArray& bytes)
{
    qsizetype done = 0;
    QElapsedTimer timer;
    timer.start();
    while (done < bytes.size() && timer.elapsed() < 2000) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
    }
    return done == bytes.size();
}

QByteArray PtyPair::readFromProgram(int count, int timeoutMs)
{
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    while (out.size() < count && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
            char buf[512];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n > 0) {
                // Each read takes up to 512 bytes, so the result can be longer than count.
                out.append(buf, n);
            }
        }
    }
    return out;
}
