/*
 * Builds the graph settings dialog at fixed design sizes and leaves all behaviour to a GraphConf
 * engine. Every control's signal is forwarded to the matching engine handler. The engine shows its
 * state back through the GraphConfView calls refreshList, showDetail and setPaneState. The list
 * shows kRows rows: labels and check boxes carry each row's caption and flags, and the sample
 * lines are painted on Picture1 through the event filter. showGraphSettings runs the dialog
 * modally and drops it afterwards.
 */
#include "graph/frm_graph_conf.h"

#include "graph/graphic.h"
#include "monitor/screen_geometry.h"
#include "monitor/tool_services.h"
#include "platform/make_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

// Design sizes in pixels (the twips of the design at 15 to a pixel).
constexpr int kClientWidth = 636; // 9540 twips
// Like the others, converted at 15 twips to a pixel: 6945 / 15 = 463.
constexpr int kClientHeight = 463; // 6945 twips
constexpr int kListLeft = 8;
constexpr int kListTop = 8;
constexpr int kListWidth = 305; // 4575 twips
constexpr int kListHeight = 425; // 6375 twips
// 425 / 17 gives exactly 25 rows in the list's height.
constexpr int kRowHeight = 17; // 255 twips
constexpr int kCaptionWidth = 105; // 1575 twips
constexpr int kBoxWidth = 17;
constexpr int kMiddleLeft = 340;
constexpr int kMiddleWidth = 190;
constexpr int kRightLeft = 544;
constexpr int kRightWidth = 84;
constexpr int kFieldLabelWidth = 70;

// The store keeps colours as signed 32-bit values; the cast reads the same bits as unsigned for
// colorFromBgr.
QColor colourOf(int32_t bgr)
{
    return colorFromBgr(static_cast<uint32_t>(bgr));
}

// The numbers are the DrawStyle values, listed in the same order in cmbDrawStyle; any other value
// draws solid.
Qt::PenStyle penStyleOf(int style)
{
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

// A tooltip takes a text that looks like markup as rich text; a description is shown as it is.
QString plainToolTip(const QString& text)
{
    // A description such as "<b>x</b>" would otherwise show in bold. Escaped and wrapped in <qt>,
    // it shows its angle brackets as typed, while text that does not look like markup is passed
    // through unchanged.
    return Qt::mightBeRichText(text) ? QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>") : text;
}

void separator(QWidget* parent, const QRect& place, QFrame::Shape shape)
{
    // The frame is a child of `parent`, which owns and deletes it.
    auto* line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(place);
}

} // namespace

