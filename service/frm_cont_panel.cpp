/*
 * Builds the five-tab window over a ControlPanel engine and keeps the two in step. The constructor
 * creates every widget first, then the engine, then the signal links. User actions go to the
 * engine as calls such as updateTab, selectTab, resetError and the check-box setters. The engine
 * answers through panelChanged with a list of object names. showModel then copies each named
 * control's state from the engine's model into the matching widget. The bit check boxes only
 * display bytes from the model: any click on them restores the stored value.
 */
#include "service/frm_cont_panel.h"

#include "monitor/tool_services.h"
#include "platform/make_control.h"
#include "platform/window_font.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Captions for the high status byte, indexed by bit: entry i is the caption of box i and shows bit
// i of the byte.
constexpr std::array<const char*, 8> kStatusHighCaptions{
    "CH Mode", "DHW Mode", "Test Mode", "Flame ", "Exhaust", "Water filling", "Calibration start", "Calibration min."};
constexpr std::array<const char*, 8> kStatusLowCaptions{"Fault", "Valve 1 open", "Valve 2 open", "Air pressure switch",
    "Fan running", "Pump running", "Water Pressure", "Frost"};
constexpr std::array<const char*, 8> kConfigHighCaptions{"0=Remaining Safety Time / 1=Fixed Stab",
    "Spark during stabilisation", "0=Direct Burner Ignition/ 1=Intermittent Pilot", "Free", "Free", "Free", "Free",
    "Free"};
constexpr std::array<const char*, 8> kConfigLowCaptions{"0=European/ 1=Australian", "Kerru-m Configured",
    "Burner Power Control Configured", "Air Pressure Switch", "Exhaust Tempeature Protection",
    "0=Continuous HL sensing/        1=HL Sensing only during burner on", "Check APS during modulation",
    "Break Postpurge by Heat Demand"};
constexpr std::array<const char*, 8> kSafetyLabels{"Prepurge time (s)", "Preignition time (s)", "Safety time (s)",
    "Post Ignition Time (s)", "Postpurge Time (s)", "Max. number of retries", "APS On Time (s)", "APS Off Time (s)"};

// Labels use plain text, so a caption is never read as rich text.
QLabel* label(const QString& text, QWidget* parent)
{
    auto* made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    return made;
}

QLabel* label(const char* text, QWidget* parent)
{
    return label(QString::fromUtf8(text), parent);
}

// A tooltip shows the text as it is, also when it looks like markup.
QString plainToolTip(const QString& text)
{
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

// True when the widget is the container itself or any widget nested inside it. A null widget, such
// as a focus change from or to no widget, gives false.
bool inside(const QWidget* widget, const QWidget* container)
{
    return widget != nullptr && (widget == container || container->isAncestorOf(widget));
}

QPushButton* updateButton(QWidget* parent, const char* name)
{
    return makeControl<QPushButton>(parent, QString::fromLatin1(name), QStringLiteral("Update"));
}

} // namespace

