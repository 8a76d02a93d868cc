// Figures of the item and payment lists on a large business (not a test): one keystroke
// in the item search until drawn, the payment list to its first drawn frame and one
// period change, each beside its floor, one walk of the table through app/records
// reading the same values. Run under Xvfb:
//   tools/with-xvfb.sh build/tests/list_window_bench [folder]
// A folder given keeps the generated business for the next run (made when empty).
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "app/lists/LItemListWindow.h"
#include "app/lists/LPaymentListWindow.h"
#include "app/records/DocumentListFilter.h"
#include "app/records/ItemListRows.h"
#include "app/records/LProfile.h"
#include "app/records/Payments.h"
#include "framework/cocoa/LCocoaApplication.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;
using Clock = std::chrono::steady_clock;

namespace {

// Uses steady_clock, so a change of the system time during a run cannot bend a figure; the result
// keeps fractions of a millisecond.
double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// Payment i is applied to invoice 10000 + i, so kPayments must not exceed kInvoices. The last
// payment id is 10000 + 8000 - 1 = 17999, which main looks up as "rcr-17999"; change both
// together.
constexpr int kItems = 5000, kInvoices = 10000, kPayments = 8000;

// Derives each value from the loop index, so two runs make the same business. Invoices are written
// before the payments because each payment is applied to an invoice by its number.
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
        // Invoice i and payment i both take customer i % 300, so a payment and the invoice it pays
        // name the same customer.
        snprintf(text, sizeof text, "取引先%d", i % 300);
        r.SetString("Customer", text);
        // The day stays within 1 to 28, so the date exists in each month. For i = 13 the parts are
        // 20 + 3, 1 + 1 and 1 + 13, which gives 2023-02-14.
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
        snprintf(text, sizeof text, "取引先%d", i % 300);
        r.SetString("Customer", text);
        snprintf(text, sizeof text, "20%02d-%02d-%02d", 20 + i % 5, 1 + i % 12, 1 + i % 28);
        r.SetString("Date", text);
        r.SetInt64("Amount", 10000);
        // One payment in ten is a refund (i = 9, 19, 29 and so on, 800 of the 8000), and the same
        // condition is passed on when it is applied to the invoice.
        r.SetBool("IsRefund", i % 10 == 9);
        r.SetString("InvoiceAmounts", "");
        // The buffer now turns from the payment's id to the invoice's: payment "rcr-10000" pays
        // invoice "10000".
        snprintf(id, sizeof id, "%d", 10000 + i);
        PaymentApplyToInvoice(r, id, 10000, profile, i % 10 == 9);
        r.Flush();
    }
}

// Times what the item list cannot avoid: building the reader, opening the table and reading the
// row texts of each record, with no window involved. The keystroke figure is divided by this.
double ItemFloor(LProfile& profile) {
    auto start = Clock::now();
    LItemListReader reader(profile);
    LRecordTable items;
    items.OpenFolder(profile.dataFolder, "Items");
    LRecord item;
    LRecordEnumerator* walk = items.EnumerateRecords(item);
    LItemRowTexts texts;
    // The walk ends when the record is no longer bound. A null enumerator skips both the loop and
    // the release below.
    for (; walk && item.IsBound(); walk->Next(item)) reader.Texts(item, texts);
    if (walk) walk->DeleteThis();
    return Ms(start);
}

// Does the reading a payment list needs for its rows, without a window: the filter check, four
// text fields, the formatted amount and the invoice numbers. The filter is left at its defaults.
double PaymentFloor(LProfile& profile) {
    auto start = Clock::now();
    LRecordTable payments;
    payments.OpenFolder(profile.dataFolder, "Payments");
    LRecord payment;
    LRecordEnumerator* walk = payments.EnumerateRecords(payment);
    LDocumentListFilter every;
    LStringLongTemplate<char> invoices;
    char text[260];
    for (; walk && payment.IsBound(); walk->Next(payment)) {
        if (!PaymentListRowPasses(payment, false, "", every)) continue;
        // Each read overwrites the same buffer, since only the time spent reading matters and not
        // the values.
        for (const char* key : {"Date", "Customer", "PaymentMethod", "PayRefNumber"}) payment.GetString(key, "", text);
        profile.currencyFormat.FormatAmount(payment.GetInt64("Amount", 0), text, "", false);
        // Emptied for each payment, or the numbers of earlier payments would pile up and make
        // later rows dearer.
        invoices.Empty();
        PaymentListInvoiceNumbers(profile, payment, invoices);
    }
    if (walk) walk->DeleteThis();
    return Ms(start);
}

