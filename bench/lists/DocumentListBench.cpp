// Figures of the invoice and order lists on a large business (not a test): 10,000
// recorded invoices of three lines, 1,000 drafts, 2,000 orders and 2,000 quotes.
// (a) the invoice list to its first drawn frame, (b) one search keystroke that matches
// only line descriptions until drawn, (c) select-all in the invoice list with its
// summary, (d) select-all in the order list with the conversion rule; each beside its
// floor, the same walk through app/records without a window. Run under Xvfb:
//   tools/with-xvfb.sh build/bench/document_list_bench [folder]
// A folder given keeps the generated business for the next run (made when empty).
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "app/lists/DocumentListHooks.h"
#include "app/lists/LInvoiceListWindow.h"
#include "app/lists/LOrderListWindow.h"
#include "app/records/InvoiceListRows.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaApplication.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

constexpr int kInvoices = 10000, kDrafts = 1000, kOrders = 2000, kQuotes = 2000;
constexpr int kWaitMs = 300000;
// Only every tenth invoice has a line holding it ("bolt M6"); no customer, number, date,
// sales person or item code does.
constexpr char kLineWord[] = "b";  // as the one keystroke types it

void Put(LRecord& r, const char* key, const char* value) { r.SetString(key, value); }

// A document of three lines; every tenth invoice's second line is a "Bolt".
void Document(LRecordTable& table, const char* id, int i, bool draft, bool bolt) {
    LRecord r;
    table.OpenOrCreateRecord(r, id);
    char text[128];
    snprintf(text, sizeof text, "取引先%d", i % 300);
    Put(r, "Customer", text);
    snprintf(text, sizeof text, "20%02d-%02d-%02d", 20 + i % 5, 1 + i % 12, 1 + i % 28);
    Put(r, "Date", text);
    Put(r, "SalesPerson", i % 2 ? "佐藤" : "鈴木");
    r.SetInt("ItemCount", 3);
    for (int line = 1; line <= 3; line++) {
        char key[32];
        snprintf(key, sizeof key, "Item%dCode", line);
        snprintf(text, sizeof text, "IT%03d", (i + line) % 500);
        Put(r, key, text);
        snprintf(key, sizeof key, "Item%dDescription", line);
        Put(r, key, line == 2 && bolt ? "bolt M6" : line == 1 ? "ボールペン" : "ノート");
        snprintf(key, sizeof key, "Item%dQty", line);
        r.SetDouble(key, 1 + line);
        snprintf(key, sizeof key, "Item%dUnitValue", line);
        r.SetInt64(key, 1000);
    }
    r.SetInt64("Total", 9900);
    r.SetInt64("AmountPaid", i % 3 == 0 ? 9900 : 0);
    if (draft) r.SetBool("IsDraft", true);
    r.Flush();
}

void Generate(LProfile& profile) {
    struct Table {
        const char* name;
        int count;
        const char* prefix;
        bool draft;
    };
    const Table tables[] = {{"Invoices", kInvoices, "", false},
                            {"InvoicesDrafts", kDrafts, "DFT", true},
                            {"Orders", kOrders, "", false},
                            {"Quotes", kQuotes, "", false}};
    for (const Table& t : tables) {
        LRecordTable table;
        table.OpenFolder(profile.dataFolder, t.name);
        for (int i = 0; i < t.count; i++) {
            char id[64];
            snprintf(id, sizeof id, "%s%d", t.prefix, 10000 + i);
            Document(table, id, i, t.draft, strcmp(t.name, "Invoices") == 0 && i % 10 == 0);
        }
    }
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord options;
    misc.OpenOrCreateRecord(options, "Options");
    options.SetString("InvoiceListFilterType", "全て");
    options.Flush();
}