// The object names of the dialog and the tab widget are what showModel matches against. They must
// be set before showModel runs.
frm_ContPanel::frm_ContPanel(ToolServices& services, const QString& SlaveAddress, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_ContPanel"));
    setWindowTitle(QStringLiteral("Customer Control Panel"));

    SSTab1 = makeControl<QTabWidget>(this, QStringLiteral("SSTab1"));
    SSTab1->addTab(buildStatusTab(), QStringLiteral("Status and Controll"));
    SSTab1->addTab(buildConfigurationTab(), QStringLiteral("Configuration"));
    SSTab1->addTab(buildSensorsTab(), QStringLiteral("Sensors"));
    SSTab1->addTab(buildErrorTab(), QStringLiteral("Error and History"));
    SSTab1->addTab(buildStatisticsTab(), QStringLiteral("Statistics"));
    // Parented to the dialog here. Adding it to the layout below keeps it there, under the tab
    // widget.
    chkContinuousUpdate =
        makeControl<QCheckBox>(this, QStringLiteral("chkContinuousUpdate"), QStringLiteral("Continuous update"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addWidget(chkContinuousUpdate);

    // The engine is built only after every widget exists, because the showModel call just below
    // reads those widgets. It receives the dialog as its view, so panelChanged and closePanel
    // calls reach this window.
    m_panel = std::make_unique<ControlPanel>(services, SlaveAddress, static_cast<ControlPanelView&>(*this));
    // Shows the engine's caption and tab look straight away, before the engine has reported any
    // change.
    showModel({objectName(), SSTab1->objectName()});

    // Connected only after all tabs are added. Adding the first tab changes the current index, and
    // that must not reach SSTab1_Click before the engine exists. The lambda passes m_selectedTab,
    // which still holds the tab being left, because SSTab1_Click updates it afterwards.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { SSTab1_Click(m_selectedTab); });
    // The focus signal comes from the application, so it fires for every window. onFocusChanged
    // filters it down to moves out of the tab widget within this dialog.
    connect(qApp, &QApplication::focusChanged, this, &frm_ContPanel::onFocusChanged);
    connect(cmdUpdateStatus, &QPushButton::clicked, this, &frm_ContPanel::cmdUpdateStatus_Click);
    connect(cmdUpdateConfig, &QPushButton::clicked, this, &frm_ContPanel::cmdUpdateConfig_Click);
    connect(cmdUpdateSensors, &QPushButton::clicked, this, &frm_ContPanel::cmdUpdateSensors_Click);
    connect(cmdUpdateError, &QPushButton::clicked, this, &frm_ContPanel::cmdUpdateError_Click);
    connect(cmdUpdateStatistics, &QPushButton::clicked, this, &frm_ContPanel::cmdUpdateStatistics_Click);
    connect(chkContinuousUpdate, &QCheckBox::clicked, this, &frm_ContPanel::chkContinuousUpdate_Click);
    connect(cmdResetError, &QPushButton::clicked, this, &frm_ContPanel::cmdResetError_Click);
    connect(cmdHeadDemand, &QPushButton::clicked, this, &frm_ContPanel::cmdHeadDemand_Click);
    // The acknowledge boxes use clicked rather than toggled. Only a user's click reaches the
    // engine, and showModel's setChecked does not echo back.
    connect(
        chk_HeatDemand, &QCheckBox::clicked, this, [this](bool checked) { m_panel->setHeatDemandChecked(checked); });
    connect(chk_Reset, &QCheckBox::clicked, this, [this](bool checked) { m_panel->setResetChecked(checked); });
    // Each box of an array reports its own index to the array's handler, though the four handlers
    // below ignore it.
    connectBitBoxes(chk_StatusH, &frm_ContPanel::chk_StatusH_Click);
    connectBitBoxes(chk_StatusL, &frm_ContPanel::chk_StatusL_Click);
    connectBitBoxes(chk_configH, &frm_ContPanel::chk_configH_Click);
    connectBitBoxes(chk_configL, &frm_ContPanel::chk_configL_Click);
}

frm_ContPanel::~frm_ContPanel()
{
    // Focus and tab changes while the widgets go must not reach this half-destroyed window, and the
    // engine goes first: it must not tell it anything either.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(SSTab1, nullptr, this, nullptr);
    m_panel.reset();
}

// Every value box is read-only and parented to the dialog, so showModel's findChild can find it by
// object name.
QLineEdit* frm_ContPanel::makeBox(const QString& name)
{
    auto* box = makeControl<QLineEdit>(this, name);
    box->setReadOnly(true);
    // Every box holds a word's value whole, also where the panel is narrower than it would be.
    reserveRoom(*box, QStringLiteral("65535"));
    return box;
}

std::vector<QCheckBox*> frm_ContPanel::makeBitBoxes(const QString& array, const std::array<const char*, 8>& captions)
{
    std::vector<QCheckBox*> boxes;
    boxes.reserve(captions.size());
    // Always makes exactly 8 boxes, one per caption. Box i carries bit i in showBits.
    for (int i = 0; i < 8; ++i) {
        boxes.push_back(
            makeControl<QCheckBox>(this, indexedName(array, i), QString::fromLatin1(captions[static_cast<size_t>(i)])));
    }
    return boxes;
}

void frm_ContPanel::connectBitBoxes(const std::vector<QCheckBox*>& boxes, void (frm_ContPanel::*handler)(int))
{
    for (size_t i = 0; i < boxes.size(); ++i) {
        // The index is captured by value per box, and the handler is called through the member
        // pointer. QCheckBox::clicked fires only on user interaction, so showBits restoring the
        // state does not loop back here.
        connect(boxes[i], &QCheckBox::clicked, this, [this, handler, i] { (this->*handler)(static_cast<int>(i)); });
    }
}

QWidget* frm_ContPanel::buildStatusTab()
{
    auto* page = new QWidget(this);

    Frame1 = makeControl<QGroupBox>(page, QStringLiteral("Frame1"), QStringLiteral("Status"));
    chk_StatusH = makeBitBoxes(QStringLiteral("chk_StatusH"), kStatusHighCaptions);
    chk_StatusL = makeBitBoxes(QStringLiteral("chk_StatusL"), kStatusLowCaptions);
    auto* status = new QGridLayout(Frame1);
    // Row i holds bit i of both bytes: high byte in column 0, low byte in column 1.
    for (int i = 0; i < 8; ++i) {
        status->addWidget(chk_StatusH[static_cast<size_t>(i)], i, 0);
        status->addWidget(chk_StatusL[static_cast<size_t>(i)], i, 1);
    }

    Frame2 = makeControl<QGroupBox>(page, QStringLiteral("Frame2"), QStringLiteral("Flame Current"));
    txt_FlameCurrentuA = makeBox(QStringLiteral("txt_FlameCurrentuA"));
    txt_FlameCurrentuA->setToolTip(QStringLiteral("Flame Current uA"));
    txt_FlameCurrentADC = makeBox(QStringLiteral("txt_FlameCurrentADC"));
    txt_FlameCurrentADC->setToolTip(QStringLiteral("Flame Current ADC's"));
    txt_FlameAD10bit = makeBox(QStringLiteral("txt_FlameAD10bit"));
    auto* flame = new QHBoxLayout(Frame2);
    flame->addWidget(txt_FlameCurrentuA);
    // Each unit label follows the box it describes in the row.
    flame->addWidget(label("µA", Frame2));
    flame->addWidget(txt_FlameCurrentADC);
    flame->addWidget(label("8-bit AD", Frame2));
    flame->addWidget(txt_FlameAD10bit);
    flame->addWidget(label("10-bit AD", Frame2));

    Lbl23 = makeControl<QGroupBox>(page, QStringLiteral("Lbl23"), QStringLiteral("Software Version"));
    txt_OSNumber = makeBox(QStringLiteral("txt_OSNumber"));
    txt_softwareversionROMLUP = makeBox(QStringLiteral("txt_softwareversionROMLUP"));
    txt_LUPCRC = makeBox(QStringLiteral("txt_LUPCRC"));
    txt_softwareversionROMHUP = makeBox(QStringLiteral("txt_softwareversionROMHUP"));
    txt_HUPCRC = makeBox(QStringLiteral("txt_HUPCRC"));
    txt_softwareversion_EEPROM = makeBox(QStringLiteral("txt_softwareversion_EEPROM"));
    auto* version = new QGridLayout(Lbl23);
    version->addWidget(label("OS number", Lbl23), 0, 0);
    version->addWidget(txt_OSNumber, 0, 1);
    version->addWidget(label("ROM LuP/Custom version", Lbl23), 1, 0);
    version->addWidget(txt_softwareversionROMLUP, 1, 1);
    version->addWidget(label("CRC", Lbl23), 1, 2);
    version->addWidget(txt_LUPCRC, 1, 3);
    version->addWidget(label("ROM HuP/Platform version", Lbl23), 2, 0);
    version->addWidget(txt_softwareversionROMHUP, 2, 1);
    version->addWidget(label("CRC", Lbl23), 2, 2);
    version->addWidget(txt_HUPCRC, 2, 3);
    version->addWidget(label("EEPROM version", Lbl23), 3, 0);
    version->addWidget(txt_softwareversion_EEPROM, 3, 1);

    Frame11 = makeControl<QGroupBox>(page, QStringLiteral("Frame11"), QStringLiteral("Acknowledge"));
    // Created with the dialog as parent. The Frame11 layout moves it into the group box when it is
    // added.
    chk_HeatDemand =
        makeControl<QCheckBox>(this, QStringLiteral("chk_HeatDemand"), QStringLiteral("Heat Demand Accepted"));
    chk_Reset = makeControl<QCheckBox>(this, QStringLiteral("chk_Reset"), QStringLiteral("Reset Acknowledge"));
    auto* acknowledge = new QVBoxLayout(Frame11);
    acknowledge->addWidget(chk_HeatDemand);
    acknowledge->addWidget(chk_Reset);

    cmdUpdateStatus = updateButton(this, "cmdUpdateStatus");
    cmdResetError = makeControl<QPushButton>(this, QStringLiteral("cmdResetError"), QStringLiteral("Reset Error"));
    cmdHeadDemand = makeControl<QPushButton>(this, QStringLiteral("cmdHeadDemand"), QStringLiteral("Heat Demand"));

    // The right column stacks the flame, version and acknowledge groups beside the status bits.
    // The button row spans both columns underneath.
    auto* right = new QVBoxLayout;
    right->addWidget(Frame2);
    right->addWidget(Lbl23);
    right->addWidget(Frame11);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdUpdateStatus);
    buttons->addWidget(cmdResetError);
    buttons->addWidget(cmdHeadDemand);
    buttons->addStretch();
    // The page layout owns the right and button sub-layouts once they are added.
    auto* grid = new QGridLayout(page);
    grid->addWidget(Frame1, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);
    return page;
}

QWidget* frm_ContPanel::buildConfigurationTab()
{
    auto* page = new QWidget(this);
    Frame6 = makeControl<QGroupBox>(page, QStringLiteral("Frame6"), QStringLiteral("Configuration"));
    chk_configL = makeBitBoxes(QStringLiteral("chk_configL"), kConfigLowCaptions);
    chk_configH = makeBitBoxes(QStringLiteral("chk_configH"), kConfigHighCaptions);
    auto* config = new QGridLayout(Frame6);
    // Unlike the status tab, the low byte takes column 0 and the high byte column 1. Row i is
    // still bit i.
    for (int i = 0; i < 8; ++i) {
        config->addWidget(chk_configL[static_cast<size_t>(i)], i, 0);
        config->addWidget(chk_configH[static_cast<size_t>(i)], i, 1);
    }

    Frame5 = makeControl<QGroupBox>(page, QStringLiteral("Frame5"), QStringLiteral("Safety parameters"));
    auto* safety = new QGridLayout(Frame5);
    // txtSafety[i] sits beside kSafetyLabels[i], so index 0 is the prepurge time.
    for (int i = 0; i < 8; ++i) {
        txtSafety.push_back(makeBox(indexedName(QStringLiteral("txtSafety"), i)));
        safety->addWidget(label(kSafetyLabels[static_cast<size_t>(i)], Frame5), i, 0);
        safety->addWidget(txtSafety.back(), i, 1);
    }

    cmdUpdateConfig = updateButton(this, "cmdUpdateConfig");
    auto* grid = new QGridLayout(page);
    grid->addWidget(Frame6, 0, 0);
    grid->addWidget(Frame5, 0, 1);
    grid->addWidget(cmdUpdateConfig, 1, 0, Qt::AlignLeft);
    return page;
}

QWidget* frm_ContPanel::buildSensorsTab()
{
    auto* page = new QWidget(this);
    Frame3 = makeControl<QGroupBox>(page, QStringLiteral("Frame3"), QStringLiteral("Sensors"));
    auto* sensors = new QGridLayout(Frame3);
    sensors->addWidget(label("8 bit AD", Frame3), 0, 1);
    sensors->addWidget(label("Converted value", Frame3), 0, 2);
    sensors->addWidget(label("Converted value x 10", Frame3), 0, 3);
    // Sensors count from 1, and row 0 is the header line. So sensor i sits at row i but at index
    // i-1 of each vector; for example, "Sensor 3" is txt_sensor_8bit[2], named txt_sensor3_8bit.
    for (int i = 1; i <= 7; ++i) {
        const QString sensor = QStringLiteral("txt_sensor%1_").arg(i);
        txt_sensor_8bit.push_back(makeBox(sensor + QStringLiteral("8bit")));
        txt_sensor_8bit.back()->setToolTip(QStringLiteral("8 bit"));
        txt_sensor_temp.push_back(makeBox(sensor + QStringLiteral("temp")));
        txt_sensor_temp.back()->setToolTip(QStringLiteral("Temperature"));
        txt_sensor_16bit.push_back(makeBox(sensor + QStringLiteral("16bit")));
        txt_sensor_16bit.back()->setToolTip(QStringLiteral("16 bit"));
        sensors->addWidget(label(QStringLiteral("Sensor %1").arg(i), Frame3), i, 0);
        sensors->addWidget(txt_sensor_8bit.back(), i, 1);
        sensors->addWidget(txt_sensor_temp.back(), i, 2);
        sensors->addWidget(txt_sensor_16bit.back(), i, 3);
    }
    cmdUpdateSensors = updateButton(this, "cmdUpdateSensors");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Frame3);
    layout->addWidget(cmdUpdateSensors, 0, Qt::AlignLeft);
    return page;
}

