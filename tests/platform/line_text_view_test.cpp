#include "platform/line_text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The view's margin around its text.
constexpr int kMargin = 3;

QString lines(int first, int count)
{
    QString text;
    for (int i = first; i < first + count; ++i) {
        text += QStringLiteral("line %1\r\n").arg(i);
    }
    return text;
}

QString plain(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The font the view paints in: kerning and ligatures off, so advances add up.
QFont paintFont(QFont font)
{
    font.setKerning(false);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

qreal drawnWidth(const LineTextView& view, const QString& line)
{
    return QFontMetricsF(paintFont(view.font())).horizontalAdvance(line);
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
    EXPECT_EQ(whole.toPlainText(), plain(text));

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

// The text of the key and mouse table, in a fixed-pitch font in a view that shows ten whole lines
// of 40: line 3 is wider than the view.
const QString kTableText = QStringLiteral("alpha beta, gamma\r\nx\r\ndelta epsilon\r\n") + QString(200, u'w') +
    QStringLiteral("\r\n") + lines(4, 36);

struct Action
{
    enum Kind
    {
        Key,
        Press,
        Move,
        Release,
        DoubleClick,
        Tick,
        Append, // text added at the end
        Follow // text added at the end and the view following it, as the sniffer and the monitor do
    };
    Kind kind;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int line = 0; // where the pointer is: a line of the text,
    int column = 0; // and the place before a column of it
    // or past an edge of the view by this much (pixels; 0 = at the place given)
    int pastBottom = 0;
    int pastTop = 0;
    int pastRight = 0;
    bool inTopMargin = false; // or in the margin above the first line shown, at the column given
    QString text{};
};

Action key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {Action::Key, key, modifiers};
}

Action shifted(Qt::Key key)
{
    return {Action::Key, key, Qt::ShiftModifier};
}

Action mouse(Action::Kind kind, int line, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {Action::Kind(kind), Qt::Key_unknown, modifiers, line, column};
}

Action inTopMargin(Action::Kind kind, int column)
{
    Action action = mouse(kind, 0, column);
    action.inTopMargin = true;
    return action;
}

Action append(const QString& text)
{
    Action action{Action::Append};
    action.text = text;
    return action;
}

Action follow(const QString& text)
{
    Action action{Action::Follow};
    action.text = text;
    return action;
}

// A place in the text: a line and the place before a column of it.
struct Place
{
    int line = 0;
    int column = 0;
};

struct InputCase
{
    const char* name;
    std::vector<Action> actions;
    QString selected;
    int verticalScroll = 0;
    int horizontalScroll = 0; // -1: scrolled sideways
    bool autoScrolling = false;
    // With a place, the actions are done with the view focused, and the caret must be shown there
    // and nowhere else, and not at all once the view loses focus.
    std::optional<Place> caret{};
};

void PrintTo(const InputCase& input, std::ostream* out)
{
    *out << input.name;
}

class LineTextViewInputTest : public ::testing::TestWithParam<InputCase>
{
protected:
    void SetUp() override
    {
        m_view.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        m_view.setText(kTableText);
        m_view.show();
        m_view.resize(400, 200);
        // Ten whole lines in view.
        const int lineHeight = m_view.fontMetrics().height();
        const int around = m_view.height() - m_view.viewport()->height();
        m_view.resize(400, around + 2 * kMargin + 10 * lineHeight + lineHeight / 2);
        ASSERT_EQ((m_view.viewport()->height() - 2 * kMargin) / lineHeight, 10);
        m_charWidth = QFontMetricsF(paintFont(m_view.font())).horizontalAdvance(QLatin1Char('w'));
    }

    QPointF pointOf(const Action& action) const
    {
        const int lineHeight = m_view.fontMetrics().height();
        qreal x = kMargin + action.column * m_charWidth - m_view.horizontalScrollBar()->value();
        qreal y = kMargin + (action.line - m_view.verticalScrollBar()->value()) * lineHeight + lineHeight / 2.0;
        if (action.pastBottom != 0) {
            y = m_view.viewport()->height() + action.pastBottom;
        }
        if (action.pastTop != 0) {
            y = -action.pastTop;
        }
        if (action.pastRight != 0) {
            x = m_view.viewport()->width() + action.pastRight;
        }
        if (action.inTopMargin) {
            y = kMargin / 2.0;
        }
        return {x, y};
    }

    void sendMouse(QEvent::Type type, const Action& action, Qt::MouseButtons buttons)
    {
        const QPointF at = pointOf(action);
        QMouseEvent event(type, at, m_view.viewport()->mapToGlobal(at),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, action.modifiers);
        QCoreApplication::sendEvent(m_view.viewport(), &event);
    }

    void perform(const Action& action)
    {
        switch (action.kind) {
        case Action::Key:
            QTest::keyClick(&m_view, action.key, action.modifiers);
            break;
        case Action::Press:
            sendMouse(QEvent::MouseButtonPress, action, Qt::LeftButton);
            break;
        case Action::Move:
            sendMouse(QEvent::MouseMove, action, Qt::LeftButton);
            break;
        case Action::Release:
            sendMouse(QEvent::MouseButtonRelease, action, Qt::NoButton);
            break;
        case Action::DoubleClick:
            sendMouse(QEvent::MouseButtonPress, action, Qt::LeftButton);
            sendMouse(QEvent::MouseButtonRelease, action, Qt::NoButton);
            sendMouse(QEvent::MouseButtonDblClick, action, Qt::LeftButton);
            sendMouse(QEvent::MouseButtonRelease, action, Qt::NoButton);
            break;
        case Action::Tick: {
            auto* timer = m_view.findChild<QTimer*>(QStringLiteral("autoScroll"));
            ASSERT_NE(timer, nullptr);
            ASSERT_TRUE(timer->isActive());
            QMetaObject::invokeMethod(timer, "timeout");
            break;
        }
        case Action::Append:
            m_view.appendText(action.text);
            break;
        case Action::Follow:
            m_view.appendText(action.text);
            m_view.scrollToEnd();
            break;
        }
    }

    // The carets the window shows once it has painted what changed, read from its window's
    // backing store (not painted anew, so a part left unpainted shows): the places of a column
    // in the text's colour across a whole line's height, on the lines shown whole.
    std::vector<Place> caretsShown()
    {
        QApplication::processEvents();
        const QImage shown = m_view.screen()->grabWindow(m_view.winId()).toImage();
        const QPoint origin = m_view.viewport()->mapTo(&m_view, QPoint(0, 0));
        const QRgb ink = m_view.palette().text().color().rgb();
        const int lineHeight = m_view.fontMetrics().height();
        std::vector<Place> carets;
        for (int row = 0; kMargin + (row + 1) * lineHeight <= m_view.viewport()->height(); ++row) {
            const int top = origin.y() + kMargin + row * lineHeight;
            for (int x = 0; x < m_view.viewport()->width(); ++x) {
                bool solid = true;
                for (int y = top; y < top + lineHeight && solid; ++y) {
                    solid = shown.pixel(origin.x() + x, y) == ink;
                }
                if (solid) {
                    const qreal column = (x - kMargin + m_view.horizontalScrollBar()->value()) / m_charWidth;
                    carets.push_back(
                        {m_view.verticalScrollBar()->value() + row, static_cast<int>(std::lround(column))});
                }
            }
        }
        return carets;
    }

    LineTextView m_view;
    qreal m_charWidth = 1;
};

TEST_P(LineTextViewInputTest, SelectsAndScrollsAsATextBox)
{
    const InputCase& input = GetParam();
    if (input.caret) {
        m_view.activateWindow();
        m_view.setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(m_view.hasFocus());
    }
    for (const Action& action : input.actions) {
        perform(action);
    }
    if (input.caret) {
        const std::vector<Place> carets = caretsShown();
        ASSERT_EQ(carets.size(), 1U);
        EXPECT_EQ(carets[0].line, input.caret->line);
        EXPECT_EQ(carets[0].column, input.caret->column);
        m_view.clearFocus();
        EXPECT_TRUE(caretsShown().empty());
    }
    EXPECT_EQ(m_view.selectedText().toStdString(), input.selected.toStdString());
    EXPECT_EQ(m_view.verticalScrollBar()->value(), input.verticalScroll);
    if (input.horizontalScroll >= 0) {
        EXPECT_EQ(m_view.horizontalScrollBar()->value(), input.horizontalScroll);
    } else {
        EXPECT_GT(m_view.horizontalScrollBar()->value(), 0);
    }
    auto* timer = m_view.findChild<QTimer*>(QStringLiteral("autoScroll"));
    EXPECT_EQ(timer != nullptr && timer->isActive(), input.autoScrolling);
}

const QString kFirstLine = QStringLiteral("alpha beta, gamma");
const QString kWide = QString(200, u'w');

INSTANTIATE_TEST_SUITE_P(KeysAndMouse, LineTextViewInputTest,
    ::testing::Values(
        // Keys: the cursor starts at the text's start.
        InputCase{"ShiftRightSelectsCharacters", {shifted(Qt::Key_Right), shifted(Qt::Key_Right)}, "al"},
        InputCase{"ShiftEndSelectsToTheLineEnd", {key(Qt::Key_Right), shifted(Qt::Key_End)}, "lpha beta, gamma"},
        InputCase{"ShiftHomeSelectsToTheLineStart", {key(Qt::Key_End), key(Qt::Key_Left), shifted(Qt::Key_Home)},
            "alpha beta, gamm"},
        InputCase{"ShiftRightPastTheLineEndTakesTheLineEnd", {key(Qt::Key_End), shifted(Qt::Key_Right)}, "\n"},
        InputCase{"LeftEndsASelectionAtItsStart",
            {key(Qt::Key_Right), shifted(Qt::Key_Right), shifted(Qt::Key_Right), key(Qt::Key_Left),
                shifted(Qt::Key_Right)},
            "l"},
        InputCase{"RightEndsASelectionAtItsEnd",
            {shifted(Qt::Key_Right), shifted(Qt::Key_Right), key(Qt::Key_Right), shifted(Qt::Key_Right)}, "p"},
        InputCase{"ShiftLeftShrinksWhatShiftRightSelected",
            {shifted(Qt::Key_Right), shifted(Qt::Key_Right), shifted(Qt::Key_Right), shifted(Qt::Key_Left)}, "al"},
        InputCase{"ShiftDownKeepsTheColumnOverAShortLine",
            {key(Qt::Key_Right), key(Qt::Key_Right), key(Qt::Key_Right), shifted(Qt::Key_Down), shifted(Qt::Key_Down)},
            "ha beta, gamma\nx\ndel"},
        InputCase{"ShiftUpSelectsBack", {key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_End), shifted(Qt::Key_Up)},
            "\ndelta epsilon"},
        InputCase{"CtrlShiftRightSelectsWordByWord",
            {key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier),
                key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier),
                key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier)},
            "alpha beta, "},
        InputCase{"CtrlShiftLeftSelectsTheLastWord",
            {key(Qt::Key_End), key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier)}, "gamma"},
        InputCase{"CtrlShiftLeftStopsAtALineEnd",
            {key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier),
                key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier)},
            "x\n"},
        InputCase{"CtrlEndGoesToTheTextsEnd",
            {key(Qt::Key_End, Qt::ControlModifier), shifted(Qt::Key_Up), shifted(Qt::Key_Up)}, "line 38\nline 39\n",
            31},
        InputCase{"CtrlShiftEndSelectsEverything", {key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier)},
            plain(kTableText), 31},
        InputCase{"CtrlShiftHomeSelectsBackToTheStart",
            {key(Qt::Key_Down), key(Qt::Key_End), key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier)},
            kFirstLine + "\nx"},
        InputCase{"EndOfAWideLineScrollsItIntoView",
            {key(Qt::Key_Down, Qt::NoModifier), key(Qt::Key_Down), key(Qt::Key_Down), shifted(Qt::Key_End)}, kWide, 0,
            -1},
        InputCase{"HomeScrollsBackToTheLineStart",
            {key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_End), shifted(Qt::Key_Home)}, kWide},
        InputCase{"ShiftPageDownSelectsAPageAndScrollsByIt", {key(Qt::Key_Right), shifted(Qt::Key_PageDown)},
            "lpha beta, gamma\nx\ndelta epsilon\n" + kWide + "\n" + plain(lines(4, 6)) + "l", 10},
        InputCase{"PageDownAtTheEndGoesToTheTextsEnd",
            {key(Qt::Key_PageDown), key(Qt::Key_PageDown), key(Qt::Key_PageDown), key(Qt::Key_PageDown),
                key(Qt::Key_PageDown), shifted(Qt::Key_Left)},
            "\n", 31},
        InputCase{"PageUpSelectsBack", {key(Qt::Key_PageDown), key(Qt::Key_PageDown), shifted(Qt::Key_PageUp)},
            plain(lines(10, 10)), 10},
        InputCase{"CtrlASelectsEverything", {key(Qt::Key_A, Qt::ControlModifier)}, plain(kTableText)},
        InputCase{"UpOnTheFirstLineGoesToItsStart",
            {key(Qt::Key_Right), key(Qt::Key_Right), key(Qt::Key_Right), shifted(Qt::Key_Up)}, "alp"},
        InputCase{"DownOnTheLastLineGoesToItsEnd",
            {append(QStringLiteral("line 40\r\nlast")), key(Qt::Key_End, Qt::ControlModifier), key(Qt::Key_Home),
                shifted(Qt::Key_Down)},
            "last", 32},
        // The caret.
        InputCase{"TheCaretShowsWhereTheKeysAct",
            {key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Right), key(Qt::Key_Right), key(Qt::Key_Right)}, "", 0,
            0, false, Place{2, 3}},
        InputCase{"TheCaretIsAtTheMovingEndOfASelection", {key(Qt::Key_Down), key(Qt::Key_Right), shifted(Qt::Key_Up)},
            "lpha beta, gamma\nx", 0, 0, false, Place{0, 1}},
        // The view following new text: without a selection the keys go on from the text's end.
        InputCase{"UpAfterFollowingGoesUpFromTheEnd", {follow(lines(40, 5)), shifted(Qt::Key_Up)}, "line 44\n", 36, 0,
            false, Place{44, 0}},
        InputCase{"DownAfterFollowingGoesDownFromTheEnd",
            {follow(lines(40, 5)), key(Qt::Key_Left), shifted(Qt::Key_Down)}, "\n", 36},
        // After a final line end the text's end is the empty line that follows: the range holds it,
        // so the caret there is shown whole, as a text box shows it.
        InputCase{"TheCaretAfterFollowingIsShownWholeOnTheLineAfterTheText", {follow(lines(40, 5))}, "", 36, 0, false,
            Place{45, 0}},
        InputCase{"CtrlEndShowsTheCaretWholeOnTheLineAfterTheText", {key(Qt::Key_End, Qt::ControlModifier)}, "", 31, 0,
            false, Place{40, 0}},
        InputCase{"PageUpAfterFollowingGoesAPageUpFromTheEnd", {follow(lines(40, 5)), shifted(Qt::Key_PageUp)},
            plain(lines(35, 10)), 26},
        // The mouse.
        InputCase{"ADragSelectsPartOfALine",
            {mouse(Action::Press, 0, 2), mouse(Action::Move, 0, 5), mouse(Action::Release, 0, 5)}, "pha"},
        InputCase{"ADragSelectsOverLines",
            {mouse(Action::Press, 0, 6), mouse(Action::Move, 2, 5), mouse(Action::Release, 2, 5)},
            "beta, gamma\nx\ndelta"},
        InputCase{"ShiftClickExtends",
            {mouse(Action::Press, 2, 6), mouse(Action::Release, 2, 6), mouse(Action::Press, 0, 6, Qt::ShiftModifier),
                mouse(Action::Release, 0, 6, Qt::ShiftModifier)},
            "beta, gamma\nx\ndelta "},
        InputCase{"AClickEndsASelection",
            {key(Qt::Key_A, Qt::ControlModifier), mouse(Action::Press, 1, 1), mouse(Action::Release, 1, 1)}, ""},
        InputCase{"ADoubleClickSelectsAWord", {mouse(Action::DoubleClick, 2, 8)}, "epsilon"},
        InputCase{"ShiftArrowsExtendWhatTheMouseSelected",
            {mouse(Action::Press, 0, 6), mouse(Action::Move, 0, 10), mouse(Action::Release, 0, 10),
                shifted(Qt::Key_End)},
            "beta, gamma"},
        InputCase{"ADragPastTheBottomSelectsOnlyWhatIsShown",
            {mouse(Action::Press, 8, 0), Action{Action::Move, Qt::Key_unknown, {}, 0, 4, 20}}, "line 8\nline", 0, 0,
            true},
        InputCase{"ADragPastTheBottomScrollsAndSelectsWhatComesIntoView",
            {mouse(Action::Press, 8, 0), Action{Action::Move, Qt::Key_unknown, {}, 0, 4, 20}, {Action::Tick},
                {Action::Tick}, {Action::Tick}},
            plain(lines(8, 4)) + "line", 3, 0, true},
        InputCase{"ADragPastTheTopScrollsBack",
            {key(Qt::Key_End, Qt::ControlModifier), mouse(Action::Press, 31, 4),
                Action{Action::Move, Qt::Key_unknown, {}, 0, 0, 0, 20}, {Action::Tick}, {Action::Tick}},
            plain(lines(29, 2)) + "line", 29, 0, true},
        InputCase{"ADragBackIntoTheViewStopsScrolling",
            {mouse(Action::Press, 8, 0), Action{Action::Move, Qt::Key_unknown, {}, 0, 4, 20}, {Action::Tick},
                mouse(Action::Move, 9, 4)},
            "line 8\nline", 1},
        InputCase{"APressInTheTopMarginGoesToTheFirstLineShown",
            {key(Qt::Key_End, Qt::ControlModifier), inTopMargin(Action::Press, 2), inTopMargin(Action::Release, 2),
                shifted(Qt::Key_End)},
            "ne 31", 31},
        InputCase{"ADragPastTheRightEdgeScrollsSideways",
            {mouse(Action::Press, 3, 0), Action{Action::Move, Qt::Key_unknown, {}, 3, 0, 0, 0, 20}, {Action::Tick},
                {Action::Tick}, mouse(Action::Move, 3, 40), mouse(Action::Release, 3, 40)},
            QString(40, u'w'), 0, -1}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST(LineTextViewTest, FollowingNewTextKeepsWhatTheUserSelects)
{
    LineTextView view;
    view.resize(300, 100);
    view.show();
    view.setText(lines(0, 50));
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    view.appendText(lines(50, 5));
    view.scrollToEnd();
    EXPECT_EQ(view.selectedText(), QStringLiteral("li"));
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedText(), QStringLiteral("lin"));

    // A press is where a drag starts, while the text goes on growing.
    const int lineHeight = view.fontMetrics().height();
    view.verticalScrollBar()->setValue(0);
    const QPointF press(kMargin + 1, kMargin + lineHeight / 2.0);
    QMouseEvent down(QEvent::MouseButtonPress, press, view.viewport()->mapToGlobal(press), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &down);
    view.appendText(lines(55, 5));
    view.scrollToEnd();
    const QPointF drag(kMargin + 1, kMargin + 1.5 * lineHeight);
    QMouseEvent move(
        QEvent::MouseMove, drag, view.viewport()->mapToGlobal(drag), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &move);
    const int shown = view.verticalScrollBar()->value();
    EXPECT_EQ(view.selectedText(), plain(lines(0, shown + 1)));
}

