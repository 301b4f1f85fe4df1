/*
 * Builds the Configuration check dialog and draws its list lines in columns under a row of heads.
 * The check itself is run by the CfgCheck engine: each button's click is passed straight to it,
 * and the window, as its CfgCheckView, lets it fill the file box and the list, replace and select
 * a line, switch Check and Open, and move the progress bar and its text. Each list item holds a
 * whole tab-separated line; the delegate splits it only when sizing and drawing, so the item's
 * text stays as the engine gave it.
 */
#include "transfer/frm_cfg_check.h"

#include "platform/make_control.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <array>

namespace {

// The columns of the list in pixels, the last one (Description) taking the rest of the line.
constexpr std::array<int, 7> kColumnWidths{64, 40, 40, 56, 40, 64, 260};
// Inset of each column's text from both edges of its cell; the heads' left margin uses it too, so
// heads and text start at the same x.
constexpr int kTextMargin = 3;

// A list line split into its eight columns. The Result column carries TABs of its own (to line
// up the description in a plain tab-stop list), so the description is the last field and the
// result what lies between the sixth field and it.
QStringList lineColumns(const QString& line)
{
    QStringList fields = line.split(u'\t');
    // A line of fewer than eight fields is drawn as split, in as many columns as it has.
    if (fields.size() < 8) {
        return fields;
    }
    // Example: nine fields a, b, c, d, e, f, R1, R2, D give the first six, then R1R2 (fields 6 and
    // 7 joined with no separator, so the result's own TABs vanish), then D, eight columns in all;
    // exactly eight fields keep their shape.
    QStringList columns = fields.mid(0, 6);
    columns.append(fields.mid(6, fields.size() - 7).join(QString()));
    columns.append(fields.constLast());
    return columns;
}

// Draws a list line in the columns of the heads above the list, each field cut with "..." when
// it does not fit; the item's text stays the whole line.
class CfgLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The style draws the item's background, selection and focus with the text emptied, so the
        // whole line is not also painted across the columns.
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        const QStringList columns = lineColumns(index.data(Qt::DisplayRole).toString());
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->save();
        // Selected lines are drawn in the highlighted text colour so that they stay readable on
        // the selection.
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        int x = option.rect.left();
        for (qsizetype i = 0; i < columns.size(); ++i) {
            // Columns 0 to 6 take their fixed widths; the eighth, the description, takes what is
            // left up to the item's right edge, which may be nothing on a narrow list.
            const int width = i < static_cast<qsizetype>(kColumnWidths.size()) ? kColumnWidths[static_cast<size_t>(i)]
                                                                               : option.rect.right() - x;
            // The text is inset by kTextMargin on each side, so a 64-pixel column gives a 58-pixel
            // cell; the width never goes below 0.
            const QRect cell(
                x + kTextMargin, option.rect.top(), std::max(width - 2 * kTextMargin, 0), option.rect.height());
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                option.fontMetrics.elidedText(columns[i], Qt::ElideRight, cell.width()));
            // x advances by the full column width, margins included, so each column starts where
            // its fixed-width head does.
            x += width;
        }
        painter->restore();
    }

    // As wide as the line is drawn: each column's own width, or more where its text needs more
    // (and would be cut), then the description.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QStringList columns = lineColumns(index.data(Qt::DisplayRole).toString());
        int width = 0;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            // Example: an ID whose text is 80 pixels wide needs 86 with margins, so that column
            // counts 86 rather than 64; the description counts only its text.
            const int text = option.fontMetrics.horizontalAdvance(columns[i]) + 2 * kTextMargin;
            width += i < static_cast<qsizetype>(kColumnWidths.size())
                ? std::max(kColumnWidths[static_cast<size_t>(i)], text)
                : text;
        }
        // Only the width is replaced; the height stays the base delegate's.
        size.setWidth(width);
        return size;
    }
};

} // namespace

