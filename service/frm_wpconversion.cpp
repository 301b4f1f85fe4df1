/*
 * Builds the modal, fixed-size water-pressure calculator: four calibration inputs around a drawn
 * sketch of the sensor line, read-only boxes for factors A, B and C, and a results frame that
 * stays hidden until a conversion succeeds. Convert hands the four input texts and the default
 * locale to convertWaterPressure. Input that does not convert clears every result and hides the
 * frame. A good conversion fills the boxes from wpConversionTexts and marks the warnings. Close
 * only accepts the dialog, so nothing outlives it.
 */
#include "service/frm_wpconversion.h"

#include "platform/make_control.h"
#include "service/wp_conversion.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The sketch of the sensor's characteristic between the inputs: a voltage axis, a pressure axis
// and the rising line through the two calibration points.
class SensorSketch : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const int left = 4;
        const int bottom = height() - 4;
        painter.drawLine(left, 4, left, bottom);
        painter.drawLine(left, bottom, width() - 4, bottom);
        // A fixed drawing from near the origin to the top right corner: the line does not follow
        // the values typed in, it only shows which input belongs to which axis.
        painter.drawLine(left + 8, bottom - 8, width() - 12, 12);
    }
    QSize sizeHint() const override { return {160, 100}; }
};

// Shows a result in bold red when it warns, else in regular black.
void markWarning(QLineEdit* box, bool warning)
{
    // Bold and colour are set both ways on each call, so a box that warned on an earlier
    // conversion returns to regular black when the new result does not warn.
    QFont font = box->font();
    font.setBold(warning);
    box->setFont(font);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, warning ? QColor(255, 0, 0) : QColor(0, 0, 0));
    box->setPalette(palette);
}

// Result boxes are read-only: they are filled only by cmdConvert_Click and emptied by
// clearResults.
QLineEdit* makeOutput(QWidget* parent, const QString& name)
{
    auto* box = makeControl<QLineEdit>(parent, name);
    box->setReadOnly(true);
    return box;
}

} // namespace

