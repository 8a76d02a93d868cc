// Figures of the item and payment lists on a large business (not a test): one keystroke
// in the item search until drawn, the payment list to its first drawn frame and one
// period change, each beside its floor, one walk of the table through app/records
// reading the same values. Run under Xvfb:
//   tools/with-xvfb.sh build/bench/list_window_bench [folder]
// A folder given keeps the generated business for the next run (made when empty).
#include <cstdio>
#include <string>

#include "app/lists/LItemListWindow.h"
#include "app/lists/LPaymentListWindow.h"
#include "app/records/DocumentListFilter.h"
#include "app/records/ItemListRows.h"
#include "app/records/LProfile.h"
#include "app/records/Payments.h"
#include "bench/lists/ListBenchSupport.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

using namespace listbench;

namespace {

// Main's literal "rcr-17999" is the last payment id, 10000 + 8000 - 1, so a change of kPayments
// must change it too. Payment i is applied to invoice i, so kPayments must not exceed kInvoices if
// each payment is to have its invoice.
constexpr int kItems = 5000, kInvoices = 10000, kPayments = 8000;

// Payments come last for two reasons: each one is applied to an invoice already written, and
// Business::Open takes the last payment's presence as proof of a full business. A run broken off
// earlier leaves that record missing, and the next one goes over the same ids again.
void Generate(LProfile& profile) {
    LRecordTable items, invoices, payments;
    items.OpenFolder(profile.dataFolder, "Items");
    invoices.OpenFolder(profile.dataFolder, "Invoices");
    payments.OpenFolder(profile.dataFolder, "Payments");
    char id[64], text[128];
    for (int i = 0; i < kItems; i++) {
        LRecord r;
        snprintf(id, sizeof id, "IT%05d", i);
        items.OpenOrCreateRecord(r, id);
        // Neither the ids nor these descriptions hold the letter "b" that ItemProbe types.
        snprintf(text, sizeof text, "%s 品目 %d", i % 2 ? "ボールペン" : "ノート", i);
        r.SetString("Description", text);
        r.SetInt("TaxRate", i % 4);
        r.SetInt64("Value", 100 + i);
        r.SetString("Quantity", std::to_string(i % 97).c_str());
        r.Flush();
    }
    for (int i = 0; i < kInvoices; i++) {
        LRecord r;
        snprintf(id, sizeof id, "%d", 10000 + i);
        invoices.OpenOrCreateRecord(r, id);
        snprintf(text, sizeof text, "取引先%d", i % 300);
        r.SetString("Customer", text);
        // i = 13 gives 2023-02-14. Days stop at 28, so the date exists in every month.
        snprintf(text, sizeof text, "20%02d-%02d-%02d", 20 + i % 5, 1 + i % 12, 1 + i % 28);
        r.SetString("Date", text);
        r.SetInt64("Total", 10000);
        r.SetInt64("AmountPaid", 0);
        r.Flush();
    }
    for (int i = 0; i < kPayments; i++) {
        LRecord r;
        snprintf(id, sizeof id, "rcr-%d", 10000 + i);
        payments.OpenOrCreateRecord(r, id);
        // The same formulas as for the invoices: payment i has the customer and date of the
        // invoice it pays.
        snprintf(text, sizeof text, "取引先%d", i % 300);
        r.SetString("Customer", text);
        snprintf(text, sizeof text, "20%02d-%02d-%02d", 20 + i % 5, 1 + i % 12, 1 + i % 28);
        r.SetString("Date", text);
        r.SetInt64("Amount", 10000);
        r.SetBool("IsRefund", i % 10 == 9);
        // Emptied before PaymentApplyToInvoice, so that a record left by a broken-off run brings
        // no earlier amounts into it.
        r.SetString("InvoiceAmounts", "");
        // The buffer now holds the invoice number: rcr-10042 is applied to invoice 10042 for its
        // whole total of 10000, and i = 9, 19, 29 and so on go in as refunds.
        snprintf(id, sizeof id, "%d", 10000 + i);
        PaymentApplyToInvoice(r, id, 10000, profile, i % 10 == 9);
        r.Flush();
    }
}

// Opening the table and setting up the reader count in the time, as in PaymentFloor. One
// LItemRowTexts serves the whole walk.
Span ItemFloor(LProfile& profile) {
    Stopwatch watch;
    LItemListReader reader(profile);
    LRecordTable items;
    items.OpenFolder(profile.dataFolder, "Items");
    LRecord item;
    LRecordEnumerator* walk = items.EnumerateRecords(item);
    LItemRowTexts texts;
    // Next binds the same record to the following item; the walk ends when it is left unbound. A
    // null walk skips both the loop and the release.
    for (; walk && item.IsBound(); walk->Next(item)) reader.Texts(item, texts);
    if (walk) walk->DeleteThis();
    return watch.Read();
}

Span PaymentFloor(LProfile& profile) {
    Stopwatch watch;
    LRecordTable payments;
    payments.OpenFolder(profile.dataFolder, "Payments");
    LRecord payment;
    LRecordEnumerator* walk = payments.EnumerateRecords(payment);
    // Left at its defaults and passed with an empty search text.
    LDocumentListFilter every;
    LStringLongTemplate<char> invoices;
    char text[260];
    for (; walk && payment.IsBound(); walk->Next(payment)) {
        if (!PaymentListRowPasses(payment, false, "", every)) continue;
        for (const char* key : {"Date", "Customer", "PaymentMethod", "PayRefNumber"}) payment.GetString(key, "", text);
        profile.currencyFormat.FormatAmount(payment.GetInt64("Amount", 0), text, "", false);
        // Emptied for each payment so that numbers can't pile up over the walk.
        invoices.Empty();
        PaymentGetInvoiceNumbers(payment, invoices, profile);
    }
    if (walk) walk->DeleteThis();
    return watch.Read();
}

// The measuring happens inside the modal run: OnWindowReady takes the figure and ends the dialog,
// and main reads the field once CreateAndRunModal has returned.
struct ItemProbe : LItemListWindow {
    using LItemListWindow::LItemListWindow;
    Span keystroke;
    void OnWindowReady() override {
        // The first fill must be over before the key is typed, or its time would fall into the
        // keystroke's.
        windowtest::PumpUntil([this] { return GetListViewRowCount(kListId) > 0; }, kWaitMs);
        // The item list filters as the key lands: drawn once the loop is idle.
        keystroke = Keystroke(this, kSearchId, GDK_KEY_b, [] { return true; });
        // Keystroke pumps the event loop, during which the window can go away, so only a living
        // one is ended.
        if (IsAlive() && !IsDestroying()) EndDialog(kCommandCancel);
    }
};

struct PaymentProbe : LPaymentListWindow {
    using LPaymentListWindow::LPaymentListWindow;
    // Starts at construction; main sets it again just before the modal run, which keeps the
    // constructor out of the first frame's time.
    Stopwatch opened;
    Span firstFrame, period;
    void OnWindowReady() override {
        firstFrame = UntilDrawn(opened, [this] { return fillCount > 0; });
        // From 全て to the first other period and back to all, one change timed.
        int index = GetPeriodIndex();
        Stopwatch watch;
        // Picks an entry other than the current one, so the period really changes: index 0 goes to
        // 1, index 3 would go to 0.
        SelectPullDownItem(kPeriodPullDown, index == 0 ? 1 : 0);
        SendCommandToSelf(kCommandPeriodChanged);
        // The watch is read only after the loop is idle, so work the command leaves queued counts
        // too.
        windowtest::PumpUntilIdle();
        period = watch.Read();
        EndDialog(kCommandCancel);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Business business;
    if (!business.Open(argc, argv, "Payments", "rcr-17999", Generate)) return 1;
    LProfile& profile = business.profile;
    printf("fixture: %d items, %d invoices, %d payments (%s in %.0f ms)\n", kItems, kInvoices, kPayments,
           business.How(), business.generateMs);

    // Warm: one untimed walk each first.
    ItemFloor(profile);
    PaymentFloor(profile);
    // These follow the untimed walks, so the ratios below compare the windows with walks over data
    // already read once.
    Span itemFloor = ItemFloor(profile), paymentFloor = PaymentFloor(profile);

    ItemProbe items(profile, false);
    items.CreateAndRunModal(0, "ItemList", 120, 30, 119, 15);
    printf("(a) item search keystroke: %s; floor (walk of Items): %s; ratio %.1f\n", Text(items.keystroke).c_str(),
           Text(itemFloor).c_str(), items.keystroke.wallMs / itemFloor.wallMs);

    // Each run builds a new window, so the second repeats the whole opening and fill; the first
    // run's figures are dropped.
    for (int run = 0; run < 2; run++) {  // the second run is the warm one
        PaymentProbe window(profile, "", false);
        window.opened = Stopwatch();
        window.CreateAndRunModal(0, "PaymentList", 120, 30, 119, 15);
        if (run == 1) {
            printf("(b) payment list first frame: %s; period change: %s; floor (walk of Payments): %s; "
                   "ratios %.1f, %.1f\n",
                   Text(window.firstFrame).c_str(), Text(window.period).c_str(), Text(paymentFloor).c_str(),
                   window.firstFrame.wallMs / paymentFloor.wallMs, window.period.wallMs / paymentFloor.wallMs);
        }
    }
    return 0;
}
