#include "app/desktop/DocumentListWiring.h"

#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LSelectCustomerDialog.h"
#include "app/lists/DocumentListHooks.h"

namespace {

bool SelectCustomer(LWindow& owner, LProfile&, const char* choices, char* customer260) {
    return ShowSelectCustomerDialog(owner.GetViewHandle(), customer260, choices);
}

bool OpenInvoice(LWindow& owner, LProfile& business, const char* number, const char* customer, bool copy) {
    return OpenInvoiceWindow(owner.GetViewHandle(), business, number, customer, false, false, copy, false);
}

bool OpenInvoiceFromOrders(LWindow& owner, LProfile& business, const char* numbers, const char* customer) {
    return OpenInvoiceWindow(owner.GetViewHandle(), business, numbers, customer, true, false, false, false);
}

bool OpenInvoiceFromQuotes(LWindow& owner, LProfile& business, const char* numbers, const char* customer) {
    return OpenInvoiceWindow(owner.GetViewHandle(), business, numbers, customer, false, true, false, false);
}

}  // namespace

void InstallDocumentListHooks() {
    DocumentListHooks().selectCustomer = SelectCustomer;
    DocumentListHooks().openInvoice = OpenInvoice;
    DocumentListHooks().openInvoiceFromOrders = OpenInvoiceFromOrders;
    DocumentListHooks().openInvoiceFromQuotes = OpenInvoiceFromQuotes;
}

void ReleaseDocumentListHooks() { DocumentListHooks() = LDocumentListHooks(); }
