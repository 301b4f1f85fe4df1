#include "platform/line_text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

QString lines(int first, int count)
{
    QString text;
    for (int i = first; i < first + count; ++i) {
        text += QStringLiteral("line %1\r\n").arg(i);
    }
    return text;
}

TEST(LineTextViewTest, TextAddedInPiecesReadsAsTheWholeText)
{
    LineTextView whole;
    whole.setText(lines(0, 50));
    LineTextView pieces;
    const QString text = lines(0, 50);
    pieces.setText(text.left(7));
    pieces.appendText(text.mid(7, 100));
    pieces.appendText(text.mid(107));
    EXPECT_EQ(pieces.toPlainText(), whole.toPlainText());
    EXPECT_EQ(pieces.lineCount(), 50);
    EXPECT_EQ(whole.toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    LineTextView open;
    open.setText(QStringLiteral("\nrest of a cut line\r\nnext"));
    EXPECT_EQ(open.lineCount(), 3);
    EXPECT_EQ(LineTextView().lineCount(), 0);
}

TEST(LineTextViewTest, TheLastLineComesIntoView)
{
    LineTextView view;
    view.resize(300, 100);
    view.show();
    view.setText(lines(0, 200));
    view.scrollToEnd();
    EXPECT_GT(view.verticalScrollBar()->value(), 150);
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
}

TEST(LineTextViewTest, WholeLinesAreSelectedAndCopied)
{
    LineTextView view;
    view.resize(300, 400);
    view.show();
    view.setText(lines(0, 5));
    EXPECT_TRUE(view.selectedText().isEmpty());
    const int lineHeight = view.fontMetrics().height();
    auto press = [&](int line, Qt::KeyboardModifiers modifiers) {
        const QPointF at(10, 3 + line * lineHeight + lineHeight / 2.0);
        QMouseEvent event(
            QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(view.viewport(), &event);
    };
    press(1, Qt::NoModifier);
    press(3, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedText(), QStringLiteral("line 1\nline 2\nline 3\n"));
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line 1\nline 2\nline 3\n"));
    view.selectAll();
    EXPECT_EQ(view.selectedText(), QString(lines(0, 5)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    view.setText(lines(10, 2)); // new text, no selection
    EXPECT_TRUE(view.selectedText().isEmpty());
}

} // namespace