frmGraphConf::frmGraphConf(ToolServices& services, Graphic& store, std::function<void()> colorsChanged, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("frmGraphConf"));
    setWindowTitle(QStringLiteral("Graphic Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(kClientWidth, kClientHeight);
    setModal(true);

    buildList();
    buildDetailPane();
    buildColourButtons();
    separator(this, QRect(kMiddleLeft - 10, 4, 2, kClientHeight - 8), QFrame::VLine);
    separator(this, QRect(kRightLeft - 8, 4, 2, kClientHeight - 8), QFrame::VLine);

    // The engine is made after every control exists, because it is given this dialog as its view
    // and loaded right away. The static_cast selects the GraphConfView base of the dialog.
    m_engine = std::make_unique<GraphConf>(
        store, services.prompts, services.fileDialogs, static_cast<GraphConfView&>(*this), std::move(colorsChanged));
    m_engine->Form_Load();
}

frmGraphConf::~frmGraphConf() = default;

void frmGraphConf::buildList()
{
    Picture1 = makeControl<QWidget>(this, QStringLiteral("Picture1"));
    Picture1->setGeometry(kListLeft, kListTop, kListWidth, kListHeight);
    // Picture1's paint events are taken by eventFilter, which paints the sample lines itself.
    Picture1->installEventFilter(this);
    VScroll1 = makeControl<QScrollBar>(this, QStringLiteral("VScroll1"), Qt::Vertical);
    VScroll1->setGeometry(kListLeft + kListWidth, kListTop, kBoxWidth, kListHeight);
    // The range follows the number of items: the last position shows the last 25 of them.
    VScroll1->setRange(0, GraphConf::scrollMaximum());
    VScroll1->setSingleStep(1);
    // A page step of kRows moves the list by one full screen of rows.
    VScroll1->setPageStep(kRows);
    // The scroll position goes to the engine unchanged; the rows on screen change only through
    // refreshList.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) { m_engine->VScroll1_Change(value); });

    for (int r = 0; r < kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        // Rows are stacked at kRowHeight, so row 3 starts at y = 3 * 17 = 51.
        const int top = r * kRowHeight;
        lblCap[i] = makeControl<QLabel>(Picture1, indexedName(QStringLiteral("lblCap"), r));
        lblCap[i]->setGeometry(0, top, kCaptionWidth, kRowHeight);
        // Plain text, so a caption that looks like markup is shown as typed.
        lblCap[i]->setTextFormat(Qt::PlainText);
        // Without a filled background, the Window colour that refreshList sets for the selected
        // row would not be painted.
        lblCap[i]->setAutoFillBackground(true);
        lblCap[i]->installEventFilter(this);
        chkLine[i] = makeControl<QCheckBox>(Picture1, indexedName(QStringLiteral("chkLine"), r));
        chkLine[i]->setGeometry(kCaptionWidth + 2, top, kBoxWidth, kRowHeight);
        chkLine[i]->setToolTip(QStringLiteral("Show line"));
        // clicked fires only on user action, so setChecked in refreshList does not send the shown
        // value back to the engine.
        connect(
            chkLine[i], &QCheckBox::clicked, this, [this, r](bool ticked) { m_engine->chkLine_MouseUp(r, ticked); });
        chkCap[i] = makeControl<QCheckBox>(Picture1, indexedName(QStringLiteral("chkCap"), r));
        chkCap[i]->setGeometry(kCaptionWidth + 4 + kBoxWidth, top, kBoxWidth, kRowHeight);
        chkCap[i]->setToolTip(QStringLiteral("Show caption"));
        connect(chkCap[i], &QCheckBox::clicked, this, [this, r](bool ticked) { m_engine->chkCap_MouseUp(r, ticked); });
        lblLine[i] = makeControl<QLabel>(Picture1, indexedName(QStringLiteral("lblLine"), r));
        // lblLine covers the right half of the row, over the painted sample line, so a click on
        // the sample reaches lblLine_Click through the event filter.
        lblLine[i]->setGeometry(kListWidth / 2, top, kListWidth - kListWidth / 2, kRowHeight);
        lblLine[i]->installEventFilter(this);
    }

    optView[0] = makeControl<QRadioButton>(this, QStringLiteral("optView(0)"), QStringLiteral("View fixed"));
    optView[0]->setGeometry(kListLeft, kListTop + kListHeight + 6, 120, 20);
    optView[1] = makeControl<QRadioButton>(this, QStringLiteral("optView(1)"), QStringLiteral("View alias"));
    optView[1]->setGeometry(kListLeft + 140, kListTop + kListHeight + 6, 120, 20);
    // View fixed starts checked; the engine hears of the view only when one of the two buttons is
    // clicked.
    optView[0]->setChecked(true);
    connect(optView[0], &QRadioButton::clicked, this, [this] { m_engine->optView_Click(false); });
    connect(optView[1], &QRadioButton::clicked, this, [this] { m_engine->optView_Click(true); });
}

void frmGraphConf::buildDetailPane()
{
    int y = kListTop;
    lblFixedCap = makeControl<QLabel>(this, QStringLiteral("lblFixedCap"));
    lblFixedCap->setTextFormat(Qt::PlainText);
    QFont bold = lblFixedCap->font();
    bold.setBold(true);
    lblFixedCap->setFont(bold);
    lblFixedCap->setGeometry(kMiddleLeft, y, kMiddleWidth, 20);
    lblFixedCap->installEventFilter(this);
    y += 24;
    chkShowLine = makeControl<QCheckBox>(this, QStringLiteral("chkShowLine"), QStringLiteral("Show line"));
    chkShowLine->setGeometry(kMiddleLeft, y, kMiddleWidth, 20);
    connect(chkShowLine, &QCheckBox::clicked, this, [this](bool ticked) { m_engine->chkShowLine_MouseUp(ticked); });
    y += 22;
    chkShowCaption = makeControl<QCheckBox>(this, QStringLiteral("chkShowCaption"), QStringLiteral("Show caption"));
    chkShowCaption->setGeometry(kMiddleLeft, y, kMiddleWidth, 20);
    connect(
        chkShowCaption, &QCheckBox::clicked, this, [this](bool ticked) { m_engine->chkShowCaption_MouseUp(ticked); });
    y += 26;
    lblAlias = makeControl<QLabel>(this, QStringLiteral("lblAlias"), QStringLiteral("Alias :"));
    lblAlias->setGeometry(kMiddleLeft, y, kMiddleWidth, 16);
    y += 16;
    txtAlias = makeControl<QLineEdit>(this, QStringLiteral("txtAlias"));
    txtAlias->setGeometry(kMiddleLeft, y, kMiddleWidth, 21);
    connect(txtAlias, &QLineEdit::textChanged, this, [this](const QString& t) { m_engine->txtAlias_Change(t); });
    y += 25;
    lblDescription = makeControl<QLabel>(this, QStringLiteral("lblDescription"), QStringLiteral("Description :"));
    lblDescription->setGeometry(kMiddleLeft, y, kMiddleWidth, 16);
    y += 16;
    txtDescription = makeControl<QLineEdit>(this, QStringLiteral("txtDescription"));
    txtDescription->setGeometry(kMiddleLeft, y, kMiddleWidth, 34);
    connect(txtDescription, &QLineEdit::textChanged, this,
        [this](const QString& t) { m_engine->txtDescription_Change(t); });
    y += 38;
    lblDrawStyle = makeControl<QLabel>(this, QStringLiteral("lblDrawStyle"), QStringLiteral("Line style :"));
    lblDrawStyle->setGeometry(kMiddleLeft, y, kFieldLabelWidth, 21);
    cmbDrawStyle = makeControl<QComboBox>(this, QStringLiteral("cmbDrawStyle"));
    cmbDrawStyle->addItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
        QStringLiteral("Dash Dot"), QStringLiteral("Dash Dot Dot")});
    cmbDrawStyle->setGeometry(kMiddleLeft + kFieldLabelWidth, y, kMiddleWidth - kFieldLabelWidth, 21);
    // activated is emitted only for the user's choice, not for setCurrentIndex, so the indexes set
    // in showDetail and at the end of this method never reach the engine.
    connect(cmbDrawStyle, &QComboBox::activated, this, [this](int index) { m_engine->cmbDrawStyle_Click(index); });
    y += 27;
    cmdAdvanced = makeControl<QPushButton>(this, QStringLiteral("cmdAdvanced"), QStringLiteral("Advanced"));
    cmdAdvanced->setGeometry(kMiddleLeft, y, 90, 24);
    connect(cmdAdvanced, &QPushButton::clicked, this, [this] { m_engine->cmdAdvanced_Click(); });
    cmdLineColor = makeControl<QPushButton>(this, QStringLiteral("cmdLineColor"), QStringLiteral("Color"));
    cmdLineColor->setGeometry(kMiddleLeft + 100, y, 90, 24);
    connect(cmdLineColor, &QPushButton::clicked, this, [this] { m_engine->cmdLineColor_Click(); });
    y += 32;
    separator(this, QRect(kMiddleLeft, y, kMiddleWidth, 2), QFrame::HLine);
    y += 8;

    // field places a label at the current y, and place puts its box beside it and moves y down 25
    // pixels; each field must be placed before its box, so both share one row.
    const auto field = [this, &y](QLabel*& label, const QString& name, const QString& caption) {
        label = makeControl<QLabel>(this, name, caption);
        label->setGeometry(kMiddleLeft, y, kFieldLabelWidth, 21);
    };
    const auto place = [&y](QWidget* box) {
        box->setGeometry(kMiddleLeft + kFieldLabelWidth, y, kMiddleWidth - kFieldLabelWidth, 21);
        y += 25;
    };
    field(lblClass, QStringLiteral("lblClass"), QStringLiteral("Class :"));
    txtClass = makeControl<QLineEdit>(this, QStringLiteral("txtClass"));
    place(txtClass);
    connect(txtClass, &QLineEdit::textChanged, this, [this](const QString& t) { m_engine->txtClass_Change(t); });
    field(lblID, QStringLiteral("lblID"), QStringLiteral("ID :"));
    txtID = makeControl<QLineEdit>(this, QStringLiteral("txtID"));
    place(txtID);
    connect(txtID, &QLineEdit::textChanged, this, [this](const QString& t) { m_engine->txtID_Change(t); });
    field(lblSlaveAddress, QStringLiteral("lblSlaveAddress"), QStringLiteral("SA :"));
    lblSlaveAddress->setToolTip(QStringLiteral("Slave Address"));
    txtSlaveAddress = makeControl<QLineEdit>(this, QStringLiteral("txtSlaveAddress"));
    place(txtSlaveAddress);
    connect(txtSlaveAddress, &QLineEdit::textChanged, this,
        [this](const QString& t) { m_engine->txtSlaveAddress_Change(t); });
    field(lblData, QStringLiteral("lblData"), QStringLiteral("Data :"));
    txtData = makeControl<QLineEdit>(this, QStringLiteral("txtData"));
    place(txtData);
    connect(txtData, &QLineEdit::textChanged, this, [this](const QString& t) { m_engine->txtData_Change(t); });
    field(lblFactor, QStringLiteral("lblFactor"), QStringLiteral("Factor :"));
    lblFactor->setToolTip(QStringLiteral("when unit=onf off bit number"));
    txtFactor = makeControl<QLineEdit>(this, QStringLiteral("txtFactor"));
    place(txtFactor);
    connect(txtFactor, &QLineEdit::textChanged, this, [this](const QString& t) { m_engine->txtFactor_Change(t); });
    field(lblUnit, QStringLiteral("lblUnit"), QStringLiteral("Unit :"));
    cmbUnit = makeControl<QComboBox>(this, QStringLiteral("cmbUnit"));
    cmbUnit->addItems({QStringLiteral("No"), QStringLiteral("Celcius"), QStringLiteral("rpm"), QStringLiteral("bar"),
        QStringLiteral("%"), QStringLiteral("on off")});
    place(cmbUnit);
    connect(cmbUnit, &QComboBox::activated, this, [this](int index) { m_engine->cmbUnit_Click(index); });
    field(lblStoredAs, QStringLiteral("lblStoredAs"), QStringLiteral("Stored as :"));
    cmbStoredAs = makeControl<QComboBox>(this, QStringLiteral("cmbStoredAs"));
    cmbStoredAs->addItems({QStringLiteral("Msb"), QStringLiteral("Lsb"), QStringLiteral("Both")});
    place(cmbStoredAs);
    connect(cmbStoredAs, &QComboBox::activated, this, [this](int index) { m_engine->cmbStoredAs_Click(index); });
    // These starting choices are set while the engine does not exist yet; because only activated
    // is connected, they send nothing to it.
    cmbUnit->setCurrentIndex(1);
    cmbStoredAs->setCurrentIndex(0);
    cmbDrawStyle->setCurrentIndex(0);
}

