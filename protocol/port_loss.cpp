/*
 * Builds and shows the port-lost box, and keeps PortLossGuard's two flags. A loss (m_lost) begins
 * at a DeviceLost report or at a failed reopen of the port that last opened, and open() alone ends
 * it. m_told keeps a Hold guard quiet after its first box for one loss. lineError() acts only on
 * the report that begins a loss.
 */
#include "protocol/port_loss.h"

#include "platform/conversions.h"
#include "platform/prompts.h"
#include "platform/serial_line.h"

#include <utility>

QString portLostText(int port, const QString& whatStopped)
{
    return QStringLiteral("Communication port ") + QString::number(port) +
        QStringLiteral(" is no longer available.\r\n") + whatStopped;
}

void showPortLost(Prompts& prompts, int port, const QString& whatStopped)
{
    prompts.message(
        portLostText(port, whatStopped), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Communication Error"));
}

PortLossGuard::PortLossGuard(Prompts& prompts, QString whatStopped, OnLoss onLoss)
    : m_prompts(prompts)
    , m_whatStopped(std::move(whatStopped))
    , m_onLoss(onLoss)
{}

OpenResult PortLossGuard::open(SerialLine& line)
{
    const OpenResult result = line.open();
    if (result == OpenResult::Opened) {
        m_openedPort = line.portNumber();
        m_lost = false;
        m_told = false;
        return result;
    }
    // A device that is there but does not open (busy, refused), or another port, is no loss (any
    // more): the tool reports that failure as it always does.
    m_lost = m_openedPort != 0 && line.portNumber() == m_openedPort && line.errorNumber() == ErrInvalidPortNumber;
    // The told mark survives only while the loss goes on, so a later, separate loss is told again.
    m_told = m_told && m_lost;
    return result;
}

bool PortLossGuard::deviceLost()
{
    if (m_lost) {
        return false;
    }
    m_lost = true;
    m_told = false;
    return true;
}

bool PortLossGuard::lineError(LineError error, const SerialLine& line, bool busy, const std::function<void()>& atLoss)
{
    // deviceLost() runs only for DeviceLost, and it marks the loss even when the tool is idle, so
    // the next try finds it.
    if (error != LineError::DeviceLost || !deviceLost() || !busy) {
        return false;
    }
    if (atLoss) {
        atLoss();
    }
    tell(line);
    return true;
}

void PortLossGuard::tell(const SerialLine& line)
{
    // A Stop guard tells every time; a Hold guard tells once until open() clears m_told.
    if (m_onLoss == OnLoss::Hold && m_told) {
        return;
    }
    m_told = true;
    showPortLost(m_prompts, line.portNumber(), m_whatStopped);
}
