#include "monitor/location_panel.h"

#include "platform/make_control.h"

#include <QLabel>
#include <QResizeEvent>

LocationPanel::LocationPanel(const QString& labelName, QWidget* parent)
    : QWidget(parent)
    , m_label(makeControl<QLabel>(this, labelName))
{
    // A narrow window cuts the text; the panel never holds the window wider.
    setMinimumWidth(1);
}

void LocationPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A label of fixed size does not ask its parent for a new layout when its text changes.
    m_label->setFixedSize(event->size());
}
