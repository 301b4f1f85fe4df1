#pragma once

#include <QString>

class Prompts;
class SerialLine;
enum class OpenResult;

// The one box that the polling engine and every tool window that owns a port show when the port
// goes away while they talk on it (an unplugged adapter): "Communication port N is no longer
// available.", a line break and what stopped (`whatStopped`, a sentence of the window's own).
// Critical icon, OK only, titled "Communication Error". Each window shows it once for one loss
// and is left in a state from which it talks again once the port is back.
QString portLostText(int port, const QString& whatStopped);
void showPortLost(Prompts& prompts, int port, const QString& whatStopped);

// Tells a port that went away from one that was never there, for a window that closes and
// opens its port again while it talks: open() notes the port of each open that succeeds, and
// after a failed open lostOnOpen() says whether it was that port and the device is gone (error
// 8002), so the window shows showPortLost's box rather than the bare error. Owned by the
// window's engine beside its line.
class PortWatch
{
public:
    OpenResult open(SerialLine& line);
    bool lostOnOpen(const SerialLine& line) const;

private:
    int m_openedPort = 0;
};
