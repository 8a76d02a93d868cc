// The order and quote editors' record button: the checks, the customer question, the
// write of the form under the document's lock (D10), recording a draft with its stock
// moves, drafts, recurring profiles, the outputs after recording, the draft question on
// cancel, the conversion into an invoice, and the openers.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/editors/CustomerSheet.h"
#include "app/editors/EditorPickers.h"
#include "app/editors/EditorRoutines.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LOrderWindow.h"
#include "app/records/TypedNumbers.h"
#include "app/records/CustomerRules.h"
#include "app/records/MoneyRange.h"
#include "app/records/CustomerBalance.h"
#include "app/records/DocumentCustomers.h"
#include "app/records/DocumentLookups.h"
#include "app/records/EditorTotals.h"
#include "app/records/Inventory.h"
#include "app/records/InventoryQueue.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/Numbering.h"
#include "app/records/OrderQuoteRoutines.h"
#include "app/records/RecordingIntents.h"
#include "app/records/RecordChanged.h"
#include "app/records/RecurringRuns.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LSystemFolders.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LChoiceDialog.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Counted in bytes, not characters: with kana of three bytes each in UTF-8, 341 of them (1023
// bytes) still fit.
constexpr int kMaxNoteBytes = 1024;

// An order or a quote, as the kind needs.
struct KindDocument {
    LOrderRecord order;
    LQuoteRecord quote;
    // Refers to one of the two members above, so the shared code needs no branch on the kind. A
    // copy of the struct would still refer to the original's record, so pass it by reference.
    LDocumentRecord& doc;
    explicit KindDocument(const LOrderQuoteKind& kind)
        : doc(kind.isQuote ? static_cast<LDocumentRecord&>(quote) : order) {}
};

// Whether the record could be opened is not passed on, which is why readers name a default with
// the flags and texts they ask for.
void ReadMisc(LProfile& business, const char* id, LRecord& out) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    misc.OpenRecord(out, id);
}

// One value of a Misc record, changed under its lock.
void SetMiscValue(LProfile& business, const char* id, const char* name, int value) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    misc.UpdateRecordWith(id, [&](LRecord& record) {
        record.SetInt(name, value);
        return true;
    });
}

// Makes a typed name a record of its table if there is none yet; an existing record is left
// untouched. The result of the write is not reported, so a failure here does not stop the document
// from being saved.
void EnsureNamedRecord(LProfile& business, const char* table, const char* name) {
    if (!name[0]) return;
    LRecordTable records;
    records.OpenFolder(business.dataFolder, table);
    if (records.RecordExists(name)) return;
    LRecord record;
    records.BindRecord(record, name);
    records.WriteRecord(record);
}

// An action that needs another window or an output routine is available only while its hook in
// EditorPickers is set. Fax is never available, recurring issue is for orders only, and actions
// without a hook here, such as drafts, always are.
bool Available(const LOrderQuoteKind& kind, int action) {
    const LEditorPickers& p = EditorPickers();
    switch (action) {
    case kOrderActionPrint: return kind.isQuote ? p.printQuote : p.printOrder;
    case kOrderActionEmail: return kind.isQuote ? p.emailQuote : p.emailOrder;
    case kOrderActionFax: return false;
    case kOrderActionRecurring: return !kind.isQuote && p.showRecurringOrderSchedule;
    case kOrderActionPdf: return kind.isQuote ? p.saveQuotePdf : p.saveOrderPdf;
    default: return true;
    }
}

}  // namespace

// Looks in drafts first, then recorded documents, then recurring orders, so an id present in two
// tables resolves to the earlier one. Null means that no table holds the id, and callers have to
// test for it.
LRecordTable* OrderQuoteTableOf(LProfile& business, const LOrderQuoteKind& kind, const char* id) {
    if ((business.*kind.drafts)->RecordExists(id)) return business.*kind.drafts;
    if ((business.*kind.recorded)->RecordExists(id)) return business.*kind.recorded;
    if (!kind.isQuote && business.recurringOrders->RecordExists(id)) return business.recurringOrders;
    return nullptr;
}

// --- checks

bool LOrderWindow::CheckCustomerNameLength() {
    char name[260];
    GetComboText(kOrderCustomerId, name);
    TrimBlanks(name);
    // An empty name passes, because a draft may be kept without a customer; ValidateOrderEntries
    // refuses it before calling this.
    if (name[0] && CustomerNameTooLong(*business, name)) {
        ShowBubbleTip(kOrderCustomerId, "取引先名が長すぎます");
        return false;
    }
    return true;
}

