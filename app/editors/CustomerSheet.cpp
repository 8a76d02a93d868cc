/*
 * Runs the customer form as a property sheet whose pages work on one shared state. The caller's
 * name seeds that state before the pages are built, and the saved name is copied back from it once
 * the sheet closes with OK. A damaged record ends the call before any page exists.
 */
#include "app/editors/CustomerSheet.h"

#include <cstdio>

#include "app/editors/LCustomerInfoPage.h"
#include "app/editors/LCustomerOtherPage.h"
#include "app/editors/LCustomerPage.h"
#include "app/records/LProfile.h"
#include "app/records/StoredDocument.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LPropertySheet.h"

bool ShowCustomerDialog(LViewHandle parent, LProfile& business, char* name) {
    // A damaged record gets no form (an empty one would be saved over it): the user is told.
    if (const char* damaged = EditedRecordDamagedMessage(business, LEditedRecord::kCustomer, name)) {
        LMessageBoxOK(parent, damaged, "取引先");
        return false;
    }
    LCustomerSheetState state;
    state.business = &business;
    LTextCopyUtf8(state.customerName, name ? name : "", sizeof state.customerName);
    // A null or empty name means a new customer, which gets no information page.
    bool existing = state.customerName[0] != 0;
    LPropertySheet sheet;
    LCustomerPage customerPage(state);
    LCustomerOtherPage otherPage(state);
    LCustomerInfoPage infoPage(state);
    LDialogGenData description;
    LCustomerPage::Describe(description);
    sheet.AddPage(&customerPage, description, "取引先");
    LCustomerOtherPage::Describe(description);
    sheet.AddPage(&otherPage, description, "その他");
    if (existing) {
        LCustomerInfoPage::Describe(description);
        sheet.AddPage(&infoPage, description, "情報");
    }
    bool ok = sheet.Open(parent, "取引先", 0);
    // Cancelling leaves the caller's name as it was; a null name still returns the result.
    if (ok && name) snprintf(name, 260, "%s", state.customerName);
    return ok;
}
