// The invoice editor's OK: the form checked, then written into the invoice as one
// replacement of the stored record (only while nobody changed it since it was loaded),
// then numbered, stock moved and the customer made or updated. What the web editor
// shares lives in the records layer; nothing outside the record is touched before the
// invoice itself is safely written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <ctime>

#include "app/editors/EditorRoutines.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/TotalsProgress.h"
#include "app/editors/TypedFields.h"
#include "app/install/LinkParameters.h"
#include "app/records/InventoryQueue.h"
#include "app/records/CustomerBalance.h"
#include "app/records/DocumentLookups.h"
#include "app/records/DocumentTotals.h"
#include "app/records/EditorTotals.h"
#include "app/records/CustomerRules.h"
#include "app/records/RecordingIntents.h"
#include "app/records/Inventory.h"
#include "app/records/DocumentCustomers.h"
#include "app/records/InvoiceRecording.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/MoneyRange.h"
#include "app/records/InvoiceAmounts.h"
#include "app/records/Numbering.h"
#include "app/records/Payments.h"
#include "app/records/RecurringGeneration.h"
#include "app/records/TaxSettings.h"
#include "framework/core/LSettings.h"
#include "framework/store/LRecordRefusals.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LMessageBox.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Checks the invoice form and writes it into the store. RecordInvoice is the main path: it
// validates the form, fills a detached copy of the stored invoice, replaces the stored one if it
// is unchanged, and then lets items, customer, source documents and stock follow. The steps share
// the window's own state, so their order matters: validation leaves the typed number, storing the
// form leaves the customer choice, and recording a draft sets the final invoiceId. OnInvoiceOK
// stands before an action and asks about payments already made; OfferCustomerCredit comes last,
// when the invoice is in place.
constexpr size_t kNotesLimit = 1024;

void ReadMisc(LProfile& business, const char* id, LRecord& out) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    misc.OpenRecord(out, id);
}

// Looks through drafts, recorded and recurring invoices in that order and returns the first table
// that has the id, or null. RecordInvoice compares the pointer with the profile's tables to learn
// which kind of invoice it is saving.
const LRecordTable* TableHolding(LProfile& b, const char* id) {
    for (const LRecordTable* table : {static_cast<const LRecordTable*>(b.draftInvoices),
                                      static_cast<const LRecordTable*>(b.recordedInvoices),
                                      static_cast<const LRecordTable*>(b.recurringInvoices)})
        if (table && table->RecordExists(id)) return table;
    return nullptr;
}

// An empty text is no number, and a sign or a blank fails like a letter. The length is not limited
// here; a caller that converts the text has to check it.
bool DigitsOnly(const char* text) {
    if (!*text) return false;
    for (const char* p = text; *p; p++)
        if (*p < '0' || *p > '9') return false;
    return true;
}

}  // namespace

