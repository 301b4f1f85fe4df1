/*
 * Builds the PROM File Generator dialog: a read-only source box with Browse, two output check
 * boxes, a slave address spin box mirrored in hex in a read-only box, and the Checksum and Make
 * Output Files buttons. Browse fills the main window's shared file dialog state and records in
 * SourceChosen whether a real file came back. Both actions do nothing until one did, and then hand
 * the shown path to the PromFileGenerator. Make Output Files stays enabled while at least one
 * format box is ticked.
 */
#include "transfer/frm_eeprom.h"

#include "monitor/main_dialogs.h"
#include "monitor/tool_services.h"
#include "platform/file_dialogs.h"
#include "platform/make_control.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Shown when no file is chosen; SourceChosen, not this text, tells the actions there is none, so
// the placeholder never goes out as a path.
const QString kNoSource = QStringLiteral("No file specified");

} // namespace

frm_EEPROM::frm_EEPROM(ToolServices& services, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
    , m_generator(services.prompts)
{
    setObjectName(QStringLiteral("frm_EEPROM"));
    setWindowTitle(QStringLiteral("PROM File Generator"));
    setModal(true);

    Frame2 = makeControl<QGroupBox>(this, QStringLiteral("Frame2"), QStringLiteral("PROM Source File"));
    txt_eepromsourcefile = makeControl<QLineEdit>(Frame2, QStringLiteral("txt_eepromsourcefile"), kNoSource);
    txt_eepromsourcefile->setReadOnly(true);
    cmd_Browse = makeControl<QPushButton>(Frame2, QStringLiteral("cmd_Browse"), QStringLiteral("&Browse"));
    auto* sourceLayout = new QHBoxLayout(Frame2);
    sourceLayout->addWidget(txt_eepromsourcefile, 1);
    sourceLayout->addWidget(cmd_Browse);

    fra_Eewrite = makeControl<QGroupBox>(this, QStringLiteral("fra_Eewrite"), QStringLiteral("File Format"));
    auto* formatLayout = new QVBoxLayout;
    // The boxes are made in order, VRN then BIN, and indexed by the count pushed so far, 0 and 1,
    // matching their places in chkOutputFormat.
    for (const QString& caption : {QStringLiteral("VRN File"), QStringLiteral("BIN File")}) {
        auto* box = makeControl<QCheckBox>(fra_Eewrite,
            indexedName(QStringLiteral("chkOutputFormat"), static_cast<int>(chkOutputFormat.size())), caption);
        // Both start ticked, so Make Output Files starts enabled.
        box->setChecked(true);
        // Connected after the box is ticked, so the first box's initial tick cannot call
        // EnableButtons before chkOutputFormat holds its second box.
        connect(box, &QCheckBox::toggled, this, &frm_EEPROM::EnableButtons);
        formatLayout->addWidget(box);
        chkOutputFormat.push_back(box);
    }
    fra_Eewrite->setLayout(formatLayout);

    txt_SlaveAddress = makeControl<QLineEdit>(this, QStringLiteral("txt_SlaveAddress"));
    txt_SlaveAddress->setReadOnly(true);
    txt_SlaveAddress->setToolTip(QStringLiteral("Slave Address"));
    ud_SlaveAddress = makeControl<QSpinBox>(this, QStringLiteral("ud_SlaveAddress"));
    // One hexadecimal digit: 0 to 15 shows as 0 to F.
    ud_SlaveAddress->setRange(0, 15);
    ud_SlaveAddress->setToolTip(QStringLiteral("Slave Address"));
    connect(ud_SlaveAddress, &QSpinBox::valueChanged, this, &frm_EEPROM::ud_SlaveAddress_Change);

    cmd_CalcFileChecksum =
        makeControl<QPushButton>(this, QStringLiteral("cmd_CalcFileChecksum"), QStringLiteral("Checksum"));
    txt_FileChecksum = makeControl<QLineEdit>(this, QStringLiteral("txt_FileChecksum"));
    txt_FileChecksum->setReadOnly(true);
    cmd_VarnicFile =
        makeControl<QPushButton>(this, QStringLiteral("cmd_VarnicFile"), QStringLiteral("&Make Output Files"));
    cmd_Cancel = makeControl<QPushButton>(this, QStringLiteral("cmd_Cancel"), QStringLiteral("&Cancel"));
    connect(cmd_Browse, &QPushButton::clicked, this, &frm_EEPROM::cmd_Browse_Click);
    connect(cmd_VarnicFile, &QPushButton::clicked, this, &frm_EEPROM::cmd_VarnicFile_Click);
    connect(cmd_CalcFileChecksum, &QPushButton::clicked, this, &frm_EEPROM::cmd_CalcFileChecksum_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &frm_EEPROM::cmd_Cancel_Click);

    auto* grid = new QGridLayout;
    grid->addWidget(fra_Eewrite, 0, 0, 2, 1);
    auto* slaveRow = new QHBoxLayout;
    slaveRow->addWidget(txt_SlaveAddress);
    slaveRow->addWidget(ud_SlaveAddress);
    grid->addLayout(slaveRow, 0, 1);
    auto* checksumRow = new QHBoxLayout;
    checksumRow->addWidget(cmd_CalcFileChecksum);
    checksumRow->addWidget(txt_FileChecksum);
    grid->addLayout(checksumRow, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_VarnicFile);
    buttons->addWidget(cmd_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame2);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    // The spin box signals nothing for its first value, so the hex box is filled here: 0 shows as
    // 0.
    Form_Load();
}

void frm_EEPROM::Form_Load()
{
    ud_SlaveAddress_Change();
}

void frm_EEPROM::ud_SlaveAddress_Change()
{
    // Example: 11 shows as B.
    txt_SlaveAddress->setText(QString::number(ud_SlaveAddress->value(), 16).toUpper());
}

void frm_EEPROM::EnableButtons()
{
    cmd_VarnicFile->setEnabled(chkOutputFormat[0]->isChecked() || chkOutputFormat[1]->isChecked());
}

void frm_EEPROM::cmd_Browse_Click()
{
    // A checksum belongs to the file it was computed of.
    txt_FileChecksum->clear();
    // The dialog state is shared, so every field the open dialog reads is set here and none is
    // left from an earlier use.
    FileDialogState& dialog = m_services.dialogs.CommonDialog;
    dialog.fileName = QStringLiteral("*.def");
    dialog.filter = QStringLiteral("E\u00B2PROM Definition Files (*.def)|*.def");
    dialog.filterIndex = 1;
    dialog.dialogTitle.clear();
    dialog.defaultExt.clear();
    dialog.flags = 0;
    // A cancelled dialog, an empty name or the untouched *.def pattern counts as no file; an
    // earlier choice is dropped too and the placeholder comes back.
    const bool chosen = m_services.fileDialogs.showOpen(dialog) && !dialog.fileName.isEmpty() &&
        dialog.fileName != QStringLiteral("*.def");
    SourceChosen = chosen;
    txt_eepromsourcefile->setText(chosen ? dialog.fileName : kNoSource);
}

void frm_EEPROM::cmd_VarnicFile_Click()
{
    // Without a chosen file the click does nothing, since the box then holds the placeholder.
    if (!SourceChosen) {
        return;
    }
    // The VRN box's tick is passed first, then the BIN box's.
    m_generator.makeOutputFiles(txt_eepromsourcefile->text(),
        PromFileGenerator::Outputs{chkOutputFormat[0]->isChecked(), chkOutputFormat[1]->isChecked()});
}

void frm_EEPROM::cmd_CalcFileChecksum_Click()
{
    if (!SourceChosen) {
        return;
    }
    // A failed checksum leaves the box empty, so that no earlier result reads as this file's.
    txt_FileChecksum->setText(m_generator.fileChecksum(txt_eepromsourcefile->text()).value_or(QString()));
}

void frm_EEPROM::cmd_Cancel_Click()
{
    // Cancel closes the dialog as Esc does.
    reject();
}
