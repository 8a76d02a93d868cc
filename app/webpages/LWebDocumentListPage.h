#pragma once
// The framed page of a list of documents: tabs (recorded, drafts, all, recurring), the
// filter bar with the new-document button, and the sorted table. A kind names what its
// list changes once, in an LDocumentListPageKind: its texts and addresses, its columns
// and the routines that add its rows. Connection thread only.
#include "app/webpages/DocumentListParts.h"
#include "app/webpages/LWebListPage.h"

struct LDocumentListPageKind {
    const char* title;
    const char* helpPath;
    LDocumentListKind paths;
    // The documents' tables: "Invoices", also "InvoicesDrafts" and "InvoicesRecurring".
    const char* table;
    // The captions of the tabs recorded, draft, all and recurring (as many as tabCount), on
    // desktops and on phones in turn; a list without tabs has one table and no "type".
    const char* const* tabCaptions;
    int tabCount;
    int discardDrafts[2];  // the editors' working drafts (kWebDraftInvoice...) opening the list drops; -1 none
    // The new-document button posts to newAddress, or when null opens the kind's editor.
    const char* newAddress;
    const char* newCaption;
    const char* runCaption;  // the recurring tab's button issuing the chosen profiles
    const LDocumentListColumn* columns;
    const LDocumentListColumn* phoneColumns;
    const LDocumentListColumn* recurringColumns;
    const LDocumentListColumn* phoneRecurringColumns;
    // Adds the rows makeRow makes of a table's entries that pass the filter
    // (DocumentListWalkOf<the kind's record>).
    void (*walk)(LDocumentListRowsRequest& asked, const char* tableName, bool drafts, LDocumentListRowMaker makeRow);
    LDocumentListRowMaker makeRow;
    LDocumentListRowMaker makeRecurringRow;  // null for a kind without recurring lists
    // Changes the filter the bar shows from the request's own parameters; may be null.
    void (*adjustFilter)(LWebRequest& request, LDocumentListFilterText& filter);
};

class LWebDocumentListPage : public LWebPage {
public:
    LWebDocumentListPage(LWebRequest& request, const LDocumentListPageKind& kind);
    void Process() override;
    bool CheckAccess() override;
    void Build() override;

protected:
    const LDocumentListPageKind& kind;

private:
    const LWebTab* tabs = nullptr;  // none: the list has no tabs
    LWebTab tabCopies[5] = {};
    char tabUrls[4][kShortTextSize] = {};
};

// The list of a kind that needs nothing beyond its table.
template <const LDocumentListPageKind& Kind>
class LKindDocumentListPage : public LWebDocumentListPage {
public:
    explicit LKindDocumentListPage(LWebRequest& request) : LWebDocumentListPage(request, Kind) {}
};

// Answers a request with the list of the kind.
void WebProcessDocumentList(LWebRequest& request, const LDocumentListPageKind& kind);

// The date scripts of the document lists (with the browser's time zone in "gmtzone").
void WebListPageIncludeScripts(LWebPage& page);
