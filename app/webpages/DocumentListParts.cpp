/*
 * Supplies the filter, the filter bar, the script and the table rows that the document lists have
 * in common. A page reads its filter with DocumentListReadFilter, writes the bar, turns the filter
 * into its row form with DocumentListRowFilter and then lets DocumentListWalk go through a stored
 * table. The walk skips what the filter excludes and calls the kind's row maker for the rest,
 * which fills its row with the cell functions here. LDocumentListRows holds what is read or
 * encoded once per walk. The bar has to come before the row filter, because writing it can clear
 * the chosen customer.
 */
#include "app/webpages/DocumentListParts.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/records/CustomerUtilities.h"
#include "app/records/DamagedListMark.h"
#include "app/records/FilterPeriods.h"
#include "app/records/ListedDocumentFacts.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringSchedule.h"
#include "app/records/StoredDocument.h"
#include "app/records/WorkingDrafts.h"
#include "app/webpages/DocumentListScript.h"
#include "app/webpages/LWebDocumentListPage.h"
#include "app/webpages/WebFilterControls.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebListFilterHandlers.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LDate.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/web/LWebControlScripts.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebListRow.h"
#include "framework/web/LWebListTableText.h"
#include "framework/web/LWebPage.h"
#include "framework/web/LWebRequest.h"

namespace {

// Tells a parameter that was sent empty from one that was not sent, which GetParam's text alone
// does not show.
bool HasParam(LWebRequest& request, const char* name) { return request.parameters.Find(name) != nullptr; }

// Indexed by a profile's "RecurInterval", 0 to 7, so the order is tied to stored data and must not
// change.
const char* const kRecurrenceTexts[] = {"毎週", "隔週", "毎月", "隔月", "四半期", "半年毎", "毎年", "隔年"};

// Writes one property of a script object, such as "list: 'invoicelist', ". The comma left after
// the last property is valid in JavaScript.
void AppendScriptText(LStringLongTemplate<char>& out, const char* name, const char* value) {
    out.AppendFormat("%s: '", name);
    LWebScriptEscape(out, value);
    out.Append("', ");
}

}  // namespace

const char* DocumentListType(LWebRequest& request) {
    const char* type = request.GetParam("type");
    return *type ? type : "recorded";
}

void DocumentListAddColumns(LWebListTable& table, const LDocumentListColumn* columns, bool viewOnly) {
    for (const LDocumentListColumn* c = columns; c->name; c++) {
        // Skips the columns meant for the other sort of account: a view-only account loses the
        // editors' columns, and an editor loses the view-only ones. The row makers must leave out
        // the same cells, or later cells shift under wrong headings.
        if (c->shownTo == (viewOnly ? kListColumnEditors : kListColumnViewOnly)) continue;
        table.AddColumn(c->name, c->width, c->align, c->sortable, nullptr);
    }
}

void DocumentListWriteTable(LWebPage& page, LWebListTable& table) {
    page.IncludeScriptFile("table.js");
    // Nothing after the table can change the reply: its rows go out as they are written.
    table.sendWhileWriting = true;
    table.Write(page, 100, false);
    page.Write("<p>");
}

