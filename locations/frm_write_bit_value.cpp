/*
 * Builds the TRUE/FALSE bit prompt and returns its answer in the hidden txt_WriteValue. OK writes
 * "TRUE" or "FALSE" there and accepts. Cancel, Esc and the close box all end in reject, which
 * clears the text, so an empty text means no answer. The close box also sets the flag that
 * unloadRequested reports.
 */
#include "locations/frm_write_bit_value.h"

#include "platform/make_control.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frm_WriteBitValue::frm_WriteBitValue(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_WriteBitValue"));
    setWindowTitle(QStringLiteral("Write Bit Value"));
    setModal(true);

    auto* frame = new QGroupBox(QStringLiteral("Set Bit Value to"), this);
    opt_writetrue = makeControl<QRadioButton>(frame, QStringLiteral("opt_writetrue"), QStringLiteral("TRUE"));
    Option1 = makeControl<QRadioButton>(frame, QStringLiteral("Option1"), QStringLiteral("FALSE"));
    // TRUE stays the choice until the user picks FALSE.
    opt_writetrue->setChecked(true);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(opt_writetrue);
    frameLayout->addWidget(Option1);

    cmd_Ok = makeControl<QPushButton>(this, QStringLiteral("cmd_Ok"), QStringLiteral("&Write Bit"));
    cmd_Cancel = makeControl<QPushButton>(this, QStringLiteral("cmd_Cancel"), QStringLiteral("&Cancel Write"));
    // Neither button answers Enter: the choice is made with the buttons' access keys or a click.
    for (QPushButton* button : {cmd_Ok, cmd_Cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(cmd_Ok, &QPushButton::clicked, this, &frm_WriteBitValue::cmd_Ok_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &frm_WriteBitValue::cmd_Cancel_Click);

    // This box is never shown; it only carries the answer back to the caller.
    txt_WriteValue = makeControl<QLineEdit>(this, QStringLiteral("txt_WriteValue"));
    txt_WriteValue->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmd_Ok);
    buttons->addWidget(cmd_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
}

void frm_WriteBitValue::cmd_Ok_Click()
{
    // Only opt_writetrue is read, so any state other than TRUE checked yields "FALSE".
    txt_WriteValue->setText(opt_writetrue->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    accept();
}

void frm_WriteBitValue::cmd_Cancel_Click()
{
    reject();
}

void frm_WriteBitValue::reject()
{
    // The answer is cleared before the dialog closes, so the caller reads "" for every way of
    // cancelling.
    txt_WriteValue->clear();
    QDialog::reject();
}

void frm_WriteBitValue::closeEvent(QCloseEvent* event)
{
    // The flag is set before the default handling, which rejects a visible dialog, so the answer
    // is also cleared.
    m_unload = true;
    QDialog::closeEvent(event);
}