void frmGraphConf::buildColourButtons()
{
    const std::array<QString, 6> captions{QStringLiteral("Caption color"), QStringLiteral("Grid color"),
        QStringLiteral("Cursor color"), QStringLiteral("Graph color"), QStringLiteral("Back color"),
        QStringLiteral("Default colors")};
    for (int i = 0; i < static_cast<int>(captions.size()); ++i) {
        const auto k = static_cast<size_t>(i);
        cmdColor[k] = makeControl<QPushButton>(this, indexedName(QStringLiteral("cmdColor"), i), captions[k]);
        // Buttons are 30 pixels apart, and each passes its index, in caption order, to
        // cmdColor_Click.
        cmdColor[k]->setGeometry(kRightLeft, kListTop + i * 30, kRightWidth, 24);
        connect(cmdColor[k], &QPushButton::clicked, this, [this, i] { m_engine->cmdColor_Click(i); });
    }
}

void frmGraphConf::refreshList()
{
    const QColor face = palette().color(QPalette::Button);
    // The selected row's caption is highlighted with the palette's Dark colour; the others get the
    // button face.
    const QColor workspace = palette().color(QPalette::Dark);
    for (int r = 0; r < kRows; ++r) {
        const auto i = static_cast<size_t>(r);
        const GraphConfRow row = m_engine->row(r);
        chkLine[i]->setChecked(row.showLine);
        chkCap[i]->setChecked(row.showCaption);
        lblCap[i]->setText(row.caption);
        lblCap[i]->setToolTip(plainToolTip(row.tooltip));
        QPalette p = lblCap[i]->palette();
        p.setColor(QPalette::Window, row.selected ? workspace : face);
        lblCap[i]->setPalette(p);
    }
    // update only schedules a repaint; paintList then draws the sample lines from the engine's
    // current rows.
    Picture1->update();
}

