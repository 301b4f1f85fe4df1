#include "monitor/location_panel.h"

#include "platform/make_control.h"

#include <QLabel>
#include <QResizeEvent>

LocationPanel::LocationPanel(const QString& labelName, int repaintIntervalMs, QWidget* parent)
    : QWidget(parent)
    , m_label(makeControl<QLabel>(this, labelName))
    , m_repaintInterval(repaintIntervalMs)
{
    // A narrow window cuts the text; the panel never holds the window wider.
    setMinimumWidth(1);
    m_showLater.setSingleShot(true);
    connect(&m_showLater, &QTimer::timeout, this, &LocationPanel::showText);
}

void LocationPanel::setText(const QString& text)
{
    m_text = text;
    if (m_showLater.isActive()) {
        return; // the label shows the last text when the interval is over
    }
    const qint64 since = m_sinceShown.isValid() ? m_sinceShown.elapsed() : m_repaintInterval;
    if (since >= m_repaintInterval) {
        showText();
    } else {
        m_showLater.start(static_cast<int>(m_repaintInterval - since));
    }
}

void LocationPanel::showText()
{
    m_sinceShown.start();
    m_label->setText(m_text);
}

void LocationPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A label of fixed size does not ask its parent for a new layout when its text changes.
    m_label->setFixedSize(event->size());
}