bool LInvoiceWindow::OnInvoiceOK() {
    // With useOldRates set, OK succeeds at once: no question is asked and no action is run.
    // StoreFormInInvoice likewise leaves the invoice as it is.
    if (useOldRates) return true;
    LInvoiceRecord stored;
    char name[260];
    GetComboText(kInvoiceCustomerId, name);
    TrimBlanks(name);
    if (!isNew && ProfileFindInvoice(*business, stored, invoiceId) && !stored.IsDraft() &&
        InvoiceGetPaymentStatus(stored, *business) != kPaymentUnpaid) {
        char customer[260];
        stored.record.GetString("Customer", "", customer);
        bool answer = true;
        // At most one question is asked. When both the customer and the total have changed, the
        // one about the name wins and the total is not mentioned.
        if (!CustomerIsSame(customer, name))
            answer = LMessageBoxYesNo(GetViewHandle(),
                                      "この請求書には変更前の取引先名で既に支払いが行われています。このまま取引先名を変更しますか？",
                                      "請求書を保存", "はい", "いいえ");
        else if (stored.record.GetInt64("Total", 0) != totalAmount)
            answer = LMessageBoxYesNo(GetViewHandle(),
                                      "この請求書には既に支払いが行われています。このまま作業を続けると合計額が変更されます。",
                                      "請求書を保存", "変更", "キャンセル");
        if (!answer) return false;
    }
    LRecord settings;
    ReadMisc(*business, "Invoice", settings);
    bool firstTime = settings.GetBool("FirstTimeUse", 1);
    bool done = false;
    // On first use these three actions go through the question about the record option, and its
    // result counts as the action's result. Other actions run directly even then. A missing
    // FirstTimeUse counts as first use.
    if ((action == 4 || action == 5 || action == 8) && firstTime) done = AskRecordOptionFirstTime();
    else done = RunAction(action);
    // Cleared even when the action failed or was cancelled, so the question does not return. The
    // stored record is updated in place instead of writing "settings" back, because the action may
    // have changed other values of it meanwhile, such as PreferredMethod.
    if (firstTime) {
        LRecordTable misc;
        misc.OpenFolder(business->dataFolder, "Misc");
        misc.UpdateRecordWith("Invoice", [](LRecord& r) {
            r.SetString("FirstTimeUse", "0");
            return true;
        });
        SetRecordCaption();
    }
    if (done) UsageStatsIncrement("ICreateDT");
    return done;
}

// An empty name passes here, since ValidateInvoiceForm refuses it with a message of its own. On
// failure the address tabs turn to the customer's page first, so that the tip points at a control
// the user can see.
bool LInvoiceWindow::CheckCustomerNameLength() {
    char name[260];
    GetComboText(kInvoiceCustomerId, name);
    TrimBlanks(name);
    if (name[0] && CustomerNameTooLong(*business, name)) {
        SelectTab(kInvoiceAddressTabsId, 0);
        ShowAddressPage(0);
        ShowBubbleTip(kInvoiceCustomerId, "取引先名が長すぎます", 2, "取引先名が長すぎます");
        return false;
    }
    return true;
}

void LInvoiceWindow::CheckInvoiceNumberText() {
    if (!isNew) return;
    char text[260];
    GetControlTextTrimmed(kInvoiceNumberId, text);
    // Digits of whatever length are left alone; ValidateInvoiceForm judges the size.
    if (DigitsOnly(text)) return;
    if (!text[0]) {
        ShowBubbleTip(kInvoiceNumberId, "正しい請求書番号を入力してください。", 2, "不明な請求書番号");
        return;
    }
    // strtol keeps the leading number: "12a4" becomes 12, "abc" becomes 0, and "-5" is read as -5
    // and then raised to 0.
    long value = strtol(text, nullptr, 10);
    SetControlInt(kInvoiceNumberId, value < 0 ? 0 : int(value > 2147483647L ? 2147483647L : value));
    ShowBubbleTip(kInvoiceNumberId, "この欄には数字のみ入力できます。", 2, "無効な記号");
}

double LInvoiceWindow::SumGridQuantityOfItem(const char* itemCode) { return grid.SumQuantityOfCode(itemCode); }

