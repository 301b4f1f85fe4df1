#pragma once

#include <QDialog>

#include <vector>

class GraphPoller;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

// The test-mode dialog "Testmode": whether the graph's test command switches the controller's
// test mode on, with a power in percent, or off. It edits the poller's settings, which the next
// test command sends; it has no OK or Cancel: closing it takes the settings over. The power stays
// within 0 to 100: a typed number beyond them moves the slider to the nearer end.
class frmTestMode : public QDialog
{
    Q_OBJECT
public:
    explicit frmTestMode(GraphPoller& poller, QWidget* parent = nullptr);
    ~frmTestMode() override;

    void optTestMode_Click(int Index);
    void sldTestPower_Change();
    void txtTestPower_Change();

    void done(int result) override;

    QGroupBox* Frame1 = nullptr;
    std::vector<QRadioButton*> optTestMode;
    QSlider* sldTestPower = nullptr;
    QLineEdit* txtTestPower = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

private:
    void Form_Load();
    void Form_Unload();

    GraphPoller& m_poller;
    bool m_unloaded = false;
};