// Period, dates and customer are settled separately, each from the request if it carries them and
// otherwise from the business's "Options" record. A request can therefore change one part and keep
// the stored rest.
void DocumentListReadFilter(LWebRequest& request, LProfile& business, int filterKind, LDocumentListFilterText& out) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    LRecord options;
    misc.OpenRecord(options, "Options");
    const char* prefix = WebListFilterPrefix(filterKind);
    LStringLongTemplate<char> key;
    key.AppendFormat("%sPeriod", prefix);
    int period = *request.GetParam("filterperiod") ? atoi(request.GetParam("filterperiod"))
                                                    : options.GetInt(key.GetText(), 0);
    // atoi gives 0 for text that is no number, and a value outside the known periods becomes
    // kPeriodAll, so out.period can be used as a choice in the bar's period list.
    if (period < kPeriodAll || period > kPeriodLastMonth) period = kPeriodAll;
    out.period = period;
    char storedStart[kShortTextSize], storedEnd[kShortTextSize], stored[kShortTextSize];
    key.Empty();
    key.AppendFormat("%sDateStart", prefix);
    options.GetString(key.GetText(), "", storedStart);
    key.Empty();
    key.AppendFormat("%sDateEnd", prefix);
    options.GetString(key.GetText(), "", storedEnd);
    out.start.clear();
    out.end.clear();
    // The two dates count only as a pair; with just one of them in the request both are ignored.
    if (HasParam(request, "filterdatestart") && HasParam(request, "filterdateend")) {
        out.start = request.GetParam("filterdatestart");
        out.end = request.GetParam("filterdateend");
    } else if (period == kPeriodGiven && storedStart[0] && storedEnd[0]) {
        out.start = storedStart;
        out.end = storedEnd;
    } else if (period != kPeriodAll) {
        // Given dates that were never stored read as today, not as a period no row lies in.
        char a[kShortTextSize], b[kShortTextSize];
        // The dates are worked out from the current time at each request, so a stored period such
        // as last month moves on with the calendar.
        PeriodGetTexts(period, a, b, WebPagesNow());
        out.start = a;
        out.end = b;
    }
    key.Empty();
    key.AppendFormat("%sCustomer", prefix);
    options.GetString(key.GetText(), "", stored);
    // A customer sent empty overrides the stored one and so lifts the customer filter for this
    // request.
    out.customer = HasParam(request, "filtercustomer") ? request.GetParam("filtercustomer") : stored;
}

// Leaves its table cell open, so that buttons written next land in the bar;
// DocumentListEndFilterBar closes it. It may also change filter, see the customer list below.
void DocumentListWriteFilterBar(LWebPage& page, LProfile& business, const char* type, LDocumentListFilterText& filter,
                                bool datesFixed) {
    WebListPageIncludeScripts(page);
    page.Printf("<input name=%s type=hidden value=\"%H\">", "type", type);
    page.Write("<table border=\"0\" width=\"100%\" cellpadding=\"5\" cellspacing=\"0\"><tr><td>");
    // With fixed dates the first period is shown whatever the filter holds, and the script that
    // follows disables the control.
    WebWriteSelect(page, 102, "期間：", kFilterPeriodNames, "onchange=\"doOnChangePeriod();\"",
                   datesFixed ? 0 : filter.period);
    if (datesFixed) WebWriteEnableScript(page, 102, false);
    WebPageSetControlValue(page, 103, filter.start.c_str());
    WebPageSetControlValue(page, 104, filter.end.c_str());
    WebWriteDateInput(page, 103, "開始：", "onchange='doOnChangeDateStart(this);'", !datesFixed, 15);
    WebWriteDateInput(page, 104, "終了：", "onchange='doOnChangeDateEnd(this);'", !datesFixed, 15);
    // Without a period the dates have no effect, so the inputs and their date-picker buttons are
    // disabled. With fixed dates the inputs were already written disabled above.
    if (!datesFixed && filter.period == kPeriodAll) {
        WebWriteEnableScript(page, 103, false);
        WebWriteEnableScript(page, 104, false);
        WebWriteDateButtonsEnableScript(page, "103_datepick", false);
        WebWriteDateButtonsEnableScript(page, "104_datepick", false);
    }

    LStringListTemplate<char> names;
    CollectCustomerNames(business, names, false);
    // Entry 0 stands for all customers, which moves each name up by one: names.Get(2) is choice 3.
    // It also lets selected == 0 mean that no name matched.
    std::vector<const char*> choices{"全て"};
    int selected = 0;
    for (uint64_t i = 0; i < names.GetCount(); i++) {
        choices.push_back(names.Get(i));
        if (filter.customer == names.Get(i)) selected = int(i) + 1;
    }
    // The select receives a bare pointer without a count, so a null entry has to end the choices.
    choices.push_back(nullptr);
    // A customer that is not (or no longer) in the list filters nothing.
    if (selected == 0) filter.customer.clear();
    WebWriteSelect(page, 105, "取引先：", choices.data(), "onchange='doOnChangeCustomer(this);'", selected);
    WebWriteInlineButton(page, 106, "更新", "onclick=\"doUpdate();\"");
}

