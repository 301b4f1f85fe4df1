/*
 * Tests SymbolTables, which tells a map or list file's kind with CheckMapFileType and, through
 * LoadClass7, fills either the Atmel symbol table or the NEC bit and byte tables while reporting
 * to its view. RecordingSymbolTablesView keeps each view call as text such as "button6=1", so the
 * tests check both the loaded symbols and the order of view updates. The helpers turn the filled
 * part of each table into strings, cut at the table's count rather than its vector size, and check
 * the empty state: one blank entry and a count of zero. Later tests cover lookups by name, with
 * element offsets, and check that damaged files leave the tables consistent.
 */
#include "locations/symbol_tables.h"
#include "tests/support/file_mutations.h"
#include "tests/support/recording_symbol_tables_view.h"
#include "tests/support/test_util.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString mapLine(const QString& name, int address)
{
    // Writes the address as eight lower-case hex digits, so mapLine("v", 0x100) gives "  v    DATA
    // 00000100 "; the blanks around DATA matter, as the "no DATA between blanks" case shows.
    return QStringLiteral("  %1    DATA  %2 ").arg(name).arg(address, 8, 16, QChar(u'0'));
}

// An ATMega map with `count` variables at 0x100, 0x101, ...
QStringList atmegaMap(int count)
{
    // The cpu line makes CheckMapFileType take the file as ATMega; variables only count after the
    // entry list line.
    QStringList lines{QStringLiteral("# __cpu_name = ATmega128"), QStringLiteral("  ENTRY LIST")};
    for (int i = 0; i < count; ++i) {
        lines.append(mapLine(QStringLiteral("v%1").arg(i), 0x100 + i));
    }
    return lines;
}

QStringList symbolTexts(const SymbolTables& tables)
{
    QStringList texts;
    // Stops at FirstFreeAtmelByteAdr, not at the vector's size, because an empty table still holds
    // one blank entry; at() throws if the count ever exceeds the size.
    for (int i = 0; i < tables.FirstFreeAtmelByteAdr(); ++i) {
        const AtmelSymbol& s = tables.AtmelSymbols().at(static_cast<size_t>(i));
        texts.append(QStringLiteral("%1 %2 type %3 size %4").arg(s.Name, s.Address).arg(s.Type).arg(s.Size));
    }
    return texts;
}

QStringList necTexts(const std::vector<NECSymbol>& table, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        const NECSymbol& s = table.at(static_cast<size_t>(i));
        // Writes the address as four lower-case hex digits and the bit after a dot, so address
        // 0xFE2A with bit 3 gives "fe2a.3".
        texts.append(QStringLiteral("%1 %2.%3").arg(s.Name).arg(s.Address, 4, 16, QChar(u'0')).arg(s.Bit));
    }
    return texts;
}

// The empty Atmel state is a count of 0 and exactly one entry with a blank name and address; the
// ASSERT stops the test before front() if the size differs.
void expectAtmelEmpty(const SymbolTables& tables)
{
    EXPECT_EQ(tables.FirstFreeAtmelByteAdr(), 0);
    ASSERT_EQ(tables.AtmelSymbols().size(), 1U);
    EXPECT_TRUE(tables.AtmelSymbols().front().Name.isEmpty());
    EXPECT_TRUE(tables.AtmelSymbols().front().Address.isEmpty());
}

// The empty NEC state holds for both tables at once: both counts are 0 and each vector has one
// blank entry.
void expectNECEmpty(const SymbolTables& tables)
{
    EXPECT_EQ(tables.BitSymCount(), 0);
    EXPECT_EQ(tables.FirstFreeByteAdr(), 0);
    ASSERT_EQ(tables.BitSyms().size(), 1U);
    ASSERT_EQ(tables.ByteSyms().size(), 1U);
    EXPECT_TRUE(tables.BitSyms().front().Name.isEmpty());
    EXPECT_TRUE(tables.ByteSyms().front().Name.isEmpty());
}

} // namespace