QWidget* frm_ContPanel::buildErrorTab()
{
    auto* page = new QWidget(this);
    Frame8 = makeControl<QGroupBox>(page, QStringLiteral("Frame8"), QStringLiteral("Error Codes"));
    txt_Error = makeBox(QStringLiteral("txt_Error"));
    txt_ErrorDescription = makeBox(QStringLiteral("txt_ErrorDescription"));
    auto* codes = new QGridLayout(Frame8);
    codes->addWidget(label("Error Code", Frame8), 0, 0);
    codes->addWidget(txt_Error, 0, 1);
    codes->addWidget(label("Description", Frame8), 1, 0);
    codes->addWidget(txt_ErrorDescription, 1, 1);

    Frame9 = makeControl<QGroupBox>(page, QStringLiteral("Frame9"), QStringLiteral("Error History"));
    auto* history = new QGridLayout(Frame9);
    // Header captions for the two side-by-side blocks go at columns 1–2 and 4–5. Column 0 and
    // column 3 hold the entry numbers.
    for (int column = 0; column < 2; ++column) {
        history->addWidget(label("error number", Frame9), 0, column * 3 + 1);
        history->addWidget(label("time (h)", Frame9), 0, column * 3 + 2);
    }
    for (int i = 0; i < kErrorHistoryEntries; ++i) {
        txt_ErrBufCode.push_back(makeBox(indexedName(QStringLiteral("txt_ErrBufCode"), i)));
        txt_ErrBuffTime.push_back(makeBox(indexedName(QStringLiteral("txt_ErrBuffTime"), i)));
        // Four entries per block. For example, entry 5 lands on row 5%4+1 = 2 and column 5/4*3 =
        // 3, so it is the second row of the second block.
        const int row = i % 4 + 1;
        const int column = i / 4 * 3;
        history->addWidget(label(QString::number(i), Frame9), row, column);
        history->addWidget(txt_ErrBufCode.back(), row, column + 1);
        history->addWidget(txt_ErrBuffTime.back(), row, column + 2);
    }
    // Entry 4 is the first row of the second block (row 1, column 3). This tooltip is set once
    // here and is replaced only if the model later supplies one for that box.
    txt_ErrBuffTime[4]->setToolTip(QStringLiteral("See total hours Kerru-3 on"));

    cmdUpdateError = updateButton(this, "cmdUpdateError");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Frame8);
    layout->addWidget(Frame9);
    layout->addWidget(cmdUpdateError, 0, Qt::AlignLeft);
    return page;
}