// Stops at the first problem, shows it at its field and returns false. It also leaves typedNumber
// and typedValue for RecordInvoice, so it has to run before a draft is numbered.
bool LInvoiceWindow::ValidateInvoiceForm() {
    LProfile& b = *business;
    if (GetDateTime(kInvoiceDateId) <= 0) {
        ShowBubbleTip(kInvoiceDateId, "有効な請求書の日付を入力してください。", 2, "日付が必要です");
        return false;
    }
    char name[260];
    GetComboText(kInvoiceCustomerId, name);
    TrimBlanks(name);
    // The prompt text of the customer box counts as no name, or it would be stored as a customer.
    if (!name[0] || strcmp(name, "[取引先を選択]") == 0) {
        SelectTab(kInvoiceAddressTabsId, 0);
        ShowAddressPage(0);
        ShowBubbleTip(kInvoiceCustomerId, "取引先名を入力してください。", 2, "取引先名が必要です");
        return false;
    }
    if (!CheckCustomerNameLength()) return false;
    // The number of a new invoice.
    typedNumber[0] = 0;
    // For an invoice that is not new typedNumber stays empty, and RecordInvoice passes null and -1
    // in its place.
    if (isNew) {
        char text[260];
        GetControlTextTrimmed(kInvoiceNumberId, text);
        if (!text[0]) {
            ShowBubbleTip(kInvoiceNumberId, "請求書番号を入力してください。", 2);
            return false;
        }
        // Digits only (the field's own check rewrites anything else); too many of them
        // are as large as any number.
        unsigned long long n = DigitsOnly(text) && strlen(text) <= 10 ? strtoull(text, nullptr, 10) : ~0ULL;
        // The largest number taken is 2000000000, which fits the int below. "2000000001" fails by
        // its value; a text of 11 digits fails by its length, having been turned into the largest
        // unsigned value.
        if (n >= 2000000001ULL) {
            ShowBubbleTip(kInvoiceNumberId, "入力した数値は大きすぎます。別の数値を入力してください。", 2);
            return false;
        }
        LRecord settings;
        ReadMisc(b, "Invoice", settings);
        char prefix[260];
        NumberingGetPrefix(settings, prefix);
        // The number is put after the prefix without padding: with the prefix "A-", the text
        // "0042" gives "A-42" and a typedValue of 42.
        snprintf(typedNumber, sizeof typedNumber, "%s%d", prefix, int(n));
        typedValue = int(n);
        // An early answer for the user only. The number can still be taken before the draft is
        // recorded, which is why RecordInvoice handles kTaken as well.
        if (b.recordedInvoices->RecordExists(typedNumber)) {
            ShowBubbleTip(kInvoiceNumberId, "入力した番号は既に他の請求書に使われています。別の番号を入力してください。 ", 2);
            return false;
        }
    }
    if (!ValidateGridRows(grid)) return false;
    if (grid.GetItemCount() == 0) {
        grid.ShowBubbleTip(kGridListId, "未入力の請求書を保存することはできません。最低限の入力をしてください。", 2,
                           "未入力の請求書");
        return false;
    }
    // Shipping and the days of credit, read as their fields read them when left.
    char shipping[260], message[260];
    GetControlTextTrimmed(kInvoiceShippingId, shipping);
    LTypedValue typed;
    // StoreFormInInvoice reads the same text again with the same rule and does not look at the
    // result, so a text that fails must be stopped here.
    if (!TypedFieldRead(b.currencyFormat, kShippingRule, shipping, typed, message)) {
        SelectTab(kInvoiceAddressTabsId, 1);
        ShowAddressPage(1);
        ShowBubbleTip(kInvoiceShippingId, message, 2, "送料が間違っています。");
        SetDefaultControl(kInvoiceShippingId);
        return false;
    }
    if (!TermsDaysTaken(kInvoiceTermsDaysId)) return false;
    // The notes as they are stored.
    LStringLongTemplate<char> notes;
    GetControlTextLong(kInvoiceNotesId, notes);
    // The limit counts bytes, not characters: 341 characters of three bytes each make 1023 and
    // pass, 342 make 1026 and do not.
    if (notes.GetText() && strlen(notes.GetText()) > kNotesLimit) {
        SelectTab(kInvoiceCommentTabsId, 0);
        ShowCommentPage(0);
        ShowBubbleTip(kInvoiceNotesId, "コメントが長すぎます。1024バイト以内にしてください。", 2, "コメントが長すぎます");
        return false;
    }
    // Stock below the reorder point (the items of new codes are made after every check).
    LRecord options;
    ReadMisc(b, "Options", options);
    if (options.GetBool("WarnAboutQty", 0)) {
        LRecordTable items;
        items.OpenFolder(b.dataFolder, "Items");
        LInvoiceRecord stored;
        bool haveStored = !isNew && ProfileFindInvoice(b, stored, invoiceId);
        for (int line = 0, n = grid.GetItemCount(); line < n; line++) {
            char code[260];
            grid.GetItemCode(line, code);
            LRecord item;
            // A line without a code, or with a code that has no item record yet, has no stock to
            // compare.
            if (!code[0] || !items.OpenRecord(item, code)) continue;
            if (!item.GetBool("ManageInventory", 0) || item.GetDouble("WarnQuantity") <= 0) continue;
            double wanted = SumGridQuantityOfItem(code);
            double previous = 0;
            if (haveStored && line < stored.GetItemCount()) previous = stored.GetItemQty(line);
            // Only the increase is taken off the stock. With 10 in stock, 6 wanted and 4 held
            // before, 10 - (6 - 4) = 8 remain: a WarnQuantity of 8 stays quiet, one of 9 asks.
            double remaining = item.GetDouble("Quantity") - (wanted - previous);
            // An invoice that takes no more than it held already lowers no stock: nothing to warn of.
            if (wanted <= previous || item.GetDouble("WarnQuantity") <= remaining) continue;
            if (!LMessageBoxYesNo(GetViewHandle(),
                                  "請求書に記載されている品目のいくつかの在庫が、発注点以下になりました。続行しますか？",
                                  "在庫管理を行う", "続行", "キャンセル"))
                return false;
            // One yes covers the remaining lines too, so the user is asked once however many items
            // run low.
            break;
        }
    }
    // Somewhere to send the goods.
    if (!GetCheck(kInvoiceSameAsBillingId)) {
        char ship[260];
        LStringLongTemplate<char> text;
        GetControlTextLong(kInvoiceShipToId, text);
        // The copy serves only to tell whether there is more than blanks; the address itself is
        // stored from the full text later.
        LTextCopyUtf8(ship, text.GetText() ? text.GetText() : "", sizeof ship);
        TrimBlanks(ship);
        if (!ship[0]) {
            if (GetSelectedTab(kInvoiceAddressTabsId) != 1) {
                SelectTab(kInvoiceAddressTabsId, 1);
                ShowAddressPage(1);
            }
            ShowBubbleTip(kInvoiceShipToId, "正しい送付先住所を入力してください。", 2);
            return false;
        }
    }
    return true;
}

