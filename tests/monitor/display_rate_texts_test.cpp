#include "monitor/display_rate_texts.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_timer.h"

#include <gtest/gtest.h>

namespace {

struct Display
{
    Display()
        : texts(clock, timer, [this](int key, const QString& text) { shown << QString::number(key) + u'=' + text; })
    {}

    FakeClock clock;
    FakeTimer timer;
    QStringList shown;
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

TEST(DisplayRateTextsTest, TheLastTextsAreShownAnIntervalAfterTheyStopComing)
{
    Display d;
    d.texts.setText(5, QStringLiteral("1: Flow"));
    d.clock.advance(30);
    d.texts.setText(5, QStringLiteral("2: Return"));
    EXPECT_TRUE(d.timer.isActive());
    EXPECT_EQ(d.timer.interval(), 100);
    d.clock.advance(100);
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