QWidget* frm_ContPanel::buildStatisticsTab()
{
    auto* page = new QWidget(this);
    Frame10 = makeControl<QGroupBox>(page, QStringLiteral("Frame10"), QStringLiteral("Burner History"));
    // Places a caption at (line, column) and its box at (line, column+1). So the left pairs use
    // columns 0–1 and the right pairs use columns 2–3.
    const auto row = [this](QGridLayout* grid, int line, int column, const char* caption, const char* name) {
        QLineEdit* box = makeBox(QString::fromLatin1(name));
        grid->addWidget(label(caption, Frame10), line, column);
        grid->addWidget(box, line, column + 1);
        return box;
    };
    auto* grid = new QGridLayout(Frame10);
    txt_BurnerSwitchings = row(grid, 0, 0, "Number of Burner Switchings", "txt_BurnerSwitchings");
    txt_Lockouts = row(grid, 1, 0, "Number of Lockouts", "txt_Lockouts");
    txt_BurnerSwitchingsDHW = row(grid, 2, 0, "Number of Burner Switchings DHW", "txt_BurnerSwitchingsDHW");
    txt_DHWM3 = row(grid, 3, 0, "Domestic hot water used (m3)", "txt_DHWM3");
    txt_HoursCHPump = row(grid, 4, 0, "Total hours CH pump", "txt_HoursCHPump");
    txt_HoursBurnerOn = row(grid, 0, 2, "Total Hours Burner On", "txt_HoursBurnerOn");
    txt_HoursBurnerOnDHW = row(grid, 1, 2, "Total Hours Burner On DHW", "txt_HoursBurnerOnDHW");
    txt_HoursKerru3On = row(grid, 2, 2, "Total Hours Kerru-3 On", "txt_HoursKerru3On");
    txt_HoursDHWPump = row(grid, 3, 2, "Total hours DHW pump", "txt_HoursDHWPump");

    cmdUpdateStatistics = updateButton(this, "cmdUpdateStatistics");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Frame10);
    layout->addWidget(cmdUpdateStatistics, 0, Qt::AlignLeft);
    return page;
}