// Runs the checks in order and stops at the first one that fails, with a bubble at the control
// concerned. Recording and recurring issue need all of them, while saving a draft checks only the
// name's length and the days.
bool LOrderWindow::ValidateOrderEntries() {
    char name[260];
    GetComboText(kOrderCustomerId, name);
    TrimBlanks(name);
    if (GetDateTime(kOrderDateId) <= 0) {
        ShowBubbleTip(kOrderDateId, kind.dateMessage, 2, "日付が必要です");
        return false;
    }
    if (!name[0]) {
        ShowBubbleTip(kOrderCustomerId, "取引先名を入力してください。", 2, "取引先名が必要です");
        return false;
    }
    if (!CheckCustomerNameLength()) return false;
    if (!ValidateGridRows(grid)) return false;
    if (grid.GetItemCount() == 0) {
        ShowBubbleTip(kGridListId, kind.emptyMessage, 2, kind.emptyTitle);
        return false;
    }
    if (!DaysTaken()) return false;
    LStringLongTemplate<char> notes;
    GetControlTextLong(kOrderNotesId, notes);
    if (notes.GetText() && strlen(notes.GetText()) > size_t(kMaxNoteBytes)) {
        ShowBubbleTip(kOrderNotesId, kind.noteTooLong);
        return false;
    }
    // Done once the rows have passed their checks and before the stock test below looks up items
    // by code.
    CreateItemsFromGrid(grid);
    LRecord options;
    ReadMisc(*business, "Options", options);
    if (!kind.isQuote && options.GetBool("WarnAboutQty", 0)) {
        // The stored quantities are needed because the stock of a saved order was already reduced
        // by them. A new document has none, so its whole quantity counts.
        KindDocument saved(kind);
        bool stored = !isNew && kind.find(*business, saved.doc, orderId);
        LRecordTable items;
        items.OpenFolder(business->dataFolder, "Items");
        for (int line = 0, n = grid.GetItemCount(); line < n; line++) {
            char code[260];
            grid.GetItemCode(line, code);
            LRecord item;
            if (!code[0] || !items.OpenRecord(item, code)) continue;
            double warn = item.GetDouble("WarnQuantity");
            if (!item.GetBool("ManageInventory", 0) || warn <= 0) continue;
            char key[32];
            snprintf(key, sizeof key, "Item%dQty", line + 1);
            double earlier = stored ? saved.doc.record.GetDouble(key) : 0;
            // With 10 in stock, 4 already taken by the stored line and 6 now in the grid, 10 - (6
            // - 4) = 8 would be left; a warning level of 9 then brings up the question.
            double left = item.GetDouble("Quantity") - (grid.SumQuantityOfCode(code) - earlier);
            if (left < warn) {
                return LMessageBoxYesNo(GetViewHandle(),
                                        "請求書に記載されている品目のいくつかの在庫が、発注点以下になりました。続行しますか？",
                                        "在庫管理を行う", "続行", "キャンセル");
            }
        }
    }
    if (!GetCheck(kOrderSameAsBillingId)) {
        char ship[260];
        GetControlTextTrimmed(kOrderShipToId, ship);
        if (!ship[0]) {
            ShowBubbleTip(kOrderShipToId, "正しい送付先住所を入力してください。");
            return false;
        }
    }
    return true;
}

// --- the customer

bool LOrderWindow::AskCustomerQuestion(bool& saveCustomer) {
    // Answers false when the caller must stop and keep editing. When it answers true, saveCustomer
    // tells whether the customer's data still has to be written from the form.
    saveCustomer = true;
    char name[260];
    GetComboText(kOrderCustomerId, name);
    TrimBlanks(name);
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    // There is nothing to ask when the document started without a customer, when the name is
    // unchanged, or when the new name is already a customer: choosing another existing customer is
    // no rename.
    if (!baseCustomer[0] || strcmp(baseCustomer, name) == 0 || customers.RecordExists(name)) return true;
    char first[600], firstNote[600], second[600];
    snprintf(first, sizeof first, "取引先名を%sから%sに変更", baseCustomer, name);
    snprintf(firstNote, sizeof firstNote, "取引先名「%s」を「%s」に変更します。", baseCustomer, name);
    snprintf(second, sizeof second, "「%s」を新しい取引先として作成し「%s」はそのまま残す", name, baseCustomer);
    char secondNote[600];
    snprintf(secondNote, sizeof secondNote, "「%s」を新規取引先として作成します。", name);
    const LChoiceButton choices[] = {{5000, first, firstNote},
                                     {5001, second, secondNote},
                                     {5002, "何もしない", "取引先情報を保存せずこのまま編集を続けます。"},
                                     {0, nullptr, nullptr}};
    LChoiceDialog question(GetViewHandle(), "取引先を保存",
                           "取引先名が変更されています。以下のいずれかの作業を選択してください：", nullptr, choices,
                           5000, true);
    int answer = question.RunWithStoredSize();
    // The new customer is not created here: saveCustomer stays true, and SaveOrderCustomer writes
    // it once the document is stored.
    if (answer == 5001) return true;
    if (answer != 5000) return false;
    // The rename rewrites this document too: that is this window's own change, so the
    // digest follows it unless someone else had changed the document before.
    const LRecordTable* table = OrderQuoteTableOf(*business, kind, orderId);
    bool followDigest = table && StoredIsAsLoaded(*table, orderId, kind.digest);
    // The record first, then the documents, payments and profiles in a progress window.
    bool renamed = CustomerRenameRecord(*business, baseCustomer, name);
    // The documents are touched only if the customer's record took the new name, and a task that
    // did not complete counts as a failed rename.
    if (renamed) {
        LCustomerRenameTask rename(*business, baseCustomer, name);
        rename.Execute(GetViewHandle());
        renamed = rename.Completed();
    }
    if (!renamed) {
        LMessageBoxOK(GetViewHandle(), "取引先情報の変更中にエラーが発生しました", "取引先を保存");
        return false;
    }
    if (followDigest) TakeDigest();
    // The new name becomes the base, so saving again from this window does not repeat the
    // question. SaveOrderCustomer is skipped for this save.
    LTextCopyUtf8(baseCustomer, name, sizeof baseCustomer);
    saveCustomer = false;
    return true;
}