void DocumentListWriteNewButton(LWebPage& page, const char* address, const char* caption) {
    page.Printf("<form action='%H' method=post><button type=submit class=noprint>%H</button></form>", address,
                caption);
}

// Closes the cell, row and table opened by DocumentListWriteFilterBar and adds a spacer 15 pixels
// high. Call it once for each bar, after the last button.
void DocumentListEndFilterBar(LWebPage& page) {
    page.Write("</td></tr></table>");
    page.Write("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\"><tr><td "
               "height=\"15\">&nbsp;</td></tr></table>");
}

// Call it after DocumentListWriteFilterBar, so that a customer the bar has cleared no longer
// limits the rows.
LDocumentListFilter DocumentListRowFilter(const LDocumentListFilterText& filter) {
    LDocumentListFilter rows;
    rows.period = filter.period;
    rows.start = DocumentListDayAtMidnight(filter.start.c_str());
    rows.end = DocumentListDayAtMidnight(filter.end.c_str());
    rows.customer = filter.customer.c_str();
    return rows;
}

// For the kind "invoice" the object begins with list: 'invoicelist', period:
// 'invoicelistperiodchange'. It is declared ahead of the common script in the same piece, which
// lets that script serve each kind unchanged.
void DocumentListAppendScript(LWebPage& page, const LDocumentListKind& kind) {
    LStringLongTemplate<char> paths;
    paths.Append("var documentListPaths = {");
    char path[kShortTextSize];
    snprintf(path, sizeof path, "%slist", kind.name);
    AppendScriptText(paths, "list", path);
    snprintf(path, sizeof path, "%slistperiodchange", kind.name);
    AppendScriptText(paths, "period", path);
    snprintf(path, sizeof path, "%slistdatechange", kind.name);
    AppendScriptText(paths, "date", path);
    snprintf(path, sizeof path, "%slistcustomerchange", kind.name);
    AppendScriptText(paths, "customer", path);
    AppendScriptText(paths, "run", kind.recurringRunPath);
    paths.Append("};\n");
    page.AppendScriptFormat("%s%s", paths.GetText(), kDocumentListScript);
}

// "2024/03/15" becomes "20240315". Keys follow the calendar only for texts that run from year to
// day with padded fields. A text without digits gives an empty key, and key260 must hold
// kShortTextSize bytes.
void DocumentListDateKey(const char* date, char* key260) {
    int n = 0;
    for (const char* c = date; *c && n < int(kShortTextSize) - 1; c++)
        if (*c >= '0' && *c <= '9') key260[n++] = *c;
    key260[n] = 0;
}

// Lowers only A to Z. The bytes of multibyte UTF-8 characters all lie above that range and pass
// unchanged. Text beyond kShortTextSize - 1 bytes is cut, which affects the sort key but not the
// shown text.
void DocumentListLowerKey(const char* text, char* out260) {
    int n = 0;
    for (const char* c = text; *c && n < int(kShortTextSize) - 1; c++)
        out260[n++] = *c >= 'A' && *c <= 'Z' ? char(*c - 'A' + 'a') : *c;
    out260[n] = 0;
}

// The position alone decides the treatment: fixed address text belongs in the even places and
// values in the odd ones. Two fixed texts in a row need an empty text between them.
void DocumentListAppendUrl(LStringLongTemplate<char>& url, std::initializer_list<const char*> parts) {
    bool encoded = false;
    for (const char* part : parts) {
        if (encoded) WebListAppendUrl(url, part);
        else url.Append(part);
        encoded = !encoded;
    }
}

// The alternation starts afresh with each call, so an address written in several calls must begin
// each of them with fixed text, as AddOutputIcons does with "&key=".
void DocumentListAppendLinkHtml(LStringLongTemplate<char>& html, std::initializer_list<const char*> parts) {
    bool encoded = false;
    for (const char* part : parts) {
        if (encoded) WebListAppendUrl(html, part);
        else WebListAppendHtml(html, part);
        encoded = !encoded;
    }
}

