#pragma once

#include <QByteArray>
#include <QString>

class SettingsStore;

// A pseudo-terminal pair for end-to-end tests of the serial path: the program opens the
// terminal side as a COM port (mapped through the "Ports" setting), the test reads and writes
// the master side as the peer would.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isValid() const { return m_master >= 0; }
    QString terminalPath() const { return m_path; }
    // Points COM `comNumber` at the terminal side.
    void mapPort(SettingsStore& settings, int comNumber) const;

    bool writeToProgram(const QByteArray& bytes);
    // Reads what the program wrote: until `count` bytes have come or `timeoutMs` has passed,
    // processing Qt events meanwhile so the program side can run.
    QByteArray readFromProgram(int count, int timeoutMs = 2000);
    // Closes the master side, as when the adapter is pulled: the terminal side hangs up.
    void closeMaster();

private:
    int m_master = -1;
    int m_keepOpen = -1; // keeps the terminal side alive between the program's opens
    QString m_path;
};
