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
    if (key < 0) {
        return;
    }
    if (static_cast<size_t>(key) >= m_entries.size()) {
        m_entries.resize(static_cast<size_t>(key) + 1);
    }
    Entry& entry = m_entries[static_cast<size_t>(key)];
    entry.set = true;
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
    } else if (!m_timer.isActive()) {
        // Shown with the first text after the interval, or by the timer when none comes.
        m_timer.start(kIntervalMs);
    }
}

const DisplayRateTexts::Entry* DisplayRateTexts::entry(int key) const
{
    if (key < 0 || static_cast<size_t>(key) >= m_entries.size()) {
        return nullptr;
    }
    const Entry& found = m_entries[static_cast<size_t>(key)];
    return found.set ? &found : nullptr;
}

QString DisplayRateTexts::text(int key) const
{
    const Entry* found = entry(key);
    return found != nullptr ? found->latest : QString();
}

void DisplayRateTexts::flush()
{
    showKept();
}

void DisplayRateTexts::forget(int key)
{
    if (entry(key) == nullptr) {
        return;
    }
    Entry& found = m_entries[static_cast<size_t>(key)];
    if (found.kept) {
        std::erase(m_kept, key);
    }
    found = Entry();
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
        Entry& kept = m_entries[static_cast<size_t>(key)];
        kept.kept = false;
        if (kept.shown != kept.latest) {
            kept.shown = kept.latest;
            m_show(key, kept.shown);
        }
    }
}
