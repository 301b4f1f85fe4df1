#include "protocol/port_loss.h"

#include "platform/conversions.h"
#include "platform/prompts.h"
#include "platform/serial_line.h"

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

OpenResult PortWatch::open(SerialLine& line)
{
    const OpenResult result = line.open();
    if (result == OpenResult::Opened) {
        m_openedPort = line.portNumber();
    }
    return result;
}

bool PortWatch::lostOnOpen(const SerialLine& line) const
{
    return m_openedPort != 0 && line.portNumber() == m_openedPort && line.errorNumber() == ErrInvalidPortNumber;
}
