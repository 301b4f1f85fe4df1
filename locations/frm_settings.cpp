/*
 * Edits one location of the location table in a modal window. RAM_LOC_TEXT_DblClick copies the
 * record into the controls and shows the window; each option group's toggle runs a rule that
 * enables and preselects the groups after it, and showing the window refills the variable list.
 * Choosing or typing an actual variable fills the address, and for a list entry also the storage
 * type, class and byte selection, from LocationSettings. OK gathers the controls into
 * LocationEntries for the location logic, which decides whether the window closes.
 * m_variableListIndex and m_unvalidated carry state between the signal handlers and the buttons.
 */
#include "locations/frm_settings.h"

#include "model/location_table.h"
#include "model/options.h"
#include "platform/conversions.h"
#include "platform/make_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The location logic works on the same table, options, prompts and view as the window. The
// controls must exist before Form_Load fills their lists.
frm_Settings::frm_Settings(const Services& services, QWidget* parent)
    : QDialog(parent)
    , m_table(services.table)
    , m_options(services.options)
    , m_view(services.view)
    , m_symbols(services.symbols)
    , m_ids(services.idFile)
    , m_logic(services.table, services.options, services.prompts, services.view)
{
    setObjectName(QStringLiteral("frm_Settings"));
    setWindowTitle(QStringLiteral("Settings For Memory Location"));
    createControls();
    Form_Load();
}

frm_Settings::~frm_Settings() = default;

// --- Construction ----------------------------------------------------------------------------

std::vector<QRadioButton*> frm_Settings::createOptionGroup(
    QGroupBox* frame, const QString& name, const QStringList& captions, void (frm_Settings::*rule)(int))
{
    // The layout belongs to the frame from here on, and it is the layout that createControls later
    // reaches through Frame9->layout() to add the class list below the Specification members.
    auto* layout = new QVBoxLayout(frame);
    std::vector<QRadioButton*> group;
    for (int i = 0; i < captions.size(); ++i) {
        // The members are returned in caption order, so a member's index in the vector is the
        // index its rule receives and the number that select and selectedMember use.
        auto* member = makeControl<QRadioButton>(frame, indexedName(name, i), captions.at(i));
        layout->addWidget(member);
        group.push_back(member);
        // The Representation group is built without a rule, so its selection changes run nothing.
        if (rule != nullptr) {
            // A rule runs whenever its group's selection changes, by a click or by the program.
            connect(member, &QRadioButton::toggled, this, [this, rule, i](bool on) {
                // A change of selection also emits toggled(false) for the member that loses the
                // check; only the member turned on runs the rule, so each change runs it once.
                if (on) {
                    (this->*rule)(i);
                }
            });
        }
    }
    // The layout is the frame's from its construction, so nothing leaks when there are no
    // captions; the analyzer does not know that Qt ownership.
    return group; // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)
}

