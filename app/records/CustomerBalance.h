#pragma once
// A customer's stored "Balance" (what it owes), "OldestDue" and "LastInvoice", moved by
// every invoice, payment, refund and credit note and recomputed from the documents on
// request. Balances move under the customer record's lock. Customer ids are the
// customers' names.
#include <cstdint>

class LProfile;
class LRecord;
class LTaskMonitor;

// Adds delta to "Balance" (missing counts as 0) of the customer record as its lock holds
// it (inside LRecordTable::UpdateRecordWith or UpdateRecordsWith, which writes it): a
// balance is a running sum that two processes may move at once, so it never moves by a
// read and a later save. False, the balance left as it is, when the sum would wrap.
bool CustomerAddToBalance(LRecord& customer, int64_t delta);
// Adds delta to "Balance" under the record's lock when the customer record exists;
// false otherwise.
bool CustomerAddToBalanceById(LProfile& profile, const char* customerId, int64_t delta);
// The payment's customer moves by -("Amount" x sign).
void PaymentAdjustCustomerBalance(LProfile& profile, const LRecord& payment, int sign);
// The document's customer moves by -("Total" x sign) (credit notes).
void DocumentAdjustCustomerBalance(LProfile& profile, const LRecord& document, int sign);
// Invoices - payments (+ refunds when asked) - credit notes whose "Customer" is exactly
// the customer's id (the rule "Balance" is kept by); the opening balance is not part of
// it. 0 for an unbound customer.
int64_t CustomerComputeBalance(LProfile& profile, const LRecord& customer, bool withRefunds);
// The movements "Balance" holds above the opening balance, refunds counted: documents
// whose "Customer" is exactly the customer's id, as recordings move the balance and the
// recalculation sums it (a name in another letter case is another customer's record).
int64_t CustomerComputeStoredBalance(LProfile& profile, const LRecord& customer);
// The earliest due date of the customer's open invoices as date text (260 bytes), "".
void CustomerFindOldestDue(LProfile& profile, const char* customerId, char* out);
void CustomerUpdateOldestDue(LProfile& profile, const char* customerId);
// The customer's latest invoice (260 bytes); same day: the larger id in byte order.
void CustomerFindLastInvoice(LProfile& profile, const char* customerId, char* out);
void CustomerUpdateLastInvoice(LProfile& profile, const char* customerId);
// "OldestDue" from the balance: the unpaid balance is taken to be the newest invoices.
// True when stopped by the monitor (nothing stored).
bool CustomerRecalculateOldestDue(LTaskMonitor& monitor, LProfile& profile, const char* customerName);
// True when the customer's record file name (the escaped name) would exceed the
// store's limit for ids.
bool CustomerNameTooLong(const LProfile& profile, const char* name);
// True when the store would refuse the item code as a record id: its escaped file name
// would be too long (a Japanese code of 84 bytes and more), or it has more than 100 bytes.
bool ItemCodeTooLong(const char* code);
// Recomputes "Balance" and "OldestDue" of the listed customers from the documents.
// Nothing is written before all three tables were read; true when stopped.
bool RecalculateSelectedCustomerBalances(LTaskMonitor& monitor, LProfile& profile, const char* const* customerIds,
                                         int count);
// Available credit: adds each recorded credit note's unapplied part (its "Total" less
// its applied amount) for notes whose "Customer" is exactly the customer's id.
void CustomerSumCreditNotes(LProfile& profile, const LRecord& customer, int64_t& sum);
// The same by id; nothing when the customer does not exist.
void CustomerSumCreditNotesById(LProfile& profile, const char* customerId, int64_t& sum);
// Adds the unapplied amounts of the customer's payments (not refunds) less what its
// refunds paid back (CustomerSumPayments); nothing when the customer does not exist.
void CustomerSumUnappliedPaymentsById(LProfile& profile, const char* customerId, int64_t& sum);
