/*
 * Tests the water pressure conversion window by driving its child widgets, found by object name,
 * as a user would. The fixture sets the default locale to US English before building and showing
 * the window, and restores the earlier default when each test ends. Small helpers read boxes, type
 * into them, click Convert and check whether the fault frame is shown. The tests cover the results
 * for the initial calibration points, bold red marking of large values, invalid input emptying
 * every result box and hiding the frame, and a window whose size and input positions never change.
 */
#include "service/frm_wpconversion.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The calculator with numbers read and shown as in the United States.
class FrmWPconversionTest : public ::testing::Test
{
protected:
    FrmWPconversionTest()
    {
        // Set before the window is built, so the window reads and writes numbers with a '.'
        // decimal point; the second test expects "2,5" to count as invalid input.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        window = std::make_unique<frmWPconversion>();
        window->show();
    }
    ~FrmWPconversionTest() override { QLocale::setDefault(m_saved); }

    QString text(const char* name) const
    {
        auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(name));
        // A renamed or absent box yields "(missing)", which fails the comparison instead of
        // crashing. It never equals the empty QString() that the emptied-results checks expect.
        return box != nullptr ? box->text() : QStringLiteral("(missing)");
    }
    void enter(const char* name, const QString& value) const
    {
        window->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(value);
    }
    void convert() const { window->findChild<QPushButton*>(QStringLiteral("cmdConvert"))->click(); }
    // isHidden reports the frame's own hidden flag, independent of whether its parent is on
    // screen.
    bool frameShown() const { return !window->findChild<QGroupBox*>(QStringLiteral("frmFault"))->isHidden(); }
    static bool boldRed(const QLineEdit* box)
    {
        // Both conditions must hold: a bold font and exactly pure red in the Text role.
        return box->font().bold() && box->palette().color(QPalette::Text) == QColor(255, 0, 0);
    }

    // Default-constructed before the constructor body changes the default, so it holds the locale
    // that the destructor puts back.
    QLocale m_saved;
    std::unique_ptr<frmWPconversion> window;
};

} // namespace

TEST_F(FrmWPconversionTest, ConvertsTheInitialCalibrationPoints)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Water Pressure Conversion"));
    EXPECT_EQ(text("txtU1"), QStringLiteral("1.4"));
    EXPECT_EQ(text("txtPres1"), QStringLiteral("0.5"));
    EXPECT_EQ(text("txtU2"), QStringLiteral("2.5"));
    EXPECT_EQ(text("txtPres2"), QStringLiteral("2.5"));
    EXPECT_FALSE(frameShown());

    convert();
    EXPECT_EQ(text("txtFactorA"), QStringLiteral("41"));
    EXPECT_EQ(text("txtFactorB"), QStringLiteral("115"));
    EXPECT_EQ(text("txtFactorC"), QStringLiteral("57"));
    EXPECT_EQ(text("txtResolution"), QStringLiteral("0.0357"));
    EXPECT_EQ(text("txtFault"), QStringLiteral("0.0135"));
    EXPECT_EQ(text("txtRange"), QStringLiteral("-2.03 ... 7.06"));
    EXPECT_TRUE(frameShown());
    EXPECT_FALSE(boldRed(window->txtResolution));
    EXPECT_FALSE(boldRed(window->txtFault));
    EXPECT_EQ(window->txtFault->toolTip(), QStringLiteral("Divation of calculation in range 0.50 ... 2.50 Bar"));
    EXPECT_EQ(window->lblFault->toolTip(), window->txtFault->toolTip());
}

TEST_F(FrmWPconversionTest, LargeResultsAreBoldRedAndInvalidInputEmptiesEverything)
{
    enter("txtPres2", QStringLiteral("25.5"));
    enter("txtU1", QStringLiteral("1"));
    enter("txtPres1", QStringLiteral("0"));
    enter("txtU2", QStringLiteral("2"));
    convert();
    EXPECT_EQ(text("txtResolution"), QStringLiteral("0.5000"));
    EXPECT_TRUE(boldRed(window->txtResolution));
    EXPECT_FALSE(boldRed(window->txtFault));

    // The bad inputs are a comma decimal, a voltage equal to txtU1's "1", and "1e39".
    for (const QString& bad : {QStringLiteral("2,5"), QStringLiteral("1"), QStringLiteral("1e39")}) {
        SCOPED_TRACE(bad.toStdString());
        enter("txtU2", bad);
        convert();
        for (const char* name : {"txtFactorA", "txtFactorB", "txtFactorC", "txtResolution", "txtFault", "txtRange"}) {
            EXPECT_EQ(text(name), QString()) << name;
        }
        EXPECT_FALSE(frameShown());
        // Valid input is restored and converted so that each bad case starts from shown results.
        enter("txtU2", QStringLiteral("2"));
        convert();
        EXPECT_TRUE(frameShown());
    }

    // Equal pressures: the fault is large.
    enter("txtPres1", QStringLiteral("2"));
    enter("txtPres2", QStringLiteral("2"));
    convert();
    EXPECT_EQ(text("txtFactorB"), QStringLiteral("255"));
    EXPECT_TRUE(boldRed(window->txtFault));
    EXPECT_FALSE(boldRed(window->txtResolution));

    // Closing hides the window.
    window->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FrmWPconversionTest, KeepsOneSizeAndItsInputsStayPutWhileResultsComeAndGo)
{
    // Lets pending layout events settle, so the sizes captured next are final.
    QApplication::processEvents();
    const QSize size = window->size();
    const QRect input = window->txtU1->geometry();
    const QRect results = window->frmFault->geometry();
    const auto expectUnmoved = [&](const char* after) {
        QApplication::processEvents();
        EXPECT_EQ(window->size(), size) << after;
        // Minimum and maximum sizes equal to the current size mean the window cannot be resized.
        EXPECT_EQ(window->minimumSize(), size) << after;
        EXPECT_EQ(window->maximumSize(), size) << after;
        EXPECT_EQ(window->txtU1->geometry(), input) << after;
        EXPECT_EQ(window->frmFault->geometry(), results) << after;
    };
    convert();
    ASSERT_TRUE(frameShown());
    expectUnmoved("results shown");
    // Bold red results take no more room either.
    enter("txtPres1", QStringLiteral("2"));
    enter("txtPres2", QStringLiteral("2"));
    convert();
    ASSERT_TRUE(boldRed(window->txtFault));
    expectUnmoved("bold results");
    enter("txtU2", QStringLiteral("2,5"));
    convert();
    ASSERT_FALSE(frameShown());
    expectUnmoved("results gone");
}
