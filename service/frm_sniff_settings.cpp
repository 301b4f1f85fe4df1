/*
 * Lets the user set up one sniff location: its alias, its address, its bit number, how its value
 * is stored and how it is shown. EditSniffLocation fills the controls from the capture's record
 * and remembers the index as the layout's CurrentSniffIndex. Ok, Delete Location and Cancel all
 * act on that remembered index and then only hide the dialog, so the same instance is reused for
 * the next location. Only the storage options have a click handler, because choosing or leaving
 * the bit type switches the bit box between editable and read-only.
 */
#include "service/frm_sniff_settings.h"

#include "model/location_table.h"
#include "monitor/tool_services.h"
#include "platform/conversions.h"
#include "platform/make_control.h"
#include "platform/prompts.h"
#include "service/sniff_capture.h"
#include "service/sniff_decode.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char* const kRepresentationCaptions[] = {"Decimal", "Hexadecimal", "Binary", "Octal"};

// Selects option `index` of a group, or none when the number names no option; no click runs.
void select(QButtonGroup* group, int index)
{
    // The option ids are the stored numbers themselves, because options are added with id i.
    QAbstractButton* button = group->button(index);
    if (button != nullptr) {
        button->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its last checked button, so exclusivity is dropped
    // while all options are cleared and then restored.
    group->setExclusive(false);
    for (QAbstractButton* option : group->buttons()) {
        option->setChecked(false);
    }
    group->setExclusive(true);
}

std::optional<int32_t> checkedOption(const QButtonGroup* group)
{
    // checkedId() is -1 when no option is checked. That case becomes "no choice" rather than a
    // number.
    const int id = group->checkedId();
    return id < 0 ? std::nullopt : std::optional<int32_t>(id);
}

} // namespace

frm_Sniff_Settings::frm_Sniff_Settings(const ToolServices& services, SniffCapture& capture, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
    , m_capture(capture)
{
    setObjectName(QStringLiteral("frm_Sniff_Settings"));
    setWindowTitle(QStringLiteral("Settings For Memory Location"));

    Frame_Address = makeControl<QGroupBox>(this, QStringLiteral("Frame_Address"), QStringLiteral("Address"));
    txt_SniffAddress = makeControl<QLineEdit>(Frame_Address, QStringLiteral("txt_SniffAddress"));
    // Four letters or digits, upper-cased as they are typed, with blanks shown as '_'.
    txt_SniffAddress->setInputMask(QStringLiteral(">NNNN;_"));
    (new QVBoxLayout(Frame_Address))->addWidget(txt_SniffAddress);

    Frame_Bit = makeControl<QGroupBox>(this, QStringLiteral("Frame_Bit"), QStringLiteral("Bit"));
    txt_SniffBitAddress = makeControl<QLineEdit>(Frame_Bit, QStringLiteral("txt_SniffBitAddress"));
    (new QVBoxLayout(Frame_Bit))->addWidget(txt_SniffBitAddress);

    Frame_Common = makeControl<QGroupBox>(this, QStringLiteral("Frame_Common"), QStringLiteral("Common Settings"));
    lbl_Alias = makeControl<QLabel>(Frame_Common, QStringLiteral("lbl_Alias"), QStringLiteral("Alias:"));
    txt_SniffAlias = makeControl<QLineEdit>(Frame_Common, QStringLiteral("txt_SniffAlias"));
    auto* common = new QHBoxLayout(Frame_Common);
    common->addWidget(lbl_Alias);
    common->addWidget(txt_SniffAlias, 1);

    auto* storageFrame =
        makeControl<QGroupBox>(this, QStringLiteral("Frame_StorageType"), QStringLiteral("Storage type"));
    auto* storageLayout = new QVBoxLayout(storageFrame);
    m_storageGroup = new QButtonGroup(this);
    // Option i gets id i in the group and reports i to the click handler, so a record's
    // SniffStorageType maps straight onto an option.
    for (int i = 0; i < kSniffStorageKinds; ++i) {
        auto* option = makeControl<QRadioButton>(storageFrame, indexedName(QStringLiteral("opt_sniff_storage_type"), i),
            QString::fromLatin1(kSniffStorageCaptions.at(static_cast<size_t>(i))));
        m_storageGroup->addButton(option, i);
        storageLayout->addWidget(option);
        opt_sniff_storage_type.push_back(option);
        connect(option, &QRadioButton::clicked, this, [this, i] { opt_sniff_storage_type_Click(i); });
    }

    auto* representationFrame =
        makeControl<QGroupBox>(this, QStringLiteral("Frame_Representation"), QStringLiteral("Representation"));
    auto* representationLayout = new QVBoxLayout(representationFrame);
    m_representationGroup = new QButtonGroup(this);
    // The representation options have no click handler: only Ok reads them, through the group's
    // checked id.
    for (int i = 0; i < 4; ++i) {
        auto* option = makeControl<QRadioButton>(representationFrame,
            indexedName(QStringLiteral("opt_Representation"), i), QString::fromLatin1(kRepresentationCaptions[i]));
        m_representationGroup->addButton(option, i);
        representationLayout->addWidget(option);
        opt_Representation.push_back(option);
    }
    representationLayout->addStretch();

    cmd_Ok = makeControl<QPushButton>(this, QStringLiteral("cmd_Ok"), QStringLiteral("Ok"));
    cmd_Cancel = makeControl<QPushButton>(this, QStringLiteral("cmd_Cancel"), QStringLiteral("Cancel"));
    cmdDeleteLocation =
        makeControl<QPushButton>(this, QStringLiteral("cmdDeleteLocation"), QStringLiteral("Delete Location"));
    connect(cmd_Ok, &QPushButton::clicked, this, &frm_Sniff_Settings::cmd_Ok_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &frm_Sniff_Settings::cmd_Cancel_Click);
    connect(cmdDeleteLocation, &QPushButton::clicked, this, &frm_Sniff_Settings::cmdDeleteLocation_Click);
    cmd_Ok->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Frame_Address, 0, 0);
    grid->addWidget(Frame_Bit, 0, 1);
    grid->addWidget(Frame_Common, 1, 0, 1, 2);
    grid->addWidget(storageFrame, 2, 0);
    grid->addWidget(representationFrame, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmd_Ok);
    buttons->addWidget(cmd_Cancel);
    buttons->addStretch();
    buttons->addWidget(cmdDeleteLocation);
    grid->addLayout(buttons, 3, 0, 1, 2);
}

