/*
 * Fills a business's Items and Customers tables from another business or from address book cards.
 * The two business copies share one loop: an id is taken only when the source table has it and
 * this one does not, some copied fields are then reset or converted, and LImportBatch gathers the
 * copies until it is full. Both ways out of that loop save the remainder, so a new early exit
 * needs the same call. Taxes are merged before items, because each item's tax choice is translated
 * through the resulting map. The address book path reads rows and writes them in separate calls,
 * and it updates customers that already exist.
 */
#include "app/reports/BusinessImports.h"

#include "app/reports/LImportBatch.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

#include "app/records/CustomerBalance.h"
#include "app/records/LProfile.h"
#include "app/records/StoredDocument.h"
#include "app/records/TypedNumbers.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LLog.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LUtf.h"
#include "framework/platform/LAddressBook.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Stands in for a missing "Group" value; this group is not looked up or created in CustomerGroups.
constexpr const char* kDefaultGroup = "デフォルト";

// Keeps the Misc table open beside its Tax record, since the same table object is needed to write
// the record. Changes made to tax stay in memory until the caller does that.
struct TaxRecord {
    LRecordTable misc;
    LRecord tax;
    explicit TaxRecord(const char* folder) {
        misc.OpenFolder(folder, "Misc");
        misc.OpenOrCreateRecord(tax, "Tax");
    }
};

// Gives 2 both when there is no Options record and when the record lacks the key.
int CurrencyDigits(const char* folder) {
    LRecordTable misc;
    misc.OpenFolder(folder, "Misc");
    LRecord options;
    return misc.OpenRecord(options, "Options") ? options.GetInt("CurrencyDigits", 2) : 2;
}

// Entries count from 1, so entry 3 is named under "TaxName3".
void SetEntryName(LRecord& tax, int entry, const char* name) {
    char key[32];
    snprintf(key, sizeof key, "TaxName%d", entry);
    tax.SetString(key, name);
}

// The part of a combined-tax text: 0 the first name, 1 the second.
std::string CombinedPart(const char* text, int part) {
    // "*A+B" gives "A" for part 0 and "B" for part 1. Text without a plus has an empty second
    // part, and whatever follows a second plus is ignored.
    if (*text == '*') text++;
    const char* plus = strchr(text, '+');
    if (part == 0) return plus ? std::string(text, plus) : std::string(text);
    if (!plus) return "";
    const char* next = strchr(plus + 1, '+');
    return next ? std::string(plus + 1, next) : std::string(plus + 1);
}

// Adds the source's tax entries to the destination; the map takes a source choice
// (entry + 1, 0 default, 1 none) to the destination's.
std::map<int, int> ImportTaxes(LRecord& source, LRecord& destination, bool importDefaultRate) {
    // Choices run one ahead of entry numbers because 1 means no tax: source entry 2 is choice 3,
    // and if it becomes entry 5 here, choices[3] is 6. Choices 0 and 1 mean the same in both
    // businesses.
    std::map<int, int> choices = {{0, 0}, {1, 1}};
    char defaultName[260];
    GetTaxName(source, source.GetInt("DefaultRate", 0), defaultName);
    bool defaultSet = false;
    int count = source.GetInt("TaxSystem", 0);
    // Goes through all the source's entries, whether or not a chosen item uses them.
    for (int i = 1; i <= count; i++) {
        char name[260];
        GetTaxName(source, i, name);
        bool isDefault = strcmp(name, defaultName) == 0;
        // Entries are matched by name alone; one already here keeps its own rates, and items using
        // the source's entry are pointed at it.
        int d = FindTaxIndexByName(destination, name);
        if (d == 0) {
            double r1 = 0, r2 = 0;
            bool combined = false;
            GetTaxRate(source, i, r1, r2, combined);
            d = destination.GetInt("TaxSystem", 0) + 1;
            char text[260];
            GetTaxCombined(source, i, text);
            if (text[0]) {
                double rates[2] = {r1, r2};
                for (int part = 0; part < 2; part++) {
                    // Parts take the numbers before the combined entry. With TaxSystem at 3 and
                    // both parts missing here, they become 4 and 5 and the combined entry 6; a
                    // part already here uses no number. The cut at 259 bytes leaves room for the
                    // terminator in the 260-byte name buffers used here.
                    std::string partName = CombinedPart(text, part).substr(0, 259);
                    if (partName.empty() || FindTaxIndexByName(destination, partName.c_str())) continue;
                    SetEntryName(destination, d, partName.c_str());
                    SetTaxRateEntry(destination, d, false, rates[part], 0);
                    d++;
                }
                char key[32];
                snprintf(key, sizeof key, "TaxCombined%d", d);
                destination.SetString(key, text);
            }
            SetTaxRateEntry(destination, d, combined, r1, r2);
            SetEntryName(destination, d, name);
            // Raised once, to the last number used, which also takes in parts added just before.
            destination.SetInt("TaxSystem", d);
        }
        // The default is recognised by name and stored under its number here, even when the entry
        // already existed. The first match wins if the source repeats the name.
        if (importDefaultRate && !defaultSet && isDefault) {
            destination.SetInt("DefaultRate", d);
            defaultSet = true;
        }
        choices[i + 1] = d + 1;
    }
    return choices;
}

}  // namespace

