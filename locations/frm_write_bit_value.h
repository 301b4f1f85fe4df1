#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

// The bit prompt of a write from the monitor screen: TRUE or FALSE for a Bit location. Its
// answer is the text of the hidden `txt_WriteValue`: "TRUE", "FALSE", or "" after a cancel.
// Owned by the main window, created on first use and hidden after each answer, so the last
// choice stays for the next write; its close box unloads it.
class frm_WriteBitValue : public QDialog
{
    Q_OBJECT
public:
    explicit frm_WriteBitValue(QWidget* parent = nullptr);

    QRadioButton* opt_writetrue = nullptr;
    QRadioButton* Option1 = nullptr;
    QPushButton* cmd_Ok = nullptr;
    QPushButton* cmd_Cancel = nullptr;
    QLineEdit* txt_WriteValue = nullptr;

    void cmd_Ok_Click();
    void cmd_Cancel_Click();

    bool unloadRequested() const { return m_unload; }

    // Esc and the close box give no answer, as cmd_Cancel does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_unload = false;
};
