#include "graph/graph_panel.h"

#include "graph/graph_plot_box.h"
#include "graph/graphic.h"
#include "model/twips.h"
#include "monitor/screen_geometry.h"
#include "platform/make_control.h"
#include "platform/window_font.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

QRect toPixels(const QRectF& twips)
{
    return {twipsToPixels(twips.left()), twipsToPixels(twips.top()), twipsToPixels(twips.width()),
        twipsToPixels(twips.height())};
}

QColor colourOf(int32_t bgr)
{
    return colorFromBgr(static_cast<uint32_t>(bgr));
}

// Background and text colour of a control; nothing is touched when they are already so.
void setControlColours(QWidget* widget, const QColor& background, const QColor& text)
{
    QPalette palette = widget->palette();
    if (widget->autoFillBackground() && palette.color(QPalette::Window) == background &&
        palette.color(QPalette::WindowText) == text) {
        return;
    }
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, const QColor& text)
{
    setControlColours(widget, widget->palette().color(QPalette::Window), text);
}

// A tooltip takes a text that looks like markup as rich text; a description is shown as it is.
QString plainToolTip(const QString& text)
{
    return Qt::mightBeRichText(text) ? QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>") : text;
}

// The label's font made smaller as far as `sample`, the widest text it shows, needs to fit
// `width` twips: a caption must not lose a digit ("7000" read as "000").
void fitFont(QLabel* label, const QString& sample, double width)
{
    label->setFont(fittedFont(label->font(), sample, twipsToPixels(width)));
}

QLabel* makeLabel(QWidget* parent, const QString& name, Qt::Alignment alignment)
{
    auto* label = makeControl<QLabel>(parent, name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    return label;
}

} // namespace

GraphPanel::GraphPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GraphPanel"));
    setAutoFillBackground(true);
    // Every label but Exit and Test in the window font.
    const QFont labelFont = font();

    GraphPan = makeControl<GraphPlotBox>(this, QStringLiteral("GraphPan"));
    connect(GraphPan, &GraphPlotBox::mousePressed, this, &GraphPanel::plotMousePressed);
    connect(GraphPan, &GraphPlotBox::keyPressed, this, &GraphPanel::plotKeyPressed);

    for (int i = 0; i < 4; ++i) {
        auto* frame = makeControl<QFrame>(this, indexedName(QStringLiteral("frm"), i));
        frame->setFrameShape(QFrame::NoFrame);
        frame->setAutoFillBackground(true);
        frame->installEventFilter(this);
        frm.push_back(frame);
    }
    for (int i = 0; i <= kLegendLabelBound; ++i) {
        QLabel* label = makeLabel(frm[0], indexedName(QStringLiteral("lblVal"), i), Qt::AlignLeft | Qt::AlignVCenter);
        label->resize(twipsToPixels(kLegendLabelWidth), twipsToPixels(kLegendLabelHeight));
        label->hide();
        lblVal.push_back(label);
    }
    for (int i = 0; i < kTimeLabelCount; ++i) {
        QLabel* label = makeLabel(frm[1], indexedName(QStringLiteral("lblX"), i), Qt::AlignCenter);
        label->setGeometry(
            0, twipsToPixels(kTimeLabelTop), twipsToPixels(kTimeLabelWidth), twipsToPixels(kTimeLabelHeight));
        lblX.push_back(label);
    }
    for (int k = 0; k < kScaleCaptionCount; ++k) {
        QLabel* left = makeLabel(frm[2], indexedName(QStringLiteral("lblYL"), k), Qt::AlignRight | Qt::AlignVCenter);
        left->setText(QString::fromLatin1(kLeftScaleCaptions[static_cast<size_t>(k)]));
        lblYL.push_back(left);
        QLabel* right = makeLabel(frm[3], indexedName(QStringLiteral("lblYR"), k), Qt::AlignLeft | Qt::AlignVCenter);
        right->setText(QString::fromLatin1(kRightScaleCaptions[static_cast<size_t>(k)]));
        lblYR.push_back(right);
    }
    for (size_t k = 0; k < lblYL.size(); ++k) {
        fitFont(lblYL[k], QStringLiteral("7000"), kLeftScaleLabelWidth);
        fitFont(lblYR[k], QStringLiteral("140"), kRightScaleLabelWidth);
    }
    for (QLabel* label : lblX) {
        fitFont(label, QStringLiteral("00:00:00"), kTimeLabelWidth);
    }
    // The top values "120" and "6.5" are never shown.
    for (QLabel* top : {lblYL[0], lblYR[0]}) {
        top->hide();
        top->setEnabled(false);
    }

    HScroll1 = makeControl<QScrollBar>(this, QStringLiteral("HScroll1"), Qt::Horizontal);
    // Like the classic scroll bar's change event: once a drag ends, not at every step of it.
    HScroll1->setTracking(false);
    connect(HScroll1, &QScrollBar::valueChanged, this, &GraphPanel::onScrollValueChanged);
    // A right click on the bar brings the graph's menu, as on the rest of the window, not the
    // bar's own scrolling menu.
    HScroll1->setContextMenuPolicy(Qt::PreventContextMenu);
    HScroll1->installEventFilter(this);

    lblDate = makeLabel(this, QStringLiteral("lblDate"), Qt::AlignLeft | Qt::AlignVCenter);
    lblDate->setText(QStringLiteral("date"));
    lblDate->installEventFilter(this);
    fitFont(lblDate, QStringLiteral("28-May-26 00:00:00"), kDateLabelWidth);
    QFont bold = labelFont;
    bold.setPointSize(12);
    bold.setBold(true);
    lblExit = makeLabel(this, QStringLiteral("lblExit"), Qt::AlignCenter);
    lblExit->setText(QStringLiteral("Exit"));
    lblExit->setToolTip(QStringLiteral("Click to exit graphic mode"));
    lblExit->setFont(bold);
    lblExit->installEventFilter(this);
    lblTest = makeLabel(this, QStringLiteral("lblTest"), Qt::AlignCenter);
    lblTest->setText(QStringLiteral("Test"));
    lblTest->setToolTip(QStringLiteral("Send testmode command to Orlex"));
    lblTest->setFont(bold);
    lblTest->installEventFilter(this);

    applyLayout(GraphLayout::design(), GraphColorSet{});
}

