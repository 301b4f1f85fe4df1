/*
 * Checks that QtPrompts shows message text as plain text, so markup in it reaches the user
 * literally.
 */
#include "platform/qt_prompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

TEST(QtPromptsTest, AMessageShowsItsTextAsPlainText)
{
    QtPrompts prompts;
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    // The box is modal: look at it from inside its own event loop, then answer it.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            format = box->textFormat();
            shown = box->text();
            // Accepting the box ends its loop, and the test expects that to come back as
            // MsgAnswer::Ok.
            box->accept();
        }
    });
    // Calling through the Prompts reference exercises message as that interface exposes it.
    Prompts& asked = prompts;
    const MsgAnswer answer =
        asked.message(QStringLiteral("Value Error in EEPROM source file on line : 0X8004 <b>Desc</b>"), MsgButtons::Ok);
    EXPECT_EQ(answer, MsgAnswer::Ok);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, QStringLiteral("Value Error in EEPROM source file on line : 0X8004 <b>Desc</b>"));
}
