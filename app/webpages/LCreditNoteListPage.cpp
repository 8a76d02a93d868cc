#include "app/webpages/LCreditNoteListPage.h"

#include <cstdio>
#include <cstring>

#include "app/records/CreditNoteRoutines.h"
#include "app/records/CreditNotes.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/webpages/WebListFilterHandlers.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebControlScripts.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebListRow.h"
#include "framework/web/LWebListTable.h"
#include "framework/web/LWebRequest.h"

namespace {

const LDocumentListTab kTabs[] = {
    {"recorded", "creditnotelist?type=recorded", "記録済みを表示", "記録済みを表示"},
    {"draft", "creditnotelist?type=draft", "下書きを表示", "下書きを表示"},
    {"all", "creditnotelist?type=all", "全てを表示", "全てを表示"},
};

const LDocumentListColumn kColumns[] = {
    ListLeft("日付", 12), ListLeft("貸方票", 8), ListLeft("請求書", 8), ListLeft("取引先", 16), ListLeft("営業担当者", 8),
    ListRight("金額", 14), ListRight("残金", 14), ListIcon("編集"), ListIcon("PDF"), ListIcon("削除", kListColumnEditors),
    {}};
const LDocumentListColumn kPhoneColumns[] = {ListLeft("日付", 25), ListLeft("貸方票", 12), ListLeft("取引先", 45),
                                             ListIcon("PDF"), ListIcon("", kListColumnEditors), {}};

void AddMoneyCell(LProfile& business, LWebListRow& row, int64_t amount, const char* suffix) {
    char key[32], money[kShortTextSize];
    business.currencyFormat.FormatAmount(amount, money, suffix, false);
    snprintf(key, sizeof key, "%lld", static_cast<long long>(amount));
    row.AddCellWithSortKey(key, "%H", money);
}

}  // namespace

void CreditNoteListAddRows(LProfile& business, const char* tableName, LWebListTable& list, const char* type,
                           const LDocumentListFilter& filter, bool phone, bool viewOnly) {
    bool drafts = strcmp(tableName, "CreditNotesDrafts") == 0;
    LRecordTable table;
    table.OpenFolder(business.dataFolder, tableName);
    LDocumentListRows shared(business, type);
    LCreditNoteRecord note;
    LRecordEnumerator* walk = table.EnumerateRecords(note.record);
    char date[kShortTextSize], customer[kShortTextSize], text[kShortTextSize], key[kShortTextSize];
    LStringLongTemplate<char> edit, url, name;
    for (; walk && note.record.IsBound(); walk->Next(note.record)) {
        const char* id = note.record.GetId();
        note.record.GetString("Date", "", date);
        if (!DocumentListDateInPeriod(filter, date)) continue;
        note.record.GetString("Customer", "", customer);
        if (filter.customer[0] && strcmp(customer, filter.customer) != 0) continue;
        edit.Empty();
        DocumentListEditAddress(shared.tax, note, "creditnoteprop", type, viewOnly, edit);

        // An older note has its lists rebuilt when read: on a copy, so a list never writes.
        LRecord copy;
        copy.CopyValuesFrom(note.record);
        LWebNumericListRow* row = DocumentListStartRow(date, id, drafts, phone, edit.GetText());
        if (!phone) {
            row->AddNumericColumn(2);
            LStringLongTemplate<char> invoices;
            CreditNoteGetInvoiceNumbers(copy, invoices, business);
            row->AddTextCell(invoices.GetText(), invoices.GetText());
        }
        DocumentListLowerKey(customer, key);
        row->AddTextCell(key, customer);
        if (!phone) {
            row->AddNumericColumn(5);
            note.record.GetString("SalesPerson", "", text);
            row->AddTextCell(text, text);
            int64_t total = note.record.GetInt64("Total", 0);
            AddMoneyCell(business, *row, total, "");
            AddMoneyCell(business, *row, total - CreditNoteSumAppliedAmounts(copy, business), " ");
            row->AddIconLinkCell(edit.GetText(), "edit.gif", "貸方票を編集");
        }
        name.Empty();
        name.AppendFormat("CreditNote-%s", id);
        url.Empty();
        url.Append("generatepdf?type=4&profile=");
        url.AppendString(shared.folder);
        DocumentListAppendUrl(url, {"&key=", id, "&name=", name.GetText()});
        row->AddIconLinkCell(url.GetText(), "pdf.gif", "PDFで保存");
        if (!viewOnly) DocumentListAddDeleteCell(*row, "creditnotedelete", type, id, "貸方票を削除");
        list.AddRow(row);
    }
    if (walk) walk->DeleteThis();
}

namespace {

void AddRows(LDocumentListRowsRequest& a, bool drafts) {
    CreditNoteListAddRows(a.business, drafts ? "CreditNotesDrafts" : "CreditNotes", a.table, a.type, a.filter, a.phone,
                          a.viewOnly);
}

}  // namespace

const LDocumentListPageKind kCreditNoteListPageKind = {
    "貸方票一覧", "help/creditnoteslistweb.html",
    {kWebListCreditNotes, "creditnotelist", "creditnotelistperiodchange", "creditnotelistdatechange",
     "creditnotelistcustomerchange", ""},
    kTabs, 3, {kWebDraftCreditNote, -1}, "creditnote", nullptr, "新規貸方票を追加", nullptr,
    kColumns, kPhoneColumns, nullptr, nullptr, AddRows, nullptr, nullptr};

void WebHandleCreditNoteList(LWebRequest& request) {
    WebProcessDocumentList(request, kCreditNoteListPageKind);
}
