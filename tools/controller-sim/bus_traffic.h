#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <csignal>
#include <cstdint>

class OrlexResponder;
class PseudoTerminal;

// The traffic of a whole Orlex bus, for trying a listener such as the program's bus sniffer: a
// master reads the data items of the data file in turn (every fifth exchange writes the item's
// value back instead) and the simulated controller answers each request as it would answer the
// program. Without data items the master asks for data IDs 0001 to 0010 of class 1, which the
// controller does not know.
class BusTraffic
{
public:
    BusTraffic(OrlexResponder& controller, char slave);

    // The next request and the controller's answer, as they follow each other on the bus.
    QByteArray nextExchange();

private:
    OrlexResponder& m_controller;
    char m_slave;
    QList<QPair<int, uint16_t>> m_items; // class and data ID
    int m_next = 0;
};

// Writes the bus traffic to the pty at the pace of a line of `baud` (10 bits a character),
// every 5 ms what the line carried meanwhile, until `stop` is set (or, with `watchStdin`,
// standard input closes). What arrives on the pty is read and dropped. Bytes the pty cannot
// take are dropped too: a bus does not wait for its listeners.
int runBusTraffic(
    BusTraffic& traffic, const PseudoTerminal& pty, int baud, bool watchStdin, const volatile std::sig_atomic_t& stop);
