// The parts of a document list's Build and rows that every kind writes alike: who asks,
// which tables the tab shows, the new-document button, and the date, id, edit and
// delete cells of a row.
#include <cstring>

#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/webpages/DocumentListParts.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebListRow.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebPage.h"
#include "framework/web/LWebRequest.h"

// The session's business must be opened first: the stored filter is read from that business's data
// folder.
LDocumentListRequest DocumentListBegin(LWebRequest& request, LProfile& business, int filterKind,
                                       LDocumentListFilterText& filterText, LWebListTable& table) {
    WebOpenSessionBusiness(request, business);
    DocumentListReadFilter(request, business, filterKind, filterText);
    table.SetSortFromRequest(request, 0, true);
    return {DocumentListType(request), WebSessionPrivileges(request) == kWebPrivilegeViewOnly,
            LWebIsMobileBrowser(request.GetHeader("User-Agent"))};
}

// "recorded" and "draft" each show one table and "all" shows both; another type shows neither, so
// callers must handle such tabs themselves.
bool DocumentListShowsTable(const char* type, bool drafts) {
    return strcmp(type, drafts ? "draft" : "recorded") == 0 || strcmp(type, "all") == 0;
}

// For kind "quote" and type "draft" the address is
// "quoteprop?onok=quotelist&oncancel=quotelist&type=draft&dialogtype=quote", so saving and
// cancelling both name the same list.
void DocumentListWriteNewDocumentButton(LWebPage& page, const char* kind, const char* type, const char* caption) {
    LStringLongTemplate<char> action;
    action.AppendFormat("%sprop?onok=%slist&oncancel=%slist&type=%U&dialogtype=%s", kind, kind, kind, type, kind);
    DocumentListWriteNewButton(page, action.GetText(), caption);
}

// For "quoteprop", type "all" and id "12" this appends
// "ratechanged?class=quoteprop&type=all&id=12" when asking, else
// "quoteprop?type=all&id=12&oldrate=false". It appends only, so out must be empty beforehand.
void DocumentListEditAddress(bool askRateChange, const char* id, const char* editorPath, const char* type,
                             LStringLongTemplate<char>& out) {
    if (askRateChange) {
        out.Append("ratechanged?class=");
        out.Append(editorPath);
        DocumentListAppendUrl(out, {"&type=", type, "&id=", id});
    } else {
        out.Append(editorPath);
        DocumentListAppendUrl(out, {"?type=", type, "&id=", id, "&oldrate=false"});
    }
}

// The row is allocated with new and handed to the caller. Its two cells take columns 0 and 1, so a
// kind's own cells start at column 2.
LWebNumericListRow* DocumentListStartRow(const char* date, const char* id, bool drafts, bool phone,
                                         const char* edit) {
    LWebNumericListRow* row = new LWebNumericListRow;
    row->AddNumericColumn(0);
    row->AddNumericColumn(1);
    char key[kShortTextSize];
    DocumentListDateKey(date, key);
    row->AddTextCell(key, date);
    // Column 1 sorts as a number, so a draft's three-character prefix is left out of the key:
    // "DFT10" sorts as 10. An id of three characters or fewer is kept whole, which avoids an empty
    // key.
    const char* idKey = drafts && strlen(id) > 3 ? id + 3 : id;
    if (phone) row->AddCellWithSortKey(idKey, "<a href=\"%H\">%H</a>", edit, id);
    else row->AddTextCell(idKey, id);
    return row;
}

void DocumentListAddDeleteCell(LWebListRow& row, const char* deletePath, const char* type, const char* id,
                               const char* title) {
    // The empty text fills the encoded place after deletePath, so that "?type=" falls on a plain
    // one.
    DocumentListAddLinkCell(row, {deletePath, "", "?type=", type, "&id=", id}, "trash.gif", title);
}
