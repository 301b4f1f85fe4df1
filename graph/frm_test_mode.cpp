/*
 * Edits the poller's test-mode switch and test power in a small dialog. The constructor reads both
 * from the poller. The slider and the text box then follow each other through two change handlers,
 * and each handler only rewrites the other control when the values differ. Closing the dialog,
 * through done, writes the switch and the slider's power back to the poller once.
 */
#include "graph/frm_test_mode.h"

#include "graph/graph_poller.h"
#include "platform/conversions.h"
#include "platform/make_control.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QLabel* plainLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = makeControl<QLabel>(parent, name, text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The power a text gives: its leading number rounded, 0 when it has none, kept within 0 to 100.
int powerOf(const QString& text)
{
    // For example "42.6 %" gives 43, "42.5" gives 42 by half-even rounding, "150" gives 100 and
    // "-5" gives 0.
    const double value = roundHalfEven(leadingNumber(text));
    return static_cast<int>(std::clamp(value, 0.0, 100.0));
}

} // namespace

frmTestMode::frmTestMode(GraphPoller& poller, QWidget* parent)
    : QDialog(parent)
    , m_poller(poller)
{
    setObjectName(QStringLiteral("frmTestMode"));
    setWindowTitle(QStringLiteral("Testmode"));

    Frame1 = makeControl<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Testmode"));
    optTestMode.push_back(
        makeControl<QRadioButton>(Frame1, indexedName(QStringLiteral("optTestMode"), 0), QStringLiteral("On")));
    optTestMode.push_back(
        makeControl<QRadioButton>(Frame1, indexedName(QStringLiteral("optTestMode"), 1), QStringLiteral("Off")));
    sldTestPower = makeControl<QSlider>(this, QStringLiteral("sldTestPower"), Qt::Horizontal);
    sldTestPower->setRange(0, 100);
    sldTestPower->setValue(100);
    txtTestPower = makeControl<QLineEdit>(this, QStringLiteral("txtTestPower"), QStringLiteral("100"));
    Label1 = plainLabel(this, QStringLiteral("Label1"), QStringLiteral("Test power %"));
    Label2 = plainLabel(this, QStringLiteral("Label2"), QStringLiteral("Settings are use with next testmode"));

    auto* options = new QVBoxLayout;
    for (QRadioButton* option : optTestMode) {
        options->addWidget(option);
    }
    Frame1->setLayout(options);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Frame1, 0, 0, 2, 1);
    layout->addWidget(Label1, 0, 1);
    layout->addWidget(txtTestPower, 0, 2);
    layout->addWidget(sldTestPower, 1, 1, 1, 2);
    layout->addWidget(Label2, 2, 0, 1, 3);

    for (int i = 0; i < static_cast<int>(optTestMode.size()); ++i) {
        connect(optTestMode[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { optTestMode_Click(i); });
    }
    // The connections are made before Form_Load, so its setText already moves the slider through
    // txtTestPower_Change.
    connect(sldTestPower, &QSlider::valueChanged, this, &frmTestMode::sldTestPower_Change);
    connect(txtTestPower, &QLineEdit::textChanged, this, &frmTestMode::txtTestPower_Change);

    Form_Load();
}

frmTestMode::~frmTestMode() = default;

void frmTestMode::Form_Load()
{
    const bool on = m_poller.TestModeOn();
    // Option 0 is "On" and option 1 is "Off".
    optTestMode[on ? 0 : 1]->setChecked(true);
    sldTestPower->setEnabled(on);
    txtTestPower->setEnabled(on);
    txtTestPower->setText(QString::number(m_poller.TestModePower()));
    sldTestPower->setValue(m_poller.TestModePower());
}

void frmTestMode::optTestMode_Click(int Index)
{
    // Only the power controls change here; the poller is not told until Form_Unload.
    const bool on = Index == 0;
    sldTestPower->setEnabled(on);
    txtTestPower->setEnabled(on);
}

void frmTestMode::sldTestPower_Change()
{
    // A text that already reads as the slider's value ("42.4", or "4" on the way to "42") is
    // left as the user has it.
    const int value = sldTestPower->value();
    // This check also stops the slider and the text from updating each other in an endless loop.
    if (powerOf(txtTestPower->text()) != value) {
        txtTestPower->setText(QString::number(value));
    }
}

void frmTestMode::txtTestPower_Change()
{
    const QString text = txtTestPower->text();
    const int power = powerOf(text);
    sldTestPower->setValue(power);
    // A number beyond 0 to 100 shows the power that will be sent; a text being typed, or one
    // without a number, stays as the user has it.
    if (roundHalfEven(leadingNumber(text)) != power) {
        txtTestPower->setText(QString::number(power));
    }
}

void frmTestMode::Form_Unload()
{
    m_poller.setTestModeOn(optTestMode[0]->isChecked());
    // The slider's range of 0 to 100 keeps the value within uint8_t.
    m_poller.setTestModePower(static_cast<uint8_t>(sldTestPower->value()));
}

void frmTestMode::done(int result)
{
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    QDialog::done(result);
}