// The argument is ignored. The current tab is always read back from the widget, stored, and handed
// to the engine.
void frm_ContPanel::SSTab1_Click(int /*PreviousTab*/)
{
    m_selectedTab = SSTab1->currentIndex();
    m_panel->selectTab(m_selectedTab);
}

void frm_ContPanel::SSTab1_LostFocus()
{
    // Re-selects the tab that is current now. The 0 is only the ignored argument.
    SSTab1_Click(0);
}

void frm_ContPanel::cmdUpdateStatus_Click()
{
    // The tab numbers 0 to 4 match the order in which the constructor adds the tabs.
    m_panel->updateTab(0);
}

void frm_ContPanel::cmdUpdateConfig_Click()
{
    m_panel->updateTab(1);
}

void frm_ContPanel::cmdUpdateSensors_Click()
{
    m_panel->updateTab(2);
}

void frm_ContPanel::cmdUpdateError_Click()
{
    m_panel->updateTab(3);
}

void frm_ContPanel::cmdUpdateStatistics_Click()
{
    m_panel->updateTab(4);
}

void frm_ContPanel::chkContinuousUpdate_Click()
{
    // Reads the box after the click, so the engine gets the new state.
    m_panel->setContinuousUpdate(chkContinuousUpdate->isChecked());
}