// The text's end after a final line end is the empty line after it: the view that goes there
// shows it as its last whole line, whatever is left of a line below that, and PgUp from there
// moves the view by a whole page.
TEST(LineTextViewTest, PageUpFromTheLineAfterTheTextMovesAWholePage)
{
    LineTextView view;
    view.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view.resize(400, 200);
    view.show();
    const int lineHeight = view.fontMetrics().height();
    const int around = view.height() - view.viewport()->height();
    for (const int rest : {0, 5, lineHeight / 2, lineHeight - 1}) {
        for (const bool following : {true, false}) {
            SCOPED_TRACE(std::to_string(rest) + " px below ten lines, " + (following ? "following" : "Ctrl+End"));
            view.resize(400, around + 2 * kMargin + 10 * lineHeight + rest);
            ASSERT_EQ(view.verticalScrollBar()->pageStep(), 10);
            view.setText(lines(0, 40));
            if (following) {
                view.appendText(lines(40, 5));
                view.scrollToEnd();
            } else {
                QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
            }
            const int end = following ? 45 : 40;
            const int atEnd = view.verticalScrollBar()->value();
            EXPECT_EQ(atEnd, end - 9);
            QTest::keyClick(&view, Qt::Key_PageUp, Qt::ShiftModifier);
            EXPECT_EQ(atEnd - view.verticalScrollBar()->value(), 10);
            EXPECT_EQ(view.selectedText(), plain(lines(end - 10, 10)));
        }
    }
}

