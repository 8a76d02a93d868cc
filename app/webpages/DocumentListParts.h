#pragma once
// The pieces every document list (invoices, quotes, orders...) is built from: the
// filter read from the address or the business's stored filter, the filter bar above
// the table, the bar's script with the kind's own addresses, the walk over a kind's
// documents and the cells the rows of every kind share. A kind names its addresses once
// in an LDocumentListKind.
// Connection thread only.
#include <ctime>
#include <functional>
#include <initializer_list>
#include <string>

#include "app/records/DocumentListFilter.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LWebListTable.h"

class LProfile;
class LWebPage;
class LDocumentRecord;
class LWebListRow;
class LWebNumericListRow;
struct LWebRequest;

// The request's "type", "recorded" when it names none.
const char* DocumentListType(LWebRequest& request);

// Who sees a column of a list.
enum : int { kListColumnEveryone = 0, kListColumnEditors = 1, kListColumnViewOnly = 2 };
// A column of a document list and who sees it; a table of them ends with {}.
struct LDocumentListColumn {
    const char* name;
    int width;
    unsigned char align;
    bool sortable;
    int shownTo;
};
// Sorted columns aligned left or right, and icons: centred, not sorted.
constexpr LDocumentListColumn ListLeft(const char* name, int width) {
    return {name, width, kWebAlignLeft, true, kListColumnEveryone};
}
constexpr LDocumentListColumn ListRight(const char* name, int width) {
    return {name, width, kWebAlignRight, true, kListColumnEveryone};
}
constexpr LDocumentListColumn ListIcon(const char* name, int shownTo = kListColumnEveryone, int width = 2) {
    return {name, width, kWebAlignCenter, false, shownTo};
}
// The columns the account sees (viewOnly: it may only read).
void DocumentListAddColumns(LWebListTable& table, const LDocumentListColumn* columns, bool viewOnly);
// The table under the bar, its rows sent as they are written.
void DocumentListWriteTable(LWebPage& page, LWebListTable& table);

// The addresses one list's filter bar and script talk to.
struct LDocumentListKind {
    int filterKind;  // kWebListInvoices...: the stored filter's keys
    // "invoice": the list is "invoicelist", its filter changes go to "invoicelistperiodchange",
    // "invoicelistdatechange" and "invoicelistcustomerchange", and "invoiceprop" edits.
    const char* name;
    const char* recurringRunPath;  // "runrecurringinvoice"; "" for a kind without recurring lists
};

// The filter as the bar shows it: from the address when it carries it, else stored.
struct LDocumentListFilterText {
    int period = 0;
    std::string start, end, customer;
};


void DocumentListReadFilter(LWebRequest& request, LProfile& business, int filterKind, LDocumentListFilterText& out);
// The list scripts, the hidden "type", and the bar's period 102, dates 103/104, customer
// 105 (a customer not in the list is cleared from filter) and update button 106. The
// caller adds its buttons, then ends the bar. With datesFixed (recurring lists) the
// period and dates are written disabled.
void DocumentListWriteFilterBar(LWebPage& page, LProfile& business, const char* type, LDocumentListFilterText& filter,
                                bool datesFixed);
// A button that posts to address (the new-document button).
void DocumentListWriteNewButton(LWebPage& page, const char* address, const char* caption);
void DocumentListEndFilterBar(LWebPage& page);
// The chosen rows' filter (dates read at 00:00:00).
LDocumentListFilter DocumentListRowFilter(const LDocumentListFilterText& filter);

// The bar's script with the kind's addresses (appended once to the page's head scripts).
void DocumentListAppendScript(LWebPage& page, const LDocumentListKind& kind);

// A date text as a key of digits only, so it sorts as a number.
void DocumentListDateKey(const char* date, char* key260);
void DocumentListLowerKey(const char* text, char* out260);
// Appends the texts in turn: the even ones as they are, the odd ones URL-encoded.
void DocumentListAppendUrl(LStringLongTemplate<char>& url, std::initializer_list<const char*> parts);
// The same address written as HTML at once (the even texts escaped, the odd ones
// URL-encoded, which leaves nothing to escape): what an icon link cell makes of the
// address DocumentListAppendUrl joins, without the address made and read again.
void DocumentListAppendLinkHtml(LStringLongTemplate<char>& html, std::initializer_list<const char*> parts);
// An icon link cell of that address.
void DocumentListAddLinkCell(LWebListRow& row, std::initializer_list<const char*> parts, const char* icon,
                             const char* title);

// Who asks for a list and which of its tabs.
struct LDocumentListRequest {
    const char* type;  // DocumentListType
    bool viewOnly;     // the account may only read
    bool phone;
};
// A list's Build begins here: the session's business, the list's filter as the bar shows
// it, and the table sorted as the request asks (by date, newest first, by default).
LDocumentListRequest DocumentListBegin(LWebRequest& request, LProfile& business, int filterKind,
                                       LDocumentListFilterText& filterText, LWebListTable& table);
// What a kind's rows are added for: the page's table, the tab, the filter and who asks.
struct LDocumentListRowsRequest {
    LWebRequest& request;
    LProfile& business;
    LWebListTable& table;
    const char* type;
    const LDocumentListFilter& filter;
    bool phone;
    bool viewOnly;
    const char* name;  // the kind's (LDocumentListKind)
};
// Whether the tab type shows the recorded documents' table (drafts false) or the drafts'.
bool DocumentListShowsTable(const char* type, bool drafts);
// The new-document button of kind ("quote"): its editor returns to the kind's list.
void DocumentListWriteNewDocumentButton(LWebPage& page, const char* kind, const char* type, const char* caption);

