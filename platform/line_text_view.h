#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QHash>
#include <QRect>
#include <QString>

#include <array>
#include <compare>
#include <optional>
#include <vector>

class QTimer;

// A read-only text box for a long, growing text of LF or CR LF lines (the sniffer's messages, the
// parameter writer's monitor): it keeps the text and its line starts and paints only the characters
// in view, so adding a line, showing a million and painting one of 64 KiB all cost next to nothing.
// Keys and mouse select as in a text box; widths add up from a table of advances, kerning off.
class LineTextView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit LineTextView(QWidget* parent = nullptr);

    // Replaces the text (the cursor goes to its start and the selection is cleared), or adds text
    // at its end (the cursor and selection stay where they are).
    void setText(const QString& text);
    void appendText(const QString& more);
    // The text as a plain text box gives it back: lines ended by "\n".
    QString toPlainText() const;
    // The number of lines (a text ending in a line end has no empty line after it).
    int lineCount() const;
    // Brings the last line into view. Without a selection the cursor goes to the text's end too,
    // as a text box's that follows new text, so the next key goes on from there; a selection is
    // the user's and stays as it is.
    void scrollToEnd();

    void selectAll();
    // The selected span with "\n" for each line end; "" without a selection.
    QString selectedText() const;
    void copy() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // A place between two characters: the line and the number of characters before it in the line.
    struct Position
    {
        int line = 0;
        qsizetype column = 0;
        auto operator<=>(const Position&) const = default;
    };

    // Finds the line starts from `from` on and measures the lines found.
    void indexLines(qsizetype from);
    qsizetype lineLength(int index) const;
    qsizetype offset(Position at) const;
    // Lines the cursor can reach: the empty line after a final line end is one of them.
    int cursorLines() const;
    int visibleLines() const;
    void updateMetrics();
    void updateScrollBars();

    // Widths in the painted font, from the line's start, in 64ths of a pixel: Qt's advances come
    // in those, so they add up exactly, and in whole numbers, fast.
    using Units = qint64;
    Units advance(const QChar* text, qsizetype i, qsizetype size) const;
    Units otherAdvance(const QChar* text, qsizetype i, qsizetype size) const;
    Units nextX(Units x, const QChar* text, qsizetype i, qsizetype size) const;
    // A character's place and x in a line.
    struct Place
    {
        qsizetype column = 0;
        Units x = 0;
    };
    Place placeBefore(int line, qsizetype column, Units x) const;
    Units columnX(int line, qsizetype column) const;
    qsizetype columnAt(int line, Units x) const;
    void paintLine(QPainter& painter, int line, int top) const;

    Position positionAt(QPoint point) const;
    Position visiblePositionAt(QPoint point) const;
    void moveCursor(Position to, bool extend);
    // Where the caret is drawn, in the viewport.
    QRect caretRect() const;
    void ensureCursorVisible();
    bool moveByKey(QKeyEvent* event);
    void movePage(bool down, bool extend);
    Position wordEnd(Position from) const;
    Position wordStart(Position from) const;
    void autoScroll();

    QString m_text;
    std::vector<qsizetype> m_lineStarts{0};
    Units m_widestLine = 0;
    int m_lineHeight = 1;
    int m_ascent = 0;
    int m_charStep = 1; // a horizontal scroll step
    QFont m_paintFont;
    std::array<Units, 256> m_latin1Advance{};
    Units m_widestLatin1 = 0;
    mutable QHash<char32_t, Units> m_otherAdvances;
    struct Checkpoints
    {
        qsizetype length = 0;
        std::vector<Units> x;
    };
    mutable QHash<int, Checkpoints> m_checkpoints;

    Position m_anchor;
    Position m_cursor;
    // Where Up, Down and the page keys look for a column, kept over short lines.
    std::optional<Units> m_desiredX;
    bool m_dragging = false;
    QPoint m_dragPoint;
    QTimer* m_autoScroll = nullptr;
};
