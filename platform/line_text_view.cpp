#include "platform/line_text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kMargin = 3;
// A pixel in the units that widths are added up in.
constexpr qint64 kUnit = 64;
// A text box's default tab stops, 80 pixels apart.
constexpr qint64 kTabStop = 80 * kUnit;
// Long lines keep the x of every so many characters, for so many lines.
constexpr qsizetype kCheckpointEvery = 1024;
constexpr qsizetype kCheckpointLines = 512;
// How often a drag past an edge scrolls by a line (or a few characters sideways).
constexpr int kAutoScrollMs = 50;

qint64 nextTabStop(qint64 x)
{
    return (x / kTabStop + 1) * kTabStop;
}

qint64 toUnits(qreal pixels)
{
    return std::llround(pixels * kUnit);
}

qreal toPixels(qint64 units)
{
    return static_cast<qreal>(units) / kUnit;
}

// The classes that word moves and a double click tell apart, as a text box does: white space,
// punctuation that separates words, and everything else.
enum class CharClass
{
    Space,
    Separator,
    Word
};

CharClass classOf(QChar c)
{
    if (c.isSpace()) {
        return CharClass::Space;
    }
    switch (c.unicode()) {
    case u'.':
    case u',':
    case u'?':
    case u'!':
    case u'@':
    case u'#':
    case u'$':
    case u':':
    case u';':
    case u'-':
    case u'<':
    case u'>':
    case u'[':
    case u']':
    case u'(':
    case u')':
    case u'{':
    case u'}':
    case u'=':
    case u'/':
    case u'+':
    case u'%':
    case u'&':
    case u'^':
    case u'*':
    case u'\'':
    case u'"':
    case u'`':
    case u'~':
    case u'|':
    case u'\\':
        return CharClass::Separator;
    default:
        return CharClass::Word;
    }
}

} // namespace

LineTextView::LineTextView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_autoScroll(new QTimer(this))
{
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_autoScroll->setObjectName(QStringLiteral("autoScroll"));
    m_autoScroll->setInterval(kAutoScrollMs);
    connect(m_autoScroll, &QTimer::timeout, this, &LineTextView::autoScroll);
    updateMetrics();
}

void LineTextView::updateMetrics()
{
    const QFontMetrics metrics(font());
    m_lineHeight = std::max(1, metrics.height());
    m_ascent = metrics.ascent();
    // Without kerning and ligatures a line is as wide as its characters' advances added up, so
    // a line can be measured, and drawn from any character on, without laying it out whole.
    m_paintFont = font();
    m_paintFont.setKerning(false);
    m_paintFont.setStyleStrategy(QFont::StyleStrategy(m_paintFont.styleStrategy() | QFont::PreferNoShaping));
    const QFontMetricsF paintMetrics(m_paintFont);
    m_charStep = std::max(1, static_cast<int>(std::lround(paintMetrics.averageCharWidth())));
    for (size_t c = 0; c < m_latin1Advance.size(); ++c) {
        // Measured as a text, so control characters get the zero width they are drawn with.
        m_latin1Advance[c] = toUnits(paintMetrics.horizontalAdvance(QString(QChar(static_cast<char16_t>(c)))));
    }
    // The widest character but the tab, whose advance is a whole tab stop: a line with a tab is
    // measured a character at a time anyway, and with the tab in it the bound passed every line.
    m_widestLatin1 = 0;
    for (size_t c = 0; c < m_latin1Advance.size(); ++c) {
        if (c != u'\t') {
            m_widestLatin1 = std::max(m_widestLatin1, m_latin1Advance[c]);
        }
    }
    m_otherAdvances.clear();
    m_checkpoints.clear();
    m_widestLine = 0;
    m_lineStarts.assign(1, 0);
    indexLines(0);
    updateScrollBars();
    viewport()->update();
}

void LineTextView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateMetrics();
    }
    QAbstractScrollArea::changeEvent(event);
}