void LOrderWindow::SaveOrderCustomer() {
    char name[260], salesPerson[260], code[260];
    GetComboText(kOrderCustomerId, name);
    TrimBlanks(name);
    GetComboText(kOrderSalesPersonId, salesPerson);
    TrimBlanks(salesPerson);
    LStringLongTemplate<char> address, shipAddress;
    GetControlTextLong(kOrderBillToId, address);
    GetControlTextLong(kOrderShipToId, shipAddress);
    LRecord options;
    ReadMisc(*business, "Options", options);
    options.GetString("CountryCode", "", code);
    LDocumentCustomerSave values;
    values.name = name;
    values.salesPerson = salesPerson;
    values.address = address.GetText();
    values.shipAddress = shipAddress.GetText();
    values.saveChanges = GetCheck(kOrderSaveCustomerId);
    if (!kind.isQuote) {
        // The stored terms count from 1 while the list counts from 0, so its first entry is stored
        // as 1. WriteOrderRecord and WriteAnswered use the same shift.
        values.paymentTerms = GetPullDownSelection(kOrderTermsId) + 1;
        values.paymentTermsDays = TermsDays(kOrderTermsDaysId);
    }
    values.useForShipping = GetCheck(kOrderSameAsBillingId) ? 1 : 0;
    values.countryCode = code;
    values.lastMethod = kind.lastMethodForAction(action);
    DocumentSaveCustomer(*business, kind.isQuote ? kKindQuote : kKindOrder, values);
}

// --- the write

bool LOrderWindow::DaysTaken() { return kind.isQuote || TermsDaysTaken(kOrderTermsDaysId); }

// Copies the form into the given document and works out its totals without storing it. On false
// the document may be partly filled, so the caller has to drop it; WriteAnswered passes a working
// copy for that reason. Names typed for the sales person and the shipping method do become records
// along the way.
bool LOrderWindow::WriteOrderRecord(LDocumentRecord& document, bool syncStock) {
    if (!DaysTaken()) return false;
    LProfile& b = *business;
    LRecord& r = document.record;
    char name[260], text[260], stored[260];
    GetComboText(kOrderCustomerId, name);
    TrimBlanks(name);
    // Read before the new name replaces it. On a document that had no customer yet it is empty,
    // and the total is left alone.
    r.GetString("Customer", "", stored);
    // A recorded document that changes customer is totalled afresh.
    if (stored[0] && !CustomerIsSame(stored, name) && (b.*kind.recorded)->RecordExists(orderId))
        r.SetInt64("Total", 0);
    r.SetString("Customer", name);
    if (!kind.isQuote) {
        char quote[260] = "";
        // Entry 0 stands for no quote, so the number is stored empty.
        if (GetPullDownSelection(kOrderQuoteId) > 0) GetPullDownText(kOrderQuoteId, quote);
        r.SetString("QuoteNumber", quote);
    }
    char date[32];
    GetPickerDateText(kOrderDateId, date);
    r.SetString("Date", date);
    if (!kind.isQuote) {
        r.SetInt("PaymentTerms", GetPullDownSelection(kOrderTermsId) + 1);
        r.SetInt("PaymentTermsDays", TermsDays(kOrderTermsDaysId));
    }
    GetComboText(kOrderSalesPersonId, text);
    TrimBlanks(text);
    EnsureNamedRecord(b, "SalesPerson", text);
    r.SetString("SalesPerson", text);
    LStringLongTemplate<char> bill, ship;
    GetControlTextLong(kOrderBillToId, bill);
    GetControlTextLong(kOrderShipToId, ship);
    r.SetString("Address", bill.GetText() ? bill.GetText() : "");
    bool same = GetCheck(kOrderSameAsBillingId);
    LRecord invoiceSettings;
    ReadMisc(b, "Invoice", invoiceSettings);
    const char* billText = bill.GetText() ? bill.GetText() : "";
    const char* shipText = ship.GetText() ? ship.GetText() : "";
    const char* shipValue;
    // With the setting off, the address is always stored in full, as the billing text when the box
    // is checked. With it on, which is the default, an address equal to the billing text is stored
    // as "", even if it was typed with the box unchecked.
    if (!invoiceSettings.GetBool("HideBillLabelSameAsShip", 1)) shipValue = same ? billText : shipText;
    else shipValue = same || strcmp(shipText, billText) == 0 ? "" : shipText;
    r.SetString("ShippingAddress", shipValue);
    r.SetString("ShippingAddressRequired", same ? "0" : "1");
    if (same) LSettingsSetUserString("Settings", "SameAsBillingAddress", "1");
    if (!kind.isQuote) {
        // The control is a combo box only when shipping methods are listed, and each form is read
        // with its own call.
        if (shipMethodsListed) GetComboText(kOrderShipById, text);
        else GetControlText(kOrderShipById, text);
        r.SetString("ShipBy", text);
        TrimBlanks(text);
        EnsureNamedRecord(b, "ShipBy", text);
        GetControlTextTrimmed(kOrderTrackingId, text);
        r.SetString("TrackingRef", text);
        GetControlTextTrimmed(kOrderCustomerPoId, text);
        r.SetString("CustomerPO", text);
    }
    r.SetString("UseOldTaxRates", "0");
    LRecord tax, options;
    ReadMisc(b, "Tax", tax);
    ReadMisc(b, "Options", options);
    int defaultEntry = WebSetDocumentTaxChoice(tax, document, GetPullDownSelection(kOrderTaxId));
    queuedForLink = false;
    // A recurring order took no goods, so the link hears nothing of its edits.
    bool linked = !kind.isQuote && syncStock && options.GetBool("ClientEnabled", 0) &&
                  !b.recurringOrders->RecordExists(orderId);
    LNamedDoubleList earlier;
    // The old quantities must be summed before the grid replaces the lines. A draft leaves the
    // list empty; where the draft mark is missing, an id beginning with DFT counts as one.
    if (linked && !r.GetBool("IsDraft", strncmp(orderId, "DFT", 3) == 0)) DocumentSumQtyByItemCode(document, earlier);
    // The order matters: the totals are worked out from the stored lines and their tax choice, and
    // the range check below reads those totals.
    StoreGridInDocument(grid, document, defaultEntry);
    kind.setDefaultTax(tax, document, defaultEntry);
    kind.recalculate(b, document);
    // Lines in range can still make a total beyond it with the tax.
    char message[260];
    if (!DocumentTotalsInRange(r, message)) {
        grid.ShowBubbleTip(kGridListId, message, 2);
        return false;
    }
    // The link hears of stock differences only for an order that passed its checks.
    if (linked) InventoryQueueQtyDifferences(b, document, earlier, queuedForLink, true);
    LStringLongTemplate<char> notes;
    GetControlTextLong(kOrderNotesId, notes);
    r.SetString("Notes", notes.GetText() ? notes.GetText() : "");
    GetControlTextLong(kOrderInternalNotesId, notes);
    r.SetString("NotesIternal", notes.GetText() ? notes.GetText() : "");
    return true;
}

