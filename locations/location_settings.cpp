#include "locations/location_settings.h"

#include "locations/id_description_file.h"
#include "locations/symbol_tables.h"
#include "model/location_table.h"
#include "model/options.h"
#include "platform/conversions.h"
#include "platform/prompts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

const std::array<QString, 5> kStorageCaptions{QStringLiteral("Bit"), QStringLiteral("Unsigned Byte"),
    QStringLiteral("Signed Byte"), QStringLiteral("Unsigned Word"), QStringLiteral("Signed Word")};
const std::array<QString, 4> kRepresentationCaptions{
    QStringLiteral("Decimal"), QStringLiteral("Hexadecimal"), QStringLiteral("Binary"), QStringLiteral("Octal")};

// The list's row counter is a 16-bit number: no table offers more rows than that.
constexpr int kMaxListRows = std::numeric_limits<int16_t>::max();

template <size_t N> QString captionOf(const std::array<QString, N>& captions, int index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? captions[static_cast<size_t>(index)] : QString();
}

// A double quote would end a text item of the screen file early, so no stored text keeps one.
QString withoutQuotes(const QString& text)
{
    QString result = text;
    result.replace(u'"', u' ');
    return result;
}

bool isHexDigits(const QString& text, qsizetype minLength, qsizetype maxLength)
{
    if (text.size() < minLength || text.size() > maxLength) {
        return false;
    }
    return std::all_of(text.begin(), text.end(),
        [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); });
}

// The spreadsheet column of a text, 1 to 26, or nothing.
std::optional<int> excelColumn(const QString& text)
{
    const QString digits = trimBlanks(text);
    if (digits.isEmpty() || digits.size() > 2 ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return std::nullopt;
    }
    const int column = digits.toInt();
    return column >= 1 && column <= 26 ? std::optional<int>(column) : std::nullopt;
}

// The bit number of a bit text: its leading number when that is a whole number below `width`.
std::optional<uint8_t> bitNumber(const QString& text, int width)
{
    const double value = leadingNumber(text);
    if (value < 0 || value >= width || value != std::floor(value)) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(value);
}

int bitWidth(const LocationEntries& e, const LocationRecord& record)
{
    const int selectByte = e.optSelectByte >= 0 ? e.optSelectByte : record.SelectByte;
    // A class location's data item is a word; Msb or Lsb take one byte of it.
    return e.optSpecification == 1 && selectByte == 2 ? 16 : 8;
}

template <typename Row> bool inTable(const std::vector<Row>& table, int count, int row)
{
    return row >= 0 && row < count && static_cast<size_t>(row) < table.size();
}

} // namespace

LocationSettings::LocationSettings(
    LocationTable& table, const Options& options, Prompts& prompts, LocationSettingsView& view)
    : m_table(table)
    , m_options(options)
    , m_prompts(prompts)
    , m_view(view)
{}

// --- Address boxes ---------------------------------------------------------------------------

QString LocationSettings::FormatHex(const QString& InputStr, int16_t Length)
{
    if (Length <= 0) {
        return {};
    }
    QString zeros(Length, u'0');
    QString s = InputStr.toUpper();
    if (s.isEmpty()) {
        return zeros;
    }
    if (s.size() < Length) {
        s = s.rightJustified(Length, u'0');
    } else if (s.size() > Length) {
        // The characters from position (length - Length), counting from 1: five characters
        // keep their first four, six characters the 2nd to 5th.
        s = s.mid(s.size() - Length - 1, Length);
    }
    for (const QChar c : s) {
        if (c < u'0' || (c > u'9' && c < u'A') || c > u'F') {
            return zeros;
        }
    }
    return s;
}

QString LocationSettings::decimalOfHex(const QString& hex)
{
    double value = leadingNumber(QStringLiteral("&H") + hex);
    // Four hexadecimal digits read as a 16-bit value: 8000 to FFFF come back negative.
    if (value < 0) {
        value += value >= std::numeric_limits<int16_t>::min() ? 65536.0 : 4294967296.0;
    }
    return QString::number(static_cast<qint64>(value));
}

LocationSettings::AddressTexts LocationSettings::txt_Address_Validate(const QString& hex)
{
    const QString formatted = FormatHex(hex, 4);
    return {formatted, decimalOfHex(formatted)};
}

