// A customer made again from a document that names it after it was deleted.
#include <cstdio>

#include "app/records/CustomerBalance.h"
#include "app/records/DocumentCustomers.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

// Returns true when the customer has a record at the end, whether it was there already or was made
// here; made is set only in the second case. False means that the document names no customer or
// that the save failed.
bool DocumentRestoreCustomer(LProfile& business, const LRecord& document, bool& made) {
    made = false;
    char name[260], salesPerson[260];
    document.GetString("Customer", "", name);
    if (!name[0]) return false;
    LRecordTable customers;
    customers.OpenFolder(business.dataFolder, "Customers");
    if (customers.RecordExists(name)) return true;
    document.GetString("SalesPerson", "", salesPerson);
    LStringLongTemplate<char> address, shipAddress;
    document.GetLongString("Address", "", address);
    document.GetLongString("ShippingAddress", "", shipAddress);
    LDocumentCustomerSave values;
    values.name = name;
    values.salesPerson = salesPerson;
    values.address = address.GetText();
    values.shipAddress = shipAddress.GetText();
    // -1 marks terms the document does not hold, which keeps them apart from a stored 0.
    values.paymentTerms = document.GetInt("PaymentTerms", -1);
    values.paymentTermsDays = document.GetInt("PaymentTermsDays", -1);
    if (!DocumentSaveCustomer(business, kKindInvoice, values)) return false;
    made = true;
    // A new record starts at 0: what its documents still owe is its balance.
    const char* ids[] = {name};
    // Runs only after the save, since the recalculation is given nothing but the id. Its result
    // does not change the return value.
    LPlainTaskMonitor monitor;
    RecalculateSelectedCustomerBalances(monitor, business, ids, 1);
    return true;
}

// out600 must hold 600 bytes. The fixed text takes 114 bytes in UTF-8, so a name of 259 bytes
// gives 373 and fits uncut.
void DocumentRestoredCustomerNotice(const char* name, char* out600) {
    snprintf(out600, 600, "取引先「%s」が見つからなかったため、請求書の内容から取引先情報を作成しました。", name);
}
