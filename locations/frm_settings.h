#pragma once

#include "locations/id_description_file.h"
#include "locations/location_settings.h"
#include "locations/symbol_tables.h"

#include <QDialog>

#include <cstdint>
#include <initializer_list>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

// The location dialog: defines one monitored location of the screen (memory or class
// location, address or data ID, storage type, byte, bit, representation, name, logging, scan
// control, slave and the Modbus register group). The main window loads it hidden on first use
// and never unloads it, so its controls keep their values and enabled states from one opening
// to the next. The names of the main window's symbol tables and ID description file fill its
// variable list.
class frm_Settings : public QDialog
{
    Q_OBJECT
public:
    struct Services
    {
        LocationTable& table;
        const Options& options;
        Prompts& prompts;
        LocationSettingsView& view;
        // The program's loaded memory map and ID description file (the main window's).
        SymbolTables& symbols;
        IdDescriptionFile& idFile;
    };

    // Builds the controls and runs Form_Load; the dialog stays hidden.
    explicit frm_Settings(const Services& services, QWidget* parent = nullptr);
    ~frm_Settings() override;

    SymbolTables& symbols() { return m_symbols; }
    IdDescriptionFile& idDescription() { return m_ids; }
    // The revision of the loaded ID description file, shown as the caption of the location-kind frame (Frame9).
    void setFrame9Caption(const QString& caption);

    // Fills the dialog from location Index, marks its boxes and shows the dialog modally
    // over its parent (without a nested event loop; OK, Cancel and Delete hide it).
    void RAM_LOC_TEXT_DblClick(int16_t Index);

    // --- Procedures and event handlers -------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    void FillVariableList(bool KeepText);
    int16_t GetStorageType() const;
    static QString FormatHex(const QString& InputStr, int16_t Length)
    {
        return LocationSettings::FormatHex(InputStr, Length);
    }
    void optSpecification_Click(int Index);
    void optSelectByte_Click(int Index);
    void opt_StorageType_Click(int Index);
    // An entry of the variable list was chosen (by the user or by the program).
    void cmbActualVariable_Click();
    void cmbActualVariable_Change();
    void chk_contwrite_Click();
    void txt_Address_Validate();
    void txt_Address_dec_Validate();
    void ud_Col_Change();
    void UpDown1_Change();
    void cmd_Ok_Click();
    void cmd_Cancel_Click();
    void cmdDeleteLocation_Click();

    // Sets the variable text as the program does: an exact list name selects that entry.
    void setVariableText(const QString& text);
    // The list entry the variable text stands for, -1 when none (typed text).
    int variableListIndex() const { return m_variableListIndex; }

    // Esc and the close box are Cancel.
    void reject() override;

    // --- Controls ------------------------------------------------------------------------------
    QGroupBox* Frame9 = nullptr;
    std::vector<QRadioButton*> optSpecification;
    QComboBox* cmbClass = nullptr;
    QGroupBox* frmAddress = nullptr;
    QLineEdit* txt_Address = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txt_Address_dec = nullptr;
    QLabel* Label3 = nullptr;
    QGroupBox* frm_BitAddress = nullptr;
    QLineEdit* txt_BitAddress = nullptr;
    QGroupBox* frmStorageType = nullptr;
    std::vector<QRadioButton*> opt_StorageType;
    QGroupBox* frmSelectByte = nullptr;
    std::vector<QRadioButton*> optSelectByte;
    QGroupBox* Frame5 = nullptr;
    std::vector<QRadioButton*> opt_Representation;
    QGroupBox* Frame4 = nullptr;
    QLineEdit* txt_Alias = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cmbActualVariable = nullptr;
    QLabel* Label2 = nullptr;
    QGroupBox* Frame6 = nullptr;
    QCheckBox* chk_Log = nullptr;
    QCheckBox* chk_UseDDE = nullptr;
    QLineEdit* txt_ExcelColumn = nullptr;
    QScrollBar* ud_Col = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* chk_DisableScanning = nullptr;
    QCheckBox* chk_contwrite = nullptr;
    QGroupBox* Frame10 = nullptr;
    QLineEdit* txt_SlaveAddress = nullptr;
    QScrollBar* UpDown1 = nullptr;
    QGroupBox* Function_code = nullptr;
    QComboBox* CmbFunc = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txt_NumReg = nullptr;
    QPushButton* cmd_Ok = nullptr;
    QPushButton* cmd_Cancel = nullptr;
    QPushButton* cmdDeleteLocation = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    std::vector<QRadioButton*> createOptionGroup(
        QGroupBox* frame, const QString& name, const QStringList& captions, void (frm_Settings::*rule)(int));
    static int selectedMember(const std::vector<QRadioButton*>& group);
    // Selects member `index`; its click rule runs when the selection changes.
    static void select(const std::vector<QRadioButton*>& group, int index);
    // Leaves the group without a selection (no rule runs).
    static void deselectAll(const std::vector<QRadioButton*>& group);
    static void setMembersEnabled(const std::vector<QRadioButton*>& group, std::initializer_list<int> members, bool on);
    void setAddressText(const QString& text);
    void selectClass(int itemClass);
    void applyChoice(const VariableChoice& choice, bool withSelections);
    LocationEntries entries() const;

    LocationTable& m_table;
    const Options& m_options;
    LocationSettingsView& m_view;
    SymbolTables& m_symbols;
    IdDescriptionFile& m_ids;
    LocationSettings m_logic;

    int m_variableListIndex = -1;
    // The address box the user typed into last and that was not validated since; OK
    // validates it first, as leaving the box would.
    QLineEdit* m_unvalidated = nullptr;
};