TEST(SymbolTablesTest, TellsTheMapTypeByExactExtensionAndContent)
{
    QTemporaryDir dir;
    // Only the exact lower-case extension together with the content decides: ".MAP" is Unknown
    // even with ATMega content, a missing file is Unknown, and map.txt has ATMega content yet is
    // Unknown.
    const struct
    {
        QString path;
        int16_t type;
    } cases[] = {
        {fixturePath(QStringLiteral("atmega_crlf.map")), kMapTypeATMega},
        {fixturePath(QStringLiteral("atmega_lf.map")), kMapTypeATMega},
        {fixturePath(QStringLiteral("xmega_lf.map")), kMapTypeXMega},
        {fixturePath(QStringLiteral("nec_crlf.lst")), kMapTypeNEC},
        {fixturePath(QStringLiteral("nec_lf.lst")), kMapTypeNEC},
        {fixturePath(QStringLiteral("atmega_upper.MAP")), kMapTypeUnknown},
        {dir.filePath(QStringLiteral("missing.map")), kMapTypeUnknown},
        {writeLines(dir, QStringLiteral("other.map"), {QStringLiteral("__cpu_name = AT90CAN128")}), kMapTypeUnknown},
        // The first "__cpu_name" line decides.
        {writeLines(dir, QStringLiteral("late.map"), {QStringLiteral("__cpu_name ="), QStringLiteral("ATmega128")}),
            kMapTypeUnknown},
        {writeLines(dir, QStringLiteral("nocpu.map"), {QStringLiteral("ENTRY LIST")}), kMapTypeUnknown},
        {writeLines(dir, QStringLiteral("empty.lst"), {}), kMapTypeUnknown},
        {writeLines(dir, QStringLiteral("cpu.lst"), {QStringLiteral("target cpu")}), kMapTypeUnknown},
        {writeLines(dir, QStringLiteral("map.txt"), {QStringLiteral("__cpu_name = ATmega128")}), kMapTypeUnknown},
    };
    for (const auto& c : cases) {
        // Names the failing path, because one loop checks every case.
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(SymbolTables::CheckMapFileType(c.path), c.type);
    }
}

// Runs each parameterized test once with CR LF fixtures and once with LF fixtures, so both line
// endings must give the same tables.
class SymbolTablesLineEndTest : public ::testing::TestWithParam<const char*>
{};

TEST_P(SymbolTablesLineEndTest, LoadsAnAtmegaMapSortedWithTypesAndSizesWhateverMicroTypeWasSet)
{
    RecordingSymbolTablesView view;
    // Presetting XMega shows that LoadClass7 picks the address window from the file's kind, not
    // from the view's earlier MicroType.
    view.presetMicroType(kMapTypeXMega);
    SymbolTables tables(view);
    tables.LoadClass7(fixturePath(QStringLiteral("atmega_%1.map").arg(QLatin1String(GetParam()))));

    // Variables before the entry list, code, addresses from 0x0800 on and lines without an
    // address are left out; the rest is sorted by address.
    EXPECT_EQ(symbolTexts(tables),
        (QStringList{"ubFlag F100 type 1 size 1", "counter F101 type 3 size 2", "swTemp F103 type 4 size 1"}));
    // Refresh is enabled and the choice locked first, then MicroSelect and MicroType are set to
    // ATMega's 0, then button6 is set again.
    EXPECT_EQ(view.calls(), (QStringList{"button6=1", "locked=1", "MicroSelect=0", "MicroType=0", "button6=1"}));
    EXPECT_EQ(view.MicroType(), kMapTypeATMega);
    EXPECT_TRUE(view.refreshEnabled);
    EXPECT_TRUE(view.microLocked);
    // Sizes come from the gap to the next address: counter at F101 and swTemp at F103 give 2. The
    // last symbol, and the indexes -1 and 3 outside the three loaded symbols, give 1.
    EXPECT_EQ(tables.GetElementSize(-1), 1);
    EXPECT_EQ(tables.GetElementSize(1), 2);
    EXPECT_EQ(tables.GetElementSize(2), 1);
    EXPECT_EQ(tables.GetElementSize(3), 1);
}

