/*
 * The parameter-file generator's window: three check boxes and Save. Save turns the ticked boxes
 * into a ParameterChoice and passes it with the tool services to saveParameterFile; the window
 * stays open afterwards. Cancel closes it.
 */
#include "transfer/frm_gen_par_file.h"

#include "platform/make_control.h"
#include "transfer/gen_parameter_file.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only a ticked box counts (not a greyed one).
bool ticked(const QCheckBox* box)
{
    return box->checkState() == Qt::Checked;
}

} // namespace

frmGenParFile::frmGenParFile(ToolServices& services, QWidget* parent)
    : QDialog(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("frmGenParFile"));
    setWindowTitle(QStringLiteral("Generate parameter file"));

    chkClass5 = makeControl<QCheckBox>(this, QStringLiteral("chkClass5"), QStringLiteral("Class 5 Parameters"));
    chkClass7EE = makeControl<QCheckBox>(this, QStringLiteral("chkClass7EE"), QStringLiteral("Class 7 EEPROM"));
    chkClass7RAM = makeControl<QCheckBox>(this, QStringLiteral("chkClass7RAM"), QStringLiteral("Class 7 RAM"));
    cmdSave = makeControl<QPushButton>(this, QStringLiteral("cmdSave"), QStringLiteral("Save"));
    cmdCancel = makeControl<QPushButton>(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    // The defaults match ParameterChoice's own: class 5 and EEPROM on, RAM off.
    chkClass5->setChecked(true);
    chkClass7EE->setChecked(true);
    chkClass7RAM->setChecked(false);
    // Enter in the window triggers Save.
    cmdSave->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chkClass5);
    layout->addWidget(chkClass7EE);
    layout->addWidget(chkClass7RAM);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, &frmGenParFile::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGenParFile::cmdCancel_Click);
}

void frmGenParFile::cmdSave_Click()
{
    // The aggregate is filled by position: class5, class7EE, class7RAM; reordering the arguments
    // would swap the choices.
    saveParameterFile(m_services, ParameterChoice{ticked(chkClass5), ticked(chkClass7EE), ticked(chkClass7RAM)});
}

void frmGenParFile::cmdCancel_Click()
{
    reject();
}