GraphPanel::~GraphPanel() = default;

void GraphPanel::applyLayout(const GraphLayout& layout, const GraphColorSet& colours)
{
    const QColor back = colourOf(colours.Back);
    const QColor caption = colourOf(colours.Caption);
    GraphPan->setGeometry(toPixels(layout.GraphPan));
    for (size_t i = 0; i < frm.size(); ++i) {
        frm[i]->setGeometry(toPixels(layout.frm[i]));
    }
    HScroll1->setGeometry(toPixels(layout.HScroll1));
    for (size_t k = 0; k < lblYL.size(); ++k) {
        lblYL[k]->setGeometry(toPixels(layout.lblYL[k]));
        setControlColours(lblYL[k], back, caption);
        lblYR[k]->setGeometry(toPixels(layout.lblYR[k]));
        setControlColours(lblYR[k], back, caption);
    }
    for (QLabel* label : {lblDate, lblExit, lblTest}) {
        setControlColours(label, back, caption);
    }
    lblDate->setGeometry(toPixels(layout.lblDate));
    lblExit->setGeometry(toPixels(layout.lblExit));
    lblTest->setGeometry(toPixels(layout.lblTest));
    // The date label reaches up over the legend frame's bottom edge: keep it readable.
    lblDate->raise();
    for (QLabel* label : lblVal) {
        setControlColours(label, back, label->palette().color(QPalette::WindowText));
    }
}

void GraphPanel::setColours(const GraphColorSet& colours)
{
    const QColor back = colourOf(colours.Back);
    const QColor caption = colourOf(colours.Caption);
    setControlColours(this, back, caption);
    for (QFrame* frame : frm) {
        setControlColours(frame, back, caption);
    }
    // The time labels are drawn without a background of their own: the frame behind them has
    // the same colour, and a label's box is wider than the distance to its neighbour.
    for (QLabel* label : lblX) {
        if (label->palette().color(QPalette::WindowText) != caption) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, caption);
            label->setPalette(palette);
        }
    }
    setControlColours(GraphPan, colourOf(colours.Graph), caption);
}

Canvas& GraphPanel::beginPlot(int width, int height)
{
    return GraphPan->beginPlot(width, height);
}

