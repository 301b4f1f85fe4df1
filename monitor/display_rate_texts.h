#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class Clock;
class Timer;

// Texts that may change with every exchange (the value boxes and the status-bar panels that
// name the location being read and the last exception code), put on the screen at display
// rate: all the texts that changed are shown together, at most once per interval, and always
// end on the last text set. A text set after a quiet interval is shown at once; one set sooner
// is kept, and shown with the first text set once the interval is over (riding on the
// exchange that sets it, so polling needs no wake-up of its own for the display) or, when no
// text follows, by the timer at the end of the interval that began with the last showing.
// A text is compared with what the screen holds, not with what was last shown: a box the user
// has typed into gets the next reading back even when the reading has not changed, and a text
// the screen holds already is neither kept nor shown again. text() is always the last text
// set. Owned by the main window; the clock paces it, `show` puts a text on the screen and
// `onScreen` reads what the screen holds for a key.
class DisplayRateTexts : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 100;
    using Show = std::function<void(int key, const QString& text)>;
    using OnScreen = std::function<QString(int key)>;

    DisplayRateTexts(const Clock& clock, Timer& timer, Show show, OnScreen onScreen, QObject* parent = nullptr);

    // Keys are 0 or more; the window gives each box and panel one.
    void setText(int key, const QString& text);
    // The last text set for the key; empty when none was.
    QString text(int key) const;
    bool has(int key) const { return entry(key) != nullptr; }
    // Shows every kept text now (communication started or stopped: that is shown at once).
    void flush();
    // Forgets a key and any text kept for it (its box was made anew or is gone).
    void forget(int key);

private:
    struct Entry
    {
        QString latest;
        bool set = false;
        bool kept = false; // in m_kept
    };

    const Entry* entry(int key) const;
    void showKept();

    const Clock& m_clock;
    Timer& m_timer;
    Show m_show;
    OnScreen m_onScreen;
    std::vector<Entry> m_entries; // by key
    std::vector<int> m_kept; // keys whose latest text is not shown yet
    bool m_shownBefore = false;
    qint64 m_lastShown = 0; // the clock's milliseconds at the last showing
};
