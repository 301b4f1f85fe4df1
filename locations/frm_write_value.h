#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The value prompt of a write from the monitor screen: the answer (at most six typed
// characters), how to read it (Decimal or Hexadecimal), and under Modbus a write of several
// registers with their count. It converts nothing: the main window reads its controls after it
// closes. Owned by the main window, created on first use and hidden, not destroyed, when it is
// confirmed or cancelled, so its choices stay for the next write; its close box unloads it.
class frm_WriteValue : public QDialog
{
    Q_OBJECT
public:
    explicit frm_WriteValue(QWidget* parent = nullptr);

    // Set by the caller before the prompt is shown.
    uint8_t Representation = 0; // 0 Decimal, 1 Hexadecimal, 2 Binary, 3 Octal
    bool first_load = false; // the next activation resets the choices

    // Shows the register prompt for the count read from `Text1`; set by the owner.
    std::function<void(double NumReg_frm)> showRegisters;

    QLineEdit* txt_WriteValue = nullptr;
    std::vector<QRadioButton*> opt_WriteValueFormat; // 0 Decimal, 1 Hexadecimal, 2 Binary, 3 Octal
    std::vector<QRadioButton*> Option1; // 0 Single Write, 1 Multiple Write
    QLineEdit* Text1 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Values = nullptr;
    QPushButton* cmd_WriteOk = nullptr;
    QPushButton* cmd_WriteCancel = nullptr;

    void Form_Activate();
    void opt_WriteValueFormat_Click(int Index);
    void Option1_Click(int Index);
    void Values_Click();
    void cmd_WriteOk_Click();
    void cmd_WriteCancel_Click();

    // The chosen format member (0 Decimal, 1 Hexadecimal), -1 when none is chosen.
    int chosenFormat() const;
    bool multipleWrite() const;
    // True once the window was closed with its close box: the owner unloads it.
    bool unloadRequested() const { return m_unload; }

    // Esc cancels as cmd_WriteCancel does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseFormat(int Index);
    void chooseByRepresentation();
    void focusAnswer();
    // "Number of Registers" in the system's grey text colour, or in its button text colour.
    void paintCountLabel(bool active);

    bool m_unload = false;
};
