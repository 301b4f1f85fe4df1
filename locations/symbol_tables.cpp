#include "locations/symbol_tables.h"

#include "platform/conversions.h"
#include "platform/paths.h"
#include "platform/text_file.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr size_t kMaxAtmelSymbols = 1001;
// The longest line of a linker map or list: a symbol line carries the symbol's name, and a C++
// name with its templates spelt out runs to some kilobytes; 1 MiB is far above that and is still
// refused at once.
constexpr qsizetype kMaxSymbolFileLine = qsizetype{1024} * 1024;

// The value of a text made only of hexadecimal digits (either case), at most 8 of them.
std::optional<uint32_t> hexDigitsValue(QStringView text)
{
    if (text.isEmpty() || text.size() > 8) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        uint32_t digit = 0;
        if (u >= u'0' && u <= u'9') {
            digit = u - u'0';
        } else if (u >= u'A' && u <= u'F') {
            digit = u - u'A' + 10;
        } else if (u >= u'a' && u <= u'f') {
            digit = u - u'a' + 10;
        } else {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return value;
}

// Leading and trailing blanks removed and every run of blanks made one blank. Only blanks
// count here; a tab is an ordinary character.
QString collapseBlanks(const QString& line)
{
    QString result;
    result.reserve(line.size());
    bool pendingBlank = false;
    for (const QChar c : line) {
        if (c == u' ') {
            pendingBlank = !result.isEmpty();
            continue;
        }
        if (pendingBlank) {
            result += u' ';
            pendingBlank = false;
        }
        result += c;
    }
    return result;
}

// The record a map line of the entry list gives, or nothing when the line is not a variable
// inside the data window of the microprocessor. The line holds name, kind and address:
// "  myVar    DATA  00000105 ".
std::optional<AtmelSymbol> atmelCandidate(const QString& line, bool atMega)
{
    const QString collapsed = collapseBlanks(line);
    const qsizetype first = collapsed.indexOf(u' ');
    const qsizetype second = first < 0 ? -1 : collapsed.indexOf(u' ', first + 1);
    if (second < 0) {
        return std::nullopt; // no address field: not a variable line
    }
    const QString f3 = collapsed.mid(second + 1);
    if (!f3.startsWith(u"000")) {
        return std::nullopt;
    }
    const std::optional<uint32_t> value = hexDigitsValue(rightText(f3, 4));
    if (!value) {
        return std::nullopt;
    }
    const uint32_t a = *value;
    AtmelSymbol symbol;
    symbol.Name = collapsed.left(first);
    if (atMega) {
        if (a >= 0x0800) {
            return std::nullopt;
        }
        // Upper case, so that sorting, sizes and comparisons also work on lower-case maps.
        symbol.Address = u'F' + rightText(f3, 3).toUpper();
    } else {
        // The XMega's internal RAM 0x2000 to 0x2EFF is addressed as F100 to FFFF.
        if (a < 0x2000 || a >= 0x2F00) {
            return std::nullopt;
        }
        symbol.Address = u'F' + zeroPad(hexText((a & 0x0FFF) + 0x0100), 3);
    }
    return symbol;
}

int16_t typeFromName(const QString& name, int16_t size)
{
    const QString prefix = name.left(3);
    if (prefix.contains(u"sw")) {
        return 4;
    }
    if (prefix.contains(u"sb")) {
        return 2;
    }
    if (prefix.contains(u"ub")) {
        return 1;
    }
    if (prefix.contains(u"uw")) {
        return 3;
    }
    return size == 2 ? 3 : 1;
}

// The mode a segment-name line of an NEC list sets: 1 bits, 2 bytes, 0 ignore; any other
// line keeps the current mode. Only a whole line is a segment name.
int segmentMode(const QString& line, int mode)
{
    static const std::array<QString, 2> byteSegments{QStringLiteral("SHRTDAT"), QStringLiteral("DATA")};
    static const std::array<QString, 16> otherSegments{QStringLiteral("STKSPAC"), QStringLiteral("RESTART"),
        QStringLiteral("INTVEC"), QStringLiteral("IFLIST"), QStringLiteral("SWSTART"), QStringLiteral("CODE"),
        QStringLiteral("SAFCODE"), QStringLiteral("UPDATA2"), QStringLiteral("BITVARS"), QStringLiteral("RCODE"),
        QStringLiteral("?FILL1"), QStringLiteral("?FILL2"), QStringLiteral("?FILL3"), QStringLiteral("?FILL4"),
        QStringLiteral("CHECKSUM"), QStringLiteral("SEGMENT")};
    if (line == u"BITS") {
        return 1;
    }
    if (std::find(byteSegments.begin(), byteSegments.end(), line) != byteSegments.end()) {
        return 2;
    }
    if (std::find(otherSegments.begin(), otherSegments.end(), line) != otherSegments.end()) {
        return 0;
    }
    return mode;
}

// A symbol line of an NEC list, columns counted from 1: blanks in 1 to 11, the name from 12
// up to the next blank, a blank in 35, the address in 36 to 39 and, for bits, the bit
// number in 41.
std::optional<NECSymbol> necSymbol(const QString& line, int mode)
{
    constexpr qsizetype kNameColumn = 11;
    constexpr qsizetype kGapColumn = 34;
    constexpr qsizetype kAddressColumn = 35;
    constexpr qsizetype kBitColumn = 40;
    if (line.size() <= kNameColumn || line.at(kNameColumn) == u' ') {
        return std::nullopt;
    }
    for (qsizetype c = 0; c < kNameColumn; ++c) {
        if (line.at(c) != u' ') {
            return std::nullopt;
        }
    }
    const qsizetype nameEnd = line.indexOf(u' ', kNameColumn);
    if (nameEnd < 0 || line.size() < kAddressColumn + 4 || line.at(kGapColumn) != u' ') {
        return std::nullopt;
    }
    const std::optional<uint32_t> address = hexDigitsValue(QStringView(line).mid(kAddressColumn, 4));
    if (!address) {
        return std::nullopt;
    }
    NECSymbol symbol;
    symbol.Name = line.mid(kNameColumn, nameEnd - kNameColumn);
    symbol.Address = static_cast<int32_t>(*address);
    if (mode == 1 && line.size() > kBitColumn) {
        const char16_t bit = line.at(kBitColumn).unicode();
        symbol.Bit = bit >= u'0' && bit <= u'9' ? bit - u'0' : 0;
    }
    return symbol;
}

const NECSymbol* findNECSymbol(const std::vector<NECSymbol>& table, int32_t count, const QString& label)
{
    const auto end = table.begin() + std::min<qsizetype>(count, static_cast<qsizetype>(table.size()));
    const auto found = std::find_if(table.begin(), end, [&](const NECSymbol& s) { return s.Name == label; });
    return found == end ? nullptr : &*found;
}

} // namespace