bool LOrderWindow::WriteOrderRecordById(bool syncStock, const char* isDraft) {
    // With the old rates kept, nothing is written and the call counts as a success, so that
    // callers can go on to a preview or close.
    if (keepOldRates) return true;
    if (!DaysTaken()) return false;
    bool saveCustomer = true;
    if (!AskCustomerQuestion(saveCustomer)) return false;
    return WriteAnswered(syncStock, saveCustomer, isDraft, nullptr, nullptr);
}

// The write itself, for callers that have already put the customer question. isDraft is the draft
// mark to store, "1" or "0", and null when this write is not to set it. before and written may be
// null; otherwise they receive the document as it was and as it was stored, which RecordOrder
// needs to move stock.
bool LOrderWindow::WriteAnswered(bool syncStock, bool saveCustomer, const char* isDraft, LDocumentRecord* before,
                                 LDocumentRecord* written) {
    LProfile& b = *business;
    const LRecordTable* table = OrderQuoteTableOf(b, kind, orderId);
    // The form goes into a copy: the stored document changes only in the base's locked
    // replace, while it is still the one this window loaded or wrote.
    KindDocument work(kind);
    if (!table || !OpenUnboundCopy(*table, orderId, work.doc.record)) {
        // Not there to be had: refused with its folder (which one, and the way out), else
        // gone or changed by someone else.
        const LRecordRefusalScope* refusals = LRecordRefusalScopeCurrent();
        if (refusals && refusals->Refused()) ShowKindNotSaved();
        else LMessageBoxOK(GetViewHandle(), kRecordChangedMessage, kind.word);
        return false;
    }
    char storedQuote[260] = "";
    // Taken from the copy before the form overwrites it, to see afterwards whether the order
    // changed its quote.
    work.doc.record.GetString("QuoteNumber", "", storedQuote);
    if (!WriteOrderRecord(work.doc, syncStock)) return false;
    LRecord previous;
    if (!WriteDocumentIfUnchanged(*table, orderId, work.doc.record, nullptr, kind.digest, isDraft,
                                  before ? before->record : previous))
        return false;
    // Only values are copied, so the caller can still read them after the working copy is gone.
    if (written) written->record.CopyValuesFrom(work.doc.record);
    if (!kind.isQuote) {
        char quote[260];
        work.doc.record.GetString("QuoteNumber", "", quote);
        // Quotes, the customer and the preferences follow only now that the document is stored. An
        // order changed from quote A to quote B sets B to status 1 and A back to 0; an order made
        // from several quotes sets the whole list to 1 instead.
        if (strcmp(quote, storedQuote) != 0) {
            if (sourceQuotes[0]) QuoteListSetStatus(b, sourceQuotes, 1);
            else if (quote[0]) QuoteListSetStatus(b, quote, 1);
            if (storedQuote[0]) QuoteListSetStatus(b, storedQuote, 0);
        }
    }
    if (saveCustomer) SaveOrderCustomer();
    int preferred = kind.preferredMethodForAction(action);
    // A negative value means that this action is not to be remembered as the preferred one.
    if (preferred >= 0) SetMiscValue(b, kind.miscId, "PreferredMethod", preferred);
    if (!kind.isQuote) {
        SetMiscValue(b, kind.miscId, "PaymentTerms", GetPullDownSelection(kOrderTermsId) + 1);
        SetMiscValue(b, kind.miscId, "PaymentTermsDays", TermsDays(kOrderTermsDaysId));
    }
    // Handed on at once: a command posted to this window would be lost when recording
    // closes it.
    if (queuedForLink) SendCommandToSelf(kOrderInventoryChangedCommand);
    return true;
}