// The frame's repaint on a change of focus leaves the viewport out: the caret is shown or hidden
// here.
void LineTextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update(caretRect());
}

void LineTextView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update(caretRect());
}

void LineTextView::setText(const QString& text)
{
    m_text = text;
    m_lineStarts.assign(1, 0);
    m_widestLine = 0;
    m_checkpoints.clear();
    m_anchor = m_cursor = Position{};
    m_desiredX.reset();
    m_dragging = false;
    m_autoScroll->stop();
    indexLines(0);
    updateScrollBars();
    viewport()->update();
}

void LineTextView::appendText(const QString& more)
{
    if (more.isEmpty()) {
        return;
    }
    // The last line may have been open: it is measured again with what follows. The cursor and
    // the selection stay valid, since the text before them does not change.
    const qsizetype from = m_lineStarts.back();
    m_text += more;
    indexLines(from);
    updateScrollBars();
    viewport()->update();
}

void LineTextView::indexLines(qsizetype from)
{
    const QChar* text = m_text.constData();
    const qsizetype size = m_text.size();
    qsizetype start = from;
    for (;;) {
        const qsizetype end = m_text.indexOf(u'\n', start);
        const qsizetype stop = end < 0 ? size : end;
        // Latin-1 without tabs, all that files and the bus bring, takes the table alone, in a loop
        // without branches; a line with anything else is measured again a character at a time.
        // A Latin-1 line too short to pass the widest so far, even in the widest character (the
        // tab aside), is not measured at all: only searched for anything else, which is quicker.
        Units width = 0;
        unsigned special = 0;
        if ((stop - start) * m_widestLatin1 <= m_widestLine) {
            for (qsizetype i = start; i < stop; ++i) {
                const char16_t c = text[i].unicode();
                special |= (c >> 8) | static_cast<unsigned>(c == u'\t');
            }
        } else {
            for (qsizetype i = start; i < stop; ++i) {
                const char16_t c = text[i].unicode();
                width += m_latin1Advance[c & 0xFF];
                special |= (c >> 8) | static_cast<unsigned>(c == u'\t');
            }
        }
        if (special != 0) {
            width = 0;
            for (qsizetype i = start; i < stop; ++i) {
                width = nextX(width, text, i, stop);
            }
        }
        m_widestLine = std::max(m_widestLine, width);
        if (end < 0) {
            break;
        }
        start = end + 1;
        m_lineStarts.push_back(start);
    }
}

LineTextView::Units LineTextView::advance(const QChar* text, qsizetype i, qsizetype size) const
{
    const char16_t c = text[i].unicode();
    return c < m_latin1Advance.size() ? m_latin1Advance[c] : otherAdvance(text, i, size);
}

LineTextView::Units LineTextView::otherAdvance(const QChar* text, qsizetype i, qsizetype size) const
{
    // A pair of surrogates is measured as one character, on its first half.
    const QChar c = text[i];
    if (c.isLowSurrogate()) {
        return 0;
    }
    const bool pair = c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate();
    const char32_t key = pair ? QChar::surrogateToUcs4(c, text[i + 1]) : c.unicode();
    auto found = m_otherAdvances.constFind(key);
    if (found == m_otherAdvances.cend()) {
        const qreal width = QFontMetricsF(m_paintFont).horizontalAdvance(QString(text + i, pair ? 2 : 1));
        found = m_otherAdvances.insert(key, toUnits(width));
    }
    return *found;
}

LineTextView::Units LineTextView::nextX(Units x, const QChar* text, qsizetype i, qsizetype size) const
{
    return text[i] == u'\t' ? nextTabStop(x) : x + advance(text, i, size);
}

qsizetype LineTextView::lineLength(int index) const
{
    const auto at = static_cast<size_t>(index);
    const qsizetype start = m_lineStarts.at(at);
    qsizetype end = at + 1 < m_lineStarts.size() ? m_lineStarts[at + 1] - 1 : m_text.size();
    if (end > start && m_text.at(end - 1) == u'\r') {
        --end;
    }
    return end - start;
}