TEST(LineTextViewTest, CopyPutsTheSelectedSpanOnTheClipboard)
{
    LineTextView view;
    view.resize(300, 400);
    view.show();
    view.setText(lines(0, 5));
    EXPECT_TRUE(view.selectedText().isEmpty());
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ine 0\nline 1\nl"));
    view.selectAll();
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), plain(lines(0, 5)));

    // Text that arrives keeps the selection; new text ends it.
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    view.appendText(lines(5, 3));
    EXPECT_EQ(view.selectedText(), QStringLiteral("line 0"));
    view.setText(lines(10, 2));
    EXPECT_TRUE(view.selectedText().isEmpty());
}

// The horizontal range is the drawn width of the widest line, in whatever characters it holds.
struct RangeCase
{
    const char* name;
    QString line;
};

void PrintTo(const RangeCase& range, std::ostream* out)
{
    *out << range.name;
}

class LineTextViewRangeTest : public ::testing::TestWithParam<RangeCase>
{};

TEST_P(LineTextViewRangeTest, TheRangeEndsWhereTheWidestLineEnds)
{
    LineTextView view;
    view.resize(60, 200);
    view.show();
    const QString line = GetParam().line.repeated(4);
    view.setText(QStringLiteral("short\r\n") + line + QStringLiteral("\r\nshort"));
    const int width = static_cast<int>(std::ceil(drawnWidth(view, line))) + 2 * kMargin;
    ASSERT_GT(width, view.viewport()->width());
    EXPECT_EQ(view.horizontalScrollBar()->maximum() + view.viewport()->width(), width);
}

