#include "app/records/DocumentCustomers.h"

#include <cstdio>
#include <cstring>

#include "app/records/DataRewrites.h"
#include "app/records/LProfile.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

bool DocumentSaveCustomer(LProfile& business, const LDocumentCustomerSave& v) {
    if (!v.name || !v.name[0]) return false;
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    // Under the customer's lock: a recording elsewhere may move its balance meanwhile.
    return customers.UpdateRecordWith(v.name, [&v](LRecord& customer) {
        bool isNew = customer.GetValues() == nullptr;
        if (!isNew) customer.SetString("Active", "1");
        if (isNew || v.saveChanges) {
            if (v.paymentTerms >= 0) {
                customer.SetInt("PaymentTerms", v.paymentTerms);
                customer.SetInt("PaymentTermsDays", v.paymentTermsDays);
            }
            if (v.salesPerson && (v.salesPerson[0] || v.saveChanges)) customer.SetString("SalesPerson", v.salesPerson);
            if (isNew && v.countryCode && v.countryCode[0]) customer.SetString("CustomerCountryCode", v.countryCode);
        }
        if (v.address && v.address[0]) customer.SetString("FullAddress", v.address);
        if (v.shipAddress && v.shipAddress[0]) customer.SetString("FullShipAddress", v.shipAddress);
        if (v.useForShipping >= 0) customer.SetString("UseForShipping", v.useForShipping ? "1" : "0");
        // A customer who asked for e-mail keeps it whatever the editor did this time.
        if (v.lastMethod >= 0 && customer.GetInt("LastMethod", 0) != 2) customer.SetInt("LastMethod", v.lastMethod);
        return true;
    });
}

bool CustomerRenameRecord(LProfile& business, const char* oldName, const char* newName) {
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    LRecord old, renamed;
    if (customers.OpenRecord(old, oldName)) {
        customers.BindRecord(renamed, newName);
        renamed.CopyValuesFrom(old);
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
