// The invoice editor's openers: run the window over its parent, then the follow-up of
// the record action. The preview follows through the picker table once it exists;
// the payment at recording comes with the record actions.
#include <cstring>

#include "app/editors/EditorPickers.h"
#include "app/editors/EditorRoutines.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/install/SwitchVariables.h"
#include "app/records/InvoiceSendLog.h"
#include "app/records/DocumentLookups.h"
#include "framework/core/LSettings.h"

namespace {

// After a plain recording: with "SFte" on the preview follows the first one only (the
// user's "InvoiceRecordOnly" remembers it); otherwise "Hl0a" decides.
bool PreviewFollowsPlainRecording() {
    if (SwitchVariableIsOn("SFte")) {
        if (LUserSettingsKeyExists("Settings", "InvoiceRecordOnly")) return false;
        LSettingsSetUserString("Settings", "InvoiceRecordOnly", "1");
        return true;
    }
    return SwitchVariableIsOn("Hl0a");
}

// A copy printed from the preview counts as a print in the invoice's log.
void ShowPreview(LViewHandle parent, LProfile& profile, const LInvoiceWindow& window) {
    auto preview = EditorPickers().showInvoicePreview;
    if (preview && preview(parent, profile, window.invoiceId)) LogInvoicePrintedById(profile, window.invoiceId, true);
}

// The follow-up of the action the window ended with.
void FollowUp(LViewHandle parent, LProfile& profile, const LInvoiceWindow& window, bool previewAfterPlain) {
    if (window.noPreviewChoice || !EditorPickers().showInvoicePreview) return;
    if (window.action == 8 || (window.action == 5 && previewAfterPlain && PreviewFollowsPlainRecording()))
        ShowPreview(parent, profile, window);
}

}  // namespace

bool RunInvoiceWindow(LInvoiceWindow& window, LViewHandle parent) { return window.OpenEditor(parent, 127, 36, 123, 36); }

bool OpenInvoiceWindow(LViewHandle parent, LProfile& profile, const char* invoiceId, const char* presetCustomer,
                       bool fromOrders, bool fromQuotes, bool copyOfInvoice, bool noPreviewChoice) {
    if (!fromOrders && !fromQuotes && EditorRefusesDamaged(parent, profile, ProfileFindInvoice, invoiceId, "請求書"))
        return false;
    LInvoiceWindow window(&profile, invoiceId, presetCustomer, fromOrders, fromQuotes, copyOfInvoice,
                          noPreviewChoice);
    if (!RunInvoiceWindow(window, parent)) return false;
    if (window.action == 4) TakeInvoicePayment(parent, profile, window.invoiceId);
    FollowUp(parent, profile, window, true);
    return true;
}

bool OpenRecurringInvoiceWindow(LViewHandle parent, LProfile& profile, const char* invoiceId, bool noPreviewChoice) {
    LInvoiceWindow window(&profile, invoiceId, nullptr, false, false, false, noPreviewChoice);
    window.action = 7;
    if (RunInvoiceWindow(window, parent) && (window.action == 5 || window.action == 8)) FollowUp(parent, profile, window, false);
    return true;
}

bool OpenNewRecurringInvoiceWindow(LViewHandle parent, LProfile& profile) {
    LInvoiceWindow window(&profile, "", nullptr, false, false, false, false);
    window.action = 7;
    if (RunInvoiceWindow(window, parent) && (window.action == 5 || window.action == 8)) {
        if (EditorPickers().showInvoicePreview) ShowPreview(parent, profile, window);
    }
    return true;
}

bool OpenQuickSaleInvoiceWindow(LViewHandle parent, LProfile& profile, LQuickInvoiceDialog* quickSaleDialog) {
    LInvoiceWindow window(&profile, quickSaleDialog, false);
    if (!RunInvoiceWindow(window, parent)) return false;
    if (window.action != 4) ShowPreview(parent, profile, window);
    return true;
}