INSTANTIATE_TEST_SUITE_P(Characters, LineTextViewRangeTest,
    ::testing::Values(RangeCase{"Letters", QStringLiteral("iiiiiiiiii WWWWWWWWWW 0123456789")},
        RangeCase{"KerningPairs", QStringLiteral("AVAVAV To Wa Ye office flow")},
        RangeCase{"Latin1", QStringLiteral("\u00e9\u00e8\u00fc\u00df\u00d8\u00b0\u00b5 \u00bd\u00bc")},
        RangeCase{"ControlCharactersAreNotDrawn", QStringLiteral("ab\x01\x02\x1b[0mcd\x7f")},
        RangeCase{"ATabGoesToTheNextStop", QStringLiteral("ab\tcd\tef")},
        RangeCase{"BeyondLatin1", QStringLiteral("\u20ac 10 \u2126 \u03b1\u03b2 \U0001F600 end")}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

TEST(LineTextViewTest, AShortLineOfTabsAfterAWiderLineSetsTheRange)
{
    LineTextView view;
    view.resize(60, 200);
    view.show();
    // The tabs are fewer than the wider line's characters would be even in the widest character
    // but the tab: only their stops take them past it.
    const QString wider(20, u'W');
    const QString tabs(8, u'\t');
    const QFontMetricsF metrics(paintFont(view.font()));
    qreal widest = 0;
    for (char16_t c = 0; c < 256; ++c) {
        if (c != u'\t') {
            widest = std::max(widest, metrics.horizontalAdvance(QString(QChar(c))));
        }
    }
    ASSERT_LT(static_cast<qreal>(tabs.size()) * widest, drawnWidth(view, wider));
    ASSERT_GT(drawnWidth(view, tabs), drawnWidth(view, wider));
    view.setText(wider + QStringLiteral("\r\n") + tabs + QStringLiteral("\r\nshort"));
    EXPECT_EQ(view.horizontalScrollBar()->maximum() + view.viewport()->width(),
        static_cast<int>(std::ceil(drawnWidth(view, tabs))) + 2 * kMargin);
}

TEST(LineTextViewTest, NoHorizontalBarWhenNoLineIsCut)
{
    LineTextView view;
    view.resize(400, 200);
    view.show();
    const QString narrow(80, u'i');
    ASSERT_LT(drawnWidth(view, narrow) + 2 * kMargin, view.viewport()->width());
    view.setText(narrow + QStringLiteral("\r\n") + narrow);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
}

// Renders `line` whole with QPainter at `x`, as a text box would lay it out.
QImage wholeLine(const LineTextView& view, const QString& line, qreal x, const QPalette& colours)
{
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(colours.base().color());
    QPainter painter(&image);
    painter.setFont(paintFont(view.font()));
    painter.setPen(colours.text().color());
    painter.drawText(QPointF(x, kMargin + view.fontMetrics().ascent()), line);
    return image;
}

TEST(LineTextViewTest, ALongLineIsDrawnFromItsMiddleAsItIsWhole)
{
    LineTextView view;
    view.resize(400, 100);
    view.show();
    QString line;
    for (int i = 0; line.size() < 5000; ++i) {
        line += QStringLiteral("word%1 (%2), ").arg(i).arg(i * 7);
    }
    line.truncate(5000);
    view.setText(line);
    // A 5,000-character line ends exactly at the end of the range.
    const qreal width = drawnWidth(view, line);
    EXPECT_EQ(view.horizontalScrollBar()->maximum() + view.viewport()->width(),
        static_cast<int>(std::ceil(width)) + 2 * kMargin);

    for (const int scroll : {0, view.horizontalScrollBar()->maximum() / 2, view.horizontalScrollBar()->maximum()}) {
        SCOPED_TRACE(scroll);
        view.horizontalScrollBar()->setValue(scroll);
        const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage expected = wholeLine(view, line, kMargin - scroll, view.palette());
        EXPECT_EQ(shown.copy(0, 0, shown.width(), kMargin + view.fontMetrics().height()),
            expected.copy(0, 0, expected.width(), kMargin + view.fontMetrics().height()));
    }
}

TEST(LineTextViewTest, ASpanFarIntoALongLineIsHighlightedUnderItsCharacters)
{
    LineTextView view;
    view.resize(300, 100);
    view.show();
    const QString before(5000, u'x');
    const QString line = before + QStringLiteral(" Wide Mill iiii ") + QString(100, u'x');
    view.setText(line);
    // Select "Mill" with the keys, from the line's end.
    QTest::keyClick(&view, Qt::Key_End);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&view, Qt::Key_Left, Qt::ControlModifier);
    }
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    }
    ASSERT_EQ(view.selectedText(), QStringLiteral("Mill"));
    const int scroll = static_cast<int>(drawnWidth(view, before)) - 50;
    view.horizontalScrollBar()->setValue(scroll);
    const QImage shown = view.viewport()->grab().toImage();
    const QRgb highlight = view.palette().highlight().color().rgb();
    const int row = kMargin + view.fontMetrics().height() - 1;
    int first = -1;
    int last = -1;
    for (int x = 0; x < shown.width(); ++x) {
        if (shown.pixel(x, row) == highlight) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    const qreal from = kMargin - scroll + drawnWidth(view, line.left(before.size() + 6));
    const qreal to = kMargin - scroll + drawnWidth(view, line.left(before.size() + 10));
    EXPECT_NEAR(first, from, 1.0);
    EXPECT_NEAR(last + 1, to, 1.0);

    // A double click there finds the word under the pointer.
    const QPointF wide(kMargin - scroll + drawnWidth(view, line.left(before.size() + 3)), row - 2);
    QMouseEvent press(QEvent::MouseButtonDblClick, wide, view.viewport()->mapToGlobal(wide), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &press);
    EXPECT_EQ(view.selectedText(), QStringLiteral("Wide"));
}

