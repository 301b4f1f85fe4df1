#include "monitor/display_rate_texts.h"

#include "platform/clock.h"
#include "platform/timer.h"

#include <utility>

DisplayRateTexts::DisplayRateTexts(const Clock& clock, Timer& timer, Show show, OnScreen onScreen, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_timer(timer)
    , m_show(std::move(show))
    , m_onScreen(std::move(onScreen))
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
        // Compared with the screen, not with the text last shown: the user may have typed
        // into the box since.
        if (m_onScreen(key) == entry.latest) {
            return; // on the screen already
        }
        entry.kept = true;
        m_kept.push_back(key);
    }
    const qint64 now = m_clock.msecsSinceEpoch();
    const qint64 since = now - m_lastShown;
    // A clock set back counts as an interval over.
    if (!m_shownBefore || since >= kIntervalMs || since < 0) {
        showKept();
    } else if (!m_timer.isActive()) {
        // Shown with the first text after the interval, or by the timer at the interval's end
        // when none comes: an interval after the last showing, not after this text.
        m_timer.start(static_cast<int>(kIntervalMs - since));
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
        // A text that went back to what the screen holds within the interval is not shown
        // again. A copy is shown: a show may set the entry's text anew.
        if (m_onScreen(key) != kept.latest) {
            const QString text = kept.latest;
            m_show(key, text);
        }
    }
}