TEST_P(SymbolTablesLineEndTest, ReadsNecSymbolsAtTheirColumns)
{
    RecordingSymbolTablesView view;
    SymbolTables tables(view);
    tables.LoadClass7(fixturePath(QStringLiteral("nec_%1.lst").arg(QLatin1String(GetParam()))));

    // FLAGS_B and FLAGS_C share the same bit address, fe2b.0, and both are kept.
    EXPECT_EQ(necTexts(tables.BitSyms(), tables.BitSymCount()),
        (QStringList{"FLAGS_A fe2a.3", "FLAGS_B fe2b.0", "FLAGS_C fe2b.0"}));
    // " DATA" with a leading blank is no segment name: inData is still read as a byte symbol.
    EXPECT_EQ(necTexts(tables.ByteSyms(), tables.FirstFreeByteAdr()),
        (QStringList{"counter fe30.0", "status 00a5.0", "inData fe40.0", "buffer f000.0"}));
    // A NEC load sets MicroSelect and MicroType to 2 and, unlike an ATMega load, makes no second
    // button6 call.
    EXPECT_EQ(view.calls(), (QStringList{"button6=1", "locked=1", "MicroSelect=2", "MicroType=2"}));

    const NECBitAddress bit = tables.GetNECLstBitAddress(QStringLiteral("FLAGS_A"));
    // Lookups give upper-case hex. The bit address keeps four digits ("FE2A"), while the byte
    // address drops leading zeros, so 0x00A5 gives "A5".
    EXPECT_EQ(bit.address, QStringLiteral("FE2A"));
    EXPECT_EQ(bit.BitAddress, 3);
    EXPECT_EQ(tables.GetNECLstByteAddress(QStringLiteral("status")), QStringLiteral("A5"));
    // Each lookup searches only its own table: a bit name gives no byte address, and a byte name
    // gives an empty bit address with bit 0.
    EXPECT_EQ(tables.GetNECLstByteAddress(QStringLiteral("FLAGS_A")), QString());
    EXPECT_EQ(tables.GetNECLstByteAddress(QStringLiteral("main")), QString());
    const NECBitAddress unknown = tables.GetNECLstBitAddress(QStringLiteral("counter"));
    EXPECT_EQ(unknown.address, QString());
    EXPECT_EQ(unknown.BitAddress, 0);
}

INSTANTIATE_TEST_SUITE_P(CrLfAndLf, SymbolTablesLineEndTest, ::testing::Values("crlf", "lf"));

TEST(SymbolTablesTest, AddressWindowFollowsTheMicroprocessor)
{
    RecordingSymbolTablesView view;
    SymbolTables tables(view);
    const QString xmegaMap = fixturePath(QStringLiteral("xmega_lf.map"));

    // Read directly with MicroType 0: the ATMega window, lower-case digits made upper case.
    tables.ReadAtmelMapFile(xmegaMap);
    // Sizes again come from the next address: myVar at F105 and lowVar at F10A give 5.
    EXPECT_EQ(symbolTexts(tables), (QStringList{"myVar F105 type 1 size 5", "lowVar F10A type 1 size 1"}));

    // Loaded as what it is, an XMega map: 0x2000 to 0x2EFF become F100 to FFFF.
    tables.LoadClass7(xmegaMap);
    EXPECT_EQ(view.MicroType(), kMapTypeXMega);
    // 291 is 0x2123 minus 0x2000, and 3548 is 0x2EFF minus 0x2123; the top address 0x2EFF lands on
    // FFFF.
    EXPECT_EQ(symbolTexts(tables),
        (QStringList{"x2000 F100 type 1 size 291", "x2123 F223 type 1 size 3548", "x2eff FFFF type 1 size 1"}));
    // Loading the XMega map replaced the table, so myVar from the direct read is gone.
    EXPECT_EQ(tables.GetOmbryLstByteAddress(QStringLiteral("myVar"), 1), QString());
}

