#pragma once

#include "service/slave_scan.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
struct ToolServices;

// The slave scan window: one row per bus address 0 to F with what the controller there
// reported (type, LuP, HuP and EEPROM versions) and a "details" button that asks for that
// slave's control panel. It shows what its SlaveScan finds; the scan starts when the window is
// first shown and ends when it closes. A "details" button ends the scan, closes the port and
// the window, and leaves the address in chosenSlave() for the main window, which then opens
// the control panel. Built on the tools' services by the program's tool windows.
class frm_ScanSlaves : public QDialog, private SlaveScanView
{
    Q_OBJECT
public:
    explicit frm_ScanSlaves(ToolServices& services, QWidget* parent = nullptr);
    ~frm_ScanSlaves() override;

    // Control arrays indexed by bus address.
    std::vector<QLineEdit*> txtAddress;
    std::vector<QLineEdit*> txtType;
    std::vector<QLineEdit*> txtLuP;
    std::vector<QLineEdit*> txtHuP;
    std::vector<QLineEdit*> txtEEPROM;
    std::vector<QPushButton*> cmdControlPanel;

    void Form_Load();
    void cmdControlPanel_Click(int16_t Index);

    // The bus address whose control panel the user asked for, once the window has closed
    // through its "details" button; nothing when it was closed with its close box.
    std::optional<int16_t> chosenSlave() const { return m_chosenSlave; }
    const SlaveScan& scan() const { return *m_scan; }

    // Closing the window, by its close box or a "details" button, ends the scan first.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setCellText(int16_t row, ScanColumn column, const QString& text) override;
    void setCellColour(int16_t row, ScanColumn column, int32_t colour) override;
    QLineEdit* cell(int16_t row, ScanColumn column) const;

    std::unique_ptr<SlaveScan> m_scan;
    std::optional<int16_t> m_chosenSlave;
    bool m_loaded = false;
};
