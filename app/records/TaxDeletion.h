#pragma once
// Deleting entries of the business's tax list. The entries that stay keep their order
// and are numbered 1..k again; every stored tax choice that counts entries (an item's,
// customer's or document's "TaxRate", a line's plain-number "Item%dTaxRate", in every
// table, drafts and recurring ones included) follows its entry to its new number, and
// a choice of a deleted entry becomes "無し". The mapping is kept in "Misc"/"Tax" with
// the new list, in one write, until the last record is mapped; each record is mapped
// and marked in one locked write, so a run that stopped or died is completed by
// running again and never maps a record twice. Any thread, one at a time.
#include <string>
#include <vector>

class LProfile;
class LRecord;
class LTaskMonitor;

inline constexpr const char* kTaxDeleteComponentMessage =
    "%sは複合税率に設定されています。\nまず複合税率から削除してください。";

// The name of the first of entries that a combined entry names as a component; "" when
// none does.
std::string TaxDeletionBlockedBy(const LRecord& tax, const std::vector<int>& entries);
// Rewrites the list without entries and leaves the mapping of choices pending; false
// (nothing written) when a combined entry uses one of them or the record cannot be
// saved. deletedNames: the names removed, in the order of entries.
bool TaxDeleteEntries(LProfile& business, const std::vector<int>& entries, std::vector<std::string>& deletedNames);
// True while a mapping of choices waits to be applied.
bool TaxChoiceRemapPending(LProfile& business);
// Applies the pending mapping to every record; 0 when done (or nothing was pending), 1
// when stopped.
int TaxRemapChoices(LTaskMonitor& monitor, LProfile& business);

// True when the business has at least one item.
bool TaxItemsExist(LProfile& business);
// After a reset to new taxes: every item gets the choice "無し" (1), each under its lock.
void TaxSetEveryItemUntaxed(LProfile& business);

// Takes a deleted tax off the recorded invoices, orders, quotes and credit notes: each
// line of that tax with a tax amount becomes "なし" with no rate and no amount, the
// document's "Total" drops by those amounts (unless its prices include tax), the
// customer's "Balance" follows for invoices (down) and credit notes (up), and the
// document's tax totals lose the rows of that tax. Lines compare their combined tax
// name instead when combined taxes are not shown separately (after a reset, only on
// invoices: the other kinds then compare the line's own tax name). Each document
// changes under its lock; a balance moves under the customer's.
enum class TaxRemoval { Delete, Reset };
void TaxRemoveFromRecordedDocuments(LProfile& business, const char* name, TaxRemoval why = TaxRemoval::Delete);
