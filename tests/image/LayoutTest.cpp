// SPDX-License-Identifier: GPL-3.0-or-later
// The address map: where the fields are and which bytes are spare.
#include <gtest/gtest.h>

#include "Layout.h"

namespace kivo {
namespace {

// True for each address some field occupies; the gaps hold 3 + 4 + 1240 + 250 = 1497 spare bytes,
// which leaves the 2599 used bytes that the row test expects.
bool InUsedRange(int a) {
    // Everything up to 2082, 2086..2585, 2590..2599 and the MAC bytes 3840..3845.
    return a < 2083 || (a >= 2086 && a < 2586) || (a >= 2590 && a < 2600) ||
           (a >= 3840 && a < 3846);
}

// Each address is checked on its own, so a row that is too wide or missing shows up as the first
// address that disagrees; -1 and 4096 show that addresses outside the image are never covered.
TEST(Layout, CoversExactlyTheFieldAddresses) {
    for (int a = 0; a < static_cast<int>(kEepromSize); ++a)
        EXPECT_EQ(AddressCoveredByField(a), InUsedRange(a)) << "address " << a;
    EXPECT_FALSE(AddressCoveredByField(-1));
    EXPECT_FALSE(AddressCoveredByField(4096));
}

TEST(Layout, RowsAreInAddressOrderWithoutOverlap) {
    // Each row must start no earlier than the end of the one before, which proves ascending order
    // and no overlap; the width total then proves that no used byte is left out.
    int next = 0;
    int covered = 0;
    for (const LayoutRow& row : LayoutTable()) {
        EXPECT_GE(row.address, next) << row.caption;
        EXPECT_GT(row.width, 0) << row.caption;
        EXPECT_FALSE(row.caption.empty());
        next = row.address + row.width;
        covered += row.width;
    }
    EXPECT_LE(next, static_cast<int>(kEepromSize));
    EXPECT_EQ(covered, 2599); // 4096 minus 3 + 4 + 1240 + 250 spare bytes
}

TEST(Layout, OnlyTheMacAddressLiesInBlock240) {
    for (const LayoutRow& row : LayoutTable()) {
        // Rows from kMacAddress on must be the MAC and must end inside block kMacBlock; every
        // other row must end within the first kWriteBlockCount blocks.
        const bool macBlock = row.address >= static_cast<int>(kMacAddress);
        EXPECT_EQ(macBlock, row.field == FieldId::txtMAC) << row.caption;
        if (macBlock)
            EXPECT_LE(row.address + row.width, static_cast<int>((kMacBlock + 1) * kBlockSize));
        else
            EXPECT_LE(row.address + row.width, static_cast<int>(kWriteBlockCount * kBlockSize));
    }
}

TEST(Layout, TransmitterFieldsBelongToLayoutVersion2) {
    for (const LayoutRow& row : LayoutTable())
        EXPECT_EQ(row.layout2Only, row.address >= 2590 && row.address <= 2598) << row.caption;
}

TEST(Layout, RowsNameTheirFieldForPeople) {
    const LayoutRow* close1 = RowAtAddress(5);
    ASSERT_NE(close1, nullptr);
    EXPECT_EQ(close1->caption, "Input 1 Close message record");
    EXPECT_EQ(close1->index, 4);
    EXPECT_EQ(RowAtAddress(640)->caption, "Input 1 Open message record");
    EXPECT_EQ(RowAtAddress(1280 + 80 * 7)->caption, "Input 8 Toggle message record");
    EXPECT_EQ(RowAtAddress(2059)->caption, "Comp 1 base ID message record");
    // 2094 + 400 + 79 = 2573 is the last byte of the sixth 80-byte UI record, so a lookup finds a
    // row from any byte it covers.
    EXPECT_EQ(RowAtAddress(2094 + 80 * 5 + 79)->caption, "UI Field 6 message record");
    EXPECT_EQ(RowAtAddress(2575)->caption, "UI Field 1 value");
    EXPECT_EQ(RowAtAddress(3845)->caption, "MAC byte 6");
    EXPECT_EQ(RowAtAddress(2084), nullptr);
}

} // namespace
} // namespace kivo