void GraphPanel::endPlot()
{
    GraphPan->endPlot();
}

void GraphPanel::showTimeLabels(const std::vector<PlacedTimeLabel>& labels)
{
    // Only labels whose texts stand whole and apart: each is wider than the distance between two
    // of them, and a narrow window has no room for them all.
    std::vector<double> textWidths;
    for (const PlacedTimeLabel& label : labels) {
        const QLabel* shownBy = lblX[static_cast<size_t>(std::clamp(label.index, 0, kTimeLabelCount - 1))];
        textWidths.push_back(QFontMetricsF(shownBy->font()).horizontalAdvance(label.text) * kTwipsPerPixel);
    }
    std::vector<const PlacedTimeLabel*> byIndex(lblX.size(), nullptr);
    const std::vector<PlacedTimeLabel> legible = legibleTimeLabels(labels, textWidths, pixelsToTwips(frm[1]->width()));
    for (const PlacedTimeLabel& label : legible) {
        if (label.index >= 0 && label.index < static_cast<int>(lblX.size())) {
            byIndex[static_cast<size_t>(label.index)] = &label;
        }
    }
    for (size_t i = 0; i < lblX.size(); ++i) {
        if (byIndex[i] == nullptr) {
            lblX[i]->hide();
            continue;
        }
        lblX[i]->setText(byIndex[i]->text);
        lblX[i]->move(twipsToPixels(byIndex[i]->left), twipsToPixels(kTimeLabelTop));
        lblX[i]->show();
    }
}

void GraphPanel::showLegend(const std::vector<LegendLine>& lines)
{
    const size_t count = std::min(lines.size(), static_cast<size_t>(kLegendLineLimit));
    for (size_t j = 0; j < count; ++j) {
        const LegendLine& line = lines[j];
        const QString texts[4] = {line.alias, QStringLiteral(":"), line.value, line.unit};
        const QColor colour = colourOf(line.colour);
        for (size_t c = 0; c < 4; ++c) {
            QLabel* label = lblVal[4 * j + c];
            label->setGeometry(
                toPixels(QRectF(kLegendColumnLefts[c], line.top, kLegendColumnWidths[c], kLegendLabelHeight)));
            label->setText(texts[c]);
            // A column holds its text whole: a long alias, value or unit gets a smaller font.
            fitText(*label, texts[c]);
            setTextColour(label, colour);
            label->setEnabled(true);
            label->show();
        }
        lblVal[4 * j]->setToolTip(plainToolTip(line.description));
    }
    for (size_t k = 4 * count; k < lblVal.size(); ++k) {
        lblVal[k]->hide();
    }
}

void GraphPanel::showDate(const QString& text, const QString& toolTip)
{
    lblDate->setText(text);
    lblDate->setToolTip(toolTip);
}

void GraphPanel::setScrollBar(const ScrollBarState& state)
{
    // The redraw sets the bar; only the user's moves reach the scroll rule.
    m_settingScroll = true;
    HScroll1->setRange(state.Min, state.Max);
    HScroll1->setPageStep(state.LargeChange);
    HScroll1->setValue(state.Value);
    HScroll1->setSingleStep(state.SmallChange);
    m_settingScroll = false;
}

void GraphPanel::onScrollValueChanged(int value)
{
    if (!m_settingScroll) {
        emit scrollChanged(value);
    }
}

bool GraphPanel::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (!press && !release) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == lblTest) {
        if (press) {
            emit testMousePressed(mouse->button());
        } else {
            emit testMouseReleased(mouse->button());
        }
        return true;
    }
    if (watched == lblExit) {
        if (release && mouse->button() == Qt::LeftButton && lblExit->rect().contains(mouse->position().toPoint())) {
            emit exitClicked();
        }
        return true;
    }
    if (watched == lblDate) {
        return true;
    }
    if (watched == HScroll1) {
        if (press && mouse->button() == Qt::RightButton) {
            emit backgroundMousePressed(mouse->button());
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    for (size_t i = 0; i < frm.size(); ++i) {
        if (watched == frm[i] && press) {
            emit frameMousePressed(static_cast<int>(i), mouse->button());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GraphPanel::mousePressEvent(QMouseEvent* event)
{
    emit backgroundMousePressed(event->button());
}
