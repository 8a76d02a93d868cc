#include "app/webpages/InvoiceEditorSession.h"

#include <initializer_list>

#include "framework/store/LRecordDigest.h"
#include "framework/web/LWebRequest.h"

namespace {

// Payments and refunds move these under the invoice's lock; they are nobody's edit.
const char* const kRunningValues[] = {"AmountPaid", "AmountRefunded", nullptr};

}  // namespace

void InvoiceEditorForgetSources(LWebRequest& request) {
    request.session.RemoveValue("fromquote");
    request.session.RemoveValue("fromorder");
}

void InvoiceEditorForgetAll(LWebRequest& request) {
    for (const char* name : {"fromquote", "fromorder", "draftid", "oldid", "olddigest"}) request.session.RemoveValue(name);
}

void InvoiceEditorDigest(const LRecord& invoice, char out[33]) { LRecordDigest(invoice, kRunningValues, out); }