// The link's address goes straight into the buffer that BeginIconLinkCell returns; EndIconLinkCell
// must follow before the row gets another cell.
void DocumentListAddLinkCell(LWebListRow& row, std::initializer_list<const char*> parts, const char* icon,
                             const char* title) {
    DocumentListAppendLinkHtml(row.BeginIconLinkCell(), parts);
    row.EndIconLinkCell(icon, title);
}

// Keeps a reference to the profile and the bare listType pointer, so both must outlive this
// object. If the company record cannot be opened, company stays empty and the list is still built.
LDocumentListRows::LDocumentListRows(LProfile& profile, const char* listType) : business(profile), type(listType) {
    misc.OpenFolder(business.dataFolder, "Misc");
    {
        LRecord companyRecord;
        if (misc.OpenRecord(companyRecord, "Company")) companyRecord.GetString("Name", "", company);
    }
    misc.OpenRecord(tax, "Tax");
    WebListAppendUrl(encodedType, type);
}

void LDocumentListRows::AddPdfIcon(LWebListRow& row, const char* kindNumber, const char* kindName, const char* id) {
    // Compares the pointers, not the texts. Equal words at different addresses merely cause the
    // prefix to be built again, but a caller must not reuse one buffer for different words, since
    // the old prefix would then stay.
    if (encodedNameKind != kindName || encodedNamePrefix.IsEmpty()) {
        encodedNamePrefix.Empty();
        for (const char* part : {static_cast<const char*>(company), " ", kindName, " "})
            WebListAppendUrl(encodedNamePrefix, part);
        encodedNameKind = kindName;
    }
    // URL-encoded text holds nothing HTML escapes: the prefix goes in as it is.
    LStringLongTemplate<char>& html = row.BeginIconLinkCell();
    // The parts end with the plain "&name=", so the ready prefix and the encoded id can follow
    // directly as its value.
    DocumentListAppendLinkHtml(html, {"generatepdf?type=", kindNumber, "&key=", id, "&name="});
    html.AppendString(encodedNamePrefix);
    WebListAppendUrl(html, id);
    row.EndIconLinkCell("pdf.gif", "PDFで保存");
}

// Adds its cells in the order e-mail, PDF, print. Without withEmail there is no e-mail cell at
// all, not an empty one, so the list's columns must leave it out too.
void LDocumentListRows::AddOutputIcons(LWebListRow& row, int documentKind, const char* kindName,
                                       const char* printPath, const char* id, bool withEmail) {
    // to_chars writes no terminator, so one byte is held back for the zero. The longest int,
    // "-2147483648", takes 11 characters and fits.
    char kindNumber[16];
    *std::to_chars(kindNumber, kindNumber + sizeof kindNumber - 1, documentKind).ptr = 0;
    // The list type was URL-encoded once for the list: it holds nothing to escape. The
    // pages these lead to open the session's business and read the document's customer
    // and address themselves: a link names neither the business's folder nor the
    // customer.
    if (withEmail) {
        LStringLongTemplate<char>& html = row.BeginIconLinkCell();
        DocumentListAppendLinkHtml(html, {"recordemailfromlist?type=", kindNumber, "&key=", id, "&typelist="});
        html.AppendString(encodedType);
        row.EndIconLinkCell("email.gif", "電子メール");
    }
    AddPdfIcon(row, kindNumber, kindName, id);
    LStringLongTemplate<char>& print = row.BeginIconLinkCell();
    DocumentListAppendLinkHtml(print, {printPath, "", "?type="});
    print.AppendString(encodedType);
    DocumentListAppendLinkHtml(print, {"&key=", id, "&cfm=0"});
    row.EndIconLinkCell("print.gif", "印刷");
}

void LDocumentListRows::AddConversionCell(LWebListRow& row, bool offered, const char* path, const char* id,
                                          const char* icon, const char* title) {
    if (!offered) {
        // The empty cell keeps the cells after it under their own headings.
        row.AddCell("");
        return;
    }
    DocumentListAddLinkCell(row, {path, "", "?type=", type, "&id=", id}, icon, title);
}

