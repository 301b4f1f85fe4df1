#pragma once

#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

struct Options;
class Prompts;

// Small procedures that several windows share: the names of controller device types and models,
// number texts in the locale's decimal separator, binary texts, the address sort of the AVR
// symbol table, and the controller error texts of the error-description file.

// The letters of a controller's device-type code ("unknown" for codes without letters).
QString DeviceTypeName(uint8_t code);
// The name of a controller's model code ("" for codes without a name).
QString ControllerModelName(uint8_t code);

// The decimal separator of the locale: the second character of 1.1 written with one decimal.
QChar DecimalSeparator(const QLocale& locale = QLocale::system());
// The text with the separator the locale does not use ("," when the locale uses ".", else ".")
// replaced by the one it uses, so number texts move between locales.
QString LocaleNumber(const QString& text, const QLocale& locale = QLocale::system());

// The binary digits of `InValue`, most significant first, with "0" put in front up to `strlen`
// characters (at most 16 of them); a negative value has no digits. A value too wide for
// `strlen` keeps all its digits.
QString dec2bin(int32_t InValue, uint8_t strlen);

// Sorts table[first..last] in place, ascending by the records' `Address` texts compared by
// character code; `last` 0 sorts the whole table. Indexes outside the table sort nothing.
template <typename Table> void QuickSort(Table& table, int32_t first, int32_t last)
{
    if (last == 0) {
        first = 0;
        last = static_cast<int32_t>(table.size()) - 1;
    }
    if (first < 0 || last >= static_cast<int32_t>(table.size()) || first >= last) {
        return;
    }
    const QString pivot = table[static_cast<size_t>((first + last) / 2)].Address;
    int32_t i = first;
    int32_t j = last;
    do {
        while (table[static_cast<size_t>(i)].Address < pivot && i < last) {
            ++i;
        }
        while (pivot < table[static_cast<size_t>(j)].Address && j > first) {
            --j;
        }
        if (i <= j) {
            std::swap(table[static_cast<size_t>(i)], table[static_cast<size_t>(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (first < j) {
        QuickSort(table, first, j);
    }
    if (i < last) {
        QuickSort(table, i, last);
    }
}

// The descriptions of the controller error codes 0 to 255, read from the error-description file:
// the project's first "erc" file, or else the file beside the ID description file with the
// extension "erc". Owned by the window that shows the texts; filled when that window loads.
class ErrorTextTable
{
public:
    // The full path of the project's first error-description file, "" when it has none.
    using ProjectErrorFile = std::function<QString()>;

    ErrorTextTable(const Options& options, Prompts& prompts, ProjectErrorFile projectErrorFile = {});

    // Reads the file line by line: the code before the first blank, the description (blanks
    // around it removed) after it. A code outside 0 to 255 is skipped; a file that cannot be
    // read, an empty line, a line without a blank or a code that is no number ends the reading
    // with "Error : <number> <description>". Texts read before that stay.
    void LoadErrorTexts();

    const QString& ErrorTexts(uint8_t code) const { return m_errorTexts[code]; }

private:
    void showError(int errorNumber);

    const Options& m_options;
    Prompts& m_prompts;
    ProjectErrorFile m_projectErrorFile;
    std::array<QString, 256> m_errorTexts;
};