// Lines whose glyphs reach past their own rows: accents over capitals rise into the line above,
// descenders, cedillas and commas below fall into the line below (each font has some of them).
const QString kTallLine = QStringLiteral("\u00c5\u00c9\u00d6\u00dc\u0150\u0170\u01d7\u01fa\u1ea4").repeated(6);
const QString kDeepLine = QStringLiteral("gj\u00e7\u01eb\u00b8\u021d\u0137\u013c\u0146\u0157\u0219\u021b").repeated(5);
// In a fixed-pitch font a caret stands where the characters of the line beside it meet, and their
// accents are in the middle: after two tabs they are shifted off those places.
const QString kShiftedTallLine = QStringLiteral("\t\t") + kTallLine;
// The line the caret moves on, 40 places from its start.
const QString kCaretLine(60, u'x');
constexpr int kCaretMoves = 40;

struct RepaintCase
{
    const char* name;
    bool fixedFont; // else the application's font, which the parameter writer's monitor shows
    QString above; // the caret's line is line 1, between these two
    QString below;
    int scroll = 0; // 1: the line above is hidden above the first line shown
};

void PrintTo(const RepaintCase& repaint, std::ostream* out)
{
    *out << repaint.name;
}

// What the window shows of the view's viewport: its backing store, as the repaints left it.
QImage viewportShown(const LineTextView& view)
{
    QApplication::processEvents();
    const QImage window = view.screen()->grabWindow(view.winId()).toImage();
    return window.copy(QRect(view.viewport()->mapTo(&view, QPoint(0, 0)), view.viewport()->size()));
}

