// The table behind handles, on tables of its own: growth, its bound, reuse of
// the lowest empty slot and the lookups that must give nothing.
#include <vector>

#include "registry/picture_table_storage.h"
#include "test_support.h"

namespace {

using zova::PictureRecord;
using zova::PictureTable;

// Stand-ins: the table only stores and returns the pointers. Each carries a
// hold of the test's own, so that no release by the table destroys one.
PictureRecord gRecords[16];

class PictureTableTest : public zova::test::GdiLeakCheck {
protected:
    void SetUp() override {
        GdiLeakCheck::SetUp();
        for (PictureRecord& record : gRecords) record.holders = 1;
    }
};

TEST_F(PictureTableTest, StartsWithoutStorageAndFindsNothing) {
    PictureTable table;
    EXPECT_EQ(table.slotCount(), 0u);
    EXPECT_EQ(table.capacity(), 0u);
    for (HZOVA handle : {0, 1, -1}) EXPECT_EQ(table.Find(handle), nullptr) << handle;
    EXPECT_EQ(table.Remove(1), nullptr);
}

TEST_F(PictureTableTest, FirstRecordGetsSlotOneAndSlotZeroStaysEmpty) {
    PictureTable table;
    EXPECT_EQ(table.Insert(&gRecords[0]), 1);
    EXPECT_EQ(table.slotCount(), 2u);
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_EQ(table.Find(1), &gRecords[0]);
}

TEST_F(PictureTableTest, GrowsByHalfItsCapacityAndAtLeastToTheSizeNeeded) {
    // capacity after each insert: slot 0 and the first record need 1 then 2;
    // from then on half again: 3, 4, 6, 9, 13.
    PictureTable table;
    const size_t expected[] = {2, 3, 4, 6, 6, 9, 9, 9, 13};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(table.Insert(&gRecords[i]), static_cast<HZOVA>(i + 1));
        EXPECT_EQ(table.capacity(), expected[i]) << "after record " << i + 1;
        EXPECT_EQ(table.slotCount(), i + 2);
    }
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(table.Find(static_cast<HZOVA>(i + 1)), &gRecords[i]) << "records survive growth";
}

TEST_F(PictureTableTest, GrowthStopsAtTheBound) {
    PictureTable table(5);  // slot 0 and four records
    for (HZOVA handle = 1; handle <= 4; ++handle) EXPECT_EQ(table.Insert(&gRecords[handle]), handle);
    EXPECT_LE(table.capacity(), 5u) << "growth is capped at the bound";
    EXPECT_EQ(table.Insert(&gRecords[5]), -1);
    EXPECT_EQ(table.slotCount(), 5u);
    // A freed slot is still usable at the bound.
    EXPECT_EQ(table.Remove(3), &gRecords[3]);
    EXPECT_EQ(table.Insert(&gRecords[6]), 3);
    EXPECT_EQ(table.Insert(&gRecords[7]), -1);
}

TEST_F(PictureTableTest, BoundBelowOneSlotTakesNothing) {
    PictureTable table(0);
    EXPECT_EQ(table.Insert(&gRecords[0]), -1);
    PictureTable onlySlotZero(1);
    EXPECT_EQ(onlySlotZero.Insert(&gRecords[0]), -1);
    EXPECT_EQ(onlySlotZero.Find(0), nullptr);
}

TEST_F(PictureTableTest, TheBoundNeverExceedsTwoToTheThirtyMinusOne) {
    EXPECT_EQ(PictureTable::kMaxSlots, 0x3FFFFFFFu);
    PictureTable table(static_cast<size_t>(-1));
    EXPECT_EQ(table.maxSlots(), PictureTable::kMaxSlots);
    table.setMaxSlots(0x40000000u);
    EXPECT_EQ(table.maxSlots(), PictureTable::kMaxSlots);
}

TEST_F(PictureTableTest, EmptySlotsAreFilledLowestFirst) {
    PictureTable table;
    for (HZOVA handle = 1; handle <= 5; ++handle) ASSERT_EQ(table.Insert(&gRecords[handle]), handle);
    EXPECT_EQ(table.Remove(4), &gRecords[4]);
    EXPECT_EQ(table.Remove(2), &gRecords[2]);
    EXPECT_EQ(table.Remove(2), nullptr) << "an empty slot gives nothing the second time";
    EXPECT_EQ(table.Insert(&gRecords[10]), 2);
    EXPECT_EQ(table.Insert(&gRecords[11]), 4);
    EXPECT_EQ(table.Insert(&gRecords[12]), 6);
    EXPECT_EQ(table.slotCount(), 7u) << "slots are never removed";
}

TEST_F(PictureTableTest, LookupsOutsideTheSlotsGiveNothing) {
    PictureTable table;
    ASSERT_EQ(table.Insert(&gRecords[1]), 1);
    ASSERT_EQ(table.Insert(&gRecords[2]), 2);
    // Negative handles read as unsigned numbers lie far beyond the table.
    for (HZOVA handle : {0, 3, 4, 100, -1, -2, static_cast<HZOVA>(0x80000000u), 0x7FFFFFFF}) {
        EXPECT_EQ(table.Find(handle), nullptr) << handle;
        EXPECT_EQ(table.Remove(handle), nullptr) << handle;
    }
    EXPECT_EQ(table.Find(2), &gRecords[2]);
}

}  // namespace