bool BusinessDefaultRatesDiffer(const char* current, const char* source) {
    TaxRecord a(current), b(source);
    // The position counts too: the same tax as entry 1 in one business and entry 2 in the other is
    // a difference.
    int ia = a.tax.GetInt("DefaultRate", 0), ib = b.tax.GetInt("DefaultRate", 0);
    char na[260], nb[260];
    GetTaxName(a.tax, ia, na);
    GetTaxName(b.tax, ib, nb);
    double a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    bool ca = false, cb = false;
    GetTaxRate(a.tax, ia, a1, a2, ca);
    GetTaxRate(b.tax, ib, b1, b2, cb);
    return ia != ib || strcmp(na, nb) != 0 || a1 != b1 || a2 != b2 || ca != cb;
}

// Growing past the 64-bit range stops at the nearest limit of the same sign instead of wrapping.
// Only one of the two loops runs; with equal digits the value comes back unchanged.
int64_t ScalePriceDigits(int64_t value, int from, int to) {
    for (; from < to; from++) {
        int64_t next;
        if (__builtin_mul_overflow(value, int64_t(10), &next)) return value < 0 ? INT64_MIN : INT64_MAX;
        value = next;
    }
    for (; from > to; from--) value /= 10;
    return value;
}

namespace {
// An item whose price or quantities are no numbers or beyond the money range is not
// taken (and logged): the other business's file may be damaged or written elsewhere.
bool ItemNumbersInRange(const LRecord& item, int currencyDigits, const char* id) {
    int digits = item.GetInt("ValueDigits", -1);
    // The amount limit is in currency units, so it is scaled to the item's own digits: an item at
    // 4 digits in a 2-digit currency may hold a Value 100 times larger. Without ValueDigits the
    // scale is 1.
    double scale = pow(10.0, digits >= 0 ? digits - currencyDigits : 0);
    bool inRange = StoredNumberWithin(item, "Value", double(kTypedAmountLimit) * scale) &&
                   StoredNumberWithin(item, "ValueDigits", 18);
    for (const char* quantity : {"Quantity", "IdealQuantity", "WarnQuantity"})
        inRange = inRange && StoredNumberWithin(item, quantity, kTypedNumberLimit);
    if (!inRange) LLogFormat("Item %s of the other business not imported: a price or quantity out of range", id);
    return inRange;
}
}  // namespace

