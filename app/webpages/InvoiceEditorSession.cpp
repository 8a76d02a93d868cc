/*
 * Removes named values from the session: one function drops only a new invoice's sources, the
 * other those and the draft values too.
 */
#include "app/webpages/InvoiceEditorSession.h"

#include <initializer_list>

#include "framework/web/LWebRequest.h"

void InvoiceEditorForgetSources(LWebRequest& request) {
    request.session.RemoveValue("fromquote");
    request.session.RemoveValue("fromorder");
}

void InvoiceEditorForgetAll(LWebRequest& request) {
    for (const char* name : {"fromquote", "fromorder", "draftid", "draftkind", "oldid", "olddigest"}) request.session.RemoveValue(name);
}
