#include "transfer/gen_parameter_file.h"

#include "model/location_codes.h"
#include "model/location_table.h"
#include "model/monitor_view.h"
#include "monitor/main_dialogs.h"
#include "monitor/tool_services.h"
#include "platform/clock.h"
#include "platform/conversions.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/text_file.h"
#include "transfer/par_file.h"

#include <QRegularExpression>

#include <limits>

namespace {

const QString kParameterCategory = QStringLiteral("par");
const QString kCannotRead = QStringLiteral("can not read");

// A whole number in base 2, 8 or 16: the 32-bit pattern of its digits, so a value of the full
// 32 bits reads back as the negative number it was shown for.
BoxNumber patternNumber(const QString& digits, int base, const QRegularExpression& form)
{
    if (!form.match(digits).hasMatch()) {
        return {};
    }
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    if (!ok || value > std::numeric_limits<uint32_t>::max()) {
        return {true, std::nullopt};
    }
    return {true, static_cast<int32_t>(static_cast<uint32_t>(value))};
}

BoxNumber decimalNumber(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^-?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!form.match(text).hasMatch()) {
        return {};
    }
    // A fraction is rounded half to even; a number beyond 32 bits overflows.
    return {true, toInt32(text.toDouble())};
}

bool chosen(const LocationRecord& r, const ParameterChoice& choice)
{
    if (r.Specification == kSpecClass) {
        return choice.class5 && r.Class == 5;
    }
    return r.Specification == kSpecMemory && (choice.class7EE || choice.class7RAM);
}

// The memory kind a memory location's address names: EEPROM at 8xxx, RAM at Fxxx.
bool memoryKindChosen(const LocationRecord& r, const ParameterChoice& choice)
{
    const QChar first = r.Address.text().at(0).toUpper();
    return (choice.class7EE && first == u'8') || (choice.class7RAM && first == u'F');
}

} // namespace

BoxNumber boxNumber(const QString& text, int32_t representation)
{
    // A box of an older screen may carry the leading blank of a positive decimal number.
    const QString trimmed = trimBlanks(text);
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
    static const QRegularExpression binary(QStringLiteral("^[01]+$"));
    static const QRegularExpression octal(QStringLiteral("^[0-7]+$"));
    switch (representation) {
    case kReprDecimal:
        return decimalNumber(trimmed);
    case kReprHexadecimal:
        return patternNumber(trimmed, 16, hex);
    case kReprBinary:
        return patternNumber(trimmed, 2, binary);
    default:
        return patternNumber(trimmed, 8, octal);
    }
}

QStringList parameterFileHeader(const QString& FileName, const QDate& today)
{
    const QString version = QString::number(VARNIC_VERSION_MAJOR) + u'.' + QString::number(VARNIC_VERSION_MINOR) +
        u'.' + QString::number(VARNIC_VERSION_PATCH);
    return {QStringLiteral("* Generated with ") + kAppTitle + QStringLiteral(" Version ") + version,
        QStringLiteral("* from ") + FileName + QStringLiteral(" at ") +
            formatDateTime(QDateTime(today, QTime(0, 0)), QStringLiteral("dd-mmm-yyyy")),
        QStringLiteral("* Class 5 writes a word while the value is byte in MSB, class 7 writes one byte only")};
}

std::optional<QStringList> parameterFileLines(const LocationTable& table, const MonitorView& screen,
    const ParameterChoice& choice, const QString& FileName, const QDate& today)
{
    QStringList lines = parameterFileHeader(FileName, today);
    for (int i = 1; i <= table.MaxId && LocationTable::validIndex(i); ++i) {
        const LocationRecord& r = table[i];
        const QString text = screen.valueText(i);
        if (!screen.isNameVisible(i) || text.isEmpty() || text == kCannotRead || r.ScanControl != 0 ||
            r.StorageType == kStorageBit || !chosen(r, choice)) {
            continue;
        }
        // A box without a number (no reply yet, "-", "TRUE") was never read: its location is
        // left out rather than written as 0.
        const BoxNumber number = boxNumber(text, r.Representation);
        if (!number.isNumber) {
            continue;
        }
        if (!number.value) {
            return std::nullopt;
        }
        int64_t value = *number.value;
        QString dataClass;
        if (r.Specification == kSpecClass) {
            // A byte in the high half of the data word.
            if (r.SelectByte == kSelectMsb) {
                value *= 256;
                if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
                    return std::nullopt;
                }
            }
            dataClass = QString::number(r.Class);
        } else {
            if (!memoryKindChosen(r, choice)) {
                continue;
            }
            // One byte is written; zero and negative values stay as they are.
            if (value > 255) {
                value &= 255;
            }
            dataClass = QString::number(kParameterMemoryClass);
        }
        lines << QStringLiteral("* ") + r.Alias + QStringLiteral(" <- ") + text;
        lines << dataClass + QStringLiteral(" &H") + r.Address.text() + u' ' +
                parameterHex(static_cast<int32_t>(value));
    }
    return lines;
}

bool GenParameterFile(const QString& FileName, const ParameterChoice& choice, ToolServices& services)
{
    const std::optional<QStringList> lines =
        parameterFileLines(services.locations, services.screen, choice, FileName, services.clock.now().date());
    if (!lines || writeTextFile(localPath(FileName), *lines) != 0) {
        services.prompts.message(QStringLiteral("Error saving parameter file"), MsgButtons::Ok, MsgIcon::Critical,
            QStringLiteral("Saving file"));
        return false;
    }
    return true;
}

void saveParameterFile(ToolServices& services, const ParameterChoice& choice)
{
    FileDialogState& dialog = services.dialogs.ParCmnDlg;
    const QString screenFile = services.host.CurrentVarnicFile();
    dialog.fileName = screenFile.size() > 4 ? screenFile.left(screenFile.size() - 4) + QStringLiteral(".par")
                                            : QStringLiteral("Para.par");
    dialog.filter = QStringLiteral("Parameter File (*.par)|*.par");
    dialog.flags = kFlagOverwritePrompt | kFlagHideReadOnly;
    if (!services.fileDialogs.showSave(dialog)) {
        return;
    }
    const QString path = dialog.fileName;
    dialog.initDir = path;
    // Only a file that is really there is offered to the project.
    if (!GenParameterFile(path, choice, services) || services.host.isProjectKey(path)) {
        return;
    }
    if (services.prompts.message(QStringLiteral("Add file to project?"), MsgButtons::YesNo, MsgIcon::Question) ==
        MsgAnswer::Yes) {
        services.host.AddFileToProject(kParameterCategory, path);
        services.host.setProjectChanged(true);
    }
}
