/*
 * Tests AddressRecheck, which compares each record's stored address with the address a symbol
 * lookup gives for its ActualVariable, and rewrites mismatching records after asking once. The
 * constructor's first argument selects the lookups and the wording of the question: 0 and 1 use
 * GetOmbryLstByteAddress and name the MAP file, 2 uses the GetNECLst pair, and 3 checks nothing.
 * The answer to the one question is reused for every later mismatch. check returns true only when
 * it changed the record, and adaptedAny reports whether any check did.
 */
#include "monitor/address_recheck.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// Builds a record with Specification 0 that is looked up by its symbol. StorageType is 3 and the
// bit is 0 unless given; StorageType 0 makes the NEC checks use the bit lookup and 1 the byte
// lookup.
LocationRecord memoryLocation(const char* symbol, const char* address, int storageType = 3, uint8_t bit = 0)
{
    LocationRecord r;
    r.Specification = 0;
    r.ActualVariable = QString::fromLatin1(symbol);
    r.Address = QString::fromLatin1(address);
    r.StorageType = storageType;
    r.BitAddress = bit;
    return r;
}

// A map with two symbols that moved since the screen was saved.
SymbolLookups mapLookups()
{
    SymbolLookups lookups;
    // The int32_t argument is ignored. An unknown name gives an empty QString, which
    // AddressRecheck treats as a symbol that is not in the map.
    lookups.GetOmbryLstByteAddress = [](const QString& name, int32_t) {
        static const QHash<QString, QString> map{{QStringLiteral("ubFlow"), QStringLiteral("F120")},
            {QStringLiteral("uwTemp"), QStringLiteral("F122")}, {QStringLiteral("same"), QStringLiteral("F200")}};
        return map.value(name);
    };
    return lookups;
}

SymbolLookups necLookups()
{
    SymbolLookups lookups;
    lookups.GetNECLstBitAddress = [](const QString& name) {
        // Only "FLAGS_A" is found, at FE2A bit 3; any other name gives a default BitAddress, which
        // counts as no symbol.
        return name == u"FLAGS_A" ? SymbolLookups::BitAddress{QStringLiteral("FE2A"), 3} : SymbolLookups::BitAddress{};
    };
    lookups.GetNECLstByteAddress = [](const QString& name) {
        // The lookup gives "A5" unpadded; the test below shows that the checker pads it to "00A5"
        // before comparing and writing.
        return name == u"count" ? QStringLiteral("A5") : QString();
    };
    return lookups;
}

// Records each question and returns the same answer for all of them. The lambda captures this, so
// the Asker must outlive the AddressRecheck that holds it.
struct Asker
{
    bool answer = true;
    QStringList asked;
    std::function<bool(const QString&)> fn()
    {
        return [this](const QString& q) {
            asked << q;
            return answer;
        };
    }
};

} // namespace

TEST(AddressRecheckTest, AsksOnceAndAdaptsEveryMismatchOnOk)
{
    Asker asker;
    AddressRecheck check(0, mapLookups(), asker.fn());
    LocationRecord flow = memoryLocation("ubFlow", "F100", 1);
    LocationRecord same = memoryLocation("same", "F200");
    LocationRecord temp = memoryLocation("uwTemp", "F102");
    // F100 against F120 is the first mismatch, so this call asks the one question.
    EXPECT_TRUE(check.check(flow));
    // The stored F200 already matches, so the record is left alone and check returns false.
    EXPECT_FALSE(check.check(same));
    // Adapted with the earlier answer, so no second question appears.
    EXPECT_TRUE(check.check(temp));
    EXPECT_EQ(
        asker.asked, QStringList{QStringLiteral("Addresses are not corresponding with MAP file. Adapt addresses ?")});
    EXPECT_EQ(flow.Address, QStringLiteral("F120"));
    EXPECT_EQ(temp.Address, QStringLiteral("F122"));
    EXPECT_TRUE(check.adaptedAny());
}

TEST(AddressRecheckTest, CancelKeepsEveryStoredAddress)
{
    // The answer false stands for Cancel.
    Asker asker{false, {}};
    AddressRecheck check(1, mapLookups(), asker.fn());
    LocationRecord flow = memoryLocation("ubFlow", "F100", 1);
    LocationRecord temp = memoryLocation("uwTemp", "F102");
    EXPECT_FALSE(check.check(flow));
    EXPECT_FALSE(check.check(temp));
    // Both records mismatch, but the refusal is remembered, so the question is asked only once.
    EXPECT_EQ(asker.asked.size(), 1);
    EXPECT_EQ(flow.Address, QStringLiteral("F100"));
    EXPECT_EQ(temp.Address, QStringLiteral("F102"));
    EXPECT_FALSE(check.adaptedAny());
}

TEST(AddressRecheckTest, SymbolMissingFromTheMapNeverAsks)
{
    Asker asker;
    AddressRecheck check(0, mapLookups(), asker.fn());
    LocationRecord gone = memoryLocation("removedVar", "F300");
    EXPECT_FALSE(check.check(gone));
    EXPECT_TRUE(asker.asked.isEmpty());
    EXPECT_EQ(gone.Address, QStringLiteral("F300"));
}

TEST(AddressRecheckTest, NecBitLocationAdaptsAddressAndBit)
{
    Asker asker;
    AddressRecheck check(2, necLookups(), asker.fn());
    // The address matches FE2A but bit 5 differs from bit 3, so the record counts as a mismatch
    // and both fields are rewritten.
    LocationRecord flag = memoryLocation("FLAGS_A", "FE2A", 0, 5);
    EXPECT_TRUE(check.check(flag));
    EXPECT_EQ(
        asker.asked, QStringList{QStringLiteral("Addresses are not corresponding with NEC file. Adapt addresses ?")});
    EXPECT_EQ(flag.Address, QStringLiteral("FE2A"));
    EXPECT_EQ(flag.BitAddress, 3);
}

TEST(AddressRecheckTest, NecAddressesArePaddedToFourDigits)
{
    Asker asker;
    AddressRecheck check(2, necLookups(), asker.fn());
    LocationRecord matching = memoryLocation("count", "00A5", 1);
    // "00A5" equals the padded lookup, so nothing is asked.
    EXPECT_FALSE(check.check(matching));
    EXPECT_TRUE(asker.asked.isEmpty());
    LocationRecord moved = memoryLocation("count", "0100", 1);
    // "0100" differs from "00A5", so the padded lookup result is written.
    EXPECT_TRUE(check.check(moved));
    EXPECT_EQ(moved.Address, QStringLiteral("00A5"));
    // A missing bit symbol is no mismatch, whatever bit the record holds.
    LocationRecord missingBit = memoryLocation("nothing", "0010", 0, 4);
    EXPECT_FALSE(check.check(missingBit));
    EXPECT_EQ(missingBit.BitAddress, 4);
}

TEST(AddressRecheckTest, OtherMicroprocessorsAreNotChecked)
{
    Asker asker;
    // Microprocessor 3 is not checked, even though this lookup would report F120 against F100.
    AddressRecheck check(3, mapLookups(), asker.fn());
    LocationRecord flow = memoryLocation("ubFlow", "F100", 1);
    EXPECT_FALSE(check.check(flow));
    EXPECT_TRUE(asker.asked.isEmpty());
}