SymbolTables::SymbolTables(SymbolTablesView& view)
    : m_view(view)
{}

void SymbolTables::LoadClass7(const QString& FileName)
{
    m_view.setRefreshScreenEnabled(true);
    m_view.setMicroChoiceLocked(true);
    const int16_t type = CheckMapFileType(FileName);
    if (type == kMapTypeATMega || type == kMapTypeXMega) {
        m_view.chooseMicroSelect(type);
        m_view.setMicroType(type);
        ReadAtmelMapFile(FileName);
    } else if (type == kMapTypeNEC) {
        ReadNECLstFile(FileName);
        m_view.chooseMicroSelect(kMapTypeNEC);
        m_view.setMicroType(kMapTypeNEC);
    } else {
        clearAtmelSymbols();
        m_view.setRefreshScreenEnabled(false);
        m_view.setMicroChoiceLocked(false);
        clearNECSymbols();
    }
}

int16_t SymbolTables::CheckMapFileType(const QString& FileName)
{
    const QString kind = FileName.right(3);
    if (kind != u"lst" && kind != u"map") {
        return kMapTypeUnknown;
    }
    const TextReadResult file = readTextFile(localPath(FileName), kMaxSymbolFileLine);
    if (!file.ok()) {
        return kMapTypeUnknown;
    }
    for (const QString& line : file.lines) {
        if (kind == u"lst") {
            if (line.contains(u"Target CPU")) {
                return kMapTypeNEC;
            }
        } else if (line.contains(u"__cpu_name")) {
            if (line.contains(u"ATmega")) {
                return kMapTypeATMega;
            }
            return line.contains(u"ATxmega") ? kMapTypeXMega : kMapTypeUnknown;
        }
    }
    return kMapTypeUnknown;
}

void SymbolTables::ReadAtmelMapFile(const QString& FileName)
{
    clearAtmelSymbols();
    const TextReadResult file = readTextFile(localPath(FileName), kMaxSymbolFileLine);
    const QStringList& lines = file.lines;
    qsizetype index = 0;
    while (index < lines.size() && !lines.at(index).contains(u"ENTRY LIST")) {
        ++index;
    }
    // Nothing after the entry list's title (or no title at all) is a map without symbols.
    if (!file.ok() || index >= lines.size() - 1) {
        failAtmelRead();
        return;
    }
    const bool atMega = m_view.MicroType() == kMapTypeATMega;
    std::vector<AtmelSymbol> symbols;
    symbols.reserve(kMaxAtmelSymbols);
    for (++index; index < lines.size(); ++index) {
        const QString& line = lines.at(index);
        if (!line.contains(u" DATA ")) {
            continue;
        }
        std::optional<AtmelSymbol> symbol = atmelCandidate(line, atMega);
        if (!symbol) {
            continue;
        }
        if (symbols.size() == kMaxAtmelSymbols) {
            failAtmelRead();
            return;
        }
        symbols.push_back(std::move(*symbol));
    }
    if (symbols.empty()) {
        failAtmelRead();
        return;
    }
    std::stable_sort(symbols.begin(), symbols.end(),
        [](const AtmelSymbol& a, const AtmelSymbol& b) { return a.Address < b.Address; });
    m_atmelSymbols = std::move(symbols);
    m_firstFreeAtmelByteAdr = static_cast<int32_t>(m_atmelSymbols.size());
    for (int32_t i = 0; i < m_firstFreeAtmelByteAdr; ++i) {
        AtmelSymbol& symbol = m_atmelSymbols[static_cast<size_t>(i)];
        symbol.Size = GetElementSize(i);
        symbol.Type = typeFromName(symbol.Name, symbol.Size);
    }
    m_view.setRefreshScreenEnabled(true);
}