frmWPconversion::frmWPconversion(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWPconversion"));
    setWindowTitle(QStringLiteral("Water Pressure Conversion"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
        Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    // The third argument is the starting text, as with the buttons' captions below, so Convert
    // works at once: 1.4 V at 0.5 bar and 2.5 V at 2.5 bar.
    txtU1 = makeControl<QLineEdit>(this, QStringLiteral("txtU1"), QStringLiteral("1.4"));
    txtPres1 = makeControl<QLineEdit>(this, QStringLiteral("txtPres1"), QStringLiteral("0.5"));
    txtU2 = makeControl<QLineEdit>(this, QStringLiteral("txtU2"), QStringLiteral("2.5"));
    txtPres2 = makeControl<QLineEdit>(this, QStringLiteral("txtPres2"), QStringLiteral("2.5"));

    // The inputs around the sketch: voltages beside the vertical axis (voltage 2 above),
    // pressures under the horizontal one (pressure 1 on the left).
    auto* sketch = new QGridLayout;
    // Grid cells are (row, column, row span, column span): the sketch takes rows 1 to 4 of columns
    // 1 and 2, so the voltages stand in column 0 beside it and the pressures in row 6 under it.
    sketch->addWidget(new QLabel(QStringLiteral("Sensor Voltage"), this), 0, 0, 1, 2);
    sketch->addWidget(new QLabel(QStringLiteral("voltage 2 (V)"), this), 1, 0);
    sketch->addWidget(txtU2, 2, 0);
    sketch->addWidget(new QLabel(QStringLiteral("voltage 1 (V)"), this), 3, 0);
    sketch->addWidget(txtU1, 4, 0);
    sketch->addWidget(new SensorSketch(this), 1, 1, 4, 2);
    sketch->addWidget(new QLabel(QStringLiteral("pressure 1 (Bar)"), this), 5, 1);
    sketch->addWidget(new QLabel(QStringLiteral("pressure 2 (Bar)"), this), 5, 2);
    sketch->addWidget(txtPres1, 6, 1);
    sketch->addWidget(txtPres2, 6, 2);
    sketch->addWidget(new QLabel(QStringLiteral("Water Pressure (Bar)"), this), 7, 1, 1, 2, Qt::AlignHCenter);

    // The formula: Pressure (Bar*10) = (AD-WP_C) * WP_A over WP_B.
    auto* formula = new QGridLayout;
    // The left side spans all three rows of the fraction, so it stands level with the line between
    // WP_A and WP_B.
    formula->addWidget(new QLabel(QStringLiteral("Pressure (Bar*10)="), this), 0, 0, 3, 1);
    formula->addWidget(new QLabel(QStringLiteral("(AD-WP_C) * WP_A"), this), 0, 1, Qt::AlignHCenter);
    auto* fractionLine = new QFrame(this);
    fractionLine->setFrameShape(QFrame::HLine);
    formula->addWidget(fractionLine, 1, 1);
    formula->addWidget(new QLabel(QStringLiteral("WP_B"), this), 2, 1, Qt::AlignHCenter);

    txtFactorA = makeOutput(this, QStringLiteral("txtFactorA"));
    txtFactorB = makeOutput(this, QStringLiteral("txtFactorB"));
    txtFactorC = makeOutput(this, QStringLiteral("txtFactorC"));
    auto* factors = new QFormLayout;
    factors->addRow(QStringLiteral("WP conversion factor A ="), txtFactorA);
    factors->addRow(QStringLiteral("WP conversion factor B ="), txtFactorB);
    factors->addRow(QStringLiteral("WP conversion factor C ="), txtFactorC);

    // The group holds only the values derived from the factors; it is the part that clearResults
    // hides.
    frmFault = makeControl<QGroupBox>(this, QStringLiteral("frmFault"), QStringLiteral("Orlex calculation"));
    txtResolution = makeOutput(frmFault, QStringLiteral("txtResolution"));
    txtResolution->setToolTip(QStringLiteral("1 AD count"));
    txtFault = makeOutput(frmFault, QStringLiteral("txtFault"));
    txtRange = makeOutput(frmFault, QStringLiteral("txtRange"));
    txtRange->setToolTip(QStringLiteral("Range of AD converter"));
    auto* resolutionLabel = new QLabel(QStringLiteral("Resolution (Bar)"), frmFault);
    resolutionLabel->setToolTip(QStringLiteral("1 AD count"));
    lblFault = makeControl<QLabel>(frmFault, QStringLiteral("lblFault"), QStringLiteral("Fault (Bar)"));
    auto* rangeLabel = new QLabel(QStringLiteral("Range (Bar)"), frmFault);
    rangeLabel->setToolTip(QStringLiteral("Range of AD converter "));
    auto* faultLayout = new QFormLayout(frmFault);
    faultLayout->addRow(resolutionLabel, txtResolution);
    faultLayout->addRow(lblFault, txtFault);
    faultLayout->addRow(rangeLabel, txtRange);
    // The results' frame keeps its room while it is hidden: the window never changes its size,
    // and nothing moves under the user's pointer when the results come or go.
    QSizePolicy keepRoom = frmFault->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    frmFault->setSizePolicy(keepRoom);
    frmFault->setVisible(false);

    cmdConvert = makeControl<QPushButton>(this, QStringLiteral("cmdConvert"), QStringLiteral("Convert"));
    cmdClose = makeControl<QPushButton>(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    // Close never becomes the default button when it has focus, so Enter pressed in an input goes
    // to Convert and does not close the window.
    cmdClose->setAutoDefault(false);
    connect(cmdConvert, &QPushButton::clicked, this, &frmWPconversion::cmdConvert_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmWPconversion::cmdClose_Click);

    auto* right = new QVBoxLayout;
    right->addLayout(formula);
    right->addLayout(factors);
    right->addWidget(frmFault);
    right->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdConvert);
    buttons->addWidget(cmdClose);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(sketch);
    layout->addLayout(right);
    // A fixed dialog border: the size that holds everything, the results included.
    setFixedSize(sizeHint());
}

void frmWPconversion::clearResults()
{
    // Every output box is emptied, so no result of an earlier conversion stays next to inputs that
    // no longer convert.
    for (QLineEdit* box : {txtFactorA, txtFactorB, txtFactorC, txtResolution, txtFault, txtRange}) {
        box->clear();
    }
    frmFault->setVisible(false);
}

void frmWPconversion::cmdConvert_Click()
{
    // One default locale both reads the inputs and formats the results, so "2,5" and "2.5" are
    // read the same way the outputs are written.
    const QLocale locale;
    const std::optional<WpConversion> conversion =
        convertWaterPressure(txtU1->text(), txtPres1->text(), txtU2->text(), txtPres2->text(), locale);
    if (!conversion) {
        // Invalid input: the results go, no message; the window stays for correction.
        clearResults();
        return;
    }
    const WpConversionTexts texts = wpConversionTexts(*conversion, locale);
    txtFactorA->setText(texts.factorA);
    txtFactorB->setText(texts.factorB);
    txtFactorC->setText(texts.factorC);
    txtResolution->setText(texts.resolution);
    // The warning marks go on after the text, and each result carries its own flag; factor boxes
    // never warn.
    markWarning(txtResolution, texts.resolutionWarning);
    txtFault->setText(texts.fault);
    markWarning(txtFault, texts.faultWarning);
    // The fault's explanation goes on both the box and its label, so hovering over either one
    // shows it.
    txtFault->setToolTip(texts.faultTooltip);
    lblFault->setToolTip(texts.faultTooltip);
    txtRange->setText(texts.range);
    frmFault->setVisible(true);
}

void frmWPconversion::cmdClose_Click()
{
    // Accepting only closes the modal dialog; the inputs and results are not kept anywhere.
    accept();
}
