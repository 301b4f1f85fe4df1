#pragma once

#include "transfer/eeprom_reader.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class frm_EEPROMRead_Progress;
struct ToolServices;

// The EEPROM Downloader: reads a block of a controller's EEPROM over the Orlex bus into the
// entry lines of an EEPROM definition file. Built on the tools' services; the read itself is
// the EepromReader's, this window forwards its controls and shows the progress window while a
// read runs. Opened modally by the main window, also while the main window polls (its own port
// is opened only for a read).
class frm_EEPROM_Down : public QDialog, private EepromReaderView
{
    Q_OBJECT
public:
    explicit frm_EEPROM_Down(ToolServices& services, QWidget* parent = nullptr);
    ~frm_EEPROM_Down() override;

    QGroupBox* Frame4 = nullptr;
    QComboBox* Slave_address = nullptr;
    QGroupBox* Frame3 = nullptr;
    std::vector<QRadioButton*> Option1; // 0 Pelk Unit, 1 DSP
    QGroupBox* Frame1 = nullptr;
    QLineEdit* EESize = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txt_eepromsourcefile = nullptr;
    QPushButton* cmd_read_EEPROM = nullptr;
    QPushButton* cmd_Cancel = nullptr;
    frm_EEPROMRead_Progress* progress = nullptr;

    void txt_eepromsourcefile_Click();
    void cmd_read_EEPROM_Click();
    void cmd_Cancel_Click();

    bool outputChosen() const { return OutputChosen; }
    EepromReader& reader() { return *m_reader; }

    // Cancel, Esc and the close box: ends a read as Cancel in the progress window does and
    // closes the window.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showProgress(int percent) override;
    void readEnded() override;
    // Offers the file dialog; sets OutputChosen and the box from the answer.
    void chooseOutput();
    ConnectedDevice device() const;

    ToolServices& m_services;
    std::unique_ptr<EepromReader> m_reader;
    bool OutputChosen = false;
};
