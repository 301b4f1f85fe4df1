/*
 * Holds the name lookups, locale separator handling, binary text and the reading of controller
 * error texts into a 256-entry table. The table is filled by LoadErrorTexts and read through
 * ErrorTexts, one text per code.
 */
#include "protocol/shared_helpers.h"

#include "model/options.h"
#include "platform/conversions.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/text_file.h"

#include <QRegularExpression>

#include <algorithm>

QString DeviceTypeName(uint8_t code)
{
    static const std::array<const char*, 15> names{
        "unknown", "A", "AM", "AL", "C", "CM", "CL", "V", "S", "BF", "DM", "B", "H", "R", "BD"};
    // Codes past the table's end fall through here; only 99 has a name of its own.
    if (code < names.size()) {
        return QString::fromLatin1(names[code]);
    }
    return code == 99 ? QStringLiteral("modem") : QStringLiteral("unknown");
}

QString ControllerModelName(uint8_t code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Q5101");
    case 2:
        return QStringLiteral("Q5104");
    case 3:
        return QStringLiteral("Q5105");
    default:
        return {};
    }
}

QChar DecimalSeparator(const QLocale& locale)
{
    // A locale writing "1,1" gives ','. A sample shorter than two characters falls back to '.'.
    const QString sample = locale.toString(1.1, 'f', 1);
    return sample.size() >= 2 ? sample[1] : QChar(u'.');
}

QString LocaleNumber(const QString& text, const QLocale& locale)
{
    const QChar separator = DecimalSeparator(locale);
    // With ',' as the separator, "3.5" becomes "3,5"; with '.', "3,5" becomes "3.5".
    const QChar other = separator == u'.' ? u',' : u'.';
    QString result = text;
    result.replace(other, separator);
    return result;
}

QString dec2bin(int32_t InValue, uint8_t strlen)
{
    QString digits;
    // Stops at the first power of two above the value or after bit 30. Zero and negative values
    // give no digits here, so zero becomes all padding.
    for (int n = 0; n < 31 && (int32_t{1} << n) <= InValue; ++n) {
        digits.prepend((InValue >> n) & 1 ? u'1' : u'0');
    }
    // dec2bin(5, 8): "101" gets 5 zeros, "00000101". A text longer than strlen gives a negative
    // count and no padding; padding is capped at 16.
    const qsizetype missing = std::min<qsizetype>(strlen - digits.size(), 16);
    if (missing > 0) {
        digits.prepend(QString(missing, u'0'));
    }
    return digits;
}

ErrorTextTable::ErrorTextTable(const Options& options, Prompts& prompts, ProjectErrorFile projectErrorFile)
    : m_options(options)
    , m_prompts(prompts)
    , m_projectErrorFile(std::move(projectErrorFile))
{}

void ErrorTextTable::LoadErrorTexts()
{
    // The project's file is preferred; the ID file's name is used only when the project gives
    // none.
    QString path = m_projectErrorFile ? m_projectErrorFile() : QString();
    if (path.isEmpty()) {
        // The file beside the ID description file: its last three characters become "erc".
        const QString& ids = m_options.txt_OrlexIDDef;
        if (ids.size() < 3) {
            showError(ErrInvalidProcedureCall);
            return;
        }
        // "ids.txt" becomes "ids.erc"; the last three characters are replaced whatever they are.
        path = ids.left(ids.size() - 3) + QStringLiteral("erc");
    }
    const TextReadResult file = readTextFile(localPath(path));
    // The lines before a read failure are taken as any others: what was read stays.
    static const QRegularExpression codePattern(QStringLiteral("^[+-]?[0-9]+$"));
    for (const QString& rawLine : file.lines) {
        const QString line = trimBlanks(rawLine);
        // An empty line also has no blank, so it ends the reading here.
        const qsizetype blank = line.indexOf(u' ');
        if (blank < 0) {
            showError(ErrInvalidProcedureCall);
            return;
        }
        const QString codeText = line.left(blank);
        if (!codePattern.match(codeText).hasMatch()) {
            showError(ErrTypeMismatch);
            return;
        }
        bool ok = false;
        const qlonglong code = codeText.toLongLong(&ok);
        // A signed number that is out of range or too big for toLongLong is skipped. A text that
        // is no number at all ends the reading.
        if (!ok || code < 0 || code > 255) {
            continue; // not a controller error code
        }
        m_errorTexts[static_cast<size_t>(code)] = trimBlanks(line.mid(blank));
    }
    // A read failure is reported only after the lines read before it are stored.
    if (!file.ok()) {
        showError(file.error);
    }
}

void ErrorTextTable::showError(int errorNumber)
{
    m_prompts.message(QStringLiteral("Error :") + numberText(errorNumber) + u' ' + errorDescription(errorNumber),
        MsgButtons::Ok, MsgIcon::Exclamation);
}