LocationSettings::AddressTexts LocationSettings::txt_Address_dec_Validate(const QString& dec)
{
    QString decText = dec;
    double value = leadingNumber(dec);
    std::optional<int32_t> whole = toInt32(value);
    if (value > 65535 || !whole) {
        decText = QStringLiteral("0");
        whole = 0;
    }
    return {FormatHex(hexText(*whole), 4), decText};
}

int LocationSettings::functionItem(const QString& ModbusFunction)
{
    const double code = leadingNumber(rightText(ModbusFunction, 2));
    if (code == 3) {
        return 1;
    }
    if (code == 4) {
        return 2;
    }
    if (code == 6) {
        return 3;
    }
    if (code == 10) {
        return 4;
    }
    return 0;
}

// --- Variable list -----------------------------------------------------------------------------

QList<VariableEntry> LocationSettings::variableEntries(
    int locationKind, int16_t microType, bool bitSelected, const SymbolTables& symbols, const IdDescriptionFile& ids)
{
    QList<VariableEntry> entries;
    auto addNames = [&entries](const auto& table, int count) {
        count = std::min({count, kMaxListRows, static_cast<int>(table.size())});
        for (int row = 0; row < count; ++row) {
            entries.append({table[static_cast<size_t>(row)].Name, row});
        }
    };
    if (locationKind != 0) {
        addNames(ids.IDItems(), ids.IDItemCount());
    } else if (microType == kMapTypeATMega || microType == kMapTypeXMega) {
        addNames(symbols.AtmelSymbols(), symbols.FirstFreeAtmelByteAdr());
    } else if (microType == kMapTypeNEC) {
        // An NEC list offers different names for bits and bytes.
        if (bitSelected) {
            addNames(symbols.BitSyms(), symbols.BitSymCount());
        } else {
            addNames(symbols.ByteSyms(), symbols.FirstFreeByteAdr());
        }
    }
    return entries;
}

std::optional<VariableChoice> LocationSettings::chooseVariable(int locationKind, int16_t microType, bool bitSelected,
    int row, const SymbolTables& symbols, const IdDescriptionFile& ids)
{
    VariableChoice choice;
    if (locationKind != 0) {
        if (!inTable(ids.IDItems(), ids.IDItemCount(), row)) {
            return std::nullopt;
        }
        const IDItem& item = ids.IDItems()[static_cast<size_t>(row)];
        choice.address = rightText(QStringLiteral("0000") + hexText(item.ID), 4);
        choice.itemClass = item.Class;
        choice.selectByte = item.ByteSel;
        return choice;
    }
    // NEC addresses come without leading zeros; the address field holds four digits.
    if (bitSelected) {
        // Only an NEC list offers bit names. Under any other microprocessor the list's rows
        // are no rows of the bit table, which may still hold an NEC list loaded before.
        if (microType != kMapTypeNEC) {
            return std::nullopt;
        }
        if (!inTable(symbols.BitSyms(), symbols.BitSymCount(), row)) {
            return std::nullopt;
        }
        const NECSymbol& symbol = symbols.BitSyms()[static_cast<size_t>(row)];
        choice.address = zeroPad(hexText(symbol.Address), 4);
        choice.bitAddress = QString::number(symbol.Bit);
        return choice;
    }
    if (microType == kMapTypeATMega || microType == kMapTypeXMega) {
        if (!inTable(symbols.AtmelSymbols(), symbols.FirstFreeAtmelByteAdr(), row)) {
            return std::nullopt;
        }
        const AtmelSymbol& symbol = symbols.AtmelSymbols()[static_cast<size_t>(row)];
        choice.address = symbol.Address;
        choice.bitAddress = QString();
        choice.storageType = symbol.Type;
        return choice;
    }
    if (microType == kMapTypeNEC) {
        if (!inTable(symbols.ByteSyms(), symbols.FirstFreeByteAdr(), row)) {
            return std::nullopt;
        }
        choice.address = zeroPad(hexText(symbols.ByteSyms()[static_cast<size_t>(row)].Address), 4);
        choice.bitAddress = QString();
        return choice;
    }
    return std::nullopt;
}