// One document object and one set of text buffers serve all rows. The pointers in an entry hold
// good only during its makeRow call, so a row maker must not keep them for later.
void DocumentListWalk(LDocumentListRowsRequest& asked, const char* tableName, bool drafts, LDocumentRecord& document,
                      LDocumentListRowMaker makeRow) {
    char editorPath[kShortTextSize];
    snprintf(editorPath, sizeof editorPath, "%sprop", asked.name);
    LRecordTable table;
    table.OpenFolder(asked.business.dataFolder, tableName);
    LDocumentListRows shared(asked.business, asked.type);
    LListedDocumentWalk known(asked.business.dataFolder, tableName);
    LRecordEnumerator* walk = table.EnumerateRecords(document.record);
    char date[kShortTextSize], customer[kShortTextSize], markedCustomer[2 * kShortTextSize];
    LStringLongTemplate<char> edit;
    // Advancing sits in the loop's header, so each continue below still moves on to the next
    // record. The loop ends when a step leaves the record unbound.
    for (; walk && document.record.IsBound(); walk->Next(document.record)) {
        // An editor's unsaved copy is nobody's draft, in any list of any account.
        if (drafts && DocumentIsWorkingDraft(document.record)) continue;
        document.record.GetString("Date", "", date);
        // The date and customer tests come before the tax and damage facts, so those are worked
        // out only for documents that get a row.
        if (!DocumentListDateInPeriod(asked.filter, date)) continue;
        document.record.GetString("Customer", "", customer);
        // An empty filter customer admits every document; otherwise the names must match byte for
        // byte, including case.
        if (asked.filter.customer[0] && strcmp(customer, asked.filter.customer) != 0) continue;
        LListedDocumentFacts facts =
            known.Of(shared.tax, document, asked.business.currencyFormat.currencyDecimals, !asked.viewOnly);
        // DocumentListEditAddress only appends, so without this each link would also carry the
        // addresses of the rows before it.
        edit.Empty();
        DocumentListEditAddress(facts.oldTaxRates, document.record.GetId(), editorPath, asked.type, edit);
        // A phone's row shows no amount: a damaged document's mark follows its customer.
        const char* shownCustomer = customer;
        if (asked.phone && facts.damaged) {
            snprintf(markedCustomer, sizeof markedCustomer, "%s %s", customer, kDamagedListMark);
            shownCustomer = markedCustomer;
        }
        LDocumentListEntry entry{document, document.record.GetId(), date, shownCustomer, edit.GetText(), drafts,
                                 facts.damaged};
        asked.table.AddRow(makeRow(asked, shared, entry));
    }
    // The enumerator is released through its own DeleteThis, and there may be none to release.
    if (walk) walk->DeleteThis();
}

void DocumentListAddMoneyCell(LWebListRow& row, LProfile& business, int64_t amount, const char* suffix) {
    char key[32], money[kShortTextSize];
    business.currencyFormat.FormatAmount(amount, money, suffix, false);
    // The key is the bare number, free of separators, currency signs and suffix. Its column must
    // be declared numeric, since compared as text "1000" would come before "9".
    snprintf(key, sizeof key, "%lld", static_cast<long long>(amount));
    row.AddTextCell(key, money);
}