qsizetype LineTextView::offset(Position at) const
{
    return m_lineStarts.at(static_cast<size_t>(at.line)) + at.column;
}

int LineTextView::cursorLines() const
{
    return static_cast<int>(m_lineStarts.size());
}

int LineTextView::lineCount() const
{
    // The last start is where the next line would begin; it is a line only when text follows.
    const auto starts = static_cast<int>(m_lineStarts.size());
    return m_lineStarts.back() < m_text.size() ? starts : starts - 1;
}

LineTextView::Place LineTextView::placeBefore(int line, qsizetype column, Units x) const
{
    // A long line keeps the x of every kCheckpointEvery-th character, found on first use, so a
    // place far into it is reached by adding up at most that many advances.
    const qsizetype length = lineLength(line);
    if (length < 2 * kCheckpointEvery) {
        return {};
    }
    auto found = m_checkpoints.find(line);
    if (found == m_checkpoints.end() || found->length != length) {
        if (m_checkpoints.size() >= kCheckpointLines) {
            m_checkpoints.clear();
        }
        Checkpoints made{length, {}};
        const QChar* text = m_text.constData() + m_lineStarts.at(static_cast<size_t>(line));
        Units at = 0;
        for (qsizetype i = 0; i < length; ++i) {
            if (i % kCheckpointEvery == 0) {
                made.x.push_back(at);
            }
            at = nextX(at, text, i, length);
        }
        found = m_checkpoints.emplace(line, std::move(made));
    }
    // The last checkpoint at or before both the column and x.
    const std::vector<Units>& xs = found->x;
    const auto byColumn = static_cast<size_t>(std::min<qsizetype>(column / kCheckpointEvery, std::ssize(xs) - 1));
    const auto byX = static_cast<size_t>(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin());
    const size_t k = std::min(byColumn, byX == 0 ? 0 : byX - 1);
    return {static_cast<qsizetype>(k) * kCheckpointEvery, xs[k]};
}

LineTextView::Units LineTextView::columnX(int line, qsizetype column) const
{
    const QChar* text = m_text.constData() + m_lineStarts.at(static_cast<size_t>(line));
    const qsizetype length = lineLength(line);
    Place place = placeBefore(line, column, std::numeric_limits<Units>::max());
    for (; place.column < column && place.column < length; ++place.column) {
        place.x = nextX(place.x, text, place.column, length);
    }
    return place.x;
}

qsizetype LineTextView::columnAt(int line, Units x) const
{
    // The place between two characters nearest to x, never inside a pair of surrogates.
    const QChar* text = m_text.constData() + m_lineStarts.at(static_cast<size_t>(line));
    const qsizetype length = lineLength(line);
    const Place start = placeBefore(line, length, x);
    Units left = start.x;
    for (qsizetype i = start.column; i < length; ++i) {
        const Units right = nextX(left, text, i, length);
        if (2 * x < left + right && !text[i].isLowSurrogate()) {
            return i;
        }
        left = right;
    }
    return length;
}

QString LineTextView::toPlainText() const
{
    QString plain = m_text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return plain;
}

int LineTextView::visibleLines() const
{
    return std::max(1, (viewport()->height() - 2 * kMargin) / m_lineHeight);
}

