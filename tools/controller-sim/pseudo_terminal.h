#pragma once

#include <QString>

// The simulator's end of the line: a pseudo-terminal whose master side the simulator reads and
// writes, and whose terminal side (path()) the program opens as its serial port. The terminal
// side is set raw (no echo, no line editing, 8 bits), so any baud rate or line setting passes
// bytes unchanged, and is held open so the pty survives the program closing and reopening it.
class PseudoTerminal
{
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // False with a message when no pty could be made.
    bool open(QString& error);
    QString path() const { return m_path; }
    int masterFd() const { return m_master; }

private:
    int m_master = -1;
    int m_terminal = -1;
    QString m_path;
};
