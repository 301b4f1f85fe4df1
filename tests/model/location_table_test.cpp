/*
 * Checks LocationTable and LocationRecord. InitLocations puts the records back to fixed defaults
 * but leaves SniffStorageType and MaxId as they were. The Slave default depends on the Protocol
 * value in the settings store. Address always holds four characters, and indexing past 512 throws.
 */
#include "model/location_table.h"
#include "tests/support/memory_settings_store.h"

#include <gtest/gtest.h>

TEST(LocationTableTest, InitLocationsResetsEveryRecordToItsDefaults)
{
    // The store holds no Protocol here, so Slave is expected to get its "0" default.
    MemorySettingsStore settings;
    LocationTable table;
    // Record 5 is changed first so that the reset can be seen; SniffStorageType is changed to show
    // that it is not one of the reset fields.
    table.Locations[5].Alias = QStringLiteral("Temp");
    table.Locations[5].Value = 99;
    table.Locations[5].SniffStorageType = 4;
    table.MaxId = 7;
    table.InitLocations(settings);
    // Indexes 0, 5 and 512 cover the first record, the changed record and the last valid index.
    for (int i : {0, 5, 512}) {
        SCOPED_TRACE(i);
        const LocationRecord& r = table[i];
        EXPECT_EQ(r.Specification, 1);
        EXPECT_EQ(r.StorageType, 3);
        EXPECT_EQ(r.Representation, 1);
        EXPECT_EQ(r.Address, QStringLiteral("0000"));
        EXPECT_EQ(r.BitAddress, 0);
        EXPECT_EQ(r.Alias, QStringLiteral("No name"));
        EXPECT_EQ(r.ActualVariable, QStringLiteral("Not Assigned"));
        EXPECT_EQ(r.Value, 0);
        EXPECT_EQ(r.LogToFile, 0);
        EXPECT_EQ(r.UseDDE, 0);
        EXPECT_EQ(r.ExcelColumn, QStringLiteral("1"));
        EXPECT_EQ(r.SpareByte, 0);
        EXPECT_EQ(r.ScanControl, 0);
        EXPECT_EQ(r.Class, 1);
        EXPECT_EQ(r.SelectByte, 2);
        EXPECT_EQ(r.ModbusFunction, QStringLiteral("&H00"));
        EXPECT_EQ(r.NumReg, 1);
        EXPECT_FALSE(r.CoveredByPrevious);
        EXPECT_EQ(r.Slave, QStringLiteral("0"));
    }
    EXPECT_EQ(table[5].SniffStorageType, 4);
    EXPECT_EQ(table.MaxId, 7);
}

TEST(LocationTableTest, SlaveDefaultFollowsTheStoredProtocol)
{
    // Each pair is the stored Protocol and the Slave it should give: "2", also with a leading
    // space, gives "1"; a missing value, "0", "1", non-numeric text and " 2.5" all give "0".
    const std::pair<const char*, const char*> cases[] = {
        {"2", "1"}, {" 2", "1"}, {"0", "0"}, {"1", "0"}, {nullptr, "0"}, {"abc", "0"}, {" 2.5", "0"}};
    for (const auto& [stored, slave] : cases) {
        SCOPED_TRACE(stored ? stored : "(missing)");
        // A fresh store for each case, so a Protocol from an earlier case cannot carry over.
        MemorySettingsStore settings;
        if (stored) {
            settings.setValue(QStringLiteral("Communication"), QStringLiteral("Protocol"), QString::fromLatin1(stored));
        }
        LocationTable table;
        table.InitLocations(settings);
        EXPECT_EQ(table[1].Slave, QString::fromLatin1(slave));
        EXPECT_EQ(table[512].Slave, QString::fromLatin1(slave));
    }
}

TEST(LocationTableTest, AddressKeepsExactlyFourCharacters)
{
    LocationRecord r;
    // Assigning to Address cuts longer text to four characters and pads shorter text with trailing
    // spaces, for example "12" becomes "12  ".
    r.Address = QStringLiteral("12345");
    EXPECT_EQ(r.Address, QStringLiteral("1234"));
    r.Address = QStringLiteral("12");
    EXPECT_EQ(r.Address, QStringLiteral("12  "));
    EXPECT_TRUE(LocationTable::validIndex(512));
    EXPECT_FALSE(LocationTable::validIndex(513));
    LocationTable table;
    // operator[] checks the bounds that validIndex reports and throws std::out_of_range for 513.
    EXPECT_THROW(table[513], std::out_of_range);
}