class LineTextViewRepaintTest : public ::testing::TestWithParam<RepaintCase>
{
protected:
    void setUpView(LineTextView& view, const QString& text) const
    {
        if (GetParam().fixedFont) {
            view.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        }
        view.resize(400, 150);
        view.setText(text);
        view.show();
    }

    // The pixels of `neighbour`'s glyphs, painted alone, in the rows of the caret's line at the
    // places the caret moves over: none, and a repaint of the caret's line alone would pass.
    int inkAtCaretPlaces(const QString& neighbour, bool aboveCaret) const
    {
        LineTextView alone;
        alone.setFocusPolicy(Qt::NoFocus);
        setUpView(alone, aboveCaret ? neighbour + QStringLiteral("\r\n\r\n") : QStringLiteral("\r\n\r\n") + neighbour);
        const QImage shown = viewportShown(alone);
        const QRgb base = alone.palette().base().color().rgb();
        const int lineHeight = alone.fontMetrics().height();
        int ink = 0;
        for (int column = 0; column < kCaretMoves; ++column) {
            const int x = kMargin + static_cast<int>(std::lround(drawnWidth(alone, kCaretLine.left(column))));
            for (int y = kMargin + lineHeight; y < kMargin + 2 * lineHeight; ++y) {
                ink += shown.pixel(x, y) != base ? 1 : 0;
            }
        }
        return ink;
    }
};

