// Figures of the invoice and order lists on a large business (not a test): 10,000
// recorded invoices of three lines, 1,000 drafts, 2,000 orders and 2,000 quotes.
// (a) the invoice list to its first drawn frame, (b) one search keystroke that matches
// only line descriptions until drawn, (c) select-all in the invoice list with its
// summary, (d) select-all in the order list with the conversion rule; each beside its
// floor, the same walk through app/records without a window. (b) is timed from the
// key's reaching the X server to the window's frame drawn after the fill; the same
// keystroke through the test helpers (Keystroke) is printed beside it, for the figures
// taken that way before. Run under Xvfb:
//   tools/with-xvfb.sh build/bench/document_list_bench [folder]
// A folder given keeps the generated business for the next run (made when empty).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/lists/DocumentListHooks.h"
#include "app/lists/LInvoiceListWindow.h"
#include "app/lists/LOrderListWindow.h"
#include "app/records/InvoiceListRows.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "bench/lists/ListBenchSupport.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"

using namespace listbench;

namespace {

constexpr int kInvoices = 10000, kDrafts = 1000, kOrders = 2000, kQuotes = 2000;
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
Span InvoiceFloor(LProfile& profile, const char* search, int* rows) {
    Stopwatch watch;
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
    return watch.Read();
}

// The order list's rows and then the conversion rule over every order.
Span OrderFloor(LProfile& profile) {
    Stopwatch watch;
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
    return watch.Read();
}

struct InvoiceProbe : LInvoiceListWindow {
    using LInvoiceListWindow::LInvoiceListWindow;
    Stopwatch opened;
    Span firstFrame, keystroke, keyToFrame, selectAll;
    int searchRows = 0;
    std::string selectionLine;
    bool measureRest = false;
    FrameCounter drawn;
    unsigned framesAtFill = 0;
    void FillList() override {
        LInvoiceListWindow::FillList();
        framesAtFill = drawn.frames;
    }
    // The search word emptied again, the whole list back and drawn.
    void ClearSearch() {
        int rows = GetListViewRowCount(kListId);
        SetEditText(kSearchInput, "");
        windowtest::PumpUntil([&] { return GetListViewRowCount(kListId) == rowCount && rowCount > rows; }, kWaitMs);
        windowtest::PumpUntilIdle();
    }
    void OnWindowReady() override {
        firstFrame = UntilDrawn(opened, [this] { return fillCount > 0; });
        if (measureRest) {
            drawn.Watch(this);
            unsigned fills = fillCount;
            keyToFrame = KeystrokeToFrame(this, kSearchInput, GDK_KEY_b,
                                          [&] { return fillCount > fills && drawn.frames > framesAtFill; });
            searchRows = GetListViewRowCount(kListId);
            ClearSearch();
            fills = fillCount;
            keystroke = Keystroke(this, kSearchInput, GDK_KEY_b, [&] { return fillCount > fills; });
            ClearSearch();
            selectAll = SelectAll(this, kListId);
            selectionLine = GetPart(0).text;
        }
        EndDialog(kCommandCancel);
    }
};

struct OrderProbe : LOrderListWindow {
    using LOrderListWindow::LOrderListWindow;
    Span selectAll;
    bool convertible = false;
    void OnWindowReady() override {
        UntilDrawn(Stopwatch(), [this] { return fillCount > 0; });
        selectAll = SelectAll(this, kListId);
        convertible = IsItemEnabled(kCommandConvertToInvoice);
        EndDialog(kCommandCancel);
    }
};

bool OpenFromOrders(LWindow&, LProfile&, const char*, const char*) { return false; }

}  // namespace

int main(int argc, char** argv) {
    Business business;
    char last[32];
    snprintf(last, sizeof last, "%d", 10000 + kQuotes - 1);
    if (!business.Open(argc, argv, "Quotes", last, Generate)) return 1;
    LProfile& profile = business.profile;
    printf("fixture: %d invoices of 3 lines, %d drafts, %d orders, %d quotes (%s in %.0f ms)\n", kInvoices, kDrafts,
           kOrders, kQuotes, business.How(), business.generateMs);
    DocumentListHooks().openInvoiceFromOrders = OpenFromOrders;

    // Warm: one untimed walk each first.
    int rows = 0, searchRows = 0;
    InvoiceFloor(profile, "", &rows);
    OrderFloor(profile);
    Span listFloor = InvoiceFloor(profile, "", &rows);
    Span searchFloor = InvoiceFloor(profile, kLineWord, &searchRows);
    Span orderFloor = OrderFloor(profile);

    InvoiceProbe cold(profile, LDocumentListMode());
    cold.opened = Stopwatch();
    cold.CreateAndRunModal(0, "InvoiceList", 140, 30, 135, 15);
    InvoiceProbe warm(profile, LDocumentListMode());
    warm.measureRest = true;
    warm.opened = Stopwatch();
    warm.CreateAndRunModal(0, "InvoiceList", 140, 30, 135, 15);
    OrderProbe orders(profile, LDocumentListMode(), false);
    orders.CreateAndRunModal(0, "OrderList", 134, 30, 133, 15);

    printf("floor walks: invoice rows %s (%d rows), search \"%s\" %s (%d rows), orders with the rule %s\n",
           Text(listFloor).c_str(), rows, kLineWord, Text(searchFloor).c_str(), searchRows, Text(orderFloor).c_str());
    printf("(a) invoice list to its first drawn frame: cold %s, warm %s; ratio to floor %.1f (goal < 300 ms)\n",
           Text(cold.firstFrame).c_str(), Text(warm.firstFrame).c_str(), warm.firstFrame.wallMs / listFloor.wallMs);
    printf("(b) keystroke \"b\" (lines only), from the key to its frame drawn: %s, %d rows; ratio %.1f (goal < 100 ms)\n",
           Text(warm.keyToFrame).c_str(), warm.searchRows, warm.keyToFrame.wallMs / searchFloor.wallMs);
    printf("    typed again through the test helpers, with their settling pauses (about 45 ms of sleep): %s\n",
           Text(warm.keystroke).c_str());
    printf("(c) select-all in the invoice list with its summary: %s; \"%s\"\n", Text(warm.selectAll).c_str(),
           warm.selectionLine.c_str());
    printf("(d) select-all in the order list with the conversion rule: %s (convertible %d); ratio %.1f "
           "(goal < 100 ms)\n",
           Text(orders.selectAll).c_str(), orders.convertible, orders.selectAll.wallMs / orderFloor.wallMs);
    return 0;
}
