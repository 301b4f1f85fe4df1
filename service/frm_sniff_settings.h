#pragma once

#include "monitor/tool_services.h"

#include <QDialog>

#include <vector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SniffCapture;

// "Settings For Memory Location": the sniffer's dialog that renames a sniff location and
// chooses how its value is decoded and shown. It edits the capture engine's location that was
// opened last (the layout's CurrentSniffIndex); Ok stores, Cancel discards, "Delete Location"
// hides the location's boxes. A child of the sniffer window, shown modally without a nested
// event loop: its buttons hide it.
class frm_Sniff_Settings : public QDialog
{
    Q_OBJECT
public:
    frm_Sniff_Settings(const ToolServices& services, SniffCapture& capture, QWidget* parent = nullptr);

    // Fills the dialog from location `Index` and shows it.
    void EditSniffLocation(int Index);

    void opt_sniff_storage_type_Click(int Index);
    void cmd_Ok_Click();
    void cmd_Cancel_Click();
    void cmdDeleteLocation_Click();

private:
    void setBitBoxEditable(bool editable);

    ToolServices m_services; // a copy: the services are references, the struct may be a temporary
    SniffCapture& m_capture;

    QGroupBox* Frame_Address = nullptr;
    QLineEdit* txt_SniffAddress = nullptr;
    QGroupBox* Frame_Bit = nullptr;
    QLineEdit* txt_SniffBitAddress = nullptr;
    QGroupBox* Frame_Common = nullptr;
    QLabel* lbl_Alias = nullptr;
    QLineEdit* txt_SniffAlias = nullptr;
    std::vector<QRadioButton*> opt_sniff_storage_type;
    std::vector<QRadioButton*> opt_Representation;
    QButtonGroup* m_storageGroup = nullptr;
    QButtonGroup* m_representationGroup = nullptr;
    QPushButton* cmd_Ok = nullptr;
    QPushButton* cmd_Cancel = nullptr;
    QPushButton* cmdDeleteLocation = nullptr;
    // The storage option selected now; a click on it again changes nothing.
    int m_storageChoice = -1;
};