void LineTextView::updateScrollBars()
{
    // The range holds every line the cursor can reach, as a text box's does: the empty line after a
    // final line end too, so a caret there is shown whole and a page up from it is a whole page,
    // and the range stays as it is when the caret comes or goes.
    const int lines = cursorLines();
    verticalScrollBar()->setPageStep(visibleLines());
    verticalScrollBar()->setRange(0, std::max(0, lines - visibleLines()));
    const auto width = static_cast<int>((m_widestLine + kUnit - 1) / kUnit) + 2 * kMargin;
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(m_charStep);
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

void LineTextView::scrollToEnd()
{
    // The end is where Ctrl+End goes: after a final line end, the empty line that follows it. A
    // press that may start a drag is a selection in the making and keeps its anchor too.
    if (m_anchor == m_cursor && !m_dragging) {
        const int last = cursorLines() - 1;
        moveCursor({last, lineLength(last)}, false);
        m_desiredX.reset();
    }
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LineTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

bool LineTextView::event(QEvent* event)
{
    const bool handled = QAbstractScrollArea::event(event);
    // The frame shows focus as a text box's does: the styles mark only that frame, not a panel's.
    if (event->type() == QEvent::Paint && hasFocus() && frameWidth() > 0) {
        QPainter painter(this);
        QStyleOptionFrame option;
        initStyleOption(&option);
        option.state |= QStyle::State_HasFocus;
        style()->drawPrimitive(QStyle::PE_FrameLineEdit, &option, &painter, this);
    }
    return handled;
}

void LineTextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    painter.fillRect(dirty, palette().base());
    painter.setFont(m_paintFont);
    // Only the lines whose glyphs can reach the region to paint: those whose rows it touches, and
    // the line above and the line below, since accents over capitals and descenders go past a
    // line's rows in many fonts (by a few pixels, not by a line). They are painted whole and in
    // order, as a full paint paints them, so the region comes out as a full paint leaves it; a
    // caret that moves repaints a few lines. The line above the first shown is left out, as in a
    // full paint.
    const auto rowAt = [this](int y) {
        return static_cast<int>(std::floor(static_cast<double>(y - kMargin) / m_lineHeight));
    };
    const int top = verticalScrollBar()->value();
    const int first = top + std::max(0, rowAt(dirty.top()) - 1);
    const int last = std::min({lineCount(), top + visibleLines() + 1, top + rowAt(dirty.bottom()) + 2});
    for (int i = first; i < last; ++i) {
        paintLine(painter, i, kMargin + (i - top) * m_lineHeight);
    }
    // The caret, steady, while the keys act here.
    if (hasFocus()) {
        painter.fillRect(caretRect(), palette().text());
    }
}

void LineTextView::paintLine(QPainter& painter, int line, int top) const
{
    const QPalette& colours = palette();
    const QChar* text = m_text.constData() + m_lineStarts.at(static_cast<size_t>(line));
    const qsizetype length = lineLength(line);
    // Line coordinates: 0 is where the line's first character starts.
    const int shift = kMargin - horizontalScrollBar()->value();
    const Units left = -shift * kUnit;
    const Units right = (viewport()->width() - shift) * kUnit;
    const Position low = std::min(m_anchor, m_cursor);
    const Position high = std::max(m_anchor, m_cursor);
    const qsizetype selectFrom = line < low.line ? length + 1 : line == low.line ? low.column : 0;
    const qsizetype selectTo = line < high.line ? length + 1 : line == high.line ? high.column : 0;

    // Only the characters in view are laid out: the first is found by adding up advances from
    // the nearest checkpoint.
    const Place start = placeBefore(line, length, left);
    qsizetype i = start.column;
    Units x = start.x;
    while (i < length) {
        const Units next = nextX(x, text, i, length);
        if (next > left) {
            break;
        }
        x = next;
        ++i;
    }
    while (i < length && x < right) {
        // A run of characters drawn at once ends at a tab or where the selection begins or ends.
        const bool selected = i >= selectFrom && i < selectTo;
        const qsizetype runStart = i;
        const Units runX = x;
        while (i < length && x < right && text[i] != u'\t' && (i >= selectFrom && i < selectTo) == selected) {
            x = nextX(x, text, i, length);
            ++i;
        }
        if (i == runStart) {
            x = nextX(x, text, i, length);
            ++i;
        }
        if (selected) {
            painter.fillRect(
                QRectF(toPixels(runX) + shift, top, toPixels(x - runX), m_lineHeight), colours.highlight());
        }
        if (text[runStart] != u'\t') {
            painter.setPen(selected ? colours.highlightedText().color() : colours.text().color());
            painter.drawText(
                QPointF(toPixels(runX) + shift, top + m_ascent), QString::fromRawData(text + runStart, i - runStart));
        }
    }
    // A selected line end is shown from the line's last character to the right edge.
    if (selectTo > length && selectFrom <= length) {
        const Units end = std::max(left, i < length ? right : x);
        painter.fillRect(QRectF(toPixels(end) + shift, top, toPixels(right - end), m_lineHeight), colours.highlight());
    }
}

LineTextView::Position LineTextView::positionAt(QPoint point) const
{
    // The margin above the first line shown is that line's: the line before it is not drawn.
    const int row = std::max(0, static_cast<int>(std::floor(static_cast<double>(point.y() - kMargin) / m_lineHeight)));
    const int line = std::clamp(verticalScrollBar()->value() + row, 0, cursorLines() - 1);
    const Units x = Units{point.x() - kMargin + horizontalScrollBar()->value()} * kUnit;
    return {line, columnAt(line, x)};
}

LineTextView::Position LineTextView::visiblePositionAt(QPoint point) const
{
    // A drag past an edge reaches as far as the view shows, whole lines and the visible width.
    const QRect shown = viewport()->rect();
    const int lastRow = std::max(0, visibleLines() - 1);
    const int y = std::clamp(point.y(), kMargin, kMargin + lastRow * m_lineHeight + m_lineHeight - 1);
    const int x = std::clamp(point.x(), shown.left(), shown.right() + 1);
    return positionAt({x, point.y() < 0 || point.y() > shown.bottom() ? y : point.y()});
}

void LineTextView::moveCursor(Position to, bool extend)
{
    const bool hadSelection = m_anchor != m_cursor;
    const QRect before = hasFocus() ? caretRect() : QRect();
    m_cursor = to;
    if (!extend) {
        m_anchor = to;
    }
    // Without a selection before or after, only the caret moved.
    if (hadSelection || m_anchor != m_cursor) {
        viewport()->update();
    } else if (hasFocus()) {
        viewport()->update(before);
        viewport()->update(caretRect());
    }
}

QRect LineTextView::caretRect() const
{
    const int row = m_cursor.line - verticalScrollBar()->value();
    const auto x = static_cast<int>(std::lround(toPixels(columnX(m_cursor.line, m_cursor.column))));
    return {kMargin + x - horizontalScrollBar()->value(), kMargin + row * m_lineHeight, 1, m_lineHeight};
}

void LineTextView::ensureCursorVisible()
{
    QScrollBar* vertical = verticalScrollBar();
    if (m_cursor.line < vertical->value()) {
        vertical->setValue(m_cursor.line);
    } else if (m_cursor.line > vertical->value() + visibleLines() - 1) {
        vertical->setValue(m_cursor.line - visibleLines() + 1);
    }
    QScrollBar* horizontal = horizontalScrollBar();
    const auto x = static_cast<int>(std::lround(toPixels(columnX(m_cursor.line, m_cursor.column))));
    const int shown = viewport()->width() - 2 * kMargin;
    if (x < horizontal->value()) {
        horizontal->setValue(x);
    } else if (x > horizontal->value() + shown) {
        horizontal->setValue(x - shown);
    }
}

LineTextView::Position LineTextView::wordEnd(Position from) const
{
    // As a text box: over the rest of a word or a row of separators, then over white space; a
    // line end is a stop of its own.
    const qsizetype length = lineLength(from.line);
    if (from.column >= length) {
        return from.line + 1 < cursorLines() ? Position{from.line + 1, 0} : from;
    }
    const QChar* text = m_text.constData() + m_lineStarts[static_cast<size_t>(from.line)];
    qsizetype i = from.column;
    const CharClass kind = classOf(text[i]);
    if (kind != CharClass::Space) {
        while (i < length && classOf(text[i]) == kind) {
            ++i;
        }
    }
    while (i < length && classOf(text[i]) == CharClass::Space) {
        ++i;
    }
    return {from.line, i};
}

LineTextView::Position LineTextView::wordStart(Position from) const
{
    if (from.column == 0) {
        return from.line > 0 ? Position{from.line - 1, lineLength(from.line - 1)} : from;
    }
    const QChar* text = m_text.constData() + m_lineStarts[static_cast<size_t>(from.line)];
    qsizetype i = from.column;
    while (i > 0 && classOf(text[i - 1]) == CharClass::Space) {
        --i;
    }
    if (i > 0) {
        const CharClass kind = classOf(text[i - 1]);
        while (i > 0 && classOf(text[i - 1]) == kind) {
            --i;
        }
    }
    return {from.line, i};
}

void LineTextView::movePage(bool down, bool extend)
{
    // As a text box: the view moves by a page and the cursor keeps its row in it; where the view
    // can move no further, the cursor goes to the text's start or end.
    ensureCursorVisible();
    QScrollBar* vertical = verticalScrollBar();
    const int before = vertical->value();
    if (before == (down ? vertical->maximum() : vertical->minimum())) {
        const int line = down ? cursorLines() - 1 : 0;
        moveCursor({line, down ? lineLength(line) : 0}, extend);
        m_desiredX.reset();
        ensureCursorVisible();
        return;
    }
    if (!m_desiredX) {
        m_desiredX = columnX(m_cursor.line, m_cursor.column);
    }
    vertical->setValue(before + (down ? visibleLines() : -visibleLines()));
    const int line = std::clamp(m_cursor.line + vertical->value() - before, 0, cursorLines() - 1);
    moveCursor({line, columnAt(line, *m_desiredX)}, extend);
    ensureCursorVisible();
}

bool LineTextView::moveByKey(QKeyEvent* event)
{
    struct Move
    {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
    };
    static const Move moves[] = {{QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage}};
    const auto found = std::find_if(std::begin(moves), std::end(moves),
        [event](const Move& m) { return event->matches(m.move) || event->matches(m.select); });
    if (found == std::end(moves)) {
        return false;
    }
    const QKeySequence::StandardKey key = found->move;
    const bool extend = event->matches(found->select);
    if (key == QKeySequence::MoveToNextPage || key == QKeySequence::MoveToPreviousPage) {
        movePage(key == QKeySequence::MoveToNextPage, extend);
        return true;
    }
    const bool vertical = key == QKeySequence::MoveToNextLine || key == QKeySequence::MoveToPreviousLine;
    if (!vertical) {
        m_desiredX.reset();
    } else if (!m_desiredX) {
        m_desiredX = columnX(m_cursor.line, m_cursor.column);
    }
    const bool selection = m_anchor != m_cursor;
    const QChar* text = m_text.constData() + m_lineStarts[static_cast<size_t>(m_cursor.line)];
    Position to = m_cursor;
    switch (key) {
    case QKeySequence::MoveToNextChar:
        // A plain arrow ends a selection at its side, as in a text box.
        if (selection && !extend) {
            to = std::max(m_anchor, m_cursor);
        } else if (to.column < lineLength(to.line)) {
            to.column += text[to.column].isHighSurrogate() && to.column + 1 < lineLength(to.line) ? 2 : 1;
        } else if (to.line + 1 < cursorLines()) {
            to = {to.line + 1, 0};
        }
        break;
    case QKeySequence::MoveToPreviousChar:
        if (selection && !extend) {
            to = std::min(m_anchor, m_cursor);
        } else if (to.column > 0) {
            to.column -= to.column > 1 && text[to.column - 1].isLowSurrogate() ? 2 : 1;
        } else if (to.line > 0) {
            to = {to.line - 1, lineLength(to.line - 1)};
        }
        break;
    case QKeySequence::MoveToNextWord:
        to = wordEnd(to);
        break;
    case QKeySequence::MoveToPreviousWord:
        to = wordStart(to);
        break;
    case QKeySequence::MoveToNextLine:
    case QKeySequence::MoveToPreviousLine: {
        const int line = to.line + (key == QKeySequence::MoveToNextLine ? 1 : -1);
        if (line >= 0 && line < cursorLines()) {
            to = {line, columnAt(line, *m_desiredX)};
        } else {
            // As in a text box: Up on the first line goes to its start, Down on the last to its end.
            to.column = line < 0 ? 0 : lineLength(to.line);
            m_desiredX.reset();
        }
        break;
    }
    case QKeySequence::MoveToStartOfLine:
        to.column = 0;
        break;
    case QKeySequence::MoveToEndOfLine:
        to.column = lineLength(to.line);
        break;
    case QKeySequence::MoveToStartOfDocument:
        to = {};
        break;
    default: // MoveToEndOfDocument
        to = {cursorLines() - 1, lineLength(cursorLines() - 1)};
        break;
    }
    moveCursor(to, extend);
    ensureCursorVisible();
    return true;
}

void LineTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (moveByKey(event)) {
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void LineTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_desiredX.reset();
    m_dragging = true;
    m_dragPoint = event->position().toPoint();
    moveCursor(positionAt(m_dragPoint), event->modifiers() & Qt::ShiftModifier);
}

void LineTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    m_dragPoint = event->position().toPoint();
    // Past an edge the view scrolls on a timer and the selection follows what comes into view.
    if (viewport()->rect().contains(m_dragPoint)) {
        m_autoScroll->stop();
    } else if (!m_autoScroll->isActive()) {
        m_autoScroll->start();
    }
    moveCursor(visiblePositionAt(m_dragPoint), true);
}

void LineTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        m_autoScroll->stop();
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void LineTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // The word (or row of separators or of blanks) under the pointer.
    const QPoint point = event->position().toPoint();
    const Position at = positionAt(point);
    const qsizetype length = lineLength(at.line);
    const QChar* text = m_text.constData() + m_lineStarts[static_cast<size_t>(at.line)];
    const Units x = Units{point.x() - kMargin + horizontalScrollBar()->value()} * kUnit;
    qsizetype hit = at.column;
    if (hit > 0 && (hit == length || columnX(at.line, hit) > x)) {
        --hit;
    }
    if (length == 0) {
        return;
    }
    const CharClass kind = classOf(text[hit]);
    qsizetype from = hit;
    qsizetype to = hit + 1;
    while (from > 0 && classOf(text[from - 1]) == kind) {
        --from;
    }
    while (to < length && classOf(text[to]) == kind) {
        ++to;
    }
    m_anchor = {at.line, from};
    m_cursor = {at.line, to};
    m_dragging = false;
    viewport()->update();
}

void LineTextView::autoScroll()
{
    if (!m_dragging) {
        m_autoScroll->stop();
        return;
    }
    const QRect shown = viewport()->rect();
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    if (m_dragPoint.y() < shown.top()) {
        vertical->setValue(vertical->value() - 1);
    } else if (m_dragPoint.y() > shown.bottom()) {
        vertical->setValue(vertical->value() + 1);
    }
    if (m_dragPoint.x() < shown.left()) {
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
    } else if (m_dragPoint.x() > shown.right()) {
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
    }
    moveCursor(visiblePositionAt(m_dragPoint), true);
}

void LineTextView::selectAll()
{
    m_desiredX.reset();
    m_anchor = {};
    m_cursor = {cursorLines() - 1, lineLength(cursorLines() - 1)};
    viewport()->update();
}

QString LineTextView::selectedText() const
{
    const qsizetype from = offset(std::min(m_anchor, m_cursor));
    const qsizetype to = offset(std::max(m_anchor, m_cursor));
    QString text = m_text.mid(from, to - from);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

void LineTextView::copy() const
{
    const QString text = selectedText();
    if (!text.isEmpty()) {
        QApplication::clipboard()->setText(text);
    }
}

void LineTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy"), this, &LineTextView::copy);
    copyAction->setEnabled(m_anchor != m_cursor);
    menu.addAction(tr("Select &All"), this, &LineTextView::selectAll);
    menu.exec(event->globalPos());
}