void frmGraphConf::paintList()
{
    QPainter painter(Picture1);
    // The left half keeps the button face, and the right half takes the graph's background colour,
    // so each sample line shows against the colour it has on the graph.
    const int half = Picture1->width() / 2;
    painter.fillRect(Picture1->rect(), palette().color(QPalette::Button));
    painter.fillRect(QRect(half, 0, Picture1->width() - half, Picture1->height()), colourOf(m_store.GraphColors.Graph));
    for (int r = 0; r < kRows; ++r) {
        const GraphConfRow row = m_engine->row(r);
        QPen pen(colourOf(row.sampleColour));
        pen.setStyle(penStyleOf(row.sampleStyle));
        pen.setWidth(row.samplePenWidth);
        painter.setPen(pen);
        // Each line runs along the middle of its row: row 2 at 2 * 17 + 8 = 42.
        const int y = r * kRowHeight + kRowHeight / 2;
        painter.drawLine(half, y, Picture1->width(), y);
    }
}

void frmGraphConf::showDetail(const GraphConfDetail& detail)
{
    // The blockers stop textChanged from sending the values being shown back to the engine as
    // edits; they release when the method returns. The combo boxes need none, because only
    // activated is connected.
    const QSignalBlocker b1(txtAlias);
    const QSignalBlocker b2(txtDescription);
    const QSignalBlocker b3(txtClass);
    const QSignalBlocker b4(txtID);
    const QSignalBlocker b5(txtSlaveAddress);
    const QSignalBlocker b6(txtData);
    const QSignalBlocker b7(txtFactor);
    chkShowLine->setChecked(detail.showLine);
    chkShowCaption->setChecked(detail.showCaption);
    txtAlias->setText(detail.alias);
    txtDescription->setText(detail.description);
    cmbDrawStyle->setCurrentIndex(detail.drawStyle);
    cmbUnit->setCurrentIndex(detail.unit);
    cmbStoredAs->setCurrentIndex(detail.storedAs);
    txtClass->setText(detail.classText);
    txtID->setText(detail.idText);
    txtSlaveAddress->setText(detail.slaveAddressText);
    txtData->setText(detail.dataText);
    txtFactor->setText(detail.factorText);
}

