#pragma once

#include "platform/conversions.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/fake_timer_factory.h"
#include "tests/support/orlex_test_frame.h"

#include <QByteArray>
#include <QMap>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

// A controller on the check's fake line in a time of the test's own: it takes each request as
// it comes and answers it after the delay `delayMs` gives it, never before the answer to an
// earlier request, as a controller that handles one request after another does. The check's
// timers fire and its clock runs in the same time. A parameter takes values from `minimum` to
// `maximum` and refuses the others, with the value written or 00 in the refusal. `fate` may lose
// a request, have the controller fail to read it, or garble its answer on the way back; `sent`
// may set the clock, or let time pass for the check alone (as in a stall), when a request goes;
// `noise` may put a burst of noise, or another device's frame, on the line some time after a
// request went.
class LateController
{
public:
    // A burst of noise: the start character, then fifteen bytes that check as nothing.
    static inline const QByteArray kNoiseFrame = QByteArray::fromHex("0da7335aff3071803b7e651f4a2302c4");

    struct Parameter
    {
        int value = 0;
        int minimum = 0;
        int maximum = 255;
    };
    // The delay of the answer to `frame`, which came `copies` times before.
    using Delay = std::function<int(const QByteArray& frame, qsizetype copies)>;
    enum class Fate
    {
        Answered,
        Lost, // the controller never gets the request
        Unread, // the controller cannot read it and answers with a corrupted-message reply
        Garbled, // the controller carries it out, and its answer comes back with a bad CRC
    };
    using Fates = std::function<Fate(const QByteArray& frame, qsizetype copies)>;
    using Sent = std::function<void(const QByteArray& frame, qsizetype copies, FakeClock& clock)>;
    // What comes on the line besides the controller's answers, and how long after a request.
    struct Burst
    {
        int afterMs = 0;
        QByteArray bytes = kNoiseFrame;
    };
    // The burst that comes after `frame` went, or none.
    using Noise = std::function<std::optional<Burst>(const QByteArray& frame, qsizetype copies)>;

    LateController(FakeSerialLine& line, const FakeTimerFactory& timers, FakeClock& clock,
        QMap<int, Parameter> parameters, Delay delayMs, bool refusalEchoes, Fates fates = {}, Sent sent = {},
        Noise noise = {})
        : m_line(line)
        , m_timers(timers)
        , m_clock(clock)
        , m_parameters(std::move(parameters))
        , m_delayMs(std::move(delayMs))
        , m_refusalEchoes(refusalEchoes)
        , m_fates(std::move(fates))
        , m_sent(std::move(sent))
        , m_noise(std::move(noise))
    {}

    // Runs until `done` holds (or an hour has passed); false when it never did.
    bool runUntil(const std::function<bool()>& done)
    {
        observe();
        while (!done()) {
            const qint64 next = nextEventTime();
            if (next == kNever || next > kHourMs) {
                return false;
            }
            m_clock.advance(static_cast<int>(next - m_now));
            m_now = next;
            if (!m_answers.empty() && m_answers.front().first == m_now) {
                const QByteArray answer = m_answers.front().second;
                m_answers.erase(m_answers.begin());
                m_line.feed(answer);
            } else {
                fireDueTimer();
            }
            observe();
        }
        return true;
    }

    // Forgets the requests written so far (a long run's record would grow); their copies are no
    // longer counted.
    void forgetWritten()
    {
        m_line.clearWritten();
        m_taken = 0;
    }

    const QMap<int, Parameter>& parameters() const { return m_parameters; }
    // The time-outs that fired of the timer `index` of the factory.
    int fired(int index) const { return m_fired.value(index); }

private:
    static constexpr qint64 kNever = std::numeric_limits<qint64>::max();
    static constexpr qint64 kHourMs = 3600000;

