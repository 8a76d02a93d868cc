/*
 * Checks when an allocation is refused and what its owner holds afterwards. LMemoryRefuses decides
 * from a size and an amount of available memory; the allocators and buffers are then driven with
 * ordinary sizes and with sizes near half the address range. The buffers must end up empty after a
 * refusal, with no pointer to old bytes and no old length.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "framework/core/LBuffer.h"
#include "framework/core/LByteBuffer.h"
#include "framework/core/LMemory.h"

namespace {

// The limit is exactly half: 2000000 doubled is 4000000, which exceeds 3999999 and is refused, but
// equals 4000000 and passes. The last row has a size whose double doesn't fit in 64 bits, and it
// must still be refused.
TEST(LMemory, GuardRule) {
    struct Case {
        uint64_t size;
        int64_t available;
        bool refused;
    } cases[] = {
        {1000000, 0, false},        // at the threshold: never refused
        {1000000, 1, false},
        {2000000, 3999999, true},   // more than half of what is left
        {2000000, 4000000, false},
        {2000000, -1, false},       // unknown: nothing refused
        {UINT64_MAX, INT64_MAX, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LMemoryRefuses(c.size, c.available), c.refused) << c.size << " of " << c.available;
}

TEST(LMemory, CheckedAllocations) {
    EXPECT_GT(LMemoryAvailable(), 0);
    EXPECT_GT(LMemoryFreeAndInactive(), 0);
    EXPECT_GT(LMemoryFreePhysical(), 0);

    void* small = LAllocChecked(1000000);
    EXPECT_NE(small, nullptr);
    LFreeChecked(small);
    EXPECT_EQ(LAllocChecked(SIZE_MAX / 2), nullptr);
    EXPECT_EQ(LAllocChecked32(SIZE_MAX / 2), nullptr);  // n x 4 overflows
    uint32_t* words = LAllocChecked32(10);
    EXPECT_NE(words, nullptr);
    // Words from LAllocChecked32 are released with delete[], bytes from LAllocChecked with
    // LFreeChecked; the two must not be mixed.
    delete[] words;

    LBuffer buffer;
    EXPECT_TRUE(buffer.Reallocate(100));
    EXPECT_EQ(buffer.length, 100u);
    EXPECT_FALSE(buffer.Reallocate(SIZE_MAX / 2));
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.length, 0u);
    uint32_t* held = nullptr;
    EXPECT_TRUE(LBuffer::ReallocateAlt(held, 4));
    // SIZE_MAX / 8 words of 4 bytes are about half of SIZE_MAX, so the byte count doesn't overflow
    // here and the size itself is what gets refused.
    EXPECT_FALSE(LBuffer::ReallocateAlt(held, SIZE_MAX / 8));
    EXPECT_EQ(held, nullptr);
}

TEST(LByteBuffer, ReserveKeepsBytesOrEmpties) {
    LByteBuffer buffer;
    ASSERT_TRUE(buffer.Append("abcdef", 6));
    ASSERT_TRUE(buffer.Append("gh", 2));
    EXPECT_EQ(buffer.size, 8u);
    // The second append needs 8 bytes but grows the capacity from 6 to 12, leaving room for
    // further small appends.
    EXPECT_EQ(buffer.capacity, 12u);
    EXPECT_EQ(memcmp(buffer.data, "abcdefgh", 8), 0);

    // Kept to show that asking for the present capacity doesn't move the block.
    unsigned char* before = buffer.data;
    EXPECT_TRUE(buffer.Reserve(12));  // same capacity: nothing happens
    EXPECT_EQ(buffer.data, before);
    ASSERT_TRUE(buffer.Reserve(3));  // shrinks, keeping the first bytes
    EXPECT_EQ(buffer.size, 3u);
    EXPECT_EQ(memcmp(buffer.data, "abc", 3), 0);

    EXPECT_FALSE(buffer.Reserve(SIZE_MAX / 2));
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 0u);
    EXPECT_EQ(buffer.capacity, 0u);
}

}  // namespace