TEST(SymbolTablesTest, ThousandAndOneSymbolsLoadAndOneMoreEmptiesTheTable)
{
    QTemporaryDir dir;
    RecordingSymbolTablesView view;
    SymbolTables tables(view);
    // 1001 variables at 0x100 to 0x4E8 all load, and the last one shows as F4E8.
    tables.LoadClass7(writeLines(dir, QStringLiteral("full.map"), atmegaMap(1001)));
    EXPECT_EQ(tables.FirstFreeAtmelByteAdr(), 1001);
    ASSERT_EQ(tables.AtmelSymbols().size(), 1001U);
    EXPECT_EQ(tables.AtmelSymbols().back().Address, QStringLiteral("F4E8"));
    EXPECT_TRUE(view.refreshEnabled);

    view.clearCalls();
    // With 1002 the whole load fails: the table is emptied, and after the same four opening calls
    // refresh is disabled and the choice unlocked.
    tables.LoadClass7(writeLines(dir, QStringLiteral("over.map"), atmegaMap(1002)));
    expectAtmelEmpty(tables);
    EXPECT_EQ(
        view.calls(), (QStringList{"button6=1", "locked=1", "MicroSelect=0", "MicroType=0", "button6=0", "locked=0"}));
    EXPECT_FALSE(view.refreshEnabled);
    EXPECT_FALSE(view.microLocked);
}

