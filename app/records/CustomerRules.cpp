/*
 * Decides what a customer record may hold before it is saved: whether a name is free, which
 * country code applies and whether the stored balance still matches the documents. The functions
 * share no changing state; those that need a table open it themselves from the data folder. The
 * balance check only computes and compares, while storing an opening balance writes it and then
 * hands the customer to the recalculation.
 */
#include "app/records/CustomerRules.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "app/records/Countries.h"
#include "app/records/CountryLookup.h"
#include "app/records/CustomerBalance.h"
#include "app/records/LProfile.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"

namespace {
// The index is the position and the value is the code. Both lookups read this one table and each
// code occurs once, so they undo each other: position 3 gives code 5, and code 5 gives position 3.
const int kMethodCodes[kCustomerMethodCount] = {0, 2, 3, 5, 4, 1};
}  // namespace

// The null ends the list, so a new field name goes before it.
const char* const kCustomerDigestSkip[] = {"Balance", "OldestDue", "LastInvoice", nullptr};

// A position outside 0..5 gives 0, the code of the first position.
int CustomerMethodCodeAt(int position) {
    return position >= 0 && position < kCustomerMethodCount ? kMethodCodes[position] : 0;
}

int CustomerMethodPositionOf(int code) {
    for (int i = 0; i < kCustomerMethodCount; i++)
        if (kMethodCodes[i] == code) return i;
    return 0;
}

const char* CustomerNameRefusal(const LProfile& profile, const char* oldId, const char* name) {
    if (!name || !*name) return "取引先名を入力してください。";
    if (CustomerNameTooLong(profile, name)) return "取引先名が長すぎます";
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    if (!oldId || !*oldId) return customers.RecordExists(name) ? "同じ名前の取引先が既に存在します。" : nullptr;
    // An unchanged name has to pass before the next check, which would find the customer's own
    // record and refuse it.
    if (strcmp(oldId, name) == 0) return nullptr;
    // On a case-insensitive disk the old file answers for the new name; here a record
    // of exactly the new name is another customer.
    if (customers.RecordExists(name)) return "この名前の取引先が既に存在します。";
    return nullptr;
}

void CustomerCountryCodeFor(const LProfile& profile, const char* address, char* out) {
    char country[260];
    // An unknown country and a known one without a code both fall through to the business's own
    // code.
    if (CountryFindByName(address ? address : "", country) && *CountryCodeFromName(country)) {
        snprintf(out, 260, "%s", CountryCodeFromName(country));
        return;
    }
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options;
    misc.OpenRecord(options, "Options");
    options.GetString("CountryCode", "", out);
}

void EnsureNamedRecord(const char* dataFolder, const char* tableName, const char* name) {
    if (!name || !*name) return;
    bool group = strcmp(tableName, "CustomerGroups") == 0;
    if (group && strcmp(name, kDefaultCustomerGroup) == 0) return;
    LRecordTable table;
    table.OpenFolder(dataFolder, tableName);
    if (table.RecordExists(name)) return;
    LRecord record;
    table.BindRecord(record, name);
    record.SetString("Name", name);
    // Only group records carry "Type"; a sales person's record starts with its name alone.
    if (group) record.SetInt("Type", 0);
    table.WriteRecord(record);
}

// Writes nothing. With an opening balance of 1000 and movements of 500 the figure is 1500, and the
// answer is false only when the record already holds both 1000 and 1500.
bool CustomerBalanceNeedsUpdate(LProfile& profile, const LRecord& customer, int64_t opening, int64_t* newBalance) {
    int64_t balance = 0;
    // Matched as the recalculation that stores the figure matches: a check that counted
    // documents in another letter case would find the stored figure stale after every save.
    if (__builtin_add_overflow(opening, CustomerComputeStoredBalance(profile, customer), &balance)) balance = opening;
    if (newBalance) *newBalance = balance;
    return opening != customer.GetInt64("OpeningBalance", 0) || balance != customer.GetInt64("Balance", 0);
}

// The recalculation gets only the id, so the new opening balance must be in the record before it
// runs.
bool CustomerStoreOpeningBalance(LProfile& profile, const char* customerId, int64_t opening) {
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    bool stored = customers.UpdateRecordWith(customerId, [&](LRecord& customer) {
        // A record without values is refused, so an id without a customer does not become a record
        // holding just an opening balance.
        if (!customer.GetValues()) return false;
        customer.SetInt64("OpeningBalance", opening);
        return true;
    });
    if (!stored) return false;
    LPlainTaskMonitor monitor;
    const char* ids[] = {customerId};
    // The recalculation returns true when it was stopped, hence the negation. The opening balance
    // is already stored by then.
    return !RecalculateSelectedCustomerBalances(monitor, profile, ids, 1);
}

// A null name equals nothing, not even another null.
bool CustomerIsSame(const char* a, const char* b) { return a && b && strcmp(a, b) == 0; }

bool CustomerNamesMatch(const char* documentCustomer, const char* customerId) {
    return documentCustomer && customerId && strcasecmp(documentCustomer, customerId) == 0;
}

// Stops at the first member found; a group nobody uses costs a walk through the whole table.
bool CustomerUsesGroup(const LProfile& profile, const char* group) {
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord customer;
    LRecordEnumerator* walk = customers.EnumerateRecords(customer);
    bool used = false;
    while (!used && customer.IsBound()) {
        char name[260];
        customer.GetString("Group", kDefaultCustomerGroup, name);
        used = strcmp(name, group) == 0;
        walk->Next(customer);
    }
    if (walk) walk->DeleteThis();
    return used;
}