    // Takes the requests written since the last look and notes the timers started since then.
    void observe()
    {
        const QList<QByteArray> written = m_line.written();
        for (; m_taken < written.size(); ++m_taken) {
            const QByteArray& frame = written[m_taken];
            const qsizetype copies = std::count(written.cbegin(), written.cbegin() + m_taken, frame);
            if (m_sent) {
                m_sent(frame, copies, m_clock);
            }
            if (const std::optional<Burst> burst = m_noise ? m_noise(frame, copies) : std::nullopt) {
                // The burst is no answer: it comes when it comes, between the answers.
                const qint64 at = m_now + burst->afterMs;
                m_answers.insert(std::upper_bound(m_answers.begin(), m_answers.end(), at,
                                     [](qint64 time, const auto& answer) { return time < answer.first; }),
                    {at, burst->bytes});
            }
            const Fate fate = m_fates ? m_fates(frame, copies) : Fate::Answered;
            if (fate == Fate::Lost) {
                continue;
            }
            const qint64 due = std::max(m_now + m_delayMs(frame, copies), m_lastAnswer);
            m_lastAnswer = due;
            QByteArray reply;
            if (fate == Fate::Unread) {
                reply = orlexTestFrame(static_cast<uint8_t>(0x20 | (frame.at(1) & 0x07)), frame.mid(2, 9));
            } else {
                reply = answer(frame);
                if (fate == Fate::Garbled) {
                    reply[12] = reply[12] == '0' ? '1' : '0';
                }
            }
            m_answers.emplace_back(due, reply);
        }
        for (int i = 0; i < m_timers.madeCount(); ++i) {
            FakeTimer* timer = m_timers.timer(i);
            if (timer == nullptr || !timer->isActive()) {
                m_due.remove(i);
            } else if (!m_due.contains(i) || timer->starts() != m_starts.value(i)) {
                m_due[i] = m_now + timer->interval();
            }
            if (timer != nullptr) {
                m_starts[i] = timer->starts();
            }
        }
    }

    qint64 nextEventTime() const
    {
        qint64 next = m_answers.empty() ? kNever : m_answers.front().first;
        for (const qint64 due : m_due) {
            next = std::min(next, due);
        }
        return next;
    }

    void fireDueTimer()
    {
        for (auto it = m_due.begin(); it != m_due.end(); ++it) {
            if (it.value() == m_now) {
                const int index = it.key();
                FakeTimer* timer = m_timers.timer(index);
                // A running timer fires again one interval later unless it is stopped or started anew.
                m_due[index] = m_now + timer->interval();
                ++m_fired[index];
                timer->fire();
                return;
            }
        }
    }

    static QByteArray hexDigits(int value) { return hexField(value, 2).toLatin1(); }

    // What the controller answers to `frame` and does with it, as it comes.
    QByteArray answer(const QByteArray& frame)
    {
        const uint8_t type = static_cast<uint8_t>(frame.at(1));
        const int id = frame.mid(3, 4).toInt(nullptr, 16);
        const QByteArray idText = frame.mid(3, 4);
        if (!m_parameters.contains(id)) {
            return orlexTestFrame(0x65, "0" + idText + "0000");
        }
        Parameter& parameter = m_parameters[id];
        if ((type & 0x80) == 0) {
            return orlexTestFrame(0x15, "0" + idText + hexDigits(parameter.value) + "00");
        }
        const int value = frame.mid(7, 2).toInt(nullptr, 16);
        if (value < parameter.minimum || value > parameter.maximum) {
            return orlexTestFrame(0x45, "0" + idText + (m_refusalEchoes ? hexDigits(value) : QByteArray("00")) + "00");
        }
        parameter.value = value;
        return orlexTestFrame(0x95, "0" + idText + hexDigits(value) + "00");
    }

    FakeSerialLine& m_line;
    const FakeTimerFactory& m_timers;
    FakeClock& m_clock;
    QMap<int, Parameter> m_parameters;
    Delay m_delayMs;
    bool m_refusalEchoes;
    Fates m_fates;
    Sent m_sent;
    Noise m_noise;
    qint64 m_now = 0;
    qsizetype m_taken = 0;
    qint64 m_lastAnswer = 0;
    std::vector<std::pair<qint64, QByteArray>> m_answers;
    QMap<int, qint64> m_due;
    QMap<int, int> m_starts;
    QMap<int, int> m_fired;
};
