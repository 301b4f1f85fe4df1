/*
 * Creates a pseudo-terminal pair with POSIX calls and owns both descriptors, closing each one that
 * was opened when the object is destroyed.
 */
#include "pseudo_terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::~PseudoTerminal()
{
    if (m_terminal >= 0) {
        ::close(m_terminal);
    }
    if (m_master >= 0) {
        ::close(m_master);
    }
}

bool PseudoTerminal::open(QString& error)
{
    // O_NOCTTY keeps the pty from becoming the simulator's controlling terminal, and reads on the
    // master do not block.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    char name[128] = {};
    // grantpt and unlockpt must succeed before the terminal side can be opened; ptsname_r writes
    // that side's path into the local buffer.
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
        ptsname_r(m_master, name, sizeof name) != 0) {
        error = QStringLiteral("cannot create a pseudo-terminal: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_path = QString::fromLocal8Bit(name);
    m_terminal = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_terminal < 0) {
        error = QStringLiteral("cannot open %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    termios tio{};
    // Raw mode is applied only when the current attributes could be read.
    if (tcgetattr(m_terminal, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(m_terminal, TCSANOW, &tio);
    }
    return true;
}
