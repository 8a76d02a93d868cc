/*
 * Adapts window openers, previews and scheduling dialogs to the function-pointer tables through
 * which the recurring lists, the editors and the preview reach them. Each adapter puts its
 * arguments into the callee's shape, for example an LWindow into its view handle, and hands back
 * the callee's result where there is one. The tables are shared state, so a call that relies on
 * these entries belongs between InstallRecurringHooks and ReleaseRecurringHooks.
 */
#include "app/desktop/RecurringWiring.h"

#include <cstring>

#include "app/editors/EditorPickers.h"
#include "app/editors/LInvoiceLogDialog.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LOrderWindow.h"
#include "app/editors/RecurringScheduleDialogs.h"
#include "app/lists/RecurringListHooks.h"
#include "app/outputwindows/PreviewOpeners.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/records/InvoiceSendLog.h"
#include "app/render/DocumentRef.h"

namespace {

bool NewInvoiceProfile(LWindow& owner, LProfile& business) {
    return OpenNewRecurringInvoiceWindow(owner.GetViewHandle(), business);
}

bool EditInvoiceProfile(LWindow& owner, LProfile& business, const char* id) {
    return OpenRecurringInvoiceWindow(owner.GetViewHandle(), business, id, true);
}

// kindTitle picks the renderer as well as the title: an exact, case-sensitive "Recurring Order"
// goes to the order preview, and any other text goes to the invoice preview.
bool ShowProfilePreview(LWindow& owner, LProfile& business, const char* kindTitle, const char* id) {
    DocumentRef ref;
    // ref borrows business and id and lives on this stack frame, so both must stay valid until the
    // preview call returns.
    ref.business = &business;
    ref.id = id;
    if (strcmp(kindTitle, "Recurring Order") == 0) return ShowOrderPreview(&owner, &ref, false, kindTitle, false, false);
    return ShowInvoicePreview(&owner, &ref, false, kindTitle, false, false);
}

bool ShowSchedule(LWindow* parent, LProfile* business, bool order, const char* profileId, const char* startDate) {
    // A null parent becomes view handle 0. business has no such fallback: it is dereferenced below
    // and must not be null.
    LViewHandle view = parent ? parent->GetViewHandle() : 0;
    return order ? ShowRecurringOrderScheduleDialog(*business, profileId, view, startDate)
                 : ShowRecurringInvoiceScheduleDialog(*business, profileId, view, startDate);
}

bool NewOrderProfile(LWindow& owner, LProfile& business) { return OpenNewOrderWindow(owner.GetViewHandle(), business); }

bool EditOrderProfile(LWindow& owner, LProfile& business, const char* id) {
    return OpenOrderWindowById(owner.GetViewHandle(), business, id, false);
}

void ShowInvoiceLog(LWindow& owner, LProfile& business, const char* id) {
    ShowInvoiceRecordLog(owner.GetViewHandle(), business, id);
}

void LogPrinted(LProfile& business, const char* id) { LogInvoicePrintedById(business, id, true); }

// Reaches the same dialog as ShowSchedule with order false, but for a caller that holds a view
// handle instead of a window.
bool ScheduleInvoice(LViewHandle owner, LProfile& business, const char* profileId, const char* date) {
    return ShowRecurringInvoiceScheduleDialog(business, profileId, owner, date);
}

bool ScheduleOrder(LViewHandle owner, LProfile& business, const char* orderId, const char* date) {
    return ShowRecurringOrderScheduleDialog(business, orderId, owner, date);
}

}  // namespace

void InstallRecurringHooks() {
    LRecurringListHooks& hooks = RecurringListHooks();
    hooks.newInvoiceProfile = NewInvoiceProfile;
    hooks.editInvoiceProfile = EditInvoiceProfile;
    hooks.newOrderProfile = NewOrderProfile;
    hooks.editOrderProfile = EditOrderProfile;
    hooks.showPreview = ShowProfilePreview;
    hooks.showInvoiceLog = ShowInvoiceLog;
    hooks.logInvoicePrinted = LogPrinted;
    EditorPickers().scheduleRecurringInvoice = ScheduleInvoice;
    EditorPickers().showRecurringOrderSchedule = ScheduleOrder;
    GetPreviewSeams().showRecurringSchedule = ShowSchedule;
}

void ReleaseRecurringHooks() {
    // Assigning a fresh table clears every list hook at once. The other two tables are cleared
    // entry by entry because they are shared: the preview seams, for one, also carry the send
    // prompts.
    RecurringListHooks() = LRecurringListHooks();
    EditorPickers().scheduleRecurringInvoice = nullptr;
    EditorPickers().showRecurringOrderSchedule = nullptr;
    GetPreviewSeams().showRecurringSchedule = nullptr;
}