// The invoice list's row texts over both tables, as its fill reads them; search "" or
// the search word; select adds the listed amounts as the selection line does.
double InvoiceFloor(LProfile& profile, const char* search, int* rows) {
    auto start = Clock::now();
    *rows = 0;
    int64_t sum = 0;
    for (const char* name : {"Invoices", "InvoicesDrafts"}) {
        bool drafts = strcmp(name, "InvoicesDrafts") == 0;
        LRecordTable table;
        table.OpenFolder(profile.dataFolder, name);
        LInvoiceRecord invoice;
        LRecordEnumerator* walk = table.EnumerateRecords(invoice.record);
        char text[260];
        for (; walk && invoice.record.IsBound(); walk->Next(invoice.record)) {
            if (!InvoiceListMatchesSearch(invoice, search)) continue;
            for (const char* key : {"Date", "OrderNumber", "Customer", "SalesPerson"})
                invoice.record.GetString(key, "", text);
            int64_t total = invoice.record.GetInt64("Total", 0), paid = drafts ? 0 : invoice.record.GetInt64("AmountPaid", 0);
            profile.currencyFormat.FormatAmount(total, text, "", false);
            int64_t balance = 0;
            if (InvoiceListOpenBalance(total, paid, drafts, balance))
                profile.currencyFormat.FormatAmount(balance, text, "", false);
            InvoiceListStatusText(total, paid, drafts);
            sum += total;
            ++*rows;
        }
        if (walk) walk->DeleteThis();
    }
    if (sum < 0) printf("?");
    return Ms(start);
}

// The order list's rows and then the conversion rule over every order.
double OrderFloor(LProfile& profile) {
    auto start = Clock::now();
    LRecordTable orders;
    orders.OpenFolder(profile.dataFolder, "Orders");
    LOrderRecord order;
    LRecordEnumerator* walk = orders.EnumerateRecords(order.record);
    std::vector<std::string> ids;
    char text[260];
    for (; walk && order.record.IsBound(); walk->Next(order.record)) {
        if (order.record.GetInt("Status", 0) == 1) continue;
        for (const char* key : {"Date", "QuoteNumber", "Customer", "SalesPerson"}) order.record.GetString(key, "", text);
        profile.currencyFormat.FormatAmount(order.record.GetInt64("Total", 0), text, "", false);
        ids.push_back(order.record.GetId());
    }
    if (walk) walk->DeleteThis();
    bool convertible = true;
    for (const std::string& id : ids) {
        LRecord r;
        convertible = convertible && orders.OpenRecord(r, id.c_str()) && r.GetInt("Status", 0) != 1;
    }
    if (!convertible) printf("?");
    return Ms(start);
}

GtkWidget* TreeOf(LWindow* w, int listId) {
    auto* scroll = static_cast<LCustomCocoaScrollView*>(LCocoaFindControlView(ContentViewOf(w), listId));
    return GTK_WIDGET(LCocoaOutlineGtkView::FromView(scroll->DocumentView())->TreeView());
}

// Ctrl+A typed into the list; the time until the selection line and the enabling are
// drawn.
double SelectAll(LDocumentListWindow* w, int listId) {
    gtk_widget_grab_focus(TreeOf(w, listId));
    PumpUntilIdle();
    int rows = w->GetListViewRowCount(listId);
    auto start = Clock::now();
    SendKey(w, GDK_KEY_a, GDK_CONTROL_MASK);
    PumpUntil([&] { return w->GetListViewSelectedCount(listId) == rows; }, kWaitMs);
    PumpUntilIdle();
    return Ms(start);
}