void frm_Settings::createControls()
{
    // Six rows of three columns: frames in rows 0 to 4, the button row in row 5.
    auto* grid = new QGridLayout(this);

    Frame9 = makeControl<QGroupBox>(this, QStringLiteral("Frame9"), QStringLiteral("Specification"));
    optSpecification = createOptionGroup(Frame9, QStringLiteral("optSpecification"),
        {QStringLiteral("Memory Location"), QStringLiteral("Class")}, &frm_Settings::optSpecification_Click);
    cmbClass = makeControl<QComboBox>(Frame9, QStringLiteral("cmbClass"));
    Frame9->layout()->addWidget(cmbClass);
    grid->addWidget(Frame9, 0, 0);

    frmAddress = makeControl<QGroupBox>(this, QStringLiteral("frmAddress"), QStringLiteral("Address"));
    auto* addressLayout = new QGridLayout(frmAddress);
    txt_Address = makeControl<QLineEdit>(frmAddress, QStringLiteral("txt_Address"));
    // Four characters, each optional and alphanumeric, shown in upper case, with '_' marking blank
    // places.
    txt_Address->setInputMask(QStringLiteral(">nnnn;_"));
    txt_Address->setToolTip(QStringLiteral("Address and ID in HEX format !"));
    Label4 = makeControl<QLabel>(frmAddress, QStringLiteral("Label4"), QStringLiteral("Hex"));
    txt_Address_dec = makeControl<QLineEdit>(frmAddress, QStringLiteral("txt_Address_dec"));
    txt_Address_dec->setMaxLength(64);
    txt_Address_dec->setToolTip(QStringLiteral("Address and ID in Decimal format !"));
    Label3 = makeControl<QLabel>(frmAddress, QStringLiteral("Label3"), QStringLiteral("Dec"));
    addressLayout->addWidget(Label4, 0, 0);
    addressLayout->addWidget(txt_Address, 0, 1);
    addressLayout->addWidget(Label3, 1, 0);
    addressLayout->addWidget(txt_Address_dec, 1, 1);
    grid->addWidget(frmAddress, 0, 1);

    frm_BitAddress = makeControl<QGroupBox>(this, QStringLiteral("frm_BitAddress"), QStringLiteral("Bit"));
    txt_BitAddress = makeControl<QLineEdit>(frm_BitAddress, QStringLiteral("txt_BitAddress"));
    (new QVBoxLayout(frm_BitAddress))->addWidget(txt_BitAddress);
    grid->addWidget(frm_BitAddress, 0, 2);

    frmStorageType = makeControl<QGroupBox>(this, QStringLiteral("frmStorageType"), QStringLiteral("Storage type"));
    opt_StorageType = createOptionGroup(frmStorageType, QStringLiteral("opt_StorageType"),
        {QStringLiteral("Bit"), QStringLiteral("Unsigned Byte"), QStringLiteral("Signed Byte"),
            QStringLiteral("Unsigned Word"), QStringLiteral("Signed Word")},
        &frm_Settings::opt_StorageType_Click);
    grid->addWidget(frmStorageType, 1, 0);

    frmSelectByte = makeControl<QGroupBox>(this, QStringLiteral("frmSelectByte"), QStringLiteral("Select Byte"));
    optSelectByte = createOptionGroup(frmSelectByte, QStringLiteral("optSelectByte"),
        {QStringLiteral("Msb"), QStringLiteral("Lsb"), QStringLiteral("Both")}, &frm_Settings::optSelectByte_Click);
    grid->addWidget(frmSelectByte, 1, 1);

    Frame5 = makeControl<QGroupBox>(this, QStringLiteral("Frame5"), QStringLiteral("Representation"));
    opt_Representation = createOptionGroup(Frame5, QStringLiteral("opt_Representation"),
        {QStringLiteral("Decimal"), QStringLiteral("Hexadecimal"), QStringLiteral("Binary"), QStringLiteral("Octal")},
        nullptr);
    grid->addWidget(Frame5, 1, 2);

    Frame4 = makeControl<QGroupBox>(this, QStringLiteral("Frame4"), QStringLiteral("Common Settings"));
    auto* common = new QGridLayout(Frame4);
    Label1 = makeControl<QLabel>(Frame4, QStringLiteral("Label1"), QStringLiteral("Alias:"));
    txt_Alias = makeControl<QLineEdit>(Frame4, QStringLiteral("txt_Alias"));
    Label2 = makeControl<QLabel>(Frame4, QStringLiteral("Label2"), QStringLiteral("Actual Variable Name:"));
    cmbActualVariable = makeControl<QComboBox>(Frame4, QStringLiteral("cmbActualVariable"));
    cmbActualVariable->setEditable(true);
    cmbActualVariable->setInsertPolicy(QComboBox::NoInsert);
    // The text stays as typed: a typed "name+2" is looked up, not completed to a list name.
    cmbActualVariable->setCompleter(nullptr);
    common->addWidget(Label1, 0, 0);
    common->addWidget(txt_Alias, 0, 1);
    common->addWidget(Label2, 1, 0);
    common->addWidget(cmbActualVariable, 1, 1);
    grid->addWidget(Frame4, 2, 0, 1, 3);

    Frame6 = makeControl<QGroupBox>(this, QStringLiteral("Frame6"), QStringLiteral("Logging"));
    auto* logging = new QGridLayout(Frame6);
    chk_Log = makeControl<QCheckBox>(Frame6, QStringLiteral("chk_Log"), QStringLiteral("Log to file"));
    chk_UseDDE = makeControl<QCheckBox>(Frame6, QStringLiteral("chk_UseDDE"), QStringLiteral("DDE"));
    txt_ExcelColumn = makeControl<QLineEdit>(Frame6, QStringLiteral("txt_ExcelColumn"));
    ud_Col = makeControl<QScrollBar>(Frame6, QStringLiteral("ud_Col"), Qt::Vertical);
    // The scroll bar only counts; ud_Col_Change writes its value as a decimal number into the
    // column box.
    ud_Col->setRange(1, 26);
    ud_Col->setSingleStep(1);
    ud_Col->setValue(1);
    ud_Col->setInvertedAppearance(true); // the upper arrow counts up
    logging->addWidget(chk_Log, 0, 0, 1, 2);
    logging->addWidget(chk_UseDDE, 1, 0);
    logging->addWidget(txt_ExcelColumn, 1, 1);
    logging->addWidget(ud_Col, 1, 2);
    grid->addWidget(Frame6, 3, 0);

    Frame1 = makeControl<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Scan Control"));
    chk_DisableScanning =
        makeControl<QCheckBox>(Frame1, QStringLiteral("chk_DisableScanning"), QStringLiteral("Disable Scanning"));
    chk_DisableScanning->setToolTip(QStringLiteral("Disables the scanning of this location"));
    chk_contwrite = makeControl<QCheckBox>(Frame1, QStringLiteral("chk_contwrite"), QStringLiteral("Continuous Write"));
    chk_contwrite->setToolTip(QStringLiteral("Write continuous (e.g. waterpressure)"));
    auto* scan = new QVBoxLayout(Frame1);
    scan->addWidget(chk_DisableScanning);
    scan->addWidget(chk_contwrite);
    grid->addWidget(Frame1, 3, 1);

    Frame10 = makeControl<QGroupBox>(this, QStringLiteral("Frame10"), QStringLiteral("Slave Address"));
    txt_SlaveAddress = makeControl<QLineEdit>(Frame10, QStringLiteral("txt_SlaveAddress"));
    UpDown1 = makeControl<QScrollBar>(Frame10, QStringLiteral("UpDown1"), Qt::Vertical);
    // Its value is written in hex into the slave address box by UpDown1_Change.
    UpDown1->setRange(0, 15);
    UpDown1->setSingleStep(1);
    UpDown1->setValue(0);
    UpDown1->setInvertedAppearance(true);
    auto* slave = new QHBoxLayout(Frame10);
    slave->addWidget(txt_SlaveAddress);
    slave->addWidget(UpDown1);
    grid->addWidget(Frame10, 3, 2);

    Function_code = makeControl<QGroupBox>(this, QStringLiteral("Function_code"), QStringLiteral(" Function Code"));
    CmbFunc = makeControl<QComboBox>(Function_code, QStringLiteral("CmbFunc"));
    CmbFunc->setEditable(true);
    CmbFunc->setInsertPolicy(QComboBox::NoInsert);
    (new QVBoxLayout(Function_code))->addWidget(CmbFunc);
    grid->addWidget(Function_code, 4, 0);

    Frame3 = makeControl<QGroupBox>(this, QStringLiteral("Frame3"), QStringLiteral("# of Registers"));
    txt_NumReg = makeControl<QLineEdit>(Frame3, QStringLiteral("txt_NumReg"));
    (new QVBoxLayout(Frame3))->addWidget(txt_NumReg);
    grid->addWidget(Frame3, 4, 1);

    cmd_Ok = makeControl<QPushButton>(this, QStringLiteral("cmd_Ok"), QStringLiteral("Ok"));
    cmd_Cancel = makeControl<QPushButton>(this, QStringLiteral("cmd_Cancel"), QStringLiteral("Cancel"));
    cmdDeleteLocation =
        makeControl<QPushButton>(this, QStringLiteral("cmdDeleteLocation"), QStringLiteral("Delete Location"));
    // Enter in a box does not press a button: OK is a deliberate click.
    for (QPushButton* button : {cmd_Ok, cmd_Cancel, cmdDeleteLocation}) {
        button->setAutoDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDeleteLocation);
    buttons->addStretch();
    buttons->addWidget(cmd_Ok);
    buttons->addWidget(cmd_Cancel);
    grid->addLayout(buttons, 5, 0, 1, 3);

    // activated comes only from a user's choice in the list, not from the program's index changes,
    // so the index is recorded before the click handler reads it.
    connect(cmbActualVariable, &QComboBox::activated, this, [this](int index) {
        m_variableListIndex = index;
        cmbActualVariable_Click();
    });
    // textEdited is not emitted for setEditText, so only real typing clears the list index.
    connect(cmbActualVariable->lineEdit(), &QLineEdit::textEdited, this, [this] {
        // Typing leaves the list without a selected entry.
        m_variableListIndex = -1;
        cmbActualVariable_Change();
    });
    connect(chk_contwrite, &QCheckBox::toggled, this, &frm_Settings::chk_contwrite_Click);
    // A box edited and not yet validated is remembered here; each validation clears it, and OK
    // validates the one still pending.
    connect(txt_Address, &QLineEdit::textEdited, this, [this] { m_unvalidated = txt_Address; });
    connect(txt_Address_dec, &QLineEdit::textEdited, this, [this] { m_unvalidated = txt_Address_dec; });
    connect(txt_Address, &QLineEdit::editingFinished, this, &frm_Settings::txt_Address_Validate);
    connect(txt_Address_dec, &QLineEdit::editingFinished, this, &frm_Settings::txt_Address_dec_Validate);
    connect(ud_Col, &QScrollBar::valueChanged, this, &frm_Settings::ud_Col_Change);
    connect(UpDown1, &QScrollBar::valueChanged, this, &frm_Settings::UpDown1_Change);
    connect(cmd_Ok, &QPushButton::clicked, this, &frm_Settings::cmd_Ok_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &frm_Settings::cmd_Cancel_Click);
    connect(cmdDeleteLocation, &QPushButton::clicked, this, &frm_Settings::cmdDeleteLocation_Click);
}