// --- OK ----------------------------------------------------------------------------------------

QString LocationSettings::valueToolTip(const LocationEntries& e)
{
    QString tip = e.txt_Address;
    if (e.opt_StorageType == 0) {
        tip += u'.' + e.txt_BitAddress;
    }
    tip += QStringLiteral("):") + captionOf(kStorageCaptions, e.opt_StorageType) +
        captionOf(kRepresentationCaptions, e.opt_Representation);
    if (e.chk_UseDDE == 1) {
        tip += QStringLiteral(" [DDE]");
    }
    return tip;
}

QString LocationSettings::cleanName(const QString& text)
{
    return trimBlanks(withoutQuotes(text));
}

std::optional<QString> LocationSettings::refusal(const LocationEntries& e) const
{
    // The slave text goes into every frame of the location as it is: one digit on the Orlex
    // bus, one byte under Modbus.
    const QString slave = trimBlanks(e.txt_SlaveAddress);
    if (m_options.opt_Protocol == kProtocolModbus) {
        if (!isHexDigits(slave, 1, 2)) {
            return QStringLiteral("The slave address must be a hexadecimal number of one or two digits (0 to FF).");
        }
    } else if (!isHexDigits(slave, 1, 1)) {
        return QStringLiteral("The slave address must be one hexadecimal digit (0 to F).");
    }
    if (e.chk_UseDDE == 1 && !excelColumn(e.txt_ExcelColumn)) {
        return QStringLiteral("The spreadsheet column must be a number from 1 to 26.");
    }
    if (e.opt_StorageType == 0) {
        const int width = bitWidth(e, m_table[m_table.SelectedLocation]);
        if (!bitNumber(e.txt_BitAddress, width)) {
            return QStringLiteral("The bit number must be a number from 0 to %1.").arg(width - 1);
        }
    }
    return std::nullopt;
}

int LocationSettings::groupSize(int head, int count, int maxId)
{
    const int last = std::min(std::max(maxId, head), kLocationTableSize - 1);
    return std::max(0, std::min(count, last - head + 1));
}

