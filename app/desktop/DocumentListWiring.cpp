#include "app/desktop/DocumentListWiring.h"

#include "app/editors/LSelectCustomerDialog.h"
#include "app/lists/DocumentListHooks.h"

namespace {

bool SelectCustomer(LWindow& owner, LProfile&, const char* choices, char* customer260) {
    return ShowSelectCustomerDialog(owner.GetViewHandle(), customer260, choices);
}

}  // namespace

void InstallDocumentListHooks() { DocumentListHooks().selectCustomer = SelectCustomer; }

void ReleaseDocumentListHooks() { DocumentListHooks() = LDocumentListHooks(); }
