#pragma once
// The rules of a customer record that the customer sheet of the windows and the web
// customer page share: the delivery method's codes, the name checks, the country code
// of a billing address, the named records a customer refers to, what is no edit of
// anyone's, the balance check of the opening balance and which invoices are the
// customer's. Any thread.
#include <cstdint>

#include "framework/store/LRecordTable.h"

class LProfile;
class LRecord;

// The group a customer without "Group" belongs to; it never gets a record of its own.
constexpr const char* kDefaultCustomerGroup = "デフォルト";

// The delivery method pull-down: positions 0..5 hold the codes 0, 2, 3, 5, 4, 1.
constexpr int kCustomerMethodCount = 6;
int CustomerMethodCodeAt(int position);
// Any code outside the table shows the first position ("デフォルト").
int CustomerMethodPositionOf(int code);

// The refusal of a customer name, or null when the name may be saved: empty, too long
// for the store, or the name of another customer. oldId is "" for a new customer. A
// rename that changes only the letter case needs no free name unless a record of
// exactly the new name exists (file names are case-sensitive; nothing is renamed over
// a record).
const char* CustomerNameRefusal(const LProfile& profile, const char* oldId, const char* name);

// The ISO code of the country named in the billing address, else the business's own
// "Misc"/"Options" "CountryCode" ("" when missing); 260 bytes.
void CustomerCountryCodeFor(const LProfile& profile, const char* address, char* out);

// Makes the record of a sales person ("SalesPerson") or customer group
// ("CustomerGroups") that a customer names, when it is missing. Nothing for an empty
// name, and never a group record for the default group.
void EnsureNamedRecord(const char* dataFolder, const char* tableName, const char* name);

// Values others move under the customer's lock: a digest of the record leaves them out.
extern const char* const kCustomerDigestSkip[];

// Whether the balance the record stores is not opening + the documents' movements (the
// customer's own documents, named exactly as its id): the opening balance changed or the
// stored balance is stale. newBalance gets the figure.
bool CustomerBalanceNeedsUpdate(LProfile& profile, const LRecord& customer, int64_t opening, int64_t* newBalance);
// Stores the opening balance under the customer's lock, then "Balance" and "OldestDue"
// from the documents; a balance move recorded meanwhile is kept. False when the
// customer could not be written.
bool CustomerStoreOpeningBalance(LProfile& profile, const char* customerId, int64_t opening);

// Whether two customer names are one customer for balances, due dates and moves between
// customers: byte for byte, the rule "Balance" is kept by ("abc" and "ABC" are two).
bool CustomerIsSame(const char* a, const char* b);
// Whether a document's "Customer" names the customer (letter case aside): the
// customer's invoices as the information page finds them.
bool CustomerNamesMatch(const char* documentCustomer, const char* customerId);

// Whether any customer belongs to the group (exact name; no "Group" reads as the default).
bool CustomerUsesGroup(const LProfile& profile, const char* group);