// --- the record actions

bool LOrderWindow::RecordOrder() {
    if (!ValidateOrderEntries()) return false;
    // Such a document counts as recorded with nothing written, so printing, mailing or saving it
    // can still go ahead.
    if (keepOldRates) return true;
    LProfile& b = *business;
    bool saveCustomer = true;
    if (!AskCustomerQuestion(saveCustomer)) return false;
    // Both are looked up before anything is written, because recording a draft replaces its id.
    // They choose the route: a draft gets its number after the write, a recorded order has its
    // stock moved, and anything else is just written.
    bool wasDraft = (b.*kind.drafts)->RecordExists(orderId);
    bool wasRecorded = (b.*kind.recorded)->RecordExists(orderId);
    // A recorded order's change moves stock after the order is stored: an intent ties
    // the two together, begun once the checks passed.
    LRecordingIntent intent;
    if (!kind.isQuote && wasRecorded) {
        char name[260], oldCustomer[260] = "";
        GetComboText(kOrderCustomerId, name);
        TrimBlanks(name);
        KindDocument stored(kind);
        // The intent gets both the stored and the typed customer, so the stored one has to be read
        // before the write replaces it.
        if (kind.find(b, stored.doc, orderId)) stored.doc.record.GetString("Customer", "", oldCustomer);
        stored.doc.record.Close();
        if (!OrderBeginRecordedChange(b, intent, orderId, name, oldCustomer)) {
            char message[260];
            snprintf(message, sizeof message, "%sを記録できませんでした。", kind.word);
            LMessageBoxOK(GetViewHandle(), message, kind.word);
            return false;
        }
    }
    KindDocument before(kind), written(kind);
    // A draft is marked recorded once it has its number; anything else is marked now.
    if (!WriteAnswered(!kind.isQuote, saveCustomer, wasDraft ? nullptr : "0", &before.doc, &written.doc)) {
        // Nothing was stored, so the intent ends without any stock being moved.
        intent.Finish();
        return false;
    }
    // A recorded order's goods come back only now that the new lines are stored and
    // leave again with the new quantities.
    bool movedStock = !kind.isQuote && wasRecorded && !before.doc.record.GetBool("IsDraft", 0);
    // The intent is handed on together with both versions of the order; when there is no stock to
    // move back it is ended at once.
    if (movedStock) OrderMoveAfterRecordedChange(b, intent, before.doc, written.doc);
    else intent.Finish();
    if (wasDraft) {
        // recordDraft gets a copy of the id and puts the recorded number in it. orderId follows
        // only on success, so after a failure the window still names the draft.
        char id[260];
        LTextCopyUtf8(id, orderId, sizeof id);
        if (!kind.recordDraft(b, id, false)) {
            char message[260];
            snprintf(message, sizeof message, "%sを記録できませんでした。", kind.word);
            LMessageBoxOK(GetViewHandle(), message, kind.word);
            return false;
        }
        LTextCopyUtf8(orderId, id, sizeof orderId);
        ShowRecordedTitle(kind.titleEdit, orderId);
    }
    // Covers orders whose stock was not moved above, chiefly a draft just recorded. It has to come
    // after orderId took the recorded number, since the order is found by that.
    if (!movedStock && !kind.isQuote && (b.*kind.recorded)->RecordExists(orderId)) OrderApplyToStock(b, orderId);
    if (wasDraft) MarkRecorded(*(b.*kind.recorded), orderId, kind.digest);
    // From here on a cancel closes the window without the draft question and without discarding
    // anything.
    isNew = false;
    return true;
}

bool LOrderWindow::SaveOrderAsDraft() {
    // WriteAnswered finds this scope as the current one and uses it to tell a refused folder from
    // a document changed by someone else.
    LRecordRefusalScope refusals;
    if (!CheckCustomerNameLength() || !DaysTaken()) return false;
    CreateItemsFromGrid(grid);
    LProfile& b = *business;
    bool saveCustomer = true;
    if (!keepOldRates && !AskCustomerQuestion(saveCustomer)) return false;
    // A document that is not a draft, a recorded one for instance, is not turned into one: a new
    // draft is taken, orderId moves to it, and the form is written there.
    if (!(b.*kind.drafts)->RecordExists(orderId)) {
        if (!TakeNewDraft()) return false;
    }
    return keepOldRates || WriteAnswered(false, saveCustomer, "1", nullptr, nullptr);
}

