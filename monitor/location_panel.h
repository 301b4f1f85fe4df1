#pragma once

#include <QWidget>

class QLabel;

// The holder of status-bar panel 5, which names the location of every request while polling
// runs: a label (objectName "Panels(5)") that the status bar gives the room the other panels
// leave. The label is held at the holder's size, so a new text never lays the status bar out
// again. Owned by the status bar; frm_Main sets the label's text (at display rate).
class LocationPanel : public QWidget
{
    Q_OBJECT
public:
    LocationPanel(const QString& labelName, QWidget* parent);

    QLabel* label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_label;
};
