/*
 * Turns the two texts into a list of heap-allocated pairs and back. Reading parses each amount
 * field and appends one pair per id; writing appends to both texts in a single pass over the
 * pairs, which keeps them in step. Removal and lookup work on the pairs alone, so changing stored
 * texts goes read, edit, write.
 */
#include "app/records/AllocationLists.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LCsvWriter.h"

int64_t AllocationParseAmount(const char* field) {
    if (!field) return 0;
    // Unsigned, so that bytes above 127 compare as large values and are not skipped as blanks.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(field);
    while (*p && *p <= 32) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    uint64_t value = 0;
    bool saturated = false;
    for (; *p >= '0' && *p <= '9'; p++) {
        // Tested before multiplying, so value never passes INT64_MAX: after 922337203685477580 a 7
        // still fits, an 8 saturates.
        if (value > (uint64_t(INT64_MAX) - uint64_t(*p - '0')) / 10) {
            saturated = true;
            break;
        }
        value = value * 10 + uint64_t(*p - '0');
    }
    int64_t result = saturated ? INT64_MAX : int64_t(value);
    return negative ? -result : result;
}

LAllocationPair* AllocationPairsAppend(LAllocationPairs& pairs, const char* invoiceId, int64_t amount) {
    auto* pair = new LAllocationPair;
    snprintf(pair->invoiceId, sizeof pair->invoiceId, "%s", invoiceId ? invoiceId : "");
    pair->amount = amount;
    pairs.Append(pair);
    return pair;
}

void AllocationListsRead(const char* ids, const char* amounts, LAllocationPairs& out) {
    LCommaTokenizer idReader;
    LCommaTokenizer amountReader;
    idReader.Begin(ids ? ids : "");
    amountReader.Begin(amounts ? amounts : "");
    // Ids "A,B,C" with two amounts give two pairs; C is dropped.
    while (!idReader.IsEnd() && !amountReader.IsEnd()) {
        AllocationPairsAppend(out, idReader.GetField(), AllocationParseAmount(amountReader.GetField()));
        idReader.Next();
        amountReader.Next();
    }
}

void AllocationAppendId(LStringLongTemplate<char>& ids, const char* invoiceId) {
    if (!ids.IsEmpty()) ids.AppendChar(',');
    ids.Append(invoiceId);
}

void AllocationAppendAmount(LStringLongTemplate<char>& amounts, int64_t amount) {
    char text[32];
    snprintf(text, sizeof text, "%" PRId64, amount);
    LCsvAppendField(amounts, text);
}

void AllocationListsWrite(const LAllocationPairs& pairs, LStringLongTemplate<char>& ids,
                          LStringLongTemplate<char>& amounts) {
    ids.SetText("");
    amounts.SetText("");
    for (LAllocationPair* pair : pairs) {
        AllocationAppendId(ids, pair->invoiceId);
        AllocationAppendAmount(amounts, pair->amount);
    }
}

int64_t AllocationPairsRemove(LAllocationPairs& pairs, const char* invoiceId) {
    int64_t removed = 0;
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (strcmp(it->invoiceId, invoiceId) == 0) {
            removed += it->amount;
            // No ++it in this branch: the loop relies on RemoveCurrent leaving the iterator on the
            // following pair.
            delete pairs.RemoveCurrent(it);
        } else {
            ++it;
        }
    }
    return removed;
}

// A zero entry does not end the search: with 0 and then 250 listed for one id, the result is 250.
int64_t AllocationPairsAmountFor(const LAllocationPairs& pairs, const char* invoiceId) {
    for (LAllocationPair* pair : pairs)
        if (pair->amount != 0 && strcmp(pair->invoiceId, invoiceId) == 0) return pair->amount;
    return 0;
}
