#include "app/desktop/DocumentListWiring.h"

#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LPaymentDialog.h"
#include "app/editors/LSelectCustomerDialog.h"
#include "app/lists/DocumentListHooks.h"
#include "app/lists/LCustomerListWindow.h"

namespace {

bool SelectCustomer(LWindow& owner, LProfile&, const char* choices, char* customer260) {
    return ShowSelectCustomerDialog(owner.GetViewHandle(), customer260, choices);
}

bool OpenInvoice(LWindow& owner, LProfile& business, const char* number, const char* customer, bool copy) {
    return OpenInvoiceWindow(owner.GetViewHandle(), business, number, customer, false, false, copy, false);
}

bool PaymentDialog(LWindow& owner, LProfile& business, char* paymentId260, const char* customer, const char* invoices,
                   bool refund) {
    return ShowPaymentDialog(owner.GetViewHandle(), business, paymentId260, customer, invoices, refund);
}

bool NewPaymentFor(LViewHandle owner, LProfile& business, const char* customer) {
    char paymentId[260] = "";
    return ShowPaymentDialog(owner, business, paymentId, customer, "", false);
}

}  // namespace

void InstallDocumentListHooks() {
    DocumentListHooks().selectCustomer = SelectCustomer;
    DocumentListHooks().openInvoice = OpenInvoice;
    DocumentListHooks().showPaymentDialog = PaymentDialog;
    CustomerListOpeners().newPayment = NewPaymentFor;
}

void ReleaseDocumentListHooks() {
    DocumentListHooks() = LDocumentListHooks();
    CustomerListOpeners().newPayment = nullptr;
}