struct ItemProbe : LItemListWindow {
    using LItemListWindow::LItemListWindow;
    std::function<void(ItemProbe*)> ready;
    void OnWindowReady() override {
        // Waits up to 120000 ms for the first rows, so that the measurement in ready starts on a
        // filled list.
        PumpUntil([this] { return GetListViewRowCount(kListId) > 0; }, 120000);
        if (ready) ready(this);
        // The callback may itself have closed the window, so the dialog is ended only while it
        // still stands. Without this the modal run in main would not return.
        if (IsAlive() && !IsDestroying()) EndDialog(kCommandCancel);
    }
};

struct PaymentProbe : LPaymentListWindow {
    using LPaymentListWindow::LPaymentListWindow;
    // Must be set by the caller right before the modal run; firstFrameMs counts from here.
    Clock::time_point opened;
    double firstFrameMs = 0, periodMs = 0;
    void OnWindowReady() override {
        // Waits for a completed fill, then for an idle loop, so the first-frame figure includes
        // the drawing as well as the reading.
        PumpUntil([this] { return fillCount > 0; }, 120000);
        PumpUntilIdle();
        firstFrameMs = Ms(opened);
        // From 全て to the first other period and back to all, one change timed.
        int period = GetPeriodIndex();
        auto start = Clock::now();
        // The new index differs from the current one in each case: 0 goes to 1, and another index
        // goes to 0.
        SelectPullDownItem(kPeriodPullDown, period == 0 ? 1 : 0);
        SendCommandToSelf(kCommandPeriodChanged);
        PumpUntilIdle();
        periodMs = Ms(start);
        EndDialog(kCommandCancel);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (!LCocoaInitialize()) {
        fprintf(stderr, "No display: run under tools/with-xvfb.sh\n");
        return 1;
    }
    testsupport::ScopedUserHome home;
    testsupport::TempDir data;
    std::string folder = argc > 1 ? argv[1] : data.Path();
    LSharedFolderPathCachedReset();
    LProfile profile;
    SelectBusiness(profile, folder.c_str());
    LRecordTable payments;
    payments.OpenFolder(profile.dataFolder, "Payments");
    // This is the last record Generate writes, so finding it means an earlier run got to the end.
    // A folder left half made is generated again over the same ids, with AmountPaid and
    // InvoiceAmounts set back first.
    bool generate = !payments.RecordExists("rcr-17999");
    auto made = Clock::now();
    if (generate) Generate(profile);
    printf("fixture: %d items, %d invoices, %d payments (%s in %.0f ms)\n", kItems, kInvoices, kPayments,
           generate ? "made" : "kept", Ms(made));

    // Warm: one untimed walk each first.
    ItemFloor(profile);
    PaymentFloor(profile);
    double itemFloor = ItemFloor(profile), paymentFloor = PaymentFloor(profile);

    double keystroke = 0;
    {
        ItemProbe window(profile, false);
        window.ready = [&](ItemProbe* w) {
            ClickControl(w, LItemListWindow::kSearchId);
            PumpUntilIdle();
            // The clock starts after the click on the search field has settled, so only the key
            // press is timed.
            auto start = Clock::now();
            SendKey(w, GDK_KEY_b);  // SendKey returns once the loop is idle: filled and drawn
            keystroke = Ms(start);
        };
        window.CreateAndRunModal(0, "ItemList", 120, 30, 119, 15);
    }
    printf("(a) item search keystroke: %.1f ms; floor (walk of Items): %.1f ms; ratio %.2f\n", keystroke, itemFloor,
           keystroke / itemFloor);

    for (int run = 0; run < 2; run++) {  // the second run is the warm one
        PaymentProbe window(profile, "", false);
        // Taken after the window object is built, so the constructor is not part of the
        // first-frame time.
        window.opened = Clock::now();
        window.CreateAndRunModal(0, "PaymentList", 120, 30, 119, 15);
        if (run == 1) {
            printf("(b) payment list first frame: %.1f ms; period change: %.1f ms; floor (walk of Payments): %.1f ms; "
                   "ratios %.2f, %.2f\n",
                   window.firstFrameMs, window.periodMs, paymentFloor, window.firstFrameMs / paymentFloor,
                   window.periodMs / paymentFloor);
        }
    }
    return 0;
}