void SymbolTables::ReadNECLstFile(const QString& FileName)
{
    clearNECSymbols();
    const TextReadResult file = readTextFile(localPath(FileName), kMaxSymbolFileLine);
    if (!file.ok()) {
        return;
    }
    std::vector<NECSymbol> bits;
    std::vector<NECSymbol> bytes;
    int mode = 0;
    for (const QString& line : file.lines) {
        if (mode != 0) {
            if (std::optional<NECSymbol> symbol = necSymbol(line, mode)) {
                (mode == 1 ? bits : bytes).push_back(std::move(*symbol));
            }
        }
        mode = segmentMode(line, mode);
    }
    // A list without bits or without bytes is not used at all.
    if (bits.empty() || bytes.empty()) {
        return;
    }
    m_bitSyms = std::move(bits);
    m_bitSymCount = static_cast<int32_t>(m_bitSyms.size());
    m_byteSyms = std::move(bytes);
    m_firstFreeByteAdr = static_cast<int32_t>(m_byteSyms.size());
}

NECBitAddress SymbolTables::GetNECLstBitAddress(const QString& Label) const
{
    NECBitAddress result;
    if (const NECSymbol* symbol = findNECSymbol(m_bitSyms, m_bitSymCount, Label)) {
        result.address = hexText(symbol->Address);
        result.BitAddress = static_cast<uint8_t>(symbol->Bit);
    }
    return result;
}

QString SymbolTables::GetNECLstByteAddress(const QString& Label) const
{
    const NECSymbol* symbol = findNECSymbol(m_byteSyms, m_firstFreeByteAdr, Label);
    return symbol ? hexText(symbol->Address) : QString();
}

QString SymbolTables::GetOmbryLstByteAddress(const QString& Label, int32_t StorageType) const
{
    const int32_t elementSize = StorageType > 2 ? 2 : 1;
    if (m_firstFreeAtmelByteAdr == 0) {
        return QString();
    }
    QString name = Label;
    double count = 0;
    const qsizetype plus = Label.indexOf(u'+');
    if (plus >= 0) {
        name = Label.left(plus);
        count = leadingNumber(Label.mid(plus + 1));
    }
    const auto end = m_atmelSymbols.begin() + m_firstFreeAtmelByteAdr;
    const auto found = std::find_if(m_atmelSymbols.begin(), end, [&](const AtmelSymbol& s) { return s.Name == name; });
    if (found == end) {
        return QString();
    }
    const std::optional<int16_t> n = toInt16(count);
    if (!n) {
        return QString(); // the element count does not fit in 16 bits
    }
    if (*n == 0) {
        return found->Address;
    }
    // The address and the offset are 16-bit signed values ("F" addresses are -4096 to -1); an
    // offset or a sum beyond 16 bits is a name that is not in the map, never an error.
    const int32_t offset = *n * elementSize;
    const int32_t v = static_cast<int16_t>(hexDigitsValue(found->Address).value_or(0)) + offset;
    if (offset < INT16_MIN || offset > INT16_MAX || v < INT16_MIN || v > INT16_MAX) {
        return QString();
    }
    if (v > -2) {
        return found->Address;
    }
    return zeroPad(hexText16(static_cast<int16_t>(v)), 4);
}

int16_t SymbolTables::GetElementSize(int32_t Index) const
{
    if (Index < 0 || Index >= m_firstFreeAtmelByteAdr - 1) {
        return 1;
    }
    const auto value = [this](int32_t i) {
        return static_cast<int32_t>(hexDigitsValue(m_atmelSymbols[static_cast<size_t>(i)].Address).value_or(0));
    };
    return static_cast<int16_t>(value(Index + 1) - value(Index));
}

void SymbolTables::clearAtmelSymbols()
{
    m_atmelSymbols.assign(1, AtmelSymbol{});
    m_firstFreeAtmelByteAdr = 0;
}

void SymbolTables::clearNECSymbols()
{
    m_bitSyms.assign(1, NECSymbol{});
    m_bitSymCount = 0;
    m_byteSyms.assign(1, NECSymbol{});
    m_firstFreeByteAdr = 0;
}

void SymbolTables::failAtmelRead()
{
    clearAtmelSymbols();
    m_view.setRefreshScreenEnabled(false);
    m_view.setMicroChoiceLocked(false);
}