void frm_ContPanel::cmdResetError_Click()
{
    m_panel->resetError();
}

void frm_ContPanel::cmdHeadDemand_Click()
{
    m_panel->heatDemand();
}

void frm_ContPanel::chk_StatusH_Click(int /*Index*/)
{
    // Puts the whole array back to the model's byte, whichever box was clicked.
    showBits(chk_StatusH, m_panel->model().StatusByteH);
}

void frm_ContPanel::chk_StatusL_Click(int /*Index*/)
{
    showBits(chk_StatusL, m_panel->model().StatusByteL);
}

void frm_ContPanel::chk_configH_Click(int /*Index*/)
{
    showBits(chk_configH, m_panel->model().ConfigByteH);
}

void frm_ContPanel::chk_configL_Click(int /*Index*/)
{
    showBits(chk_configL, m_panel->model().ConfigByteL);
}

void frm_ContPanel::done(int result)
{
    // Runs on accept, reject and closePanel alike, so the engine releases before the dialog closes
    // by any of these paths.
    m_panel->release();
    QDialog::done(result);
}

void frm_ContPanel::showBits(const std::vector<QCheckBox*>& boxes, uint8_t bits)
{
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Bit i drives box i. For example, bits 0x05 check boxes 0 and 2 and clear the other six.
        boxes[i]->setChecked(((bits >> i) & 1U) != 0);
    }
}

