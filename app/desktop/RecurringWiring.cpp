#include "app/desktop/RecurringWiring.h"

#include <cstring>

#include "app/editors/LInvoiceWindow.h"
#include "app/editors/RecurringScheduleDialogs.h"
#include "app/lists/RecurringListHooks.h"
#include "app/outputwindows/PreviewOpeners.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/render/DocumentRef.h"

namespace {

bool NewInvoiceProfile(LWindow& owner, LProfile& business) {
    return OpenNewRecurringInvoiceWindow(owner.GetViewHandle(), business);
}

bool EditInvoiceProfile(LWindow& owner, LProfile& business, const char* id) {
    return OpenRecurringInvoiceWindow(owner.GetViewHandle(), business, id, true);
}

bool ShowProfilePreview(LWindow& owner, LProfile& business, const char* kindTitle, const char* id) {
    DocumentRef ref;
    ref.business = &business;
    ref.id = id;
    if (strcmp(kindTitle, "Recurring Order") == 0) return ShowOrderPreview(&owner, &ref, false, kindTitle, false, false);
    return ShowInvoicePreview(&owner, &ref, false, kindTitle, false, false);
}

bool ShowSchedule(LWindow* parent, LProfile* business, bool order, const char* profileId, const char* startDate) {
    LViewHandle view = parent ? parent->GetViewHandle() : 0;
    return order ? ShowRecurringOrderScheduleDialog(*business, profileId, view, startDate)
                 : ShowRecurringInvoiceScheduleDialog(*business, profileId, view, startDate);
}

}  // namespace

void InstallRecurringHooks() {
    LRecurringListHooks& hooks = RecurringListHooks();
    hooks.newInvoiceProfile = NewInvoiceProfile;
    hooks.editInvoiceProfile = EditInvoiceProfile;
    hooks.showPreview = ShowProfilePreview;
    GetPreviewSeams().showRecurringSchedule = ShowSchedule;
}

void ReleaseRecurringHooks() {
    RecurringListHooks() = LRecurringListHooks();
    GetPreviewSeams().showRecurringSchedule = nullptr;
}