frm_CfgCheck::frm_CfgCheck(ToolServices& services, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_CfgCheck"));
    setWindowTitle(QStringLiteral("Configuration check"));
    setModal(true);

    Frame1 = makeControl<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Load parameter file"));
    txt_ConfigurationFile = makeControl<QLineEdit>(Frame1, QStringLiteral("txt_ConfigurationFile"));
    txt_ConfigurationFile->setReadOnly(true);
    OpenFile = makeControl<QPushButton>(Frame1, QStringLiteral("OpenFile"), QStringLiteral("Open"));
    cmd_Check = makeControl<QPushButton>(Frame1, QStringLiteral("cmd_Check"), QStringLiteral("Check"));
    cmd_Stop = makeControl<QPushButton>(Frame1, QStringLiteral("cmd_Stop"), QStringLiteral("Stop"));
    auto* fileRow = new QHBoxLayout(Frame1);
    fileRow->addWidget(txt_ConfigurationFile, 1);
    fileRow->addWidget(OpenFile);
    fileRow->addWidget(cmd_Check);
    fileRow->addWidget(cmd_Stop);

    Frame2 = makeControl<QGroupBox>(this, QStringLiteral("Frame2"), QStringLiteral("Parameters"));
    auto* heads = new QHBoxLayout;
    // No spacing, so each head starts exactly at the sum of the column widths before it, as the
    // delegate steps through them.
    heads->setSpacing(0);
    // The heads stand over the columns the delegate draws, past the list's frame.
    heads->setContentsMargins(kTextMargin + 1, 0, 0, 0);
    // The eight heads in column order, each with the member it fills, its object name and its
    // caption.
    const std::array<std::pair<QLabel**, std::pair<const char*, const char*>>, 8> headNames{{
        {&Label3, {"Label3", "ID"}},
        {&Label2, {"Label2", "Min"}},
        {&Label4, {"Label4", "Max"}},
        {&Label8, {"Label8", "Default"}},
        {&Label5, {"Label5", "Read"}},
        {&Label9, {"Label9", "TestType"}},
        {&Label7, {"Label7", "Result"}},
        {&Label1, {"Label1", "Description"}},
    }};
    for (size_t i = 0; i < headNames.size(); ++i) {
        QLabel* head = makeControl<QLabel>(
            Frame2, QString::fromLatin1(headNames[i].second.first), QString::fromLatin1(headNames[i].second.second));
        // The first seven heads get the fixed column widths; the Description head gets none and
        // takes the stretch, as its column takes the rest of a line.
        if (i < kColumnWidths.size()) {
            head->setFixedWidth(kColumnWidths[i]);
        }
        *headNames[i].first = head;
        heads->addWidget(head, i < kColumnWidths.size() ? 0 : 1);
    }
    ParametersList = makeControl<QListWidget>(Frame2, QStringLiteral("ParametersList"));
    // Several lines can be selected at once, as the engine selects each failed line; a click
    // toggles a line rather than moving a single selection.
    ParametersList->setSelectionMode(QAbstractItemView::MultiSelection);
    // The delegate is parented to the list and is deleted with it.
    ParametersList->setItemDelegate(new CfgLineDelegate(ParametersList));
    // Every line is taken to have the same size, so the view need not measure each line as the
    // list grows.
    ParametersList->setUniformItemSizes(true);
    ParametersList->setMinimumSize(820, 300);
    Label6 = makeControl<QLabel>(Frame2, QStringLiteral("Label6"));
    ProgressBar1 = makeControl<QProgressBar>(Frame2, QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(Label6);
    progressRow->addWidget(ProgressBar1, 1);
    auto* parameters = new QVBoxLayout(Frame2);
    parameters->addLayout(heads);
    parameters->addWidget(ParametersList, 1);
    parameters->addLayout(progressRow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2, 1);

    connect(OpenFile, &QPushButton::clicked, this, &frm_CfgCheck::OpenFile_Click);
    connect(cmd_Check, &QPushButton::clicked, this, &frm_CfgCheck::cmd_Check_Click);
    connect(cmd_Stop, &QPushButton::clicked, this, &frm_CfgCheck::cmd_Stop_Click);

    CfgCheckView& view = *this;
    // The engine is made last, once every control the view methods reach exists; it gets the
    // window through the private CfgCheckView base.
    m_check = std::make_unique<CfgCheck>(services, view);
}

frm_CfgCheck::~frm_CfgCheck() = default;

void frm_CfgCheck::OpenFile_Click()
{
    m_check->OpenFile_Click();
}

void frm_CfgCheck::cmd_Check_Click()
{
    m_check->cmd_Check_Click();
}

void frm_CfgCheck::cmd_Stop_Click()
{
    m_check->cmd_Stop_Click();
}

void frm_CfgCheck::reject()
{
    // The engine is shut down before the dialog closes, so a running check has ended when the
    // window goes.
    m_check->shutDown();
    QDialog::reject();
}

void frm_CfgCheck::showFileName(const QString& text)
{
    txt_ConfigurationFile->setText(text);
    // The cursor goes to the start so that a long path shows its beginning rather than its end.
    txt_ConfigurationFile->setCursorPosition(0);
}

void frm_CfgCheck::clearList()
{
    ParametersList->clear();
}

void frm_CfgCheck::addLine(const QString& line)
{
    ParametersList->addItem(line);
}

void frm_CfgCheck::setLine(int index, const QString& line, bool selected)
{
    QListWidgetItem* item = ParametersList->item(index);
    // An index past the list's end is ignored.
    if (item == nullptr) {
        return;
    }
    item->setText(line);
    item->setSelected(selected);
    // Scrolls to the line just set, so the line being checked stays in view.
    ParametersList->scrollToItem(item);
}

void frm_CfgCheck::setCheckEnabled(bool enabled)
{
    cmd_Check->setEnabled(enabled);
}

void frm_CfgCheck::setRunning(bool running)
{
    // Only Open is switched here; Check has its own setter and Stop is left as it is.
    OpenFile->setEnabled(!running);
}

void frm_CfgCheck::setProgressRange(int minimum, int maximum)
{
    ProgressBar1->setRange(minimum, maximum);
}

void frm_CfgCheck::setProgressValue(int value)
{
    ProgressBar1->setValue(value);
}

void frm_CfgCheck::setProgressText(const QString& text)
{
    Label6->setText(text);
}
