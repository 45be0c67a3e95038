/*
 * Checks the bounds of the item table: ids 0 to 255 keep their byte, ids outside read 0, and a
 * longer bulk write stops at the end.
 */
#include <gtest/gtest.h>

#include <climits>

#include "vehicle/McuStateTable.h"

TEST(McuStateTable, IdsOutsideTheTableReadZero) {
    McuStateTable table;
    for (int id = 0; id < McuStateTable::kItemCount; ++id)
        table.SetItem(static_cast<BYTE>(id), 0x77);
    // Cut down to a byte, 256 and 257 would become 0 and 1 and read 0x77.
    for (int id : {-1, 256, 257, INT_MAX, INT_MIN})
        EXPECT_EQ(table.GetItem(id), 0) << id;
    EXPECT_EQ(table.GetItem(0), 0x77);
    EXPECT_EQ(table.GetItem(255), 0x77);
}

TEST(McuStateTable, SetItemsStopsAtTheTableEnd) {
    McuStateTable table;
    std::vector<BYTE> values(300, 9);
    table.SetItems(values.data(), static_cast<int>(values.size()));
    EXPECT_EQ(table.GetItem(255), 9);
    EXPECT_EQ(table.GetItem(256), 0);
}
