#include "service/frm_scan_slaves.h"

#include "model/twips.h"
#include "monitor/screen_geometry.h"
#include "platform/conversions.h"
#include "platform/make_control.h"
#include "platform/window_font.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The window's layout in twips: a client area of 5640 x 5190, rows 300 twips apart from 360,
// headers at 120, the columns side by side and centred. A header stands centred over its
// column, so that two never run into each other.
constexpr int kClientWidth = 5640;
constexpr int kClientHeight = 5190;
constexpr int kHeaderTop = 120;
constexpr int kHeaderHeight = 195;
constexpr int kFirstRowTop = 360;
constexpr int kRowPitch = 300;
constexpr int kBoxHeight = 285;
constexpr int kButtonHeight = 255;

struct Column
{
    const char* header;
    int width;
    const char* tooltip;
};

// Address, Type, LuP, HuP, EEPROM and the button, left to right.
constexpr Column kColumns[] = {
    {"Address", 615, "Slave Address"},
    {"Type", 1335, "OS number"},
    {"LuP", 855, "Version number LuP processor"},
    {"HuP", 855, "Version number HuP processor"},
    {"EEPROM", 855, "Version number EEPROM"},
    {"", 855, ""},
};

void placeTwips(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace

frm_ScanSlaves::frm_ScanSlaves(ToolServices& services, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_ScanSlaves"));
    setWindowTitle(QStringLiteral("Scan slaves"));
    // A fixed-size tool window whose only way out is the close box of its title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
        Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    std::vector<QLineEdit*>* boxes[] = {&txtAddress, &txtType, &txtLuP, &txtHuP, &txtEEPROM};
    const char* names[] = {"txtAddress", "txtType", "txtLuP", "txtHuP", "txtEEPROM"};
    int columnsWidth = 0;
    for (const Column& column : kColumns) {
        columnsWidth += column.width;
    }
    int left = (kClientWidth - columnsWidth) / 2;
    for (size_t c = 0; c < std::size(kColumns); ++c) {
        const Column& column = kColumns[c];
        if (column.header[0] != '\0') {
            auto* header = new QLabel(QString::fromLatin1(column.header), this);
            header->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            placeTwips(header, left, kHeaderTop, column.width, kHeaderHeight);
            fitText(*header, header->text());
        }
        for (int16_t row = 0; row < 16; ++row) {
            const int top = kFirstRowTop + row * kRowPitch;
            if (c < std::size(boxes)) {
                auto* box = makeControl<QLineEdit>(this, indexedName(QString::fromLatin1(names[c]), row));
                box->setReadOnly(true);
                box->setToolTip(QString::fromLatin1(column.tooltip));
                box->setText(c == 0 ? hexText(row) : QStringLiteral(" "));
                box->setAutoFillBackground(true);
                placeTwips(box, left, top, column.width, kBoxHeight);
                boxes[c]->push_back(box);
            } else {
                auto* button = makeControl<QPushButton>(
                    this, indexedName(QStringLiteral("cmdControlPanel"), row), QStringLiteral("details"));
                button->setToolTip(QStringLiteral("Control Panel Slave ") + hexText(row));
                button->setAutoDefault(false);
                placeTwips(button, left, top + (kBoxHeight - kButtonHeight) / 2, column.width, kButtonHeight);
                connect(button, &QPushButton::clicked, this, [this, row] { cmdControlPanel_Click(row); });
                cmdControlPanel.push_back(button);
            }
        }
        left += column.width;
    }
    setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));

    m_scan = std::make_unique<SlaveScan>(services, static_cast<SlaveScanView&>(*this));
}

frm_ScanSlaves::~frm_ScanSlaves()
{
    // The scan may not write into the boxes while they go.
    m_scan->stop();
}

void frm_ScanSlaves::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void frm_ScanSlaves::Form_Load()
{
    m_scan->Form_Load();
}

void frm_ScanSlaves::cmdControlPanel_Click(int16_t Index)
{
    // The scan ends and releases its port before the window closes; the main window opens the
    // control panel once this window is gone.
    m_scan->stop();
    m_chosenSlave = Index;
    accept();
}

void frm_ScanSlaves::done(int result)
{
    m_scan->stop();
    QDialog::done(result);
}

QLineEdit* frm_ScanSlaves::cell(int16_t row, ScanColumn column) const
{
    const auto index = static_cast<size_t>(row);
    switch (column) {
    case ScanColumn::Type:
        return txtType.at(index);
    case ScanColumn::LuP:
        return txtLuP.at(index);
    case ScanColumn::HuP:
        return txtHuP.at(index);
    case ScanColumn::EEPROM:
        return txtEEPROM.at(index);
    }
    return txtType.at(index);
}

void frm_ScanSlaves::setCellText(int16_t row, ScanColumn column, const QString& text)
{
    QLineEdit* box = cell(row, column);
    // A long type ("Q5105unknown65535") is shown whole in a smaller font.
    fitText(*box, text);
    box->setText(text);
    box->setCursorPosition(0);
}

void frm_ScanSlaves::setCellColour(int16_t row, ScanColumn column, int32_t colour)
{
    QLineEdit* box = cell(row, column);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colorFromBgr(static_cast<uint32_t>(colour)));
    box->setPalette(palette);
}