bool LocationSettings::cmd_Ok_Click(LocationEntries& e)
{
    if (const std::optional<QString> refused = refusal(e)) {
        m_prompts.message(*refused, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    const int sel = m_table.SelectedLocation;
    LocationRecord& r = m_table[sel];
    const bool modbus = m_options.opt_Protocol == kProtocolModbus;

    m_view.markScreenChanged();
    r.Address = withoutQuotes(e.txt_Address);
    const uint8_t itemClass = e.cmbClass.isEmpty() ? 0 : toByte(leadingNumber(e.cmbClass)).value_or(0);
    // A class location whose class the list does not offer (class 7 from a file) shows no
    // selection; it keeps its class unless another is chosen.
    const bool unlisted = r.Specification != kSpecMemory && (r.Class < 1 || r.Class > kLastClassItem);
    if (e.optSpecification != 1 || itemClass != 0) {
        r.Class = itemClass;
    } else if (!unlisted) {
        r.Class = 1;
    }
    if (e.opt_StorageType >= 0) {
        r.StorageType = e.opt_StorageType;
    }
    if (e.opt_Representation >= 0) {
        r.Representation = e.opt_Representation;
    }
    r.Specification = e.optSpecification == 0 ? kSpecMemory : kSpecClass;
    if (e.optSelectByte >= 0) {
        r.SelectByte = static_cast<uint8_t>(e.optSelectByte);
    }
    r.Slave = trimBlanks(e.txt_SlaveAddress).toUpper();
    // A bit number out of the location's width was refused above; the bit text of any other
    // storage type is not used and is kept only when it fits the field.
    r.BitAddress = e.opt_StorageType == 0 ? bitNumber(e.txt_BitAddress, bitWidth(e, r)).value_or(0)
                                          : bitNumber(e.txt_BitAddress, 256).value_or(0);
    r.Alias = cleanName(e.txt_Alias);
    r.ActualVariable = cleanName(e.cmbActualVariable);
    r.LogToFile = e.chk_Log != 0 ? 1 : 0;

    // A Modbus location of slave 0 (broadcast) gets no reply: it is only written, every cycle.
    if (modbus && e.txt_SlaveAddress == QStringLiteral("0")) {
        e.chk_DisableScanning = 1;
        e.chk_contwrite = 1;
    }
    r.ScanControl = static_cast<uint8_t>((e.chk_DisableScanning != 0 ? 1 : 0) + (e.chk_contwrite != 0 ? 2 : 0));
    m_view.setNameItalic(sel, r.ScanControl != 0);

    r.UseDDE = e.chk_UseDDE != 0 ? 1 : 0;
    r.ExcelColumn = e.chk_UseDDE == 1 ? QString::number(*excelColumn(e.txt_ExcelColumn)) : QStringLiteral("0");

    m_view.setNameText(sel, r.Alias);
    m_view.setNameToolTip(sel, e.cmbActualVariable);
    m_view.setValueToolTip(sel, valueToolTip(e));
    m_view.setLocationColour(sel, kSystemWindowColour);
    m_view.setLocationColour(sel, r.CoveredByPrevious ? kRegisterGroupColour : kSystemWindowColour);
    m_view.setScanChecked(sel, e.chk_DisableScanning == 0);

    // The register group: NumReg registers from this location on, read in one request; the
    // following locations take their values from its reply.
    if (!e.txt_NumReg.isEmpty()) {
        const double registers = std::min(leadingNumber(e.txt_NumReg), double(kLocationTableSize));
        const int count = registers < 1 ? 0 : groupSize(sel, static_cast<int>(roundHalfEven(registers)), m_table.MaxId);
        const QString function = QStringLiteral("&H") + withoutQuotes(rightText(e.CmbFunc, 2));
        for (int i = 0; i < count; ++i) {
            LocationRecord& member = m_table[sel + i];
            if (i == 0) {
                member.NumReg = static_cast<int16_t>(count);
            } else {
                member.CoveredByPrevious = true;
            }
            if (count > 1) {
                m_view.setLocationColour(sel + i, kRegisterGroupColour);
            }
            member.ModbusFunction = function;
        }
    }

    if (e.CmbFuncEnabled && e.CmbFunc == QStringLiteral("Select")) {
        m_prompts.message(kSelectFunctionCode);
        return false;
    }
    return true;
}

// --- Delete ------------------------------------------------------------------------------------

bool LocationSettings::cmdDeleteLocation_Click()
{
    if (m_view.CommActive()) {
        return false;
    }
    m_view.markScreenChanged();
    if (m_table.LocationCount <= 0) {
        m_prompts.beep();
        return false;
    }
    if (m_prompts.message(kDeleteLocationQuestion, MsgButtons::YesNo, MsgIcon::Exclamation, kDeleteLocationTitle) !=
        MsgAnswer::Yes) {
        return false;
    }
    const int sel = m_table.SelectedLocation;
    m_view.hideLocation(sel);
    m_table.LocationCount = static_cast<int16_t>(m_table.LocationCount - 1);
    m_view.setPanelText(2, QStringLiteral("Locations : ") + QString::number(m_table.LocationCount));

    // A deleted member ends its group before it: the head counts the members that remain in
    // one run, and those after it are polled on their own again. The members of a deleted
    // head are polled on their own too. Otherwise the registers after the gap would be shown
    // in the wrong locations, and the screen file would keep a count that covers them.
    LocationRecord& deleted = m_table[sel];
    int head = sel;
    if (deleted.CoveredByPrevious) {
        while (head > 1 && m_table[head].CoveredByPrevious) {
            --head;
        }
        deleted.CoveredByPrevious = false;
    }
    LocationRecord& headRecord = m_table[head];
    const int members = headRecord.NumReg > 1 ? groupSize(head, headRecord.NumReg, m_table.MaxId) : 0;
    if (head != sel && sel < head + members) {
        headRecord.NumReg = static_cast<int16_t>(sel - head);
        if (headRecord.NumReg == 1) {
            m_view.setLocationColour(head, kSystemWindowColour);
        }
    }
    for (int i = sel + 1; i < head + members; ++i) {
        LocationRecord& member = m_table[i];
        if (!member.CoveredByPrevious) {
            break;
        }
        member.CoveredByPrevious = false;
        m_view.setLocationColour(i, kSystemWindowColour);
    }
    return true;
}