void LOrderWindow::ShowKindNotSaved() {
    char text[260];
    snprintf(text, sizeof text, "%sを保存できませんでした。", kind.word);
    ShowNotSaved(text, kind.word);
}

bool LOrderWindow::TakeNewDraft() {
    KindDocument draft(kind);
    // The empty draft is flushed first, so orderId changes only once a stored record stands behind
    // it. The digest is then taken from that record, or the first write would not match it.
    if (!kind.takeDraftId(*business, draft.doc) || !draft.doc.record.Flush()) {
        ShowKindNotSaved();
        return false;
    }
    LTextCopyUtf8(orderId, draft.doc.record.GetId(), sizeof orderId);
    TakeDigest();
    return true;
}

// Gives the order a schedule and, unless it is a recurring order already, makes a profile from it.
// The window then moves to the profile and writes the form there. A window opened for a new order
// also issues the first order at once.
bool LOrderWindow::SaveOrderAsRecurring() {
    if (kind.isQuote || !ValidateOrderEntries()) return false;
    auto schedule = EditorPickers().showRecurringOrderSchedule;
    if (!schedule) return false;
    LProfile& b = *business;
    bool saveCustomer = true;
    if (!AskCustomerQuestion(saveCustomer)) return false;
    // The schedule is written into the order: another user's change must be seen first.
    const LRecordTable* table = OrderQuoteTableOf(b, kind, orderId);
    if (!table || !StoredIsAsLoaded(*table, orderId, kind.digest)) {
        LMessageBoxOK(GetViewHandle(), kRecordChangedMessage, kind.word);
        return false;
    }
    char date[32];
    GetPickerDateText(kOrderDateId, date);
    if (!schedule(GetViewHandle(), b, orderId, date)) return false;
    // The schedule was just written into the stored order; without a new digest the next write
    // would take that for someone else's change.
    TakeDigest();
    if (b.recurringOrders->RecordExists(orderId)) return WriteAnswered(false, saveCustomer, nullptr, nullptr, nullptr);
    LOrderRecord source, profile;
    if (!ProfileFindOrder(b, source, orderId) || !OrderAssignRecurringId(b, profile)) return false;
    bool wasDraft = b.draftOrders->RecordExists(orderId);
    char profileId[260];
    LTextCopyUtf8(profileId, profile.record.GetId(), sizeof profileId);
    profile.record.CopyValuesFrom(source.record);
    // A recorded order stays as it is, and the profile notes it as its parent, with its date as
    // the last issue. A draft has no such link, because the profile takes its place.
    if (!wasDraft) {
        char orderDate[260];
        source.record.GetString("Date", "", orderDate);
        profile.record.SetString("RecurParentOrder", orderId);
        profile.record.SetString("RecurLast", orderDate);
    }
    source.record.Close();
    if (!profile.record.Flush()) return false;
    profile.record.Close();
    // Deleted only after the profile is flushed, so a failure before this point leaves the draft
    // in place.
    if (wasDraft) b.draftOrders->DeleteRecord(orderId);
    LTextCopyUtf8(orderId, profileId, sizeof orderId);
    TakeDigest();
    // The profile holds the stored values plus the schedule so far; this brings in what was typed
    // in the form.
    if (!WriteAnswered(false, saveCustomer, nullptr, nullptr, nullptr)) return false;
    if (!isNew) return true;
    // The profile exists from here on: a later cancel closes without the draft question.
    isNew = false;
    // The first order of a new profile is issued now.
    LOrderRecord recurring;
    if (!b.recurringOrders->OpenRecord(recurring.record, orderId)) return false;
    LPlainTaskMonitor monitor;
    LRecurringRunArguments arguments;
    arguments.profile = &b;
    arguments.recurring = &recurring;
    arguments.now = time(nullptr);
    LCreateRecurringOrdersTask task(monitor, &arguments);
    task.Execute();
    recurring.record.Close();
    // The run works on the same stored profile, so the digest is taken again once its record is
    // closed.
    TakeDigest();
    // A schedule that starts later issues nothing now, and that is no failure.
    if (task.result != kRecurStepMade && task.result != kRecurStepNothing) {
        // The profile stays; only its first order failed.
        LMessageBoxOK(GetViewHandle(), "定期注文書の最初の注文書を作成できませんでした。定期発行の設定は保存されました。",
                      "定期発行として保存");
        return false;
    }
    return true;
}

bool LOrderWindow::RecordAndPrintOrder() {
    if (!RecordOrder()) return false;
    auto print = kind.isQuote ? EditorPickers().printQuote : EditorPickers().printOrder;
    // False here means that nothing was printed; the recording before it stands.
    return print && print(*this, *business, orderId);
}

bool LOrderWindow::RecordAndEmailOrder() {
    if (!RecordOrder()) return false;
    if (!kind.isQuote) return EmailOrder(*business, orderId, *this);
    return EditorPickers().emailQuote && EditorPickers().emailQuote(*this, *business, orderId);
}