TEST(SymbolTablesTest, MapWithoutUsableSymbolsLoadsAsEmpty)
{
    QTemporaryDir dir;
    const QString cpu = QStringLiteral("# __cpu_name = ATmega128");
    const QString entry = QStringLiteral("  ENTRY LIST");
    const QString variable = mapLine(QStringLiteral("v"), 0x100);
    const struct
    {
        const char* why;
        QStringList lines;
    } cases[] = {
        {"no entry list", {cpu, variable}},
        {"entry list on the last line", {cpu, variable, entry}},
        {"no variable in the window", {cpu, entry, mapLine(QStringLiteral("io"), 0x800)}},
        {"no DATA between blanks", {cpu, entry, QStringLiteral("  v    DATA")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        RecordingSymbolTablesView view;
        SymbolTables tables(view);
        // Loads three symbols first, so each bad map must clear them rather than meet a table that
        // is already empty.
        tables.LoadClass7(fixturePath(QStringLiteral("atmega_crlf.map")));
        ASSERT_EQ(tables.FirstFreeAtmelByteAdr(), 3);
        view.clearCalls();
        tables.LoadClass7(writeLines(dir, QStringLiteral("case.map"), c.lines));
        expectAtmelEmpty(tables);
        // mid(4) skips the four calls every ATMega load starts with; the only calls after them
        // must be the disable and the unlock.
        EXPECT_EQ(view.calls().mid(4), (QStringList{"button6=0", "locked=0"}));
    }
}

TEST(SymbolTablesTest, MissingMapReadDirectlyEmptiesTheTable)
{
    QTemporaryDir dir;
    RecordingSymbolTablesView view;
    SymbolTables tables(view);
    tables.LoadClass7(fixturePath(QStringLiteral("atmega_lf.map")));
    view.clearCalls();
    // ReadAtmelMapFile on a missing file clears the table and releases the view, without the
    // opening calls that LoadClass7 makes.
    tables.ReadAtmelMapFile(dir.filePath(QStringLiteral("gone.map")));
    expectAtmelEmpty(tables);
    EXPECT_EQ(view.calls(), (QStringList{"button6=0", "locked=0"}));
}

TEST(SymbolTablesTest, UnknownMapTypeEmptiesEveryTableAndUnlocksTheChoice)
{
    RecordingSymbolTablesView view;
    SymbolTables tables(view);
    tables.LoadClass7(fixturePath(QStringLiteral("nec_crlf.lst")));
    tables.LoadClass7(fixturePath(QStringLiteral("atmega_crlf.map")));
    // Loading one kind keeps the other kind's tables.
    EXPECT_EQ(tables.FirstFreeAtmelByteAdr(), 3);
    EXPECT_EQ(tables.BitSymCount(), 3);
    EXPECT_EQ(tables.FirstFreeByteAdr(), 4);

    view.clearCalls();
    // An unknown kind, here an upper-case extension, clears both kinds of table; MicroType keeps
    // ATMega from the earlier load.
    tables.LoadClass7(fixturePath(QStringLiteral("atmega_upper.MAP")));
    expectAtmelEmpty(tables);
    expectNECEmpty(tables);
    EXPECT_EQ(view.calls(), (QStringList{"button6=1", "locked=1", "button6=0", "locked=0"}));
    EXPECT_EQ(view.MicroType(), kMapTypeATMega);
    EXPECT_EQ(tables.GetOmbryLstByteAddress(QStringLiteral("ubFlag"), 1), QString());
}

TEST(SymbolTablesTest, NecListWithBytesButNoBitsEmptiesBothTablesAndStaysLocked)
{
    RecordingSymbolTablesView view;
    SymbolTables tables(view);
    tables.LoadClass7(fixturePath(QStringLiteral("nec_lf.lst")));
    view.clearCalls();
    // A list with byte symbols but no bits still counts as loaded for the view, which stays locked
    // with NEC selected, yet both NEC tables end empty.
    tables.LoadClass7(fixturePath(QStringLiteral("nec_nobits.lst")));
    expectNECEmpty(tables);
    // counter was loaded from nec_lf.lst just before, so finding nothing shows the old byte table
    // was not kept.
    EXPECT_EQ(tables.GetNECLstByteAddress(QStringLiteral("counter")), QString());
    EXPECT_EQ(view.calls(), (QStringList{"button6=1", "locked=1", "MicroSelect=2", "MicroType=2"}));
    EXPECT_TRUE(view.refreshEnabled);
    EXPECT_TRUE(view.microLocked);
}

TEST(SymbolTablesTest, NameWithElementCountGivesTheElementAddress)
{
    QTemporaryDir dir;
    RecordingSymbolTablesView view;
    SymbolTables tables(view);
    // Before any load, a lookup finds nothing.
    EXPECT_EQ(tables.GetOmbryLstByteAddress(QStringLiteral("buffer"), 1), QString());
    tables.LoadClass7(writeLines(dir, QStringLiteral("buf.map"),
        {QStringLiteral("__cpu_name = ATmega128"), QStringLiteral("ENTRY LIST"),
            mapLine(QStringLiteral("buffer"), 0x200), mapLine(QStringLiteral("tail"), 0x300)}));
    ASSERT_EQ(tables.FirstFreeAtmelByteAdr(), 2);

    const struct
    {
        const char* label;
        int storageType;
        const char* address;
    } cases[] = {
        {"buffer", 3, "F200"},
        {"buffer+3", 3, "F206"},
        {"buffer+3", 4, "F206"},
        {"buffer+3", 1, "F203"},
        {"buffer+3", 2, "F203"},
        {"buffer+0", 3, "F200"},
        {"buffer+2.5", 1, "F202"}, // half to even
        {"buffer+3.5", 1, "F204"},
        {"buffer+x", 1, "F200"}, // no number: 0
        {"buffer+-1", 1, "F1FF"},
        {"buffer+3000", 3, "F200"}, // comes out above -2
        {"buffer+1791", 3, "FFFE"},
        {"buffer+1792", 3, "F200"},
        {"buffer+20000", 3, ""}, // 40000 does not fit in 16 bits
        {"buffer+40000", 1, ""},
        {"buffer+-30000", 1, ""}, // the sum leaves 16 bits
        {"buffer+-28000", 1, "84A0"},
        {"buffer +3", 1, ""},
        {"buf", 1, ""},
    };
    // Storage types 3 and 4 step two bytes per element and types 1 and 2 one byte, so buffer+3
    // gives F206 or F203. The cases behave as if base F200 were the signed 16-bit -3584. Adding
    // 1791 elements gives 3582 bytes and reaches -2, FFFE. With 1792 the sum is 0, and like any
    // result above -2 it falls back to F200. With -28000 the sum is -31584, 84A0, while -30000
    // leaves the 16-bit range and gives an empty string. A blank before "+" and the prefix "buf"
    // match nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(
            tables.GetOmbryLstByteAddress(QString::fromLatin1(c.label), c.storageType), QString::fromLatin1(c.address));
    }
}

