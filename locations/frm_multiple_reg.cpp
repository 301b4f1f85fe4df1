/*
 * Builds the multiple-register prompt. It has a Format frame with Decimal and Hexadecimal buttons,
 * a Store values button, and one name box and one value box per register, placed at fixed twip
 * positions converted to pixels. Space and value each begin with a hidden template at index 0, so
 * row i is index i and rowCount() is the size minus one. setRows keeps that layout by adding or
 * deleting pairs only at the end. After Store values accepts the dialog, values() and
 * chosenFormat() give the result.
 */
#include "locations/frm_multiple_reg.h"

#include "model/twips.h"
#include "platform/conversions.h"
#include "platform/make_control.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// Row layout in twips.
constexpr int kNameLeft = 300;
// Row i's top is kFirstRowTop + (i - 1) * kRowStep, so row 3 sits at 1800 + 800 = 2600 twips.
constexpr int kValueLeft = 2100;
constexpr int kFirstRowTop = 1800;
constexpr int kRowStep = 400;
constexpr int kBoxWidth = 1695;
constexpr int kBoxHeight = 315;
// "Store values" beside the format frame.
constexpr int kStoreLeft = 4000;
constexpr int kStoreWidth = 1500;
// The window reaches past its rightmost control by the margin the rows keep on the left.
constexpr int kWindowWidth = std::max(kValueLeft + kBoxWidth, kStoreLeft + kStoreWidth) + kNameLeft;

void placeTwips(QWidget* widget, int left, int top, int width, int height)
{
    // Each of the four twip values is converted on its own.
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace

frm_multiple_reg::frm_multiple_reg(double count, const QStringList& aliases, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_multiple_reg"));
    setWindowTitle(QStringLiteral("Multiple Registers"));
    setModal(true);

    auto* format = new QGroupBox(QStringLiteral("Format"), this);
    placeTwips(format, kNameLeft, 120, 3495, 1100);
    auto* formatLayout = new QVBoxLayout(format);
    const QString captions[] = {QStringLiteral("Decimal"), QStringLiteral("Hexadecimal")};
    for (int i = 0; i < 2; ++i) {
        auto* button =
            makeControl<QRadioButton>(format, indexedName(QStringLiteral("Option_multiplereg"), i), captions[i]);
        formatLayout->addWidget(button);
        Option_multiplereg.push_back(button);
    }
    // Hexadecimal starts checked; the two buttons share one frame, so checking Decimal unchecks
    // it.
    Option_multiplereg[1]->setChecked(true);

    Command1 = makeControl<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("Store values"));
    placeTwips(Command1, kStoreLeft, 360, kStoreWidth, 495);
    connect(Command1, &QPushButton::clicked, this, &frm_multiple_reg::Command1_Click);

    // The templates are never placed or shown. They occupy index 0 so that row numbers and vector
    // indices agree.
    auto* nameTemplate = makeControl<QLineEdit>(this, indexedName(QStringLiteral("Space"), 0));
    auto* valueTemplate = makeControl<QLineEdit>(this, indexedName(QStringLiteral("value"), 0));
    nameTemplate->hide();
    valueTemplate->hide();
    Space = {nameTemplate};
    value = {valueTemplate};
    setRows(count, aliases);
}

int frm_multiple_reg::rowsFor(double count)
{
    // A count that toInt32 cannot convert gives no rows, and so does a converted value of 0 or
    // less.
    const std::optional<int32_t> rows = toInt32(count);
    return rows && *rows > 0 ? *rows : 0;
}

void frm_multiple_reg::setRows(double count, const QStringList& aliases)
{
    // Stores the count as given, not the capped row number: a count of 25 is stored as 25 but lays
    // out only kMaxRows rows.
    NumReg_frm = count;
    const int rows = std::min(rowsFor(count), kMaxRows);
    // Surplus rows go from the end. Both widgets of a row are deleted before their pointers are
    // dropped, so the vectors never hold a deleted widget.
    while (rowCount() > rows) {
        delete Space.back();
        delete value.back();
        Space.pop_back();
        value.pop_back();
    }
    // Only the missing rows are made, numbered on from the current count, so the value texts of
    // rows that stay are kept. A new value box starts with "value" and its row number, for example
    // "value3".
    for (int i = rowCount() + 1; i <= rows; ++i) {
        const int top = kFirstRowTop + (i - 1) * kRowStep;
        auto* name = makeControl<QLineEdit>(this, indexedName(QStringLiteral("Space"), i));
        placeTwips(name, kNameLeft, top, kBoxWidth, kBoxHeight);
        auto* box = makeControl<QLineEdit>(this, indexedName(QStringLiteral("value"), i));
        placeTwips(box, kValueLeft, top, kBoxWidth, kBoxHeight);
        box->setText(QStringLiteral("value") + QString::number(i));
        name->show();
        box->show();
        Space.push_back(name);
        value.push_back(box);
    }
    // Every row's name is set again from aliases. QStringList::value gives an empty string past
    // the end, so fewer aliases than rows leave the last names blank.
    for (int i = 1; i <= rows; ++i) {
        Space[static_cast<size_t>(i)]->setText(aliases.value(i - 1));
    }
    // The height allows at least one row: 3 rows give 1800 + 1200 + 300 = 3300 twips, and 0 rows
    // give 2500.
    resize(twipsToPixels(kWindowWidth), twipsToPixels(kFirstRowTop + std::max(rows, 1) * kRowStep + kNameLeft));
}

void frm_multiple_reg::Command1_Click()
{
    // Hidden, not unloaded: the rows keep their texts for the write.
    accept();
}

QStringList frm_multiple_reg::values() const
{
    QStringList texts;
    // Starts at 1 to skip the hidden template.
    for (size_t i = 1; i < value.size(); ++i) {
        texts.append(value[i]->text());
    }
    return texts;
}

int frm_multiple_reg::chosenFormat() const
{
    // Any state other than Decimal checked reports 1.
    return Option_multiplereg[0]->isChecked() ? 0 : 1;
}
