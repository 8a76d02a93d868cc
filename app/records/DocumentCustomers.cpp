/*
 * Creates or updates the customer a document editor names, and moves a customer record to a new
 * name. A save picks the row of kCustomerSaveRules for the document's kind, collects what it needs
 * from other tables, then applies the rules to the customer inside one UpdateRecordWith call. A
 * rename copies the record under the new name, and when started from an editor goes on to the
 * documents that name the customer.
 */
#include "app/records/DocumentCustomers.h"

#include <cstdio>
#include <cstring>

#include "app/records/DataRewrites.h"
#include "app/records/LProfile.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// How an existing customer (or a new one, where said) takes an editor's header.
struct LCustomerSaveRules {
    bool salesPersonWithBox;      // an existing customer takes the sales person with the box
    bool emptySalesPersonClears;  // ... and with the box an empty one is written too
    bool addressOnlyWithBox;      // an existing customer's addresses change only with the box
    bool newIsActive;             // a new customer is marked active as well
    bool emailMethodStays;        // a customer whose last method is e-mail keeps it
    bool businessCountry;         // a new customer takes the business's country
};

// Indexed by the kinds of Numbering.h: invoice 0, order 1, quote 2, credit note 3.
constexpr LCustomerSaveRules kCustomerSaveRules[] = {
    /* invoice */ {false, false, false, false, true, true},
    /* order */ {true, true, false, false, true, false},
    /* quote */ {true, true, false, false, true, false},
    /* credit note */ {true, false, true, true, false, true},
};

}  // namespace

// The kind indexes kCustomerSaveRules directly, so its rows must stay in the order of the kinds in
// Numbering.h. A kind outside the table, or a null or empty name, returns false before a table is
// opened.
bool DocumentSaveCustomer(LProfile& business, int kind, const LDocumentCustomerSave& v) {
    constexpr int kinds = sizeof kCustomerSaveRules / sizeof kCustomerSaveRules[0];
    if (!v.name || !v.name[0] || kind < 0 || kind >= kinds) return false;
    const LCustomerSaveRules& rules = kCustomerSaveRules[kind];
    char country[260] = "";
    if (rules.businessCountry) {
        LRecordTable misc;
        misc.OpenFolder(business.dataFolder, "Misc");
        LRecord options;
        if (misc.OpenRecord(options, "Options")) options.GetString("CountryCode", "", country);
    } else if (v.countryCode) {
        snprintf(country, sizeof country, "%s", v.countryCode);
    }
    bool recordedInvoice = v.lastInvoice && v.lastInvoice[0] && business.recordedInvoices &&
                           business.recordedInvoices->RecordExists(v.lastInvoice);
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    return customers.UpdateRecordWith(v.name, [&](LRecord& customer) {
        // No values yet means the record did not exist before this call. This has to be read
        // before the first Set call, which gives the record values.
        bool isNew = customer.GetValues() == nullptr;
        if (!isNew || rules.newIsActive) customer.SetString("Active", "1");
        if (isNew || v.saveChanges) {
            if (v.paymentTerms >= 0) {
                customer.SetInt("PaymentTerms", v.paymentTerms);
                if (v.paymentTermsDays >= 0) customer.SetInt("PaymentTermsDays", v.paymentTermsDays);
            }
        }
        bool takesSalesPerson = isNew || (v.saveChanges && rules.salesPersonWithBox);
        // A null sales person is never written. An empty one is written when the box is ticked on
        // an order or quote, which blanks the stored name; without the box an existing customer's
        // name stays.
        bool clears = v.saveChanges && rules.emptySalesPersonClears;
        if (takesSalesPerson && v.salesPerson && (v.salesPerson[0] || clears))
            customer.SetString("SalesPerson", v.salesPerson);
        if (isNew) {
            if (country[0]) customer.SetString("CustomerCountryCode", country);
            if (v.taxExemptWhenNew >= 0) customer.SetInt("Tax", v.taxExemptWhenNew ? 1 : 0);
        }
        if (isNew || v.saveChanges || !rules.addressOnlyWithBox) {
            if (v.address && v.address[0]) customer.SetString("FullAddress", v.address);
            if (v.shipAddress && v.shipAddress[0]) customer.SetString("FullShipAddress", v.shipAddress);
        }
        if (v.useForShipping >= 0) customer.SetString("UseForShipping", v.useForShipping ? "1" : "0");
        // For an invoice, order or quote a stored 2 survives: with lastMethod 0 the customer keeps
        // 2, while a credit note writes 0. A stored 1 is overwritten for all four kinds.
        if (v.lastMethod >= 0 && !(rules.emailMethodStays && customer.GetInt("LastMethod", 0) == 2))
            customer.SetInt("LastMethod", v.lastMethod);
        if (recordedInvoice) customer.SetString("LastInvoice", v.lastInvoice);
        return true;
    });
}

bool CustomerRenameRecord(LProfile& business, const char* oldName, const char* newName) {
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord old, renamed;
    // A missing old record falls through to true, so CustomerRenameFromEditor still rewrites
    // documents that name a customer without a record.
    if (customers.OpenRecord(old, oldName)) {
        customers.BindRecord(renamed, newName);
        renamed.CopyValuesFrom(old);
        // The copy is written before the old record is removed, so a failed write returns with the
        // old customer still in place.
        if (!customers.WriteRecord(renamed)) return false;
        old.Close();
        customers.DeleteRecord(oldName);
    }
    return true;
}

bool CustomerRenameFromEditor(LProfile& business, const char* oldName, const char* newName) {
    if (!CustomerRenameRecord(business, oldName, newName)) return false;
    LPlainTaskMonitor monitor;
    LCustomerRenameArgs args;
    args.profile = &business;
    snprintf(args.oldId, sizeof args.oldId, "%s", oldName);
    snprintf(args.newId, sizeof args.newId, "%s", newName);
    return RenameCustomerEverywhere(monitor, args) == 0;
}