bool LOrderWindow::RecordAndSaveOrderPdf() {
    if (!RecordOrder()) return false;
    char folder[260];
    LStringShortTemplate<char> documents;
    LFileGetDocumentsFolder(documents);
    // The folder last used is proposed, or the documents folder when there is none. It is passed
    // in and out of the save and remembered only if the save succeeded.
    LUserSettingsGetString(kind.pdfSection, "SaveFolder", documents.GetText() ? documents.GetText() : "", folder);
    bool saved = kind.isQuote ? GetCompanyNameForQuoteFileName(*business, orderId, *this, folder)
                              : GetCompanyNameForFileName(*business, orderId, *this, folder);
    if (saved) LSettingsSetUserString(kind.pdfSection, "SaveFolder", folder);
    return saved;
}

bool LOrderWindow::ChooseRecordOption() {
    // Room for eight choices and the closing entry, so the kind's chooser list must not offer more
    // than eight.
    LChoiceButton offered[9];
    int count = 0;
    for (const LChoiceButton* c = kind.chooser; c->command > 0; c++)
        if (Available(kind, c->command - kOrderActionCommandBase)) offered[count++] = *c;
    offered[count] = {0, nullptr, nullptr};
    LChoiceDialog chooser(GetViewHandle(), "記録オプション", "選択してください：", nullptr, offered,
                          kOrderActionCommandBase + kOrderActionRecord, true);
    int chosen = chooser.RunWithStoredSize();
    // Closing the chooser sets the action back to plain recording and records nothing.
    if (chosen <= kOrderActionCommandBase) {
        action = kOrderActionRecord;
        SetActionCaption();
        return false;
    }
    action = chosen - kOrderActionCommandBase;
    SetActionCaption();
    // Passing false makes plain recording record at once; true would open the chooser again.
    return RunRecordAction(false);
}

// firstTime matters only to actions without a case of their own: the first use opens the chooser,
// later ones record directly.
bool LOrderWindow::RunRecordAction(bool firstTime) {
    switch (action) {
    case kOrderActionPrint: return RecordAndPrintOrder();
    case kOrderActionEmail: return RecordAndEmailOrder();
    case kOrderActionFax: return false;
    case kOrderActionDraft: return SaveOrderAsDraft();
    case kOrderActionRecurring: return !kind.isQuote && SaveOrderAsRecurring();
    case kOrderActionPdf: return RecordAndSaveOrderPdf();
    default: return firstTime ? ChooseRecordOption() : RecordOrder();
    }
}

bool LOrderWindow::OnOK() {
    if (keepOldRates) return true;
    LProfile& b = *business;
    if (!kind.isQuote) {
        LOrderRecord stored;
        // Asked only for an order already recorded with status 1. Without a stored draft mark, the
        // DFT prefix of the id decides, as in WriteOrderRecord.
        if (kind.find(b, stored, orderId) && !stored.record.GetBool("IsDraft", strncmp(orderId, "DFT", 3) == 0) &&
            stored.record.GetInt("Status", 0) == 1 &&
            !LMessageBoxYesNo(GetViewHandle(), kind.issuedQuestion, "注文を記録する", "記録", "キャンセル"))
            return false;
    }
    LRecord misc;
    ReadMisc(b, kind.miscId, misc);
    bool firstTime = misc.GetBool("FirstTimeUse", 1);
    misc.Close();
    bool done = RunRecordAction(firstTime);
    // Cleared whatever the outcome, so the chooser opens by itself only once, even if it was
    // dismissed.
    if (firstTime) {
        SetMiscValue(b, kind.miscId, "FirstTimeUse", 0);
        SetActionCaption();
    }
    // A new quote kept as a draft starts the next one plainly.
    if (kind.isQuote && done && isNew && action == kOrderActionDraft)
        SetMiscValue(b, kind.miscId, "PreferredMethod", 6);
    return done;
}

// A window that is not new closes without a question. A new one with rows offers three ways out: 1
// saves a draft, 2 keeps the window open, and anything else falls through to the discard below.
// Without rows, the working draft is discarded unasked.
bool LOrderWindow::OnCancel() {
    if (!isNew) return true;
    LRecordRefusalScope refusals;
    LProfile& b = *business;
    if (grid.GetItemCount() > 0) {
        int answer = LMessageBoxThreeButtons(GetViewHandle(), kind.draftQuestion, "下書きとして保存", "保存", "破棄",
                                             "キャンセル");
        if (answer == 2) return false;
        if (answer == 1) {
            if (!CheckCustomerNameLength()) return false;
            CreateItemsFromGrid(grid);
            // A window filled while the folder was refused has no working draft yet.
            if (!(b.*kind.drafts)->RecordExists(orderId) && !TakeNewDraft()) return false;
            // The customer question can still come up here, and refusing it keeps the window open.
            return WriteOrderRecordById(false, "1");
        }
    }
    // Discarded: the working draft goes and its number is free for the next new one.
    DocumentDiscardDraft(b, kind.counterKind, orderId);
    return true;
}

