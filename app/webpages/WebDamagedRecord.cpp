/*
 * Maps a document type to its finder and answers 422 when the document reads as damaged. Callers
 * must ask before sending any bytes; false means nothing was written, as for a type outside 1 to
 * 4.
 */
#include "app/webpages/WebDamagedRecord.h"

#include "app/records/CreditNoteRoutines.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LProfile.h"
#include "app/records/StoredDocument.h"
#include "framework/web/LWebAccess.h"

bool WebAnswerIfDamaged(LWebRequest& request, LProfile& business, int type, const char* id) {
    bool (*find)(LProfile&, LDocumentRecord&, const char*) = nullptr;
    switch (type) {
        case 1: find = ProfileFindInvoice; break;
        case 2: find = ProfileFindOrder; break;
        case 3: find = ProfileFindQuote; break;
        case 4: find = ProfileFindCreditNote; break;
        default: return false;
    }
    if (!DocumentFoundDamaged(business, find, id)) return false;
    WebWriteRefusal(request, "書類を読み取れません", "422 Unprocessable Content", kDocumentDamagedMessage);
    return true;
}
