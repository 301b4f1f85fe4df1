#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

// Status-bar panel 5, which names the location of every request while polling runs: a label
// (objectName "Panels(5)") in a holder that the status bar gives the room the other panels
// leave. The label is held at the holder's size, so a new text never lays the status bar out
// again. It also shows a new text at most once per repaint interval: the text of every request
// is kept (text()) and the last one always reaches the label, but fifty texts a second are more
// than anyone reads, and each repaint costs a trip to the display server. Owned by the status
// bar; frm_Main sets its text.
class LocationPanel : public QWidget
{
    Q_OBJECT
public:
    LocationPanel(const QString& labelName, int repaintIntervalMs, QWidget* parent);

    void setText(const QString& text);
    // The last text set, shown now or within the repaint interval.
    const QString& text() const { return m_text; }
    QLabel* label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showText();

    QLabel* m_label;
    QString m_text;
    int m_repaintInterval;
    QElapsedTimer m_sinceShown;
    QTimer m_showLater;
};
