#pragma once

#include <QString>

#include <cstdint>

// The sniffer's "Received message " text: every display line so far, bounded. Above 30 000
// characters its first 28 999 are dropped before the next line is appended. It outlives the
// sniffer window (the program keeps one for its whole run), so reopening the window goes on
// with the lines of the last opening. The counters let a window that mirrors the text append
// only what is new, and start afresh after a drop.
class SniffDisplayText
{
public:
    static constexpr qsizetype kLimit = 30000;
    static constexpr qsizetype kDropped = 28999;

    void append(const QString& line);
    const QString& text() const { return m_text; }

    // How many times the front was dropped, and how many characters were appended in all.
    uint64_t drops() const { return m_drops; }
    uint64_t appended() const { return m_appended; }

private:
    QString m_text;
    uint64_t m_drops = 0;
    uint64_t m_appended = 0;
};