bool ImportItemsFromBusiness(LTaskMonitor& monitor, const char* current, const char* source,
                             const std::vector<std::string>& ids, bool importTax, bool importDefaultRate) {
    monitor.SetStatusText("品目をインポート", 0);
    monitor.SetStatusText("お待ちください...", 1);
    monitor.SetProgress(0);
    // Returns before the tax step, so an empty selection changes no tax entry or default either.
    if (ids.empty()) return false;
    LRecordTable from, to;
    from.OpenFolder(source, "Items");
    to.OpenFolder(current, "Items");
    std::map<int, int> choices;
    if (importTax) {
        TaxRecord s(source), d(current);
        choices = ImportTaxes(s.tax, d.tax, importDefaultRate);
        // Written before any item is saved, so saved items do not point at entries that are not
        // stored yet. A later stop leaves these taxes in place.
        if (d.tax.IsDirty()) d.misc.WriteRecord(d.tax);
    }
    int sourceDigits = CurrencyDigits(source), currentDigits = CurrencyDigits(current);
    size_t done = 0;
    // Saved in batches; a stop keeps what was copied.
    LImportBatch batch;
    for (const std::string& id : ids) {
        // Skipped ids count as well, so the bar reaches 1 at the last id.
        monitor.SetProgress(double(++done) / double(ids.size()));
        LRecord item, existing;
        if (from.OpenRecord(item, id.c_str()) && !to.OpenRecord(existing, id.c_str()) &&
            ItemNumbersInRange(item, sourceDigits, id.c_str())) {
            LRecord& copy = batch.Next();
            to.BindRecord(copy, id.c_str());
            copy.CopyValuesFrom(item);
            // With equal currency digits, Value and ValueDigits stay exactly as copied.
            if (sourceDigits != currentDigits) {
                int digits = item.GetInt("ValueDigits", -1);
                // The item's own digits win over the source currency's. Inside this block, from is
                // a digit count and hides the table of that name.
                int from = digits >= 0 ? digits : sourceDigits;
                copy.SetInt64("Value", ScalePriceDigits(item.GetInt64("Value", 0), from, currentDigits));
                copy.SetInt("ValueDigits", currentDigits);
            }
            copy.SetString("LastUsed", "");
            if (importTax) {
                auto found = choices.find(item.GetInt("TaxRate", 0));
                // A choice with no matching source entry falls back to 0, this business's default.
                copy.SetInt("TaxRate", found == choices.end() ? 0 : found->second);
            } else {
                copy.SetInt("TaxRate", 1);
            }
            char description[260];
            item.GetString("Description", "", description);
            monitor.SetStatusText(description, 1);
            batch.SaveIfFull(to);
        }
        // Checked after the current id is handled, so that copy is part of the final save. A stop
        // during the last id still returns true.
        if (monitor.IsStopRequested()) {
            batch.Save(to);
            return true;
        }
    }
    batch.Save(to);
    return false;
}

bool ImportCustomersFromBusiness(LTaskMonitor& monitor, const char* current, const char* source,
                                 const std::vector<std::string>& ids) {
    monitor.SetStatusText("取引先をインポート", 0);
    monitor.SetStatusText("お待ちください...", 1);
    monitor.SetProgress(0);
    if (ids.empty()) return false;
    LRecordTable from, to, groups, salesPersons;
    from.OpenFolder(source, "Customers");
    to.OpenFolder(current, "Customers");
    groups.OpenFolder(current, "CustomerGroups");
    salesPersons.OpenFolder(current, "SalesPerson");
    size_t done = 0;
    LImportBatch batch;
    for (const std::string& id : ids) {
        monitor.SetProgress(double(++done) / double(ids.size()));
        LRecord customer, existing;
        if (from.OpenRecord(customer, id.c_str()) && !to.OpenRecord(existing, id.c_str())) {
            LRecord& copy = batch.Next();
            to.BindRecord(copy, id.c_str());
            copy.CopyValuesFrom(customer);
            // These resets must follow CopyValuesFrom, which would otherwise bring back the other
            // business's balances and invoice details.
            copy.SetInt64("OpeningBalance", 0);
            copy.SetInt64("Balance", 0);
            copy.SetString("LastInvoice", "");
            copy.SetString("OldestDue", "");
            char group[260], salesPerson[260];
            copy.GetString("Group", kDefaultGroup, group);
            LRecord record;
            // A missing group is written at once, while the customer waits in the batch, so the
            // group is stored before the customer naming it.
            if (strcmp(group, kDefaultGroup) != 0 && group[0] && !groups.OpenRecord(record, group)) {
                groups.BindRecord(record, group);
                record.SetInt("Type", 0);
                groups.WriteRecord(record);
            }
            customer.GetString("SalesPerson", "", salesPerson);
            // The sales person's name is both the record's id and its "Name" value.
            if (salesPerson[0] && !salesPersons.OpenRecord(record, salesPerson)) {
                salesPersons.BindRecord(record, salesPerson);
                record.SetString("Name", salesPerson);
                salesPersons.WriteRecord(record);
            }
            monitor.SetStatusText(id.c_str(), 1);
            batch.SaveIfFull(to);
        }
        if (monitor.IsStopRequested()) {
            batch.Save(to);
            return true;
        }
    }
    batch.Save(to);
    return false;
}

