/*
 * Pins down how the array templates grow, shrink and fill their slots. The vector keeps a count
 * apart from its capacity, so the checks follow both through each call and also look at slots
 * beyond the count. The two plain arrays are allocated in one go, and a new allocation replaces
 * the earlier contents.
 */
#include <gtest/gtest.h>

#include "framework/core/LArray.h"
#include "framework/core/LSizedArray.h"
#include "framework/core/LVector.h"

namespace {

TEST(LVector, SetCountCapacityRule) {
    struct Case {
        size_t capacity, count, newCount, expectedCapacity;
    } cases[] = {
        {10, 10, 11, 20},  // doubles
        {10, 10, 50, 50},  // straight to the count when that is larger
        {10, 10, 10, 10},  // same count: nothing
        {10, 10, 3, 10},   // shrinking keeps the array
        {10, 4, 10, 10},   // within the capacity
        {0, 0, 1, 1},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        LVector<int> v;
        ASSERT_TRUE(v.Reserve(c.capacity));
        ASSERT_TRUE(v.SetCount(c.count));
        // Old entries count from 1, so a kept entry cannot be mistaken for a new one, which must
        // be 0.
        for (size_t i = 0; i < c.count; i++) v[i] = static_cast<int>(i + 1);
        ASSERT_TRUE(v.SetCount(c.newCount));
        EXPECT_EQ(v.GetCapacity(), c.expectedCapacity) << c.capacity << " " << c.count << " -> " << c.newCount;
        EXPECT_EQ(v.GetCount(), c.newCount);
        for (size_t i = 0; i < c.newCount; i++)
            EXPECT_EQ(v[i], i < c.count ? static_cast<int>(i + 1) : 0) << "entry " << i;
    }
}

TEST(LVector, ReserveResetAndDefaults) {
    int a = 1, b = 2, c = 3;
    LVector<int*> pointers;
    pointers.Add(&a);
    pointers.Add(&b);
    pointers.Add(&c);
    EXPECT_EQ(pointers.GetCapacity(), 4u);  // 1, 2, 4
    ASSERT_TRUE(pointers.Reserve(2));       // exactly 2, keeping the first two
    EXPECT_EQ(pointers.GetCapacity(), 2u);
    EXPECT_EQ(pointers.GetCount(), 2u);
    EXPECT_EQ(pointers[1], &b);
    // A larger capacity leaves the count at 2.
    ASSERT_TRUE(pointers.SetCapacity(8));
    EXPECT_EQ(pointers.GetCount(), 2u);
    EXPECT_EQ(pointers.items[2], nullptr);  // zeroed slots beyond the count

    // The argument is a capacity: the count drops to 0 and the five slots are cleared.
    ASSERT_TRUE(pointers.ResetCount(5));
    EXPECT_EQ(pointers.GetCount(), 0u);
    EXPECT_EQ(pointers.GetCapacity(), 5u);
    for (size_t i = 0; i < 5; i++) EXPECT_EQ(pointers.items[i], nullptr);

    // New entries of a structure take its defaults (the layout columns rely on it).
    struct Column {
        bool visible = true;
        double minWidthClass = 2.0;
    };
    LVector<Column> columns;
    // Entries 0 to 2 fall in slots reserved beforehand and 3 and 4 in slots added by growth; both
    // kinds must end up with the defaults, not zeros.
    columns.Reserve(3);
    columns.SetCount(5);
    for (const Column& column : columns) {
        EXPECT_TRUE(column.visible);
        EXPECT_EQ(column.minWidthClass, 2.0);
    }
}

TEST(LSizedArray, CountStoredInFront) {
    LSizedArray<void*> slots;
    ASSERT_TRUE(slots.Allocate(7));
    EXPECT_EQ(slots.GetCount(), 7u);
    for (size_t i = 0; i < 7; i++) EXPECT_EQ(slots[i], nullptr);

    LSizedArray<unsigned char> bytes;
    ASSERT_TRUE(bytes.Allocate(0));
    EXPECT_EQ(bytes.GetCount(), 0u);
    ASSERT_TRUE(bytes.Allocate(3));
    EXPECT_EQ(bytes.GetCount(), 3u);
    // A size that cannot be allocated also gives up the three bytes held before: items is null
    // afterwards.
    EXPECT_FALSE(bytes.Allocate(PTRDIFF_MAX));
    EXPECT_EQ(bytes.items, nullptr);
}

TEST(LArray, AllocateZeroes) {
    LArray<int> array;
    ASSERT_TRUE(array.Allocate(4));
    for (int i = 0; i < 4; i++) EXPECT_EQ(array[i], 0);
    array[3] = 9;
    // The same size again still yields zeroed elements, so the 9 does not survive.
    ASSERT_TRUE(array.Allocate(4));
    EXPECT_EQ(array[3], 0);
}

}  // namespace
