/*
 * Generates simulated Orlex bus traffic and paces it onto the pty. BusTraffic builds one request
 * at a time from the controller's data items and appends the controller's own answer, so the
 * stream holds request and reply pairs back to back. runBusTraffic asks for more exchanges only
 * when the pacing clock says the line is due more bytes than are pending, and writes just the due
 * count each tick. Part of an exchange can stay pending across ticks, so a frame may be split over
 * several writes.
 */
#include "bus_traffic.h"

#include "orlex_responder.h"
#include "orlex_wire.h"
#include "pseudo_terminal.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kTickMs = 5;
constexpr uint8_t kWrite = 0x80;
constexpr int kWriteEvery = 5;

} // namespace

BusTraffic::BusTraffic(OrlexResponder& controller, char slave)
    : m_controller(controller)
    , m_slave(slave)
    , m_items(controller.data().itemKeys())
{
    // The fallback keeps m_items non-empty, and nextExchange divides by its size.
    if (m_items.isEmpty()) {
        for (uint16_t id = 1; id <= 0x10; ++id) {
            m_items.append({1, id});
        }
    }
}

QByteArray BusTraffic::nextExchange()
{
    const auto [dataClass, dataId] = m_items.at(m_next % m_items.size());
    // Counting m_next from 0, exchanges 4, 9, 14 and so on are writes, one in every five.
    const bool write = m_next % kWriteEvery == kWriteEvery - 1;
    ++m_next;
    const uint16_t value = m_controller.data().item(m_slave, dataClass, dataId).value_or(0);
    // A write sets the high bit of the type byte, so class 1 becomes 0x81; the value written back
    // is the item's current value, or 0 when the item is unknown.
    const auto type = static_cast<uint8_t>(write ? (kWrite | dataClass) : dataClass);
    const QByteArray request = orlexwire::buildFrame(type, m_slave, dataId, write ? value : 0);
    return request + m_controller.receive(request);
}

int runBusTraffic(
    BusTraffic& traffic, const PseudoTerminal& pty, int baud, bool watchStdin, const volatile std::sig_atomic_t& stop)
{
    // Ten bits a character: at 9600 baud the line carries 960 bytes a second.
    const double bytesPerSecond = baud / 10.0;
    QElapsedTimer clock;
    clock.start();
    qint64 carried = 0; // bytes the line has carried so far
    QByteArray pending;
    while (stop == 0) {
        pollfd fds[2] = {{pty.masterFd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const int ready = ::poll(fds, watchStdin ? 2 : 1, kTickMs);
        if (ready < 0 && errno != EINTR) {
            std::perror("controller-sim: poll");
            return 1;
        }
        if (ready > 0 && watchStdin && (fds[1].revents & (POLLIN | POLLHUP)) != 0) {
            char buf[256];
            if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) {
                return 0;
            }
        }
        if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
            char buf[4096];
            (void)::read(pty.masterFd(), buf, sizeof buf);
        }
        // due is everything the line could have carried since the start; after 0.5 s at 960 bytes
        // a second it is 480, and only the part above carried is written.
        const auto due = static_cast<qint64>(static_cast<double>(clock.nsecsElapsed()) / 1e9 * bytesPerSecond);
        if (due <= carried) {
            continue;
        }
        // Whole exchanges are appended until enough bytes are queued; whatever is left over waits
        // for a later tick.
        while (pending.size() < due - carried) {
            pending += traffic.nextExchange();
        }
        const QByteArray chunk = pending.left(due - carried);
        pending.remove(0, chunk.size());
        carried += chunk.size();
        (void)::write(pty.masterFd(), chunk.constData(), static_cast<size_t>(chunk.size()));
    }
    return 0;
}
