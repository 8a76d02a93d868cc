#include "app/records/CreditNoteApplications.h"

#include <strings.h>

#include "app/records/AllocationLists.h"
#include "app/records/CreditNotes.h"
#include "app/records/CustomerBalance.h"
#include "app/records/LProfile.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

void CreditNoteUpdateAppliedInvoices(LRecord& note, LProfile& profile) {
    for (;;) {
        LStringLongTemplate<char> ids, amounts;
        CreditNoteGetInvoiceNumbers(note, ids, profile);
        CreditNoteGetInvoiceAmounts(note, amounts, profile);
        LAllocationPairs pairs;
        AllocationListsRead(ids.GetText(), amounts.GetText(), pairs);
        LAllocationPair* first = pairs.GetHead();
        if (!first) break;
        // Each step removes the invoice from the note in the same write that the
        // invoice's amount is taken back after: a repeated run finds it gone.
        CreditNoteUnapplyInvoice(note, first->invoiceId, profile);
    }
    note.SetString("InvoiceNumbers", "");
    note.SetString("InvoiceAmounts", "");
    note.Flush();
}

void CreditNoteMoveToCustomer(LProfile& profile, LRecord& note, const char* newCustomer) {
    char stored[260];
    note.GetString("Customer", "", stored);
    if (!stored[0] || strcasecmp(stored, newCustomer) == 0 || !note.GetId()[0] ||
        !profile.creditNotes->RecordExists(note.GetId()))
        return;
    CustomerAddToBalanceById(profile, stored, note.GetInt64("Total", 0));
    note.SetInt64("Total", 0);
}

bool DocumentSaveCustomer(LProfile& profile, const char* name, const char* address, const char* salesPerson,
                          bool saveDetails, int recordAction) {
    if (!name || !name[0]) return false;
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    auto fill = [&](LRecord& customer, bool isNew) {
        if (isNew || saveDetails) {
            if (salesPerson && salesPerson[0]) customer.SetString("SalesPerson", salesPerson);
            if (address && address[0]) customer.SetString("FullAddress", address);
        }
        if (recordAction >= 1 && recordAction <= 4) customer.SetInt("LastMethod", recordAction);
        customer.SetString("Active", "1");
    };
    // An existing customer changes under its lock: its balance may move meanwhile.
    if (customers.RecordExists(name))
        return customers.UpdateRecordWith(name, [&](LRecord& customer) {
            fill(customer, false);
            return true;
        });
    LRecord customer;
    customers.BindRecord(customer, name);
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options;
    misc.OpenRecord(options, "Options");
    char country[260];
    options.GetString("CountryCode", "", country);
    if (country[0]) customer.SetString("CustomerCountryCode", country);
    fill(customer, true);
    return customers.WriteRecord(customer);
}
