#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <optional>
#include <vector>

// A read-only view of a long, growing text of lines ending in LF or CR LF, such as the sniffer's
// received messages or the parameter writer's monitor: it keeps the text and where each line
// starts, and paints only the lines in view, so a line added costs next to nothing however fast
// the bus is, and a text of a million lines is shown in a fraction of a second. Whole lines can
// be selected with the mouse (Shift extends) or with Select All, and copied with Copy (keys or
// context menu). The text is shown as plain text in the widget's font; the horizontal scroll
// range takes every character as wide as an "M", so no line is cut off.
class LineTextView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit LineTextView(QWidget* parent = nullptr);

    // Replaces the text, or adds text at its end; the selection is cleared.
    void setText(const QString& text);
    void appendText(const QString& more);
    // The text as a plain text box gives it back: lines ended by "\n".
    QString toPlainText() const;
    // The number of lines (a text ending in a line end has no empty line after it).
    int lineCount() const;
    // Brings the last line into view.
    void scrollToEnd();

    void selectAll();
    // The selected lines, each ended by "\n"; "" without a selection.
    QString selectedText() const;
    void copy() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Finds the line starts from `from` on.
    void indexLines(qsizetype from);
    QString line(int index) const;
    int lineAt(int y) const;
    int visibleLines() const;
    void updateMetrics();
    void updateScrollBars();

    QString m_text;
    std::vector<qsizetype> m_lineStarts{0};
    int m_widestLine = 0; // in characters
    int m_lineHeight = 1;
    int m_charWidth = 1;
    int m_ascent = 0;
    // The selected lines, from the anchor to the current line.
    std::optional<int> m_anchor;
    int m_current = 0;
};
