#pragma once

#include <QDialog>
#include <QStringList>

#include <vector>

class QLineEdit;
class QPushButton;
class QRadioButton;

// The register prompt of a Modbus write of several registers: one row per register, named
// after the location it writes, with a value box each, and the format the values are read in.
// Opened from the value prompt's Values button; owned by the main window, which unloads it
// after every write so each write starts with fresh rows.
class frm_multiple_reg : public QDialog
{
    Q_OBJECT
public:
    // The most rows the prompt lays out.
    static constexpr int kMaxRows = 20;

    // Loads the prompt with the rows for register count `count`, labelled with `aliases` (row i
    // with aliases[i - 1]); Hexadecimal is chosen.
    frm_multiple_reg(double count, const QStringList& aliases, QWidget* parent = nullptr);

    // The register count the rows were made for.
    double NumReg_frm = 0;

    std::vector<QRadioButton*> Option_multiplereg; // 0 Decimal, 1 Hexadecimal
    QPushButton* Command1 = nullptr;
    // Member 0 of each array is the hidden template; rows are members 1 to N.
    std::vector<QLineEdit*> Space;
    std::vector<QLineEdit*> value;

    void Command1_Click();

    // The number of rows a count gives: rounded half to even, none for a count below 1.
    static int rowsFor(double count);
    // Makes the rows match a new count; rows that stay keep their texts.
    void setRows(double count, const QStringList& aliases);
    int rowCount() const { return static_cast<int>(value.size()) - 1; }
    // The texts of value rows 1 to N.
    QStringList values() const;
    // The chosen format member: 0 Decimal, 1 Hexadecimal.
    int chosenFormat() const;
};