void LOrderWindow::ShowRecordMenu() {
    if (!IsControlEnabled(kCommandOK)) return;
    SetDefaultButton(kCommandOK);
    LPopupMenu menu;
    menu.Create(this, "");
    // In the kind's list 0 is a separator and a negative value ends it. The other values are the
    // command base plus an action, which also indexes the captions.
    for (const int* command = kind.menu; *command >= 0; command++) {
        if (*command == 0) {
            menu.AddSeparator();
            continue;
        }
        int code = *command - kOrderActionCommandBase;
        if (code == kOrderActionPreview && openedFromPreview) continue;
        menu.AddItem(*command, kind.captions[code]);
        menu.EnableItem(*command, Available(kind, code));
    }
    // Ticks the current action, which must already be in the menu.
    menu.CheckItem(kOrderActionCommandBase + action, true);
    PopupMenuAtControl(&menu, kCommandOK);
}

void LOrderWindow::SaveAndPreview() {
    // A quote is previewed without these checks, while an order has to pass them. The document is
    // then saved where it is, without being recorded and without stock going to the link.
    if (!kind.isQuote && !ValidateOrderEntries()) return;
    if (!WriteOrderRecordById(false)) return;
    auto preview = kind.isQuote ? EditorPickers().showQuotePreview : EditorPickers().showOrderPreview;
    if (preview) preview(*this, *business, orderId, true);
}

void LOrderWindow::ConvertToInvoice() {
    // A document that already has its invoice opens that one instead of making a second; a new
    // quote is the exception and goes on to be converted.
    if (linkedInvoice[0] && !(kind.isQuote && isNew)) {
        OpenInvoiceWindow(GetViewHandle(), *business, linkedInvoice, nullptr, false, false, false, false);
        return;
    }
    // The invoice is made from the stored document by its id, so the form has to be recorded
    // first.
    if (!RecordOrder()) return;
    // The editor steps aside while the invoice is made from it. The invoice editor stands
    // over the window this one came from: run over this hidden one, the window manager
    // would be given it back on top, in front of the new editor and blocked by it.
    LWindow* owner = GetParentWindow();
    Show(false);
    if (OpenInvoiceWindow(owner ? owner->GetViewHandle() : 0, *business, orderId, "", !kind.isQuote,
                          kind.isQuote, false, false)) {
        // Closed only when the invoice editor reports success; otherwise this window comes back as
        // it was.
        Close();
        return;
    }
    Show(true);
}

// --- openers

bool RunOrderQuoteWindow(LOrderWindow& window, LViewHandle parent, LProfile& business, bool fromPreview) {
    if (!window.OpenEditor(parent, window.kind.width, window.kind.height, window.kind.minWidth,
                           window.kind.minHeight))
        return false;
    // Only plain recording or a preview is followed by the preview; printing, mailing and the
    // other actions have their own result. The action and the id can still be read here because
    // the caller owns the window object.
    bool plain = window.action == kOrderActionPreview || window.action == kOrderActionRecord;
    auto preview = window.kind.isQuote ? EditorPickers().showQuotePreview : EditorPickers().showOrderPreview;
    if (plain && !fromPreview && preview) {
        // The preview runs over the editor's parent window once the editor is gone.
        LWindow* owner = LWindow::FromViewHandle(parent);
        if (owner) preview(*owner, business, window.orderId, false);
    }
    return true;
}

bool OpenOrderWindow(LViewHandle parent, LProfile& business, const char* id, const char* customer, bool fromQuotes,
                     bool fromPreview) {
    // With fromQuotes set, the id is not looked up as an order, so the check for damage is left
    // out.
    if (!fromQuotes && EditorRefusesDamaged(parent, business, ProfileFindOrder, id, "注文書")) return false;
    LOrderWindow window(&business, id, customer, fromQuotes, fromPreview);
    return RunOrderQuoteWindow(window, parent, business, fromPreview);
}

bool OpenNewOrderWindow(LViewHandle parent, LProfile& business) {
    LOrderWindow window(&business, "", nullptr, false, false);
    // Set before the window runs, so the record button starts on recurring issue instead of plain
    // recording.
    window.action = kOrderActionRecurring;
    RunOrderQuoteWindow(window, parent, business, false);
    return true;
}

bool OpenOrderWindowById(LViewHandle parent, LProfile& business, const char* id, bool fromPreview) {
    // Answers true whatever comes of the window, a refused damaged order included, so callers
    // cannot tell from it whether anything was saved.
    if (EditorRefusesDamaged(parent, business, ProfileFindOrder, id, "注文書")) return true;
    LOrderWindow window(&business, id, nullptr, false, fromPreview);
    window.action = kOrderActionRecurring;
    RunOrderQuoteWindow(window, parent, business, fromPreview);
    return true;
}

bool GetCompanyNameForFileName(LProfile& business, const char* orderId, LWindow& parent, char* folder260) {
    return SavePdfWithCompanyTitle(EditorPickers().saveOrderPdf, business, orderId, parent, "注文書", folder260);
}

bool GetCompanyNameForQuoteFileName(LProfile& business, const char* quoteId, LWindow& parent, char* folder260) {
    return SavePdfWithCompanyTitle(EditorPickers().saveQuotePdf, business, quoteId, parent, "見積書", folder260);
}

bool EmailOrder(LProfile& business, const char* orderId, LWindow& parent) {
    // Without a mail hook the answer is false and nothing is sent.
    return EditorPickers().emailOrder && EditorPickers().emailOrder(parent, business, orderId);
}