void frm_Sniff_Settings::setBitBoxEditable(bool editable)
{
    txt_SniffBitAddress->setReadOnly(!editable);
    // Editable: the window background of an entry box; read-only: the button face.
    QPalette palette = txt_SniffBitAddress->palette();
    // Both colours come from the dialog's own palette, not the bit box's, whose Base may have been
    // overwritten by an earlier call.
    palette.setColor(QPalette::Base,
        editable ? QWidget::palette().color(QPalette::Base) : QWidget::palette().color(QPalette::Button));
    txt_SniffBitAddress->setPalette(palette);
}

void frm_Sniff_Settings::EditSniffLocation(int Index)
{
    // An index with no location is ignored: the dialog stays as it was and is not shown.
    if (!m_capture.layout().exists(Index)) {
        return;
    }
    const LocationRecord& record = m_capture.SniffLocations(Index);
    txt_SniffAddress->setText(record.Address.text());
    // The address box is always set to white, whatever palette it had before.
    QPalette white = txt_SniffAddress->palette();
    white.setColor(QPalette::Base, Qt::white);
    txt_SniffAddress->setPalette(white);
    txt_SniffBitAddress->setText(QString::number(record.BitAddress));
    txt_SniffAlias->setText(record.Alias);
    // Selecting the stored options runs no click, so the bit box keeps the stored number.
    select(m_storageGroup, record.SniffStorageType);
    select(m_representationGroup, record.Representation);
    // Taken from the group, not from the record. A stored type that names no option leaves -1
    // here, so a click on any option later counts as a change.
    m_storageChoice = m_storageGroup->checkedId();
    setBitBoxEditable(record.SniffStorageType == kSniffBit);
    // Ok and Delete Location act on this index, not on Index, so it must be set before the dialog
    // is shown.
    m_capture.layout().CurrentSniffIndex = static_cast<int16_t>(Index);
    // Application modal but shown with show(), not exec(): the call returns at once and the
    // buttons end the editing by hiding.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

void frm_Sniff_Settings::opt_sniff_storage_type_Click(int Index)
{
    // A repeated click on the already chosen option must not reset the bit number to 0.
    if (Index == m_storageChoice) {
        return;
    }
    m_storageChoice = Index;
    // Switching to the bit type starts the bit number at 0. Any other type makes the box read-only
    // but leaves its text, which Ok still reads.
    if (Index == kSniffBit) {
        setBitBoxEditable(true);
        txt_SniffBitAddress->setText(QStringLiteral("0"));
    } else {
        setBitBoxEditable(false);
    }
}

void frm_Sniff_Settings::cmd_Ok_Click()
{
    // A bit number that is no number counts as 0; one that a byte cannot hold is refused.
    const std::optional<uint8_t> bit = toByte(leadingNumber(txt_SniffBitAddress->text()));
    // On a refused bit number the dialog stays open with its contents, so the user can correct it.
    if (!bit) {
        m_services.prompts.message(
            QStringLiteral("The bit number must be between 0 and 255."), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    SniffLocationSettings settings;
    settings.address = txt_SniffAddress->text();
    settings.BitAddress = *bit;
    settings.alias = txt_SniffAlias->text();
    // Either option group may have nothing checked. That is passed on as an empty optional, and
    // storeLocationSettings decides what to do with it.
    settings.storageType = checkedOption(m_storageGroup);
    settings.representation = checkedOption(m_representationGroup);
    m_capture.storeLocationSettings(m_capture.layout().CurrentSniffIndex, settings);
    hide();
}

void frm_Sniff_Settings::cmd_Cancel_Click()
{
    // Nothing is written back. The next EditSniffLocation refills every control anyway.
    hide();
}

void frm_Sniff_Settings::cmdDeleteLocation_Click()
{
    // Removes the location remembered at the last EditSniffLocation, which may differ from what
    // the controls show if they were edited.
    m_capture.cmdDeleteLocation(m_capture.layout().CurrentSniffIndex);
    hide();
}
