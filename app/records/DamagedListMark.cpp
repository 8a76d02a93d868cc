/*
 * Fills the amount cell of a list row and the number the list adds up. Each entry point decides
 * whether the value reads as damaged, then either writes the mark with a zero amount or formats
 * the stored amount, and its result tells the caller which. The output buffer must hold 260 chars.
 */
#include "app/records/DamagedListMark.h"

#include <cstdio>

#include "app/records/LProfile.h"
#include "app/records/StoredDocument.h"
#include "app/records/TypedNumbers.h"
#include "framework/store/LRecord.h"

namespace {

void Mark(char* out260, int64_t& amount) {
    snprintf(out260, 260, "%s", kDamagedListMark);
    amount = 0;
}

}  // namespace

bool ListedDocumentTotal(LProfile& business, const LRecord& document, const char* suffix, char* out260,
                         int64_t& total) {
    return ListedDocumentTotalOf(business, document, DocumentIsDamaged(document, business.currencyFormat.currencyDecimals),
                                 suffix, out260, total);
}

bool ListedDocumentTotalOf(LProfile& business, const LRecord& document, bool damaged, const char* suffix, char* out260,
                           int64_t& total) {
    if (damaged) {
        Mark(out260, total);
        return true;
    }
    total = document.GetInt64("Total", 0);
    business.currencyFormat.FormatAmount(total, out260, suffix, false);
    return false;
}

bool ListedAmount(LProfile& business, const LRecord& record, const char* name, const char* suffix, char* out260,
                  int64_t& amount) {
    // The test comes before the read, so an unusable value gets the mark and is neither formatted
    // nor handed back for a sum.
    if (!StoredNumberWithin(record, name, static_cast<double>(kTypedAmountLimit))) {
        Mark(out260, amount);
        return true;
    }
    amount = record.GetInt64(name, 0);
    business.currencyFormat.FormatAmount(amount, out260, suffix, false);
    return false;
}
