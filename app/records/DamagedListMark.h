#pragma once
// What the lists of the windows and the web pages show for a record that reads as
// damaged: one mark in place of the amount, and nothing added to a list's sum, so the
// row stays listed and the user sees why it will not open. Any thread.
#include <cstdint>

class LProfile;
class LRecord;

constexpr const char* kDamagedListMark = "破損";

// A document row's amount cell: its "Total" formatted with suffix, or the mark when the
// document reads as damaged (DocumentIsDamaged); total is then 0. True when damaged.
bool ListedDocumentTotal(LProfile& business, const LRecord& document, const char* suffix, char* out260,
                         int64_t& total);
// The same for a document whose damage is known already (a list's walk asks once).
bool ListedDocumentTotalOf(LProfile& business, const LRecord& document, bool damaged, const char* suffix, char* out260,
                           int64_t& total);

// The same for an amount a record keeps under name (a payment's "Amount", a customer's
// "Balance"): the mark when it is no stored number or lies beyond the money range.
bool ListedAmount(LProfile& business, const LRecord& record, const char* name, const char* suffix, char* out260,
                  int64_t& amount);
