/*
 * Describes the credit note list to the shared document list code: captions, columns, the walk
 * over the stored notes and a function that builds one row for each. WebHandleCreditNoteList
 * passes this description on, and the shared code calls back into CreditNoteListAddRows. The
 * columns and the cells are declared apart and must be changed together.
 */
#include "app/webpages/LCreditNoteListPage.h"

#include "app/records/CreditNoteRoutines.h"
#include "app/records/CreditNotes.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/webpages/WebListFilterHandlers.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/web/LWebListRow.h"
#include "framework/web/LWebListTable.h"

namespace {

const char* const kTabCaptions[] = {"記録済みを表示", "記録済みを表示", "下書きを表示", "下書きを表示",
                                    "全てを表示",     "全てを表示"};

// Cells are appended by position, so this order must match the order of the calls in
// CreditNoteListAddRows.
const LDocumentListColumn kColumns[] = {
    ListLeft("日付", 12), ListLeft("貸方票", 8), ListLeft("請求書", 8), ListLeft("取引先", 16), ListLeft("営業担当者", 8),
    ListRight("金額", 14), ListRight("残金", 14), ListIcon("編集"), ListIcon("PDF"), ListIcon("削除", kListColumnEditors),
    {}};
// The phone layout leaves out the columns whose cells are added only when asked.phone is false.
const LDocumentListColumn kPhoneColumns[] = {ListLeft("日付", 25), ListLeft("貸方票", 12), ListLeft("取引先", 45),
                                             ListIcon("PDF"), ListIcon("", kListColumnEditors), {}};

LWebListRow* CreditNoteListAddRows(LDocumentListRowsRequest& asked, LDocumentListRows& shared, const LDocumentListEntry& note) {
    const char* id = note.id;
    // An older note has its lists rebuilt when read: on a copy, so a list never writes.
    LRecord copy;
    copy.CopyValuesFrom(note.document.record);
    LWebNumericListRow* row = DocumentListStartRow(note.date, id, note.drafts, asked.phone, note.edit);
    if (!asked.phone) {
        row->AddNumericColumn(2);
        LStringLongTemplate<char> invoices;
        CreditNoteShownInvoices(copy, invoices, asked.business);
        row->AddTextCell(invoices.GetText(), invoices.GetText());
    }
    DocumentListAddCustomerCell(*row, note.customer);
    if (!asked.phone) {
        // When this returns true the remaining credit stays blank, but an empty cell is still
        // added so that the icons keep their columns.
        if (DocumentListAddSalesCells(*row, asked.business, note, 5, "")) {
            row->AddTextCell("", "");
        } else {
            // What is left is the total less everything applied: a total of 10000 with 4000
            // applied shows 6000.
            int64_t credit = note.document.record.GetInt64("Total", 0) - CreditNoteSumAppliedAmounts(copy, asked.business);
            DocumentListAddMoneyCell(*row, asked.business, credit, " ");
        }
        row->AddIconLinkCell(note.edit, "edit.gif", "貸方票を編集");
    }
    shared.AddPdfIcon(*row, "4", "貸方票", id);
    if (!asked.viewOnly) DocumentListAddDeleteCell(*row, "creditnotedelete", asked.type, id, "貸方票を削除");
    return row;
}

}  // namespace

const LDocumentListPageKind kCreditNoteListPageKind = {
    "貸方票一覧", "help/creditnoteslistweb.html", {kWebListCreditNotes, "creditnote", ""}, "CreditNotes",
    kTabCaptions, 3, {kWebDraftCreditNote, -1}, nullptr, "新規貸方票を追加", nullptr,
    kColumns, kPhoneColumns, nullptr, nullptr, DocumentListWalkOf<LCreditNoteRecord>, CreditNoteListAddRows, nullptr, nullptr};

void WebHandleCreditNoteList(LWebRequest& request) { WebProcessDocumentList(request, kCreditNoteListPageKind); }
