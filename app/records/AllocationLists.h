#pragma once
// The two parallel lists a payment or credit note keeps of its applications: invoice
// ids joined by "," and the amounts as quoted "%lld" fields, the n-th amount belonging
// to the n-th invoice. Read in step; reading stops at the end of the shorter list.
#include <cstdint>

#include "framework/core/LList.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LStringShortTemplate.h"

struct LAllocationPair {
    LAllocationPair* next = nullptr;
    char invoiceId[kShortTextSize] = {};
    int64_t amount = 0;
};
using LAllocationPairs = LList<LAllocationPair>;

// Blanks and control bytes skipped, one optional sign, the decimal digits; an overflow
// saturates at the largest value (its negative with "-"); an empty field reads 0.
int64_t AllocationParseAmount(const char* field);
// Appends the pairs read from the two texts, in order.
void AllocationListsRead(const char* ids, const char* amounts, LAllocationPairs& out);
// Rebuilds both texts from the pairs.
void AllocationListsWrite(const LAllocationPairs& pairs, LStringLongTemplate<char>& ids,
                          LStringLongTemplate<char>& amounts);
void AllocationAppendId(LStringLongTemplate<char>& ids, const char* invoiceId);
void AllocationAppendAmount(LStringLongTemplate<char>& amounts, int64_t amount);
LAllocationPair* AllocationPairsAppend(LAllocationPairs& pairs, const char* invoiceId, int64_t amount);
// Removes every pair of that id (exact match); the sum of their amounts.
int64_t AllocationPairsRemove(LAllocationPairs& pairs, const char* invoiceId);
// The first non-zero amount listed for that id (exact match); 0 when none.
int64_t AllocationPairsAmountFor(const LAllocationPairs& pairs, const char* invoiceId);
