#include "platform/line_text_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kMargin = 3;

} // namespace

LineTextView::LineTextView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    updateMetrics();
}

void LineTextView::updateMetrics()
{
    const QFontMetrics metrics(font());
    m_lineHeight = std::max(1, metrics.height());
    m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_ascent = metrics.ascent();
    updateScrollBars();
}

void LineTextView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateMetrics();
    }
    QAbstractScrollArea::changeEvent(event);
}

void LineTextView::setText(const QString& text)
{
    m_text = text;
    m_lineStarts.assign(1, 0);
    m_widestLine = 0;
    m_anchor.reset();
    indexLines(0);
    updateScrollBars();
    viewport()->update();
}

void LineTextView::appendText(const QString& more)
{
    if (more.isEmpty()) {
        return;
    }
    // The last line may have been open: it is measured again with what follows.
    const qsizetype from = m_lineStarts.back();
    m_text += more;
    indexLines(from);
    updateScrollBars();
    viewport()->update();
}

void LineTextView::indexLines(qsizetype from)
{
    qsizetype start = from;
    for (;;) {
        const qsizetype end = m_text.indexOf(u'\n', start);
        const qsizetype stop = end < 0 ? m_text.size() : end;
        m_widestLine = std::max(m_widestLine, static_cast<int>(stop - start));
        if (end < 0) {
            break;
        }
        start = end + 1;
        m_lineStarts.push_back(start);
    }
}

int LineTextView::lineCount() const
{
    // The last start is where the next line would begin; it is a line only when text follows.
    const auto starts = static_cast<int>(m_lineStarts.size());
    return m_lineStarts.back() < m_text.size() ? starts : starts - 1;
}

QString LineTextView::line(int index) const
{
    const qsizetype start = m_lineStarts.at(static_cast<size_t>(index));
    qsizetype end = static_cast<size_t>(index) + 1 < m_lineStarts.size()
        ? m_lineStarts.at(static_cast<size_t>(index) + 1) - 1
        : m_text.size();
    if (end > start && m_text.at(end - 1) == u'\r') {
        --end;
    }
    return m_text.mid(start, end - start);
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
    const int lines = lineCount();
    verticalScrollBar()->setPageStep(visibleLines());
    verticalScrollBar()->setRange(0, std::max(0, lines - visibleLines()));
    const int width = m_widestLine * m_charWidth + 2 * kMargin;
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(m_charWidth);
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

void LineTextView::scrollToEnd()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LineTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void LineTextView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.fillRect(viewport()->rect(), colours.base());
    painter.setFont(font());
    const int first = verticalScrollBar()->value();
    const int last = std::min(lineCount(), first + visibleLines() + 1);
    const int x = kMargin - horizontalScrollBar()->value();
    const int low = m_anchor ? std::min(*m_anchor, m_current) : -1;
    const int high = m_anchor ? std::max(*m_anchor, m_current) : -1;
    for (int i = first; i < last; ++i) {
        const int top = kMargin + (i - first) * m_lineHeight;
        const bool selected = i >= low && i <= high;
        if (selected) {
            painter.fillRect(QRect(0, top, viewport()->width(), m_lineHeight), colours.highlight());
        }
        painter.setPen(selected ? colours.highlightedText().color() : colours.text().color());
        painter.drawText(x, top + m_ascent, line(i));
    }
}

int LineTextView::lineAt(int y) const
{
    const int line = verticalScrollBar()->value() + (y - kMargin) / m_lineHeight;
    return std::clamp(line, 0, std::max(0, lineCount() - 1));
}

void LineTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || lineCount() == 0) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const int line = lineAt(event->position().toPoint().y());
    if (!(event->modifiers() & Qt::ShiftModifier) || !m_anchor) {
        m_anchor = line;
    }
    m_current = line;
    viewport()->update();
}

void LineTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_anchor) {
        return;
    }
    m_current = lineAt(event->position().toPoint().y());
    viewport()->update();
}

void LineTextView::selectAll()
{
    if (lineCount() == 0) {
        return;
    }
    m_anchor = 0;
    m_current = lineCount() - 1;
    viewport()->update();
}

QString LineTextView::selectedText() const
{
    if (!m_anchor) {
        return {};
    }
    QString text;
    for (int i = std::min(*m_anchor, m_current); i <= std::max(*m_anchor, m_current) && i < lineCount(); ++i) {
        text += line(i) + u'\n';
    }
    return text;
}

void LineTextView::copy() const
{
    const QString text = selectedText();
    if (!text.isEmpty()) {
        QApplication::clipboard()->setText(text);
    }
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
    QAbstractScrollArea::keyPressEvent(event);
}

void LineTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy"), this, &LineTextView::copy);
    copyAction->setEnabled(m_anchor.has_value());
    menu.addAction(tr("Select &All"), this, &LineTextView::selectAll);
    menu.exec(event->globalPos());
}