void frm_Settings::Form_Load()
{
    // The bit address stays disabled until the Bit storage type is chosen.
    txt_BitAddress->setEnabled(false);
    frm_BitAddress->setEnabled(false);
    for (int i = 1; i <= kLastClassItem; ++i) {
        cmbClass->addItem(QString::number(i));
    }
    // No class is selected at first, so entries() reports an empty class.
    cmbClass->setCurrentIndex(-1);
    CmbFunc->addItems({QStringLiteral("0x00"), QStringLiteral("0x03"), QStringLiteral("0x04"), QStringLiteral("0x06"),
        QStringLiteral("0x10")});
    // The edit text shows "Select" while no function code item is current.
    CmbFunc->setEditText(QStringLiteral("Select"));
}

void frm_Settings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing refills the variable list and keeps the typed variable text.
    Form_Activate();
}

void frm_Settings::Form_Activate()
{
    FillVariableList(true);
}

void frm_Settings::setFrame9Caption(const QString& caption)
{
    Frame9->setTitle(caption);
}

// --- Option groups -------------------------------------------------------------------------

int frm_Settings::selectedMember(const std::vector<QRadioButton*>& group)
{
    // Returns -1 when no member is checked, as after deselectAll or before the first selection.
    for (size_t i = 0; i < group.size(); ++i) {
        if (group[i]->isChecked()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void frm_Settings::select(const std::vector<QRadioButton*>& group, int index)
{
    // An index outside the group is ignored and leaves the current selection. Checking a member
    // already checked emits no toggle, so its rule does not run.
    if (index >= 0 && static_cast<size_t>(index) < group.size()) {
        group[static_cast<size_t>(index)]->setChecked(true);
    }
}

void frm_Settings::deselectAll(const std::vector<QRadioButton*>& group)
{
    // A selected member of an exclusive group cannot be cleared while it is exclusive.
    for (QRadioButton* member : group) {
        // Each member that was checked emits toggled(false) here, which runs no rule.
        member->setAutoExclusive(false);
        member->setChecked(false);
        member->setAutoExclusive(true);
    }
}

void frm_Settings::setMembersEnabled(
    const std::vector<QRadioButton*>& group, std::initializer_list<int> members, bool on)
{
    // at() throws std::out_of_range for an index past the group's end.
    for (const int i : members) {
        group.at(static_cast<size_t>(i))->setEnabled(on);
    }
}

int16_t frm_Settings::GetStorageType() const
{
    // With no storage type selected the Bit type, 0, is returned.
    return static_cast<int16_t>(std::max(0, selectedMember(opt_StorageType)));
}

void frm_Settings::optSpecification_Click(int Index)
{
    // Index 0 is a memory location, 1 a class location; the class kind shows the ID file's
    // revision as the frame title.
    const bool memory = Index == 0;
    frmAddress->setTitle(memory ? QStringLiteral("Address") : QStringLiteral("ID"));
    Frame9->setTitle(memory ? QStringLiteral("Specification") : m_ids.IDRevision());
    frmSelectByte->setEnabled(!memory);
    setMembersEnabled(optSelectByte, {0, 1, 2}, !memory);
    // Memory gets Msb (0), class Lsb (1). When this changes the selection, optSelectByte_Click
    // runs first and leaves word types disabled; the lines below then enable them again for
    // memory.
    select(optSelectByte, memory ? 0 : 1);
    frmStorageType->setEnabled(true);
    setMembersEnabled(opt_StorageType, {0, 1, 2}, true);
    setMembersEnabled(opt_StorageType, {3, 4}, memory);
    // Unsigned Byte (1) for both kinds; when this changes the selection, opt_StorageType_Click
    // disables the bit address.
    select(opt_StorageType, 1);
    chk_contwrite->setEnabled(true);
    cmbClass->setEnabled(!memory);
    // The list's entries depend on the location kind, so the list is rebuilt and the typed text
    // dropped.
    FillVariableList(false);
}

void frm_Settings::optSelectByte_Click(int Index)
{
    // Disabled here because the storage type selected below may already be checked and then gives
    // no toggle to run opt_StorageType_Click.
    txt_BitAddress->setEnabled(false);
    frm_BitAddress->setEnabled(false);
    const bool both = Index == 2;
    setMembersEnabled(opt_StorageType, {0, 1, 2}, !both);
    setMembersEnabled(opt_StorageType, {3, 4}, both);
    // Both bytes allow only the word types and preselect Unsigned Word (3); Msb or Lsb allow only
    // the byte types and preselect Unsigned Byte (1).
    select(opt_StorageType, both ? 3 : 1);
}

void frm_Settings::opt_StorageType_Click(int Index)
{
    // Only the Bit type (0) needs a bit address.
    txt_BitAddress->setEnabled(Index == 0);
    frm_BitAddress->setEnabled(Index == 0);
    // For a memory location on an NEC map the list depends on whether Bit is selected, so it is
    // rebuilt.
    if (optSpecification[0]->isChecked() && m_view.MicroType() == kMapTypeNEC) {
        FillVariableList(false);
    }
}

// --- Variable list -------------------------------------------------------------------------

void frm_Settings::FillVariableList(bool KeepText)
{
    // The text is read before clear() empties the box.
    const QString remembered = cmbActualVariable->currentText();
    {
        // No signal of the box reaches its connections while it is rebuilt and left without a
        // current item.
        const QSignalBlocker blocker(cmbActualVariable);
        cmbActualVariable->clear();
        const QList<VariableEntry> entries = LocationSettings::variableEntries(optSpecification[0]->isChecked() ? 0 : 1,
            m_view.MicroType(), opt_StorageType[0]->isChecked(), m_symbols, m_ids);
        for (const VariableEntry& entry : entries) {
            // Each item keeps its entry's row as item data, which the click and change handlers
            // pass to chooseVariable.
            cmbActualVariable->addItem(entry.name, entry.row);
        }
        cmbActualVariable->setCurrentIndex(-1);
        cmbActualVariable->setEditText(QString());
    }
    // After a rebuild no list entry is selected; only KeepText puts the old text back, through
    // setVariableText.
    m_variableListIndex = -1;
    if (KeepText) {
        setVariableText(remembered);
    }
}

void frm_Settings::setVariableText(const QString& text)
{
    // An exact, case-sensitive match; with none the index is -1 and the text is still shown as
    // typed.
    const int index = cmbActualVariable->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    {
        const QSignalBlocker blocker(cmbActualVariable);
        cmbActualVariable->setCurrentIndex(index);
        cmbActualVariable->setEditText(text);
    }
    m_variableListIndex = index;
    // Runs the change handler so the address follows the text, as if it had been typed or chosen.
    cmbActualVariable_Change();
}

void frm_Settings::setAddressText(const QString& text)
{
    txt_Address->setText(text);
}

void frm_Settings::selectClass(int itemClass)
{
    // The class list holds 1 to 6; an item without a class (0) or another class selects none,
    // and OK then keeps the location's class (a memory location made a class location gets 1).
    cmbClass->setCurrentIndex(itemClass >= 1 && itemClass <= cmbClass->count() ? itemClass - 1 : -1);
}

void frm_Settings::applyChoice(const VariableChoice& choice, bool withSelections)
{
    // Without selections only the address and bit address change; this is the form the change
    // handler uses.
    setAddressText(choice.address);
    if (choice.bitAddress) {
        txt_BitAddress->setText(*choice.bitAddress);
    }
    if (!withSelections) {
        return;
    }
    if (choice.storageType) {
        // Clearing first makes the following select always toggle a member on, so the storage type
        // rule runs even when the chosen type was already selected.
        deselectAll(opt_StorageType);
        select(opt_StorageType, *choice.storageType);
    }
    // Under Modbus the class list is not taken from the variable.
    if (choice.itemClass && m_options.opt_Protocol != kProtocolModbus) {
        selectClass(*choice.itemClass);
    }
    if (choice.selectByte) {
        deselectAll(optSelectByte);
        select(optSelectByte, *choice.selectByte);
    }
}

void frm_Settings::cmbActualVariable_Click()
{
    // The index comes from the activated signal; an index of -1 or past the end does nothing.
    if (m_variableListIndex < 0 || m_variableListIndex >= cmbActualVariable->count()) {
        return;
    }
    const int row = cmbActualVariable->itemData(m_variableListIndex).toInt();
    const std::optional<VariableChoice> choice =
        LocationSettings::chooseVariable(optSpecification[0]->isChecked() ? 0 : 1, m_view.MicroType(),
            opt_StorageType[0]->isChecked(), row, m_symbols, m_ids);
    // chooseVariable may give no choice for the row; the controls then stay as they were.
    if (!choice) {
        return;
    }
    applyChoice(*choice, true);
    // The alias becomes the chosen variable's name.
    txt_Alias->setText(cmbActualVariable->currentText());
}

void frm_Settings::cmbActualVariable_Change()
{
    // Only memory locations take their address from the variable text.
    if (!optSpecification[0]->isChecked()) {
        return;
    }
    const int16_t micro = m_view.MicroType();
    // A selected entry sets the address and bit address only; its other selections wait for a
    // click on it.
    if (m_variableListIndex >= 0) {
        if (m_variableListIndex >= cmbActualVariable->count()) {
            return;
        }
        const int row = cmbActualVariable->itemData(m_variableListIndex).toInt();
        if (const std::optional<VariableChoice> choice =
                LocationSettings::chooseVariable(0, micro, opt_StorageType[0]->isChecked(), row, m_symbols, m_ids)) {
            applyChoice(*choice, false);
        }
        return;
    }
    const QString text = cmbActualVariable->currentText();
    // Typed text is looked up only on ATMega and XMega maps, with the current storage type; an
    // empty lookup result leaves the address box as it is.
    if ((micro == kMapTypeATMega || micro == kMapTypeXMega) && !text.isEmpty()) {
        const QString address = m_symbols.GetOmbryLstByteAddress(text, GetStorageType());
        if (!address.isEmpty()) {
            setAddressText(address);
        }
    }
}

// --- Boxes ---------------------------------------------------------------------------------

void frm_Settings::chk_contwrite_Click()
{
    // Continuous write checks Disable Scanning; unchecking it leaves Disable Scanning as it is.
    if (chk_contwrite->isChecked()) {
        chk_DisableScanning->setChecked(true);
    }
}

void frm_Settings::txt_Address_Validate()
{
    // Both boxes are rewritten from the validated hex text; setText emits no textEdited, so the
    // box does not become unvalidated again.
    const LocationSettings::AddressTexts texts = LocationSettings::txt_Address_Validate(txt_Address->text());
    setAddressText(texts.hex);
    txt_Address_dec->setText(texts.dec);
    m_unvalidated = nullptr;
}

void frm_Settings::txt_Address_dec_Validate()
{
    // The same with the decimal box as the source of both texts.
    const LocationSettings::AddressTexts texts = LocationSettings::txt_Address_dec_Validate(txt_Address_dec->text());
    txt_Address_dec->setText(texts.dec);
    setAddressText(texts.hex);
    m_unvalidated = nullptr;
}

void frm_Settings::ud_Col_Change()
{
    txt_ExcelColumn->setText(QString::number(ud_Col->value()));
}

void frm_Settings::UpDown1_Change()
{
    txt_SlaveAddress->setText(hexText(UpDown1->value()));
}

// --- Opening -------------------------------------------------------------------------------

void frm_Settings::RAM_LOC_TEXT_DblClick(int16_t Index)
{
    // An invalid index opens nothing and leaves every control as it was.
    if (!LocationTable::validIndex(Index)) {
        return;
    }
    // A copy of the record; the window writes nothing into the table until the location logic does
    // on OK or Delete.
    const LocationRecord R = m_table[Index];

    // Each selection that changes its group runs the group's rule, in this order: the
    // record's byte selection replaces the default of its location kind, its storage type the
    // byte selection's.
    select(optSpecification, R.Specification == kSpecMemory ? 0 : 1);
    select(optSelectByte, R.SelectByte);
    select(opt_StorageType, R.StorageType);
    select(opt_Representation, R.Representation);

    setAddressText(R.Address.text());
    // The decimal box is derived from the hex box after its input mask has shaped the text, and
    // both now agree, so nothing is pending validation.
    txt_Address_dec->setText(LocationSettings::decimalOfHex(txt_Address->text()));
    m_unvalidated = nullptr;
    txt_BitAddress->setText(QString::number(R.BitAddress));
    txt_Alias->setText(R.Alias);
    // setVariableText runs the change handler, which for a memory location may set the address box
    // from the variable.
    setVariableText(R.ActualVariable);
    chk_Log->setChecked(R.LogToFile != 0);
    txt_Alias->setText(R.Alias);
    chk_UseDDE->setChecked(R.UseDDE != 0);
    txt_ExcelColumn->setText(R.ExcelColumn);
    txt_SlaveAddress->setText(R.Slave);
    chk_DisableScanning->setChecked((R.ScanControl & kScanDisabled) != 0);
    chk_contwrite->setChecked((R.ScanControl & kContinuousWrite) != 0);
    // A box already checked from the opening before gives no change signal: its rule runs
    // here, so continuous write always comes with Disable Scanning.
    chk_contwrite_Click();
    selectClass(R.Class);
    txt_NumReg->setText(QString::number(R.NumReg));
    // functionItem maps the record's function code to an item index of the function code list.
    CmbFunc->setCurrentIndex(LocationSettings::functionItem(R.ModbusFunction));

    // Cancel restores this location's colour; OK and Delete leave the location's handling to the
    // location logic.
    m_table.SelectedLocation = Index;

    // Only these enabled states are set here; every other control keeps the state the last
    // rule left.
    setMembersEnabled(opt_StorageType, {0, 1, 2, 4}, true);
    setMembersEnabled(optSelectByte, {0, 1}, true);
    txt_BitAddress->setEnabled(true);
    // Under Modbus the location kind and class are fixed and the slave address is editable; the
    // function code is editable unless the record is covered by the previous one.
    if (m_options.opt_Protocol == kProtocolModbus) {
        setMembersEnabled(optSpecification, {0, 1}, false);
        cmbClass->setEnabled(false);
        Frame10->setEnabled(true);
        txt_SlaveAddress->setEnabled(true);
        UpDown1->setEnabled(true);
        CmbFunc->setEnabled(!R.CoveredByPrevious);
    } else {
        // Hexadecimal (1) is left in whatever enabled state it had.
        setMembersEnabled(opt_Representation, {0, 2, 3}, true);
        setMembersEnabled(optSpecification, {0, 1}, true);
        cmbClass->setEnabled(true);
        CmbFunc->setEnabled(false);
    }
    // The register count is always shown read-only.
    txt_NumReg->setEnabled(false);

    // The location is coloured while its window is open; Cancel gives it kSystemWindowColour
    // again.
    m_view.setLocationColour(Index, kDialogOpenColour);
    cmd_Ok->setEnabled(true);
    // A location cannot be deleted while communication is active.
    cmdDeleteLocation->setEnabled(!m_view.CommActive());

    // Modal over the main window; showing it runs Form_Activate. Timers and the serial port
    // go on while it is open, as in every modal window of the program.
    setWindowModality(Qt::ApplicationModal);
    // show() returns at once; the window ends through done() from the buttons or reject().
    show();
    activateWindow();
}

// --- Buttons -------------------------------------------------------------------------------

LocationEntries frm_Settings::entries() const
{
    LocationEntries e;
    e.txt_Address = txt_Address->text();
    // An empty class text means no class is selected.
    e.cmbClass = cmbClass->currentIndex() >= 0 ? cmbClass->currentText() : QString();
    // The selected members are -1 when their group has none selected.
    e.opt_StorageType = selectedMember(opt_StorageType);
    e.opt_Representation = selectedMember(opt_Representation);
    e.optSpecification = optSpecification[0]->isChecked() ? 0 : 1;
    e.optSelectByte = selectedMember(optSelectByte);
    e.txt_SlaveAddress = txt_SlaveAddress->text();
    e.txt_BitAddress = txt_BitAddress->text();
    e.txt_Alias = txt_Alias->text();
    e.cmbActualVariable = cmbActualVariable->currentText();
    e.chk_Log = chk_Log->isChecked() ? 1 : 0;
    e.chk_DisableScanning = chk_DisableScanning->isChecked() ? 1 : 0;
    e.chk_contwrite = chk_contwrite->isChecked() ? 1 : 0;
    e.chk_UseDDE = chk_UseDDE->isChecked() ? 1 : 0;
    e.txt_ExcelColumn = txt_ExcelColumn->text();
    e.txt_NumReg = txt_NumReg->text();
    e.CmbFunc = CmbFunc->currentText();
    // The logic receives whether the function code box was enabled, which under Modbus depends on
    // the record's CoveredByPrevious.
    e.CmbFuncEnabled = CmbFunc->isEnabled();
    return e;
}

void frm_Settings::cmd_Ok_Click()
{
    // The address box the user left last is validated before the click takes effect.
    if (m_unvalidated == txt_Address) {
        // Validating here puts the last typed address into both boxes before entries() reads them.
        txt_Address_Validate();
    } else if (m_unvalidated == txt_Address_dec) {
        txt_Address_dec_Validate();
    }
    LocationEntries e = entries();
    // The logic returns whether the window may close; when it does not, the window stays open with
    // the entries as they were.
    const bool close = m_logic.cmd_Ok_Click(e);
    // The scan boxes are set from e after the call, so they show the scan fields as the call left
    // them.
    chk_DisableScanning->setChecked(e.chk_DisableScanning != 0);
    chk_contwrite->setChecked(e.chk_contwrite != 0);
    if (close) {
        done(QDialog::Accepted);
    }
}

void frm_Settings::cmd_Cancel_Click()
{
    // Only the colour is put back; the table is not touched.
    m_view.setLocationColour(m_table.SelectedLocation, kSystemWindowColour);
    done(QDialog::Rejected);
}

void frm_Settings::reject()
{
    // Escape and the close button go through Cancel, so the location's colour is restored as well.
    cmd_Cancel_Click();
}

void frm_Settings::cmdDeleteLocation_Click()
{
    // The window closes, as accepted, only when the location logic reports the deletion done.
    if (m_logic.cmdDeleteLocation_Click()) {
        done(QDialog::Accepted);
    }
}
