#include "monitor/display_rate_texts.h"

#include "platform/clock.h"
#include "platform/timer.h"

#include <utility>

DisplayRateTexts::DisplayRateTexts(const Clock& clock, Timer& timer, Show show, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_timer(timer)
    , m_show(std::move(show))
{
    m_timer.stop();
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &Timer::timeout, this, &DisplayRateTexts::showKept);
}

void DisplayRateTexts::setText(int key, const QString& text)
{
    Entry& entry = m_entries[key];
    entry.latest = text;
    if (!entry.kept) {
        if (entry.latest == entry.shown) {
            return; // on the screen already
        }
        entry.kept = true;
        m_kept.push_back(key);
    }
    const qint64 now = m_clock.msecsSinceEpoch();
    // A clock set back counts as an interval over.
    if (!m_shownBefore || now - m_lastShown >= kIntervalMs || now < m_lastShown) {
        showKept();
    } else {
        // Shown with the next text after the interval, or by the timer when none comes.
        m_timer.start(kIntervalMs);
    }
}

QString DisplayRateTexts::text(int key) const
{
    const auto it = m_entries.find(key);
    return it != m_entries.end() ? it->second.latest : QString();
}

void DisplayRateTexts::flush()
{
    showKept();
}

void DisplayRateTexts::forget(int key)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        return;
    }
    if (it->second.kept) {
        std::erase(m_kept, key);
    }
    m_entries.erase(it);
}

void DisplayRateTexts::showKept()
{
    m_timer.stop();
    if (m_kept.empty()) {
        return;
    }
    m_shownBefore = true;
    m_lastShown = m_clock.msecsSinceEpoch();
    // Taken first: a show may set texts again.
    const std::vector<int> keys = std::exchange(m_kept, {});
    for (const int key : keys) {
        Entry& entry = m_entries[key];
        entry.kept = false;
        if (entry.shown != entry.latest) {
            entry.shown = entry.latest;
            m_show(key, entry.shown);
        }
    }
}