void frm_ContPanel::showTabLook()
{
    const ControlPanelModel& model = m_panel->model();
    // Another slave than 0 is marked in red, so the engineer sees whom the panel reads.
    const QColor colour = model.otherSlave ? QColor(255, 0, 0) : QColor();
    for (int i = 0; i < SSTab1->count(); ++i) {
        SSTab1->tabBar()->setTabTextColor(i, colour);
    }
    SSTab1->setToolTip(model.tabToolTip);
}

void frm_ContPanel::panelChanged(const QStringList& controls)
{
    showModel(controls);
}

void frm_ContPanel::showModel(const QStringList& controls)
{
    const ControlPanelModel& model = m_panel->model();
    // Each name is handled by the first branch that matches. A name that matches no control is
    // skipped without error.
    for (const QString& name : controls) {
        if (name == objectName()) {
            setWindowTitle(model.caption);
        } else if (name == SSTab1->objectName()) {
            showTabLook();
        } else if (name == QLatin1String("chk_StatusH")) {
            showBits(chk_StatusH, model.StatusByteH);
        } else if (name == QLatin1String("chk_StatusL")) {
            showBits(chk_StatusL, model.StatusByteL);
        } else if (name == QLatin1String("chk_configH")) {
            showBits(chk_configH, model.ConfigByteH);
        } else if (name == QLatin1String("chk_configL")) {
            showBits(chk_configL, model.ConfigByteL);
        } else if (name == chk_HeatDemand->objectName()) {
            chk_HeatDemand->setChecked(model.chk_HeatDemand);
        } else if (name == chk_Reset->objectName()) {
            chk_Reset->setChecked(model.chk_Reset);
        } else if (auto* box = findChild<QLineEdit*>(name)) {
            box->setText(model.text(name));
            if (model.toolTips.contains(name)) {
                box->setToolTip(plainToolTip(model.toolTip(name)));
            }
        }
    }
}

void frm_ContPanel::closePanel()
{
    // Lets the engine close the window. reject goes through done, so the engine is released here
    // too.
    reject();
}

void frm_ContPanel::onFocusChanged(QWidget* old, QWidget* now)
{
    // Only a move to another control of the panel counts: the panel closing or another
    // window taking the focus reads nothing.
    if (m_panel && inside(old, SSTab1) && !inside(now, SSTab1) && inside(now, this)) {
        SSTab1_LostFocus();
    }
}