// The editor address of a listed document id (editorPath "quoteprop"), appended to out:
// the rate-change question first when askRateChange (its tax rates are old and the
// account may edit: ListedDocumentFacts).
void DocumentListEditAddress(bool askRateChange, const char* id, const char* editorPath, const char* type,
                             LStringLongTemplate<char>& out);

// A document of a list that passes the filter, as the walk hands it to the kind's row.
struct LDocumentListEntry {
    LDocumentRecord& document;
    const char* id;
    const char* date;
    const char* customer;
    const char* edit;  // the address of its editor (DocumentListEditAddress)
    bool drafts;       // from the drafts' table
    bool damaged;      // reads as damaged (DocumentIsDamaged)
};
class LDocumentListRows;
// The row of one document, for the walk to add to the table.
using LDocumentListRowMaker = LWebListRow* (*)(LDocumentListRowsRequest& asked, LDocumentListRows& shared,
                                               const LDocumentListEntry& entry);
// Walks tableName's documents (read into document) and adds the row makeRow makes of each
// one within the filter's period and of its customer.
void DocumentListWalk(LDocumentListRowsRequest& asked, const char* tableName, bool drafts, LDocumentRecord& document,
                      LDocumentListRowMaker makeRow);
// The walk over a kind's documents (Record: LInvoiceRecord...).
template <class Record>
void DocumentListWalkOf(LDocumentListRowsRequest& asked, const char* tableName, bool drafts,
                        LDocumentListRowMaker makeRow) {
    Record document;
    DocumentListWalk(asked, tableName, drafts, document, makeRow);
}

// A new row with the document's date (0) and id (1) cells, both sorted as numbers: a
// draft's id by its number (DFT9 before DFT10), and on phones linked to edit.
LWebNumericListRow* DocumentListStartRow(const char* date, const char* id, bool drafts, bool phone,
                                         const char* edit);
// The delete icon of a document (deletePath "quotedelete").
void DocumentListAddDeleteCell(LWebListRow& row, const char* deletePath, const char* type, const char* id,
                               const char* title);
// A sorted amount: the business's money text (with suffix), keyed by the amount.
void DocumentListAddMoneyCell(LWebListRow& row, LProfile& business, int64_t amount, const char* suffix);
// The document's "Total" as a money cell, or the damaged mark (kDamagedListMark) when the
// document reads as damaged; true then.
bool DocumentListAddTotalCell(LWebListRow& row, LProfile& business, const LDocumentListEntry& document,
                              const char* suffix);
// A record's amount under name the same way (a payment's "Amount", a customer's "Balance").
bool DocumentListAddAmountCell(LWebListRow& row, LProfile& business, const LRecord& record, const char* name,
                               const char* suffix);
// The customer, sorted without regard to case.
void DocumentListAddCustomerCell(LWebListRow& row, const char* customer);
// The record's text value name.
void DocumentListAddValueCell(LWebListRow& row, const LRecord& record, const char* name);
// The document's sales person and amount ("Total" as money with suffix, sorted as a
// number in column amountColumn); true when the amount reads as damaged.
bool DocumentListAddSalesCells(LWebNumericListRow& row, LProfile& business, const LDocumentListEntry& document,
                               int amountColumn, const char* suffix);
// A recurring profile's row up to its dates: on desktops the selection box, the reference,
// the customer, the amount (money with amountSuffix), the interval and the start, last
// and next issue; on phones the customer, the interval and the last issue.
LWebNumericListRow* DocumentListStartRecurringRow(LProfile& business, const LDocumentListEntry& profile, bool phone,
                                                  const char* amountSuffix);

// What the rows of one list share: the business's name, the tax settings and the list
// type.
class LDocumentListRows {
public:
    LDocumentListRows(LProfile& business, const char* type);

    // The e-mail, PDF and print icons of a document: documentKind is its number in the
    // e-mail and PDF requests (1 invoice, 3 quote...), kindName the PDF name's word,
    // printPath the print view. Without withEmail only the PDF and print icons.
    void AddOutputIcons(LWebListRow& row, int documentKind, const char* kindName, const char* printPath,
                        const char* id, bool withEmail = true);
    // The "PDFで保存" icon: the document downloaded as "<company> <kind name> <id>.pdf",
    // the one name every kind's download takes.
    void AddPdfIcon(LWebListRow& row, const char* kindNumber, const char* kindName, const char* id);

    // The icon of a conversion (path "quoteci": an invoice made of a quote) where offered,
    // else an empty cell.
    void AddConversionCell(LWebListRow& row, bool offered, const char* path, const char* id, const char* icon,
                           const char* title);

    LProfile& business;
    const char* type;
    LRecordTable misc;
    LRecord tax;  // read once: every row's edit link asks whether its rates are old
    char company[260] = {};
    LStringLongTemplate<char> encodedType;

private:
    // "<company> <kind name> " URL-encoded, made once for the kind a list's rows name:
    // the company's name is the longest part of every row's PDF link.
    const char* encodedNameKind = nullptr;
    LStringLongTemplate<char> encodedNamePrefix;
};