// The rows own copies of the text, so they remain usable after the book is closed.
std::vector<LAddressBookRow> AddressBookReadRows(const char* book) {
    std::vector<LAddressBookRow> rows;
    LAddressBook addresses;
    addresses.book = book;
    addresses.Open();
    for (long i = 0; i < addresses.count; i++) {
        char organization[260], first[260], last[260], phone[260], email[260], address[260], contact[600];
        addresses.GetOrganization(i, organization);
        addresses.GetFirstName(i, first);
        addresses.GetLastName(i, last);
        addresses.GetPhone(i, kABPhoneWorkLabel, phone);
        // Every address the card has: an address without a home or work type is still
        // the customer's.
        addresses.GetAllEmails(i, email);
        addresses.GetAddress(i, address);
        // Japanese characters in either name part switch the whole card to family name first.
        // Family name 山田 and given name 太郎 give the contact "山田 太郎", with 山田 as contactFirst; the
        // blank is left out when one part is empty.
        bool japanese = LUtf8HasJapanese(first) || LUtf8HasJapanese(last);
        if (japanese) snprintf(contact, sizeof contact, "%s%s%s", last, *last && *first ? " " : "", first);
        else snprintf(contact, sizeof contact, "%s %s", first, last);
        LAddressBookRow row;
        // The organization comes first as the customer's name, so a person's name is used only on
        // cards without one.
        row.name = organization[0] ? organization : japanese ? contact : first;
        row.contact = contact;
        row.contactFirst = japanese && *last ? last : first;
        row.phone = phone;
        row.email = email;
        row.address = address;
        rows.push_back(std::move(row));
    }
    addresses.Close();
    return rows;
}

void AddressBookWriteCustomers(const LProfile& profile, const std::vector<LAddressBookRow>& rows,
                               std::vector<std::string>& refused) {
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LImportBatch batch;
    for (const LAddressBookRow& row : rows) {
        // Rows without a name are skipped and not reported in refused, which lists only names that
        // are too long.
        if (row.name.empty()) continue;
        if (CustomerNameTooLong(profile, row.name.c_str())) {
            refused.push_back(row.name);
            continue;
        }
        // A card named twice updates the customer already held.
        if (batch.Holds(row.name.c_str())) batch.Save(customers);
        LRecord& customer = batch.Next();
        // Opening an existing customer first keeps the fields not set below; BindRecord is only
        // for names not in the table yet.
        if (!customers.OpenRecord(customer, row.name.c_str())) customers.BindRecord(customer, row.name.c_str());
        // These four values replace the customer's even when the card's are empty, unlike the
        // address.
        customer.SetString("Contact", row.contact.c_str());
        customer.SetString("ContactFirst", row.contactFirst.c_str());
        customer.SetString("Phone", row.phone.c_str());
        customer.SetString("Email", row.email.c_str());
        // A card without an address leaves the customer's own.
        if (!row.address.empty()) customer.SetString("FullAddress", row.address.c_str());
        batch.SaveIfFull(customers);
    }
    batch.Save(customers);
}