TEST(SymbolTablesTest, DamagedMapsLoadConsistentTablesAndLeaveNothingBehind)
{
    QTemporaryDir dir;
    const QStringList fixtures{QStringLiteral("atmega_crlf.map"), QStringLiteral("xmega_lf.map"),
        QStringLiteral("nec_crlf.lst"), QStringLiteral("nec_lf.lst")};
    FileMutator mutator;
    // 300 damaged files, cycling over the four fixtures; the trace prints the seed and the case
    // number, so a failing case can be found again.
    for (int c = 0; c < 300; ++c) {
        const QString& fixture = fixtures.at(c % fixtures.size());
        std::string what;
        const QByteArray bytes = mutator.mutate(readFileBytes(fixturePath(fixture)), what);
        SCOPED_TRACE("seed " + std::to_string(FileMutator::kSeed) + " case " + std::to_string(c) + " " +
            fixture.toStdString() + ": " + what);
        // The damaged file keeps the fixture's extension, so the same reader takes it.
        const QString damaged = dir.filePath(QStringLiteral("damaged.") + fixture.section(u'.', -1));
        ASSERT_TRUE(writeFileBytes(damaged, bytes));
        RecordingSymbolTablesView view;
        SymbolTables tables(view);
        tables.LoadClass7(damaged);
        // The counts must never exceed the vectors, or the index loops below and the text helpers
        // would go out of range through at().
        ASSERT_LE(tables.FirstFreeAtmelByteAdr(), static_cast<int32_t>(tables.AtmelSymbols().size()));
        ASSERT_LE(tables.BitSymCount(), static_cast<int32_t>(tables.BitSyms().size()));
        ASSERT_LE(tables.FirstFreeByteAdr(), static_cast<int32_t>(tables.ByteSyms().size()));
        // Every loaded name can be looked up, also with an element count.
        for (int i = 0; i < tables.FirstFreeAtmelByteAdr(); ++i) {
            const QString& name = tables.AtmelSymbols().at(static_cast<size_t>(i)).Name;
            tables.GetOmbryLstByteAddress(name, 3);
            // The "+99999" suffix pushes the offset arithmetic out of range for every name.
            // Results are ignored; the calls only need to return.
            tables.GetOmbryLstByteAddress(name + QStringLiteral("+99999"), 4);
            tables.GetElementSize(i);
        }
        for (int i = 0; i < tables.BitSymCount(); ++i) {
            tables.GetNECLstBitAddress(tables.BitSyms().at(static_cast<size_t>(i)).Name);
        }
        for (int i = 0; i < tables.FirstFreeByteAdr(); ++i) {
            tables.GetNECLstByteAddress(tables.ByteSyms().at(static_cast<size_t>(i)).Name);
        }
        // Reading the good file afterwards gives what a fresh read gives.
        RecordingSymbolTablesView freshView;
        SymbolTables fresh(freshView);
        fresh.LoadClass7(fixturePath(fixture));
        // Reloading the good file into the same object must equal a fresh load, so nothing from
        // the damaged read may survive.
        tables.LoadClass7(fixturePath(fixture));
        EXPECT_EQ(symbolTexts(tables), symbolTexts(fresh));
        EXPECT_EQ(necTexts(tables.BitSyms(), tables.BitSymCount()), necTexts(fresh.BitSyms(), fresh.BitSymCount()));
        EXPECT_EQ(necTexts(tables.ByteSyms(), tables.FirstFreeByteAdr()),
            necTexts(fresh.ByteSyms(), fresh.FirstFreeByteAdr()));
    }
}
