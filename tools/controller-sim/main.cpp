// The controller simulator: makes a pseudo-terminal, prints its path on the first line of
// standard output and answers what arrives there as a controller of the chosen protocol would.
// Runs until SIGINT or SIGTERM (or, with --watch-stdin, until standard input closes).

#include "bus_traffic.h"
#include "modbus_responder.h"
#include "orlex_responder.h"
#include "pseudo_terminal.h"
#include "responder.h"
#include "sim_config.h"
#include "varnic_responder.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <memory>
#include <poll.h>
#include <unistd.h>

namespace {

using ResponderFactory = std::unique_ptr<Responder> (*)(const SimConfig&, QString&);

// Maps a protocol name to the function that builds its responder; makeResponder scans kProtocols
// in order.
struct ProtocolEntry
{
    const char* name;
    ResponderFactory make;
};

// One line per protocol; each responder lives in its own files.
const ProtocolEntry kProtocols[] = {
    {"orlex", &makeOrlexResponder},
    {"varnic", &makeVarnicResponder},
    {"modbus", &makeModbusResponder},
};

// Set by onSignal; the loops and writeAll check it on each turn, so a signal ends them once poll
// or write returns.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

void installSignalHandlers()
{
    struct sigaction action
    {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: poll() returns so the loop sees the flag
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // With SIGPIPE ignored, a write to a pty nobody holds fails with an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
}

std::unique_ptr<Responder> makeResponder(const SimConfig& config, QString& error)
{
    QStringList known;
    for (const ProtocolEntry& entry : kProtocols) {
        if (config.protocol == QLatin1String(entry.name)) {
            return entry.make(config, error);
        }
        // Names are collected only until a match is found, so the list is complete only on the
        // error path.
        known.append(QLatin1String(entry.name));
    }
    error = QStringLiteral("protocol \"%1\" is not simulated; available: %2").arg(config.protocol, known.join(u' '));
    return nullptr;
}

// Writes until every byte is out, a stop is requested or a write fails for good; EINTR tries
// again, EAGAIN waits up to one second for the pty to drain, and a short write carries on from
// done.
void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size() && g_stop == 0) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{fd, POLLOUT, 0};
            // The program is not reading: give up on this reply after a while.
            if (::poll(&out, 1, 1000) <= 0) {
                return;
            }
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}

// An answer held back until its time (--reply-delay).
struct DueAnswer
{
    std::chrono::steady_clock::time_point due;
    QByteArray bytes;
};

int run(Responder& responder, const PseudoTerminal& pty, bool watchStdin, int replyDelayMs)
{
    // Every answer waits equally long, so they leave in the order their requests came.
    std::deque<DueAnswer> held;
    while (g_stop == 0) {
        pollfd fds[2] = {{pty.masterFd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        // -1 makes poll block until input arrives; with answers held, the wait is the time left
        // until the earliest is due, rounded up so poll does not wake just before it, and 0 once
        // it is overdue.
        int wait = -1;
        if (!held.empty()) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(held.front().due - std::chrono::steady_clock::now());
            wait = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
        }
        const int ready = ::poll(fds, watchStdin ? 2 : 1, wait);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::perror("controller-sim: poll");
            return 1;
        }
        // A read of 0 or less means standard input closed or failed, which ends the simulator with
        // status 0.
        if (watchStdin && (fds[1].revents & (POLLIN | POLLHUP)) != 0) {
            char buf[256];
            if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) {
                return 0;
            }
        }
        if ((fds[0].revents & POLLIN) != 0) {
            char buf[4096];
            const ssize_t n = ::read(pty.masterFd(), buf, sizeof buf);
            if (n > 0) {
                const QByteArray answer = responder.receive(QByteArray(buf, static_cast<qsizetype>(n)));
                // Empty answers are never queued, so only requests that get a reply take a place
                // in held.
                if (replyDelayMs > 0 && !answer.isEmpty()) {
                    held.push_back(
                        {std::chrono::steady_clock::now() + std::chrono::milliseconds(replyDelayMs), answer});
                } else {
                    writeAll(pty.masterFd(), answer);
                }
            }
        }
        // Runs after every wake-up, whether by input or by timeout, and sends each held answer
        // whose time has come.
        while (!held.empty() && held.front().due <= std::chrono::steady_clock::now()) {
            writeAll(pty.masterFd(), held.front().bytes);
            held.pop_front();
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("controller-sim"));

    SimConfig config;
    QString error;
    // parse also returns false for help; the text in error then goes to stdout with status 0,
    // while other errors go to stderr with status 2.
    if (!config.parse(QCoreApplication::arguments(), error)) {
        std::fprintf(config.helpRequested ? stdout : stderr, "%s\n", error.toLocal8Bit().constData());
        return config.helpRequested ? 0 : 2;
    }
    std::unique_ptr<Responder> responder = makeResponder(config, error);
    if (!responder) {
        std::fprintf(stderr, "controller-sim: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    PseudoTerminal pty;
    if (!pty.open(error)) {
        std::fprintf(stderr, "controller-sim: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    installSignalHandlers();
    // The path is flushed before anything else happens, so a process reading the first line can
    // open the pty straight away.
    std::printf("%s\n", pty.path().toLocal8Bit().constData());
    std::fflush(stdout);
    if (config.busTrafficBaud > 0) {
        auto* controller = dynamic_cast<OrlexResponder*>(responder.get());
        BusTraffic traffic(
            *controller, config.addresses.value(0, QStringLiteral("0")).trimmed().toUpper().at(0).toLatin1());
        return runBusTraffic(traffic, pty, config.busTrafficBaud, config.watchStdin, g_stop);
    }
    return run(*responder, pty, config.watchStdin, config.replyDelayMs);
}
