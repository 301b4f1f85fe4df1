#pragma once

#include <QString>

#include <functional>

class Prompts;
class SerialLine;
enum class LineError;
enum class OpenResult;

// The one box that the polling engine and every tool window that owns a port show when the port
// goes away while they talk on it (an unplugged adapter): "Communication port N is no longer
// available.", a line break and what stopped (`whatStopped`, a sentence of the window's own).
// Critical icon, OK only, titled "Communication Error".
QString portLostText(int port, const QString& whatStopped);
void showPortLost(Prompts& prompts, int port, const QString& whatStopped);

// A tool's watch over its own port going away, owned by the tool's engine beside its line; every
// open of that line and every error the line reports go through it. A loss begins when the line
// reports LineError::DeviceLost (it has closed itself), or when an open of the port that opened
// before finds no device (error 8002; a port that was never there is no loss, the tool reports
// that failure as any other); it ends at the next open that succeeds. While it lasts the tool
// holds still: it sends nothing and changes nothing it shows, and tell() gives showPortLost's box
// with the tool's sentence.
//
// A tool that ends its job at a loss (OnLoss::Stop) tells every loss that stops it, also each
// new try of the user's while the port is still gone. A tool that keeps its job and tries the
// port again by itself (OnLoss::Hold) tells a loss once; its tries stay quiet until the port is
// back, and a later loss is told again.
class PortLossGuard
{
public:
    enum class OnLoss
    {
        Stop,
        Hold,
    };

    PortLossGuard(Prompts& prompts, QString whatStopped, OnLoss onLoss);

    // Opens the line: an open that succeeds ends a loss; one that finds the port gone begins one.
    OpenResult open(SerialLine& line);
    // The one call of a tool's line-error handler. A DeviceLost that begins a loss while the tool
    // has a job the loss concerns (`busy`) runs `atLoss`, what the loss does to the tool, and then
    // tells the loss; true then. A second report of one loss, or a loss while the tool is idle,
    // does nothing more (the loss is kept, so the tool's next try finds it); other errors are the
    // tool's own.
    bool lineError(LineError error, const SerialLine& line, bool busy, const std::function<void()>& atLoss = nullptr);
    // The port is gone: the tool must hold still until an open succeeds.
    bool lost() const { return m_lost; }
    // Tells the loss with the box, after the tool has done what the loss does to it (the box
    // runs the event loop).
    void tell(const SerialLine& line);

private:
    // The line reported a loss: false when it was known already.
    bool deviceLost();

    Prompts& m_prompts;
    QString m_whatStopped;
    OnLoss m_onLoss;
    int m_openedPort = 0;
    bool m_lost = false;
    bool m_told = false;
};
