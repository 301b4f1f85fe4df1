#include "monitor/display_rate_texts.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_timer.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// The screen is a text per key; the user may type into it.
struct Display
{
    Display()
        : texts(
              clock, timer,
              [this](int key, const QString& text) {
                  shown << QString::number(key) + u'=' + text;
                  screen[key] = text;
              },
              [this](int key) { return screen.value(key); })
    {}

    qint64 now() const { return clock.msecsSinceEpoch(); }

    FakeClock clock;
    FakeTimer timer;
    QStringList shown;
    QHash<int, QString> screen;
    DisplayRateTexts texts;
};

} // namespace

TEST(DisplayRateTextsTest, TextsFasterThanTheDisplayRateAreShownTogetherOncePerInterval)
{
    Display d;
    d.texts.setText(5, QStringLiteral("1: Flow"));
    d.texts.setText(1, QStringLiteral("10"));
    // The first is shown at once; the second comes within the interval and is kept.
    EXPECT_EQ(d.shown, QStringList{QStringLiteral("5=1: Flow")});
    EXPECT_EQ(d.texts.text(1), QStringLiteral("10"));
    EXPECT_TRUE(d.texts.has(1));
    EXPECT_FALSE(d.texts.has(2));
    d.clock.advance(20);
    d.texts.setText(5, QStringLiteral("2: Return"));
    d.texts.setText(2, QStringLiteral("20"));
    d.clock.advance(20);
    d.texts.setText(5, QStringLiteral("3: Pressure"));
    d.texts.setText(1, QStringLiteral("11"));
    EXPECT_EQ(d.shown.size(), 1);
    EXPECT_EQ(d.texts.text(5), QStringLiteral("3: Pressure"));

    // The first text once the interval is over brings every kept one, each at its last text.
    d.clock.advance(60);
    d.texts.setText(5, QStringLiteral("4: Pump"));
    EXPECT_EQ(d.shown,
        (QStringList{
            QStringLiteral("5=1: Flow"), QStringLiteral("1=11"), QStringLiteral("5=4: Pump"), QStringLiteral("2=20")}));
    EXPECT_FALSE(d.timer.isActive());
}

TEST(DisplayRateTextsTest, TheLastTextsAreShownByTheTimerWhenTheyStopComing)
{
    Display d;
    d.texts.setText(5, QStringLiteral("1: Flow"));
    d.clock.advance(30);
    d.texts.setText(5, QStringLiteral("2: Return"));
    EXPECT_TRUE(d.timer.isActive());
    d.clock.advance(d.timer.interval());
    EXPECT_TRUE(d.timer.fire());
    EXPECT_EQ(d.shown.last(), QStringLiteral("5=2: Return"));
    EXPECT_FALSE(d.timer.isActive());

    // A text that is on the screen already is not shown again and keeps nothing waiting.
    d.texts.setText(5, QStringLiteral("2: Return"));
    EXPECT_FALSE(d.timer.isActive());
    // A text that goes back to what is shown within the interval is not shown twice.
    d.clock.advance(10);
    d.texts.setText(6, QStringLiteral("Exception code:2"));
    d.texts.setText(5, QStringLiteral("3: Pressure"));
    d.texts.setText(5, QStringLiteral("2: Return"));
    d.timer.fire();
    EXPECT_EQ(d.shown,
        (QStringList{
            QStringLiteral("5=1: Flow"), QStringLiteral("5=2: Return"), QStringLiteral("6=Exception code:2")}));
}

TEST(DisplayRateTextsTest, AFlushShowsTheKeptTextsAtOnceAndAForgottenKeyShowsNothing)
{
    Display d;
    d.texts.setText(6, QStringLiteral("Local Connection Active"));
    d.texts.setText(6, QStringLiteral("No Connection Active"));
    d.texts.setText(3, QStringLiteral("7"));
    d.texts.forget(3);
    EXPECT_FALSE(d.texts.has(3));
    d.texts.flush();
    EXPECT_EQ(
        d.shown, (QStringList{QStringLiteral("6=Local Connection Active"), QStringLiteral("6=No Connection Active")}));
    EXPECT_FALSE(d.timer.isActive());

    // A clock set back does not hold the display up.
    d.clock.advance(-60000);
    d.texts.setText(6, QStringLiteral("Exception code:4"));
    EXPECT_EQ(d.shown.last(), QStringLiteral("6=Exception code:4"));
}

TEST(DisplayRateTextsTest, AKeptTextIsShownAtMostAnIntervalAfterTheLastShowing)
{
    // How long after the last showing the first text is kept; a second one follows later.
    for (const int keptAfter : {1, 30, 99}) {
        SCOPED_TRACE(keptAfter);
        Display d;
        d.texts.setText(5, QStringLiteral("1: Flow"));
        const qint64 lastShown = d.now();
        d.clock.advance(keptAfter);
        d.texts.setText(1, QStringLiteral("10"));
        ASSERT_TRUE(d.timer.isActive());
        const qint64 due = d.now() + d.timer.interval();
        EXPECT_LE(due - lastShown, 100);
        // A text kept later does not put the showing off.
        const int starts = d.timer.starts();
        d.clock.advance((100 - keptAfter) / 2);
        d.texts.setText(2, QStringLiteral("20"));
        EXPECT_EQ(d.timer.starts(), starts);

        d.clock.advance(static_cast<int>(due - d.now()));
        EXPECT_TRUE(d.timer.fire());
        EXPECT_EQ(d.shown, (QStringList{QStringLiteral("5=1: Flow"), QStringLiteral("1=10"), QStringLiteral("2=20")}));
    }
}

TEST(DisplayRateTextsTest, ATextIsComparedWithWhatTheScreenHoldsNotWithWhatWasShown)
{
    struct Case
    {
        const char* reading;
        bool typedInto;
        bool shown; // the reading is put on the screen again
    };
    const Case cases[] = {
        {"1234", true, true},
        {"1235", true, true},
        {"1234", false, false},
        {"1235", false, true},
    };
    for (const Case& c : cases) {
        for (const bool withinInterval : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 typed %2 within %3")
                             .arg(QLatin1String(c.reading))
                             .arg(c.typedInto)
                             .arg(withinInterval)
                             .toStdString());
            Display d;
            d.texts.setText(1, QStringLiteral("1234"));
            if (c.typedInto) {
                d.screen[1] = QStringLiteral("999");
            }
            d.shown.clear();
            d.clock.advance(withinInterval ? 40 : 100);
            d.texts.setText(1, QString::fromLatin1(c.reading));
            d.timer.fire();
            EXPECT_EQ(d.screen.value(1), QString::fromLatin1(c.reading));
            EXPECT_EQ(d.shown.size(), c.shown ? 1 : 0);
            EXPECT_FALSE(d.timer.isActive());
        }
    }
}