void frmGraphConf::setPaneState(GraphConfPane state, const QString& fixedCaption)
{
    lblFixedCap->setText(fixedCaption);
    // With nothing selected every control is disabled; a selected item that is not Unlocked
    // enables only the first group; Unlocked enables both groups.
    const bool selected = state != GraphConfPane::NothingSelected;
    const bool unlocked = state == GraphConfPane::Unlocked;
    for (QWidget* w : std::initializer_list<QWidget*>{lblFixedCap, lblAlias, lblDescription, lblDrawStyle, cmbDrawStyle,
             txtAlias, txtDescription, chkShowLine, chkShowCaption, cmdLineColor, cmdAdvanced}) {
        w->setEnabled(selected);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{lblUnit, lblStoredAs, lblID, lblSlaveAddress, lblClass, lblData,
             lblFactor, cmbUnit, cmbStoredAs, txtID, txtSlaveAddress, txtClass, txtData, txtFactor}) {
        w->setEnabled(unlocked);
    }
}

bool frmGraphConf::eventFilter(QObject* watched, QEvent* event)
{
    // The paint event is consumed after paintList; the child labels and check boxes still paint
    // themselves over it.
    if (watched == Picture1 && event->type() == QEvent::Paint) {
        paintList();
        return true;
    }
    // Only left-button releases count as clicks; anything else falls through to QDialog's own
    // filtering.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lblFixedCap) {
            m_engine->lblFixedCap_Click();
            return true;
        }
        for (int r = 0; r < kRows; ++r) {
            const auto i = static_cast<size_t>(r);
            if (watched == lblCap[i]) {
                m_engine->lblCap_Click(r);
                return true;
            }
            if (watched == lblLine[i]) {
                m_engine->lblLine_Click(r);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmGraphConf::done(int result)
{
    // The close box and Escape both end here: the closing question comes once.
    if (!m_unloaded) {
        // The flag is set before Form_Unload runs, so a second done() call never unloads the
        // engine again.
        m_unloaded = true;
        m_engine->Form_Unload();
    }
    // The dialog closes whatever Form_Unload did; the engine cannot keep it open.
    QDialog::done(result);
}

void showGraphSettings(
    ToolServices& services, Graphic& store, const std::function<void()>& colorsChanged, QWidget* parent)
{
    // The dialog, its controls and its engine exist only for the duration of exec.
    frmGraphConf dialog(services, store, colorsChanged, parent);
    dialog.exec();
}