// A caret that moves repaints the lines whose glyphs reach its old and new places, so what the
// window shows after it is what a full paint shows: no accent or descender cut where it passed.
TEST_P(LineTextViewRepaintTest, ACaretMoveLeavesWhatAFullPaintShows)
{
    const RepaintCase& repaint = GetParam();
    for (const bool aboveCaret : {true, false}) {
        const QString& neighbour = aboveCaret ? repaint.above : repaint.below;
        if (!neighbour.isEmpty()) {
            ASSERT_GT(inkAtCaretPlaces(neighbour, aboveCaret), 0)
                << "the glyphs of the line " << (aboveCaret ? "above" : "below")
                << " do not reach the caret's line in this font";
        }
    }
    LineTextView view;
    setUpView(view,
        repaint.above + QStringLiteral("\r\n") + kCaretLine + QStringLiteral("\r\n") + repaint.below +
            QStringLiteral("\r\n") + lines(0, 20));
    view.activateWindow();
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Down);
    view.verticalScrollBar()->setValue(repaint.scroll);
    QApplication::processEvents();
    ASSERT_TRUE(view.hasFocus());
    for (int i = 0; i < kCaretMoves; ++i) {
        QTest::keyClick(&view, Qt::Key_Right);
        QApplication::processEvents();
    }
    const QImage afterMoves = viewportShown(view);
    view.viewport()->repaint();
    const QImage fullPaint = viewportShown(view);
    ASSERT_EQ(afterMoves.size(), fullPaint.size());
    int differing = 0;
    for (int y = 0; y < afterMoves.height(); ++y) {
        for (int x = 0; x < afterMoves.width(); ++x) {
            differing += afterMoves.pixel(x, y) != fullPaint.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    // A line hidden above the first shown is not painted: not even its descenders, which a paint
    // of it would leave in the margin over the first line shown.
    if (repaint.scroll > 0) {
        const QRgb base = view.palette().base().color().rgb();
        int inMargin = 0;
        for (int y = 0; y < kMargin; ++y) {
            for (int x = 0; x < fullPaint.width(); ++x) {
                inMargin += fullPaint.pixel(x, y) != base ? 1 : 0;
            }
        }
        EXPECT_EQ(inMargin, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Glyphs, LineTextViewRepaintTest,
    ::testing::Values(RepaintCase{"AccentsOfTheLineBelow", false, {}, kTallLine},
        RepaintCase{"DescendersOfTheLineAbove", false, kDeepLine, {}},
        RepaintCase{"FixedPitchAccentsOfTheLineBelow", true, {}, kShiftedTallLine},
        // A full paint leaves the line hidden above the first shown out, and so does a caret's.
        RepaintCase{"TheLineHiddenAboveStaysOut", false, kDeepLine, kTallLine, 1}),
    [](const ::testing::TestParamInfo<RepaintCase>& info) { return std::string(info.param.name); });

// A paint device that keeps the number of characters drawn on it and draws nothing.
class CountingPaintEngine : public QPaintEngine
{
public:
    bool begin(QPaintDevice* /*device*/) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& /*state*/) override {}
    void drawPixmap(const QRectF& /*r*/, const QPixmap& /*pm*/, const QRectF& /*sr*/) override {}
    void drawRects(const QRectF* /*rects*/, int /*count*/) override {}
    void drawPath(const QPainterPath& /*path*/) override {}
    void drawPolygon(const QPointF* /*points*/, int /*count*/, PolygonDrawMode /*mode*/) override {}
    void drawTextItem(const QPointF& /*p*/, const QTextItem& textItem) override
    {
        characters += textItem.text().size();
    }
    Type type() const override { return QPaintEngine::User; }

    qsizetype characters = 0;
};

class CountingDevice : public QPaintDevice
{
public:
    explicit CountingDevice(QSize size)
        : m_size(size)
    {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    qsizetype characters() const { return m_engine.characters; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        default:
            return 1;
        }
    }

private:
    QSize m_size;
    mutable CountingPaintEngine m_engine;
};

TEST(LineTextViewTest, APaintDrawsOnlyTheCharactersInView)
{
    LineTextView view;
    view.resize(400, 200);
    view.show();
    QString line;
    while (line.size() < 65536) {
        line += QStringLiteral("5 &H0123 &H0001 ");
    }
    view.setText((line + QStringLiteral("\r\n")).repeated(20));
    // The characters that fit in the view's width, with a few cut at either edge.
    const auto fit = static_cast<qsizetype>(view.viewport()->width() / QFontMetricsF(view.font()).averageCharWidth());
    const int rows = view.viewport()->height() / view.fontMetrics().height() + 1;
    for (const int scroll : {0, view.horizontalScrollBar()->maximum() / 2}) {
        SCOPED_TRACE(scroll);
        view.horizontalScrollBar()->setValue(scroll);
        CountingDevice device(view.viewport()->size());
        view.viewport()->render(&device);
        EXPECT_GT(device.characters(), rows * fit / 2);
        EXPECT_LT(device.characters(), rows * fit * 2);
    }
}

TEST(LineTextViewTest, TheFrameShowsFocus)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    LineTextView view;
    view.setStyle(fusion.get());
    view.resize(200, 100);
    view.setText(lines(0, 3));
    view.show();
    view.clearFocus();
    ASSERT_FALSE(view.hasFocus());
    const QImage blurred = view.grab().toImage();
    view.activateWindow();
    view.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(view.hasFocus());
    const QImage focused = view.grab().toImage();
    // The frame's middle on each side, and the text inside unchanged but for the caret before its
    // first character.
    for (const QPoint at : {QPoint(0, 50), QPoint(199, 50), QPoint(100, 0), QPoint(100, 99)}) {
        SCOPED_TRACE(at.x() * 1000 + at.y());
        EXPECT_NE(blurred.pixel(at), focused.pixel(at));
    }
    const QRect inside = view.viewport()->geometry();
    const QRect caret(inside.left() + kMargin, inside.top() + kMargin, 1, view.fontMetrics().height());
    EXPECT_NE(blurred.copy(caret), focused.copy(caret));
    QImage blurredText = blurred.copy(inside);
    QImage focusedText = focused.copy(inside);
    for (QImage* image : {&blurredText, &focusedText}) {
        QPainter(image).fillRect(caret.translated(-inside.topLeft()), Qt::magenta);
    }
    EXPECT_EQ(blurredText, focusedText);
}

} // namespace