// Returns a new row that the caller owns and may add further cells to. Both layouts read the same
// record, but the phone's returns early with three cells.
LWebNumericListRow* DocumentListStartRecurringRow(LProfile& business, const LDocumentListEntry& profile, bool phone,
                                                  const char* amountSuffix) {
    const LRecord& record = profile.document.record;
    const char* id = profile.id;
    LWebNumericListRow* row = new LWebNumericListRow;
    if (!phone) {
        // The desktop cells are 0 box, 1 reference, 2 customer, 3 amount, 4 interval, 5 start, 6
        // last and 7 next; those sorted as numbers are listed here. Adding or moving a cell means
        // changing these indexes.
        for (int column : {1, 3, 5, 6, 7}) row->AddNumericColumn(column);
        row->AddCell("<input type=checkbox id=%d name=\"check%s\" value=\"%H\"%s>", 0, "", "", "");
        row->AddCellWithSortKey(strlen(id) > 3 ? id + 3 : id, "%H", id);
    } else {
        // On phones the cells are 0 customer, 1 interval and 2 last issue, so only the date sorts
        // as a number.
        row->AddNumericColumn(2);
    }
    DocumentListAddCustomerCell(*row, profile.customer);
    if (!phone) DocumentListAddTotalCell(*row, business, profile, amountSuffix);
    int interval = record.GetInt("RecurInterval", 2);
    // A profile without an interval reads as 2, shown as "毎月". A stored value outside 0 to 7 shows
    // "?" instead of reading past the table.
    const char* recurrence = interval >= 0 && interval <= 7 ? kRecurrenceTexts[interval] : "?";
    row->AddCellWithSortKey(recurrence, "%H", recurrence);
    char text[kShortTextSize], key[kShortTextSize];
    record.GetString("RecurLast", "", text);
    // The last issue is prepared before the layouts part because both show it: the phone at once,
    // the desktop only after the start date.
    DocumentListDateKey(text, key);
    if (phone) {
        row->AddCellWithSortKey(key, "%H", text);
        return row;
    }
    char start[kShortTextSize], startKey[kShortTextSize];
    record.GetString("RecurStart", "", start);
    DocumentListDateKey(start, startKey);
    row->AddCellWithSortKey(startKey, "%H", start);
    row->AddCellWithSortKey(key, "%H", text);
    time_t next = RecurringGetNextRecurrence(record);
    char nextText[kShortTextSize] = {};
    // A profile that will not recur keeps the empty text, so both its cell and its sort key are
    // blank.
    if (next != kRecurNever) LDateToText(next, nextText);
    // Takes over the buffer that held the last issue's key, so this must stay after that cell has
    // been added.
    DocumentListDateKey(nextText, key);
    row->AddCellWithSortKey(key, "%H", nextText);
    return row;
}

void DocumentListAddCustomerCell(LWebListRow& row, const char* customer) {
    char key[kShortTextSize];
    DocumentListLowerKey(customer, key);
    row.AddTextCell(key, customer);
}

void DocumentListAddValueCell(LWebListRow& row, const LRecord& record, const char* name) {
    char text[kShortTextSize];
    record.GetString(name, "", text);
    row.AddTextCell(text, text);
}

// Adds two cells side by side, so amountColumn must be the index of the second. In a row that
// already has cells 0 to 2, the sales person takes 3 and amountColumn is 4.
bool DocumentListAddSalesCells(LWebNumericListRow& row, LProfile& business, const LDocumentListEntry& document,
                               int amountColumn, const char* suffix) {
    row.AddNumericColumn(amountColumn);
    DocumentListAddValueCell(row, document.document.record, "SalesPerson");
    return DocumentListAddTotalCell(row, business, document, suffix);
}

bool DocumentListAddTotalCell(LWebListRow& row, LProfile& business, const LDocumentListEntry& document,
                              const char* suffix) {
    char money[kShortTextSize];
    int64_t total = 0;
    // A false result means total is usable, and the money cell formats it afresh. A true result
    // means money holds the text to show instead; its empty key keeps a damaged document from
    // sorting by an amount that cannot be relied on.
    if (!ListedDocumentTotalOf(business, document.document.record, document.damaged, suffix, money, total)) {
        DocumentListAddMoneyCell(row, business, total, suffix);
        return false;
    }
    row.AddTextCell("", money);
    return true;
}

// Works like DocumentListAddTotalCell, but takes no damaged flag: ListedAmount judges from the
// record and the field's name. The result tells the caller whether to treat the row as damaged.
bool DocumentListAddAmountCell(LWebListRow& row, LProfile& business, const LRecord& record, const char* name,
                               const char* suffix) {
    char money[kShortTextSize];
    int64_t amount = 0;
    if (!ListedAmount(business, record, name, suffix, money, amount)) {
        DocumentListAddMoneyCell(row, business, amount, suffix);
        return false;
    }
    row.AddTextCell("", money);
    return true;
}