struct InvoiceProbe : LInvoiceListWindow {
    using LInvoiceListWindow::LInvoiceListWindow;
    Clock::time_point opened;
    double firstFrameMs = 0, keystrokeMs = 0, selectAllMs = 0;
    int searchRows = 0;
    std::string selectionLine;
    bool measureRest = false;
    void OnWindowReady() override {
        PumpUntil([this] { return fillCount > 0; }, kWaitMs);
        PumpUntilIdle();
        firstFrameMs = Ms(opened);
        if (measureRest) {
            ClickControl(this, kSearchInput);
            PumpUntilIdle();
            int fills = fillCount;
            auto start = Clock::now();
            SendKey(this, GDK_KEY_b);
            PumpUntil([&] { return fillCount > fills; }, kWaitMs);
            PumpUntilIdle();
            keystrokeMs = Ms(start);
            searchRows = GetListViewRowCount(kListId);
            SetEditText(kSearchInput, "");
            PumpUntil([&] { return GetListViewRowCount(kListId) == rowCount && rowCount > searchRows; }, kWaitMs);
            PumpUntilIdle();
            selectAllMs = SelectAll(this, kListId);
            selectionLine = GetPart(0).text;
        }
        EndDialog(kCommandCancel);
    }
};

struct OrderProbe : LOrderListWindow {
    using LOrderListWindow::LOrderListWindow;
    double selectAllMs = 0;
    bool convertible = false;
    void OnWindowReady() override {
        PumpUntil([this] { return fillCount > 0; }, kWaitMs);
        PumpUntilIdle();
        selectAllMs = SelectAll(this, kListId);
        convertible = IsItemEnabled(kCommandConvertToInvoice);
        EndDialog(kCommandCancel);
    }
};

bool OpenFromOrders(LWindow&, LProfile&, const char*, const char*) { return false; }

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
    LRecordTable quotes;
    quotes.OpenFolder(profile.dataFolder, "Quotes");
    char last[32];
    snprintf(last, sizeof last, "%d", 10000 + kQuotes - 1);
    bool generate = !quotes.RecordExists(last);
    auto made = Clock::now();
    if (generate) Generate(profile);
    printf("fixture: %d invoices of 3 lines, %d drafts, %d orders, %d quotes (%s in %.0f ms)\n", kInvoices, kDrafts,
           kOrders, kQuotes, generate ? "made" : "kept", Ms(made));
    DocumentListHooks().openInvoiceFromOrders = OpenFromOrders;

    // Warm: one untimed walk each first.
    int rows = 0, searchRows = 0;
    InvoiceFloor(profile, "", &rows);
    OrderFloor(profile);
    double listFloor = InvoiceFloor(profile, "", &rows);
    double searchFloor = InvoiceFloor(profile, kLineWord, &searchRows);
    double orderFloor = OrderFloor(profile);

    InvoiceProbe cold(profile, LDocumentListMode());
    cold.opened = Clock::now();
    cold.CreateAndRunModal(0, "InvoiceList", 140, 30, 135, 15);
    InvoiceProbe warm(profile, LDocumentListMode());
    warm.measureRest = true;
    warm.opened = Clock::now();
    warm.CreateAndRunModal(0, "InvoiceList", 140, 30, 135, 15);
    printf("floor walks: invoice rows %.1f ms (%d rows), search \"%s\" %.1f ms (%d rows), orders with the rule %.1f ms\n",
           listFloor, rows, kLineWord, searchFloor, searchRows, orderFloor);
    printf("(a) invoice list to its first drawn frame: cold %.1f ms, warm %.1f ms; ratio to floor %.2f (goal < 300 ms)\n",
           cold.firstFrameMs, warm.firstFrameMs, warm.firstFrameMs / listFloor);
    printf("(b) keystroke \"b\" (lines only) until drawn: %.1f ms, %d rows; ratio %.2f (goal < 100 ms)\n",
           warm.keystrokeMs, warm.searchRows, warm.keystrokeMs / searchFloor);
    printf("(c) select-all in the invoice list with its summary: %.1f ms; \"%s\"\n", warm.selectAllMs,
           warm.selectionLine.c_str());

    OrderProbe orders(profile, LDocumentListMode(), false);
    orders.CreateAndRunModal(0, "OrderList", 134, 30, 133, 15);
    printf("(d) select-all in the order list with the conversion rule: %.1f ms (convertible %d); ratio %.2f "
           "(goal < 100 ms)\n",
           orders.selectAllMs, orders.convertible, orders.selectAllMs / orderFloor);
    return 0;
}
