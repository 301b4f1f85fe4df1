/*
 * Tests the about box. It checks versionText's formatting, and the title, labels, font and named
 * child widgets the dialog builds. It also checks that OK, Enter and Escape each hide the box and
 * that it is then deleted once deferred deletions run. Children are looked up by object name, so
 * renaming a widget in the dialog breaks these lookups.
 */
#include "locations/frm_about.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Finds a label by its object name and records a non-fatal failure when none exists, returning
// null in that case.
QLabel* label(const frmAbout& about, const char* name)
{
    auto* found = about.findChild<QLabel*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Each part is printed as a plain decimal after a "V", with dots between: 2, 0, 3 gives "V2.0.3",
// and 10, 12, 0 gives "V10.12.0".
TEST(FrmAboutTest, VersionTextHasNoBlanksOrLeadingZeros)
{
    EXPECT_EQ(versionText(2, 0, 3), QStringLiteral("V2.0.3"));
    EXPECT_EQ(versionText(10, 12, 0), QStringLiteral("V10.12.0"));
}

TEST(FrmAboutTest, ShowsTitleVersionAndTexts)
{
    frmAbout about;

    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Varnic2"));
    EXPECT_EQ(label(about, "lblTitle")->text(), QStringLiteral("Varnic2"));
    // The version of the build.
    EXPECT_EQ(label(about, "lblVersion")->text(),
        QStringLiteral("V%1.%2.%3").arg(VARNIC_VERSION_MAJOR).arg(VARNIC_VERSION_MINOR).arg(VARNIC_VERSION_PATCH));
    EXPECT_EQ(label(about, "lblTitle")->font().family(), QStringLiteral("Arial Black"));
    EXPECT_EQ(label(about, "lblDisclaimer")->text(),
        QStringLiteral("Warning: This program will only work with mentioned protocols and dedicated hardware."));
    const QString description = label(about, "lblDescription")->text();
    EXPECT_TRUE(description.contains(QStringLiteral("Varnic Protocol")));
    EXPECT_TRUE(description.contains(QStringLiteral("Orlex Protocol")));
    EXPECT_NE(about.findChild<QLabel*>(QStringLiteral("picIcon")), nullptr);
    EXPECT_NE(about.findChild<QFrame*>(QStringLiteral("Line1(0)")), nullptr);
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
}

TEST(FrmAboutTest, OkEnterAndEscapeCloseIt)
{
    // A key of 0 means a click on the OK button. The other entries are keys sent to the dialog
    // itself.
    const std::pair<const char*, int> ways[] = {{"OK", 0}, {"Enter", Qt::Key_Return}, {"Escape", Qt::Key_Escape}};
    for (const auto& [way, key] : ways) {
        SCOPED_TRACE(way);
        // The QPointer turns null when the dialog is destroyed, which lets the test see that
        // closing also deletes the box.
        QPointer<frmAbout> about = new frmAbout;
        about->show();
        if (key == 0) {
            about->cmdOK->click();
        } else {
            QTest::keyClick(about.data(), static_cast<Qt::Key>(key));
        }
        // Right after the close the box may still exist, only hidden, because a deferred delete
        // waits for the posted events to be sent.
        ASSERT_TRUE(about.isNull() || about->isHidden());
        // Closing unloads the box.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(about.isNull());
        delete about.data();
    }
}

} // namespace