// Fills the invoice in memory and leaves writing it to the caller. New sales persons and shipping
// methods, and the remembered defaults in "Misc", go to the store directly from here. False means
// the caller must not write the invoice. customerChoice is handed back because RecordInvoice has
// to know of a rename, which is 5000.
bool LInvoiceWindow::StoreFormInInvoice(LDocumentRecord& invoice, bool noSourceOrder, int& customerChoice) {
    customerChoice = 0;
    if (useOldRates) return true;
    if (!TermsDaysTaken(kInvoiceTermsDaysId)) return false;
    LProfile& b = *business;
    LRecord& r = invoice.record;
    char stored[260], name[260];
    r.GetString("Customer", "", stored);
    GetComboText(kInvoiceCustomerId, name);
    TrimBlanks(name);
    // The customer question; a rename rewrites this invoice too, as this window's own change.
    customerChoice = ConfirmCustomerChange(stored, name);
    // A negative choice ends the work before a field of the invoice copy has been changed.
    if (customerChoice < 0) return false;
    if (customerChoice == 5000) {
        const LRecordTable* table = TableHolding(b, invoiceId);
        LRecord now;
        // The rename has rewritten the stored invoice, so the digest from loading no longer fits
        // it. It is taken again from the store, or the check for changes would see this window's
        // own rename as somebody else's edit.
        if (table && table->OpenRecord(now, invoiceId)) {
            InvoiceEditorDigest(now, loadedDigest);
            r.SetString("Customer", name);
        }
    }
    r.SetString("Customer", name);
    InvoiceStoreCustomFields(customFields, r);
    // Written only when filled: an invoice opened without source ids keeps the numbers already
    // stored in it.
    if (quoteIds[0]) r.SetString("QuoteNumber", quoteIds);
    if (orderIds[0]) r.SetString("OrderNumber", orderIds);
    char date[32];
    time_t when = time_t(GetDateTime(kInvoiceDateId));
    struct tm local = {};
    localtime_r(&when, &local);
    // tm_year counts from 1900 and tm_mon from 0, so a tm_mon of 2 is written as 03. The day is
    // that of the local clock, and the same text later replaces "%period%".
    snprintf(date, sizeof date, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    r.SetString("Date", date);
    int terms = GetPullDownSelection(kInvoiceTermsId) + 1;
    int days = TermsDays(kInvoiceTermsDaysId);
    r.SetInt("PaymentTerms", terms);
    r.SetInt("PaymentTermsDays", days);
    char text[260];
    GetComboText(kInvoiceSalesPersonId, text);
    TrimBlanks(text);
    r.SetString("SalesPerson", text);
    if (text[0]) {
        LRecordTable people;
        people.OpenFolder(b.dataFolder, "SalesPerson");
        // The update changes nothing; returning true is enough to make the missing record under
        // the typed name.
        if (!people.RecordExists(text)) people.UpdateRecordWith(text, [](LRecord&) { return true; });
    }
    LStringLongTemplate<char> bill, ship;
    GetControlTextLong(kInvoiceBillToId, bill);
    GetControlTextLong(kInvoiceShipToId, ship);
    const char* billText = bill.GetText() ? bill.GetText() : "";
    const char* shipText = ship.GetText() ? ship.GetText() : "";
    r.SetString("Address", billText);
    GetControlTextTrimmed(kInvoiceShippingId, text);
    // Checked before: a shipping text that does not read never gets here.
    LTypedValue typed;
    char message[260];
    TypedFieldRead(b.currencyFormat, kShippingRule, text, typed, message);
    r.SetInt64("ShippingCosts", typed.amount);
    LRecord tax, settings;
    ReadMisc(b, "Tax", tax);
    ReadMisc(b, "Invoice", settings);
    // Removed before the tax is set, so that the combined name of an earlier choice cannot outlast
    // a choice that sets none.
    r.RemoveValue("ShippingCombinedTaxName");
    DocumentSetShippingTax(tax, GetPullDownSelection(kInvoiceShippingTaxId), r);
    bool same = GetCheck(kInvoiceSameAsBillingId);
    const char* shipStored = "";
    // With the setting on, which is the default, a shipping address equal to the billing address
    // is stored as empty, and FillFromSources reads empty as "same". With it off the full text is
    // stored, and for a ticked box that is the billing text, whatever the shipping box holds.
    if (settings.GetBool("HideBillLabelSameAsShip", 1)) shipStored = same || strcmp(shipText, billText) == 0 ? "" : shipText;
    else shipStored = same ? billText : shipText;
    r.SetString("ShippingAddress", shipStored);
    r.SetString("ShippingAddressRequired", same ? "0" : "1");
    if (same) LSettingsSetUserString("Settings", "SameAsBillingAddress", "1");
    LStringLongTemplate<char> longText;
    GetControlTextLong(kInvoiceShipById, longText);
    LTextCopyUtf8(text, longText.GetText() ? longText.GetText() : "", sizeof text);
    TrimBlanks(text);
    r.SetString("ShipBy", text);
    if (text[0]) {
        LRecordTable methods;
        methods.OpenFolder(b.dataFolder, "ShipBy");
        if (!methods.RecordExists(text)) methods.UpdateRecordWith(text, [](LRecord&) { return true; });
    }
    GetControlTextTrimmed(kInvoiceTrackingId, text);
    r.SetString("TrackingRef", text);
    GetControlTextTrimmed(kInvoiceOrderNumberId, text);
    r.SetString("CustomerPO", text);
    r.SetString("UseOldTaxRates", "0");
    // The document's tax choice, then its lines and totals, all in memory.
    int choice = GetPullDownSelection(kInvoiceCustomerTaxId) == kCustomerTaxExempt ? 1 : 0;
    // The tax choice comes before the lines, because the entry returned here is handed to
    // StoreGridInDocument for them.
    int defaultEntry = WebSetDocumentTaxChoice(tax, invoice, choice);
    LRecord options;
    ReadMisc(b, "Options", options);
    // The inventory link hears of the quantities a recorded invoice changes; an invoice of
    // orders changes none (the orders took the stock), nor does a recurring invoice (the
    // invoices made from it take it).
    bool linked = options.GetBool("ClientEnabled", 0) && noSourceOrder && !r.GetBool("IsDraft", 0) &&
                  !b.draftInvoices->RecordExists(invoiceId) && !b.recurringInvoices->RecordExists(invoiceId);
    LNamedDoubleList earlier;
    // The old quantities must be summed before the grid replaces the lines; afterwards old and new
    // would be equal and the link would hear of no difference.
    if (linked) DocumentSumQtyByItemCode(invoice, earlier);
    RunWithProgress(GetViewHandle(), "記録を保存", [&](LTaskMonitor& monitor) {
        monitor.SetStatusText("品目を保存", 0);
        monitor.SetStatusText("品目を記録して保存...", 1);
        StoreGridInDocument(grid, invoice, defaultEntry);
        monitor.SetProgress(0.5);
        monitor.SetStatusText("合計金額を計算", 0);
        monitor.SetStatusText("合計金額を計算中...", 1);
        int64_t oldTotal = 0;
        // The totals are worked out from the lines just stored, so this has to follow
        // StoreGridInDocument. RecordInvoice checks their range afterwards.
        DocumentRecalculateTotalsWith(options, tax, b.currencyFormat.currencyDecimals, r, true, oldTotal);
        monitor.SetProgress(1);
        monitor.SetStatusText("合計金額の計算が完了しました", 0);
        return 1;
    });
    bool queued = false;
    if (linked) InventoryQueueQtyDifferences(b, invoice, earlier, queued, true);
    if (queued) PostCommandToTarget(kInvoiceInventoryChangedCommand);
    const struct {
        const char* key;
        int id;
    } texts[] = {{"Notes", kInvoiceNotesId},
                 {"NotesIternal", kInvoiceInternalNotesId},
                 {"CommonNotes", kInvoiceRemarksId},
                 {"CommonFootNotes", kInvoiceFooterId}};
    for (const auto& t : texts) {
        GetControlTextLong(t.id, longText);
        r.SetString(t.key, longText.GetText() ? longText.GetText() : "");
    }
    // A recurring invoice keeps its "%period%" text as it is and leaves the remembered defaults
    // alone. For the others the replacement has to come after the notes and remarks were stored
    // above, since it works on the invoice and not on the form.
    if (action != 7) {
        // "%period%" of a one-off invoice is its own date.
        ReplaceRecurringPeriodText(b, invoice, date, "");
        // Actions 4 and 5 are stored crosswise, as 5 and 4, while 1, 2 and 10 keep their number.
        // The rest, such as 8, give 0 and leave the earlier preference in place.
        int method = action == 1 ? 1 : action == 2 ? 2 : action == 4 ? 5 : action == 5 ? 4 : action == 10 ? 10 : 0;
        if (method) {
            LRecordTable misc;
            misc.OpenFolder(b.dataFolder, "Misc");
            misc.UpdateRecordWith("Invoice", [&](LRecord& s) {
                s.SetInt("PreferredMethod", method);
                return true;
            });
        }
        InvoiceStoreRecordingDefaults(b, r, terms, days);
    }
    return true;
}

// Hands the form's customer data to the records layer, and does nothing for an empty name.
// RecordInvoice calls it twice for a draft: once after the draft is written, and again once it is
// recorded, so that the customer's last invoice is the recorded id.
void LInvoiceWindow::UpdateCustomerFromForm(const char* recordedId) {
    char name[260], salesPerson[260];
    GetComboText(kInvoiceCustomerId, name);
    TrimBlanks(name);
    if (!name[0]) return;
    GetComboText(kInvoiceSalesPersonId, salesPerson);
    TrimBlanks(salesPerson);
    LStringLongTemplate<char> bill, ship;
    GetControlTextLong(kInvoiceBillToId, bill);
    GetControlTextLong(kInvoiceShipToId, ship);
    LDocumentCustomerSave form;
    form.name = name;
    form.salesPerson = salesPerson;
    form.address = bill.GetText();
    form.shipAddress = ship.GetText();
    form.useForShipping = GetCheck(kInvoiceSameAsBillingId) ? 1 : 0;
    // The editor has no "save changes" box: an existing customer takes its terms every
    // time, and the days only with terms that count days.
    form.saveChanges = true;
    int terms = GetPullDownSelection(kInvoiceTermsId) + 1;
    // With no terms selected the sum is 0, and -1 is passed in its place.
    form.paymentTerms = terms > 0 ? terms : -1;
    if (terms >= 2) form.paymentTermsDays = TermsDays(kInvoiceTermsDaysId);
    // The same pairs as for PreferredMethod in StoreFormInInvoice, but with -1 where that uses 0.
    // A new action with a remembered method has to be added to both.
    form.lastMethod = action == 1 ? 1 : action == 2 ? 2 : action == 4 ? 5 : action == 5 ? 4 : action == 10 ? 10 : -1;
    form.lastInvoice = recordedId;
    DocumentSaveCustomer(*business, kKindInvoice, form);
}

bool LInvoiceWindow::RecordInvoice() {
    LRecordRefusalScope refusals;
    if (!ValidateInvoiceForm()) return false;
    LProfile& b = *business;
    const LRecordTable* table = HasWorkingDraft() ? TableHolding(b, invoiceId) : nullptr;
    LInvoiceRecord working;
    // The copy is detached from the table, so filling it changes memory only and a refusal further
    // down can simply drop it.
    if (!table || !OpenUnboundCopy(*table, invoiceId, working.record)) {
        ShowNotSaved(kInvoiceNotRecorded, "請求書を記録");
        return false;
    }
    bool recorded = table == b.recordedInvoices;
    char before[260];
    // Customer and total are kept now because StoreFormInInvoice overwrites both in this copy, and
    // the follow-up of a recorded invoice needs the old values.
    working.record.GetString("Customer", "", before);
    int64_t beforeTotal = working.record.GetInt64("Total", 0);
    // Without source orders the invoice takes the stock itself; with them it must not be taken a
    // second time.
    bool noSourceOrder = !orderIds[0];
    int customerChoice = 0;
    if (!StoreFormInInvoice(working, noSourceOrder, customerChoice)) return false;
    char message[260];
    // The totals exist only after the form was stored in the copy, so this is the first point to
    // check them and the last before the invoice is written.
    if (!DocumentTotalsInRange(working.record, message)) {
        grid.ShowBubbleTip(kGridListId, message, 2);
        return false;
    }
    // The invoice first, whole; only then what follows from it, under an intent that
    // ties the two together.
    LRecordingIntent intent;
    char name[260];
    working.record.GetString("Customer", "", name);
    // Begun before the write, so that the intent already exists if the work stops between the
    // write and the stock. Drafts and recurring invoices begin none here.
    if (recorded && !InvoiceBeginRecordedChange(b, intent, invoiceId, name, before, noSourceOrder)) {
        ShowNotSaved(kInvoiceNotRecorded, "請求書を記録");
        return false;
    }
    LInvoiceRecord previous;
    if (!WriteDocumentIfUnchanged(*table, invoiceId, working.record, kInvoiceRunningValues, InvoiceEditorDigest,
                                  recorded ? "0" : nullptr, previous.record)) {
        // Nothing was written, so nothing is left to follow and the intent is closed at once.
        intent.Finish();
        return false;
    }
    // A rename already moved the stored invoice to the new name.
    if (customerChoice == 5000) previous.record.GetString("Customer", "", before);
    // Reached only after the write succeeded, so a refused invoice leaves no new items behind from
    // here. The items of new codes come before the stock steps below, which may need them.
    CreateItemsFromGrid(grid);
    UpdateCustomerFromForm(invoiceId);
    InvoiceMarkSourceDocuments(b, working.record);
    // A recorded invoice is followed up against its previous contents, and a draft is numbered and
    // recorded. A recurring invoice takes neither branch: for it the write above was the whole
    // work.
    if (recorded) {
        InvoiceMoveAfterRecordedChange(b, intent, invoiceId, before, beforeTotal, previous, working, noSourceOrder);
    } else if (table == b.draftInvoices) {
        // Recording gets a copy of the id, so that invoiceId keeps naming the draft until the
        // outcome is kDone and another try still finds it.
        char id[260];
        LTextCopyUtf8(id, invoiceId, sizeof id);
        LRecordOutcome outcome = InvoiceRecordWorkingDraft(b, id, isNew ? typedNumber : nullptr, isNew ? typedValue : -1,
                                                           noSourceOrder);
        if (outcome == LRecordOutcome::kTaken) {
            ShowBubbleTip(kInvoiceNumberId, "入力した番号は既に他の請求書に使われています。別の番号を入力してください。 ", 2);
            return false;
        }
        if (outcome != LRecordOutcome::kDone) {
            ShowNotSaved(kInvoiceNotRecorded, "請求書を記録");
            return false;
        }
        LTextCopyUtf8(invoiceId, id, sizeof invoiceId);
        UpdateCustomerFromForm(invoiceId);
        LRecord now;
        // The invoice now lives among the recorded ones, so the digest is taken from there for a
        // later save out of the same window.
        if (b.recordedInvoices->OpenRecord(now, invoiceId)) InvoiceEditorDigest(now, loadedDigest);
    }
    // Set only after success: while recording fails the invoice stays new, and its typed number is
    // checked again on the next OK.
    isNew = false;
    OfferCustomerCredit();
    return true;
}

// Makes up to two offers for the customer named in the form: credit notes first, then payments not
// yet applied. Each is made only for a sum above 0 and acts only on a yes. Without a customer
// record there is nothing to offer, so it has to run after UpdateCustomerFromForm.
void LInvoiceWindow::OfferCustomerCredit() {
    LProfile& b = *business;
    char customerName[260];
    GetComboText(kInvoiceCustomerId, customerName);
    TrimBlanks(customerName);
    LRecordTable customers;
    customers.OpenFolder(b.dataFolder, "Customers");
    LRecord customer;
    if (!customers.OpenRecord(customer, customerName)) return;
    int64_t credit = 0;
    CustomerSumCreditNotes(b, customer, credit);
    char amount[260], text[600];
    if (credit > 0) {
        b.currencyFormat.FormatAmount(credit, amount, "", false);
        snprintf(text, sizeof text, "取引先用の貸方票が複数あります。合計金額は%sです。貸方票をこの請求書に適用しますか？",
                 amount);
        if (LMessageBoxYesNo(GetViewHandle(), text, "処理する", "クレジットを適用する", "処理しない"))
            ApplyCreditNotesToInvoice(b, invoiceId);
    }
    int64_t unapplied = 0;
    CustomerSumPayments(b, customer, unapplied);
    customer.Reset();
    LRecord invoice;
    if (unapplied <= 0 || !b.recordedInvoices->OpenRecord(invoice, invoiceId)) return;
    // Asked only now, after the offer of credit notes, so that the amount paid is the current one.
    // With a total of 1000, 400 paid leads to the question and 1000 paid ends here.
    bool due = DocumentGetAmountPaid(b, invoiceId) < invoice.GetInt64("Total", 0);
    invoice.Reset();
    if (!due) return;
    // The question names the customer's whole unapplied sum, not what this invoice still lacks:
    // with 500 unapplied and 200 due it says 500.
    b.currencyFormat.FormatAmount(unapplied, amount, "", false);
    snprintf(text, sizeof text, "取引先から%sを合計額とした過入金があります。この金額をこの請求書に対する入金として処理しますか？",
             amount);
    if (LMessageBoxYesNo(GetViewHandle(), text, "処理する", "入金処理", "処理しない")) PaymentApplyOverpayment(b, invoiceId);
}

