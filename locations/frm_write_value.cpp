/*
 * Builds the value prompt. It holds an answer box limited to six characters, a format group in
 * which only Decimal and Hexadecimal are ever enabled, and a Single/Multiple Write group with a
 * register count and a Values button. Each show runs Form_Activate, which resets the choices only
 * when the caller has set first_load, and takes the format from Representation. Multiple Write
 * turns off the formats and turns on the count and Values; Values passes the count to the owner's
 * showRegisters callback. OK only accepts, while Cancel, Esc and the close box clear the answer
 * through reject.
 */
#include "locations/frm_write_value.h"

#include "platform/conversions.h"
#include "platform/make_control.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The most characters the answer may hold. It is applied at construction and again on every format
// click.
constexpr int kAnswerLimit = 6;

} // namespace

frm_WriteValue::frm_WriteValue(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_WriteValue"));
    setWindowTitle(QStringLiteral("Write Value"));
    setModal(true);

    txt_WriteValue = makeControl<QLineEdit>(this, QStringLiteral("txt_WriteValue"));
    // The filter selects the whole answer each time the box gains focus, so typing replaces the
    // previous value.
    txt_WriteValue->installEventFilter(this);

    auto* formats = new QGroupBox(this);
    auto* formatLayout = new QVBoxLayout(formats);
    const QString formatCaptions[] = {
        QStringLiteral("Decimal"), QStringLiteral("Hexadecimal"), QStringLiteral("Binary"), QStringLiteral("Octal")};
    for (int i = 0; i < 4; ++i) {
        auto* button = makeControl<QRadioButton>(
            formats, indexedName(QStringLiteral("opt_WriteValueFormat"), i), formatCaptions[i]);
        // Binary and Octal answers are not read: only Decimal and Hexadecimal can be chosen.
        button->setEnabled(i < 2);
        formatLayout->addWidget(button);
        opt_WriteValueFormat.push_back(button);
        connect(button, &QRadioButton::clicked, this, [this, i] { opt_WriteValueFormat_Click(i); });
    }

    auto* kinds = new QGroupBox(this);
    auto* kindLayout = new QVBoxLayout(kinds);
    const QString kindCaptions[] = {QStringLiteral("Single Write"), QStringLiteral("Multiple Write")};
    for (int i = 0; i < 2; ++i) {
        auto* button = makeControl<QRadioButton>(kinds, indexedName(QStringLiteral("Option1"), i), kindCaptions[i]);
        kindLayout->addWidget(button);
        Option1.push_back(button);
        connect(button, &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    // Single Write is the starting kind, so Text1 and Values begin disabled to match it.
    Option1[0]->setChecked(true);
    Text1 = makeControl<QLineEdit>(kinds, QStringLiteral("Text1"));
    Text1->setEnabled(false);
    Label3 = makeControl<QLabel>(kinds, QStringLiteral("Label3"), QStringLiteral("Number of Registers"));
    Values = makeControl<QPushButton>(kinds, QStringLiteral("Values"), QStringLiteral("Values"));
    Values->setEnabled(false);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(Text1);
    countRow->addWidget(Label3);
    kindLayout->addLayout(countRow);
    kindLayout->addWidget(Values);

    cmd_WriteOk = makeControl<QPushButton>(this, QStringLiteral("cmd_WriteOk"), QStringLiteral("Write Ok"));
    // Enter confirms through cmd_WriteOk, and cmd_WriteCancel does not become the default when it
    // takes focus.
    cmd_WriteOk->setDefault(true);
    cmd_WriteCancel = makeControl<QPushButton>(this, QStringLiteral("cmd_WriteCancel"), QStringLiteral("Write Cancel"));
    cmd_WriteCancel->setAutoDefault(false);
    connect(Values, &QPushButton::clicked, this, &frm_WriteValue::Values_Click);
    connect(cmd_WriteOk, &QPushButton::clicked, this, &frm_WriteValue::cmd_WriteOk_Click);
    connect(cmd_WriteCancel, &QPushButton::clicked, this, &frm_WriteValue::cmd_WriteCancel_Click);

    auto* choices = new QHBoxLayout;
    choices->addWidget(formats);
    choices->addWidget(kinds);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmd_WriteOk);
    buttons->addWidget(cmd_WriteCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txt_WriteValue);
    layout->addLayout(choices);
    layout->addLayout(buttons);

    // Grey until Multiple Write is chosen.
    paintCountLabel(false);
    txt_WriteValue->setMaxLength(kAnswerLimit);
    txt_WriteValue->selectAll();
}

void frm_WriteValue::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frm_WriteValue::Form_Activate()
{
    // Without first_load, a show keeps every choice from the last write. The flag is cleared
    // below, so only one activation resets the choices.
    if (!first_load) {
        return;
    }
    Text1->setEnabled(false);
    Option1[0]->setChecked(true);
    Option1_Click(0);
    Values->setEnabled(false);
    chooseByRepresentation();
    first_load = false;
    focusAnswer();
}

void frm_WriteValue::chooseByRepresentation()
{
    // For example, Representation 1 checks Hexadecimal. A value of 2 or 3 leaves the format
    // buttons as they were and empties the answer.
    if (Representation == 0) {
        chooseFormat(0);
    } else if (Representation == 1) {
        chooseFormat(1);
    } else {
        // Binary and Octal texts cannot be read back as an answer.
        txt_WriteValue->clear();
    }
}

void frm_WriteValue::chooseFormat(int Index)
{
    // setChecked does not emit clicked, so the click handler is run here by hand.
    opt_WriteValueFormat[static_cast<size_t>(Index)]->setChecked(true);
    opt_WriteValueFormat_Click(Index);
}

void frm_WriteValue::opt_WriteValueFormat_Click(int)
{
    // Every format has the same limit; the click only re-applies it and refocuses the answer.
    txt_WriteValue->setMaxLength(kAnswerLimit);
    focusAnswer();
}

void frm_WriteValue::paintCountLabel(bool active)
{
    // The colours come from the application palette for the label's class, not from the label's
    // own palette. Earlier repaints therefore never feed back into the choice of colour.
    const QPalette system = QApplication::palette(Label3);
    QPalette palette = Label3->palette();
    palette.setColor(QPalette::WindowText,
        active ? system.color(QPalette::Active, QPalette::ButtonText)
               : system.color(QPalette::Disabled, QPalette::WindowText));
    Label3->setPalette(palette);
}

void frm_WriteValue::Option1_Click(int Index)
{
    if (Index == 0) {
        opt_WriteValueFormat[0]->setEnabled(true);
        opt_WriteValueFormat[1]->setEnabled(true);
        chooseByRepresentation();
        Text1->setEnabled(false);
        Values->setEnabled(false);
    } else {
        // All four formats are disabled, but the checked one stays checked, so chosenFormat still
        // reports it.
        for (QRadioButton* format : opt_WriteValueFormat) {
            format->setEnabled(false);
        }
        Text1->setEnabled(true);
        Values->setEnabled(true);
    }
    paintCountLabel(Index != 0);
}

void frm_WriteValue::Values_Click()
{
    const double count = leadingNumber(Text1->text());
    // The count goes to the owner as read, and nothing happens when no callback is set.
    if (showRegisters) {
        showRegisters(count);
    }
}

void frm_WriteValue::cmd_WriteOk_Click()
{
    accept();
}

void frm_WriteValue::cmd_WriteCancel_Click()
{
    reject();
}

void frm_WriteValue::reject()
{
    txt_WriteValue->clear();
    QDialog::reject();
}

void frm_WriteValue::closeEvent(QCloseEvent* event)
{
    m_unload = true;
    QDialog::closeEvent(event);
}

bool frm_WriteValue::eventFilter(QObject* watched, QEvent* event)
{
    // Only focus arriving in the answer box is handled. Every event is then passed on to the base
    // filter, so focus still arrives normally.
    if (watched == txt_WriteValue && event->type() == QEvent::FocusIn) {
        txt_WriteValue->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}

void frm_WriteValue::focusAnswer()
{
    txt_WriteValue->setFocus();
    txt_WriteValue->selectAll();
}

int frm_WriteValue::chosenFormat() const
{
    // Only Decimal and Hexadecimal are looked at. The result is -1 when neither is checked, as
    // after a first activation with Representation 2 or 3.
    for (int i = 0; i < 2; ++i) {
        if (opt_WriteValueFormat[static_cast<size_t>(i)]->isChecked()) {
            return i;
        }
    }
    return -1;
}

bool frm_WriteValue::multipleWrite() const
{
    return Option1[1]->isChecked();
}
