// Several orders or quotes of one customer made into one document from their lists, by
// clicks from the running main window: two orders into an invoice from 注文書一覧
// (the discounted order listed first or second, and two discounted orders), two quotes
// into an order and into an invoice from 見積書一覧. The new document charges what its
// sources charged (each tax rounded once, on the document's base: exact here), its PDF
// adds up on its face, and every source is marked.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/editors/EditorPickers.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/lists/LOrderListWindow.h"
#include "app/lists/LQuoteListWindow.h"
#include "app/records/LDocumentRecord.h"
#include "app/render/InvoicePdf.h"
#include "app/render/SalesDocumentPdf.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "support/AwkwardDiscounts.h"
#include "support/PostedDocument.h"
#include "support/TempDir.h"
#include "support/window/UserInputLists.h"
#include "support/window/UserInputMore.h"
#include "tests/app/desktop/MainWindowFixture.h"
#include "tests/app/lists/ListTestSupport.h"
#include "tests/app/render/PrintedMoney.h"

namespace windowtest {
namespace {

constexpr int kWaitMs = 30000;
constexpr const char* kTen = testsupport::kTax10;

// One source: its date (the lists show the earlier first), an item of 10 % and the
// percentage of its discount row (null: none).
struct Source {
    const char* id;
    const char* date;
    const char* price;
    const char* percent;
};

// The source lists' commands and texts, orders into an invoice or quotes into either.
struct Flow {
    const char* what;
    const char* table;
    int listCommand;           // the main window's command that opens the list
    const char* toolbarLabel;  // the list's conversion
    const char* editorTitle;   // the new document's editor
    const char* madeTable;
    const char* sourceKey;     // where the document names its sources
    int statusColumn;
    const char* markedStatus;  // what the list shows of a source afterwards
};

const Flow kOrdersToInvoice{"orders into an invoice", "Orders", 1303, "請求書", "新規請求書", "Invoices",
                            "OrderNumber", 5, "請求済み"};
const Flow kQuotesToOrder{"quotes into an order", "Quotes", 1302, "注文書", "新規受注書", "Orders",
                          "QuoteNumber", 4, "注文済み"};
const Flow kQuotesToInvoice{"quotes into an invoice", "Quotes", 1302, "請求書", "新規請求書", "Invoices",
                            "QuoteNumber", 4, "請求済み"};

// The editor: the modal over the list once the customer's dialog is gone.
LWindow* g_list = nullptr;
LWindow* g_choose = nullptr;
GtkWindow* EditorShown() {
    LMacWindowManager* modal = LMacWindowManager::CurrentModal();
    if (!modal || !modal->GetLWindow()->IsVisible()) return nullptr;
    LWindow* shown = modal->GetLWindow();
    return shown == g_list || shown == g_choose ? nullptr : modal->GetGtkWindow();
}

struct SeveralSourcesWindows : WiredWindowFixture {
    testsupport::TempDir pdfs;
    void Business() {
        LRecordTable misc;
        misc.OpenFolder(dialog->GetProfile()->dataFolder, "Misc");
        ASSERT_TRUE(testsupport::WriteBothRates(misc));
        Put("Misc", "Invoice", "FirstTimeUse", "0");
        Put("Misc", "Order", "FirstTimeUse", "0");
        Put("Misc", "Options", "OrderListFilterPeriod", "0");
        Put("Misc", "Options", "QuoteListFilterPeriod", "0");
        // The PDF prints each line's tax and its tax's name.
        Put("Misc", "Options", "DisplayTaxRateColumn", "1");
        Put("Misc", "Options", "DisplayRowTaxAmount", "1");
        Put("Misc", "Options", "DisplayRowTaxName", "1");
        Put("Misc", "Options", "DisplayRowTaxPercentage", "0");
        Put("Customers", "A社", "Balance", "0");
        // The previews that may follow recording have their own suites.
        EditorPickers().showInvoicePreview = nullptr;
        EditorPickers().showOrderPreview = nullptr;
    }
    void PutSource(const Flow& flow, const Source& s) {
        LProfile& b = *dialog->GetProfile();
        LRecordTable table;
        table.OpenFolder(b.dataFolder, flow.table);
        LOrderRecord document;
        table.BindRecord(document.record, s.id);
        document.record.SetString("Customer", "A社");
        document.record.SetString("Date", s.date);
        document.record.SetString("IsDraft", "0");
        document.record.SetString("UseOldTaxRates", "0");
        testsupport::StorePostedRows(b.dataFolder, b.currencyFormat, document, {{"1", "SV", s.price, kTen}}, s.percent,
                                     false);
        ASSERT_TRUE(table.WriteRecord(document.record));
    }
    // The PDF of a recorded document, as its renderer writes it.
    std::string Pdf(void (*render)(LPdfPageCanvas*, const DocumentRef*), const char* id) {
        std::string path = pdfs.Path() + "/" + id + ".pdf";
        LPdfPageCanvas pdf(path.c_str(), 5, 0, 72);
        DocumentRef ref;
        ref.business = dialog->GetProfile();
        ref.id = id;
        render(&pdf, &ref);
        EXPECT_TRUE(pdf.Close());
        return path;
    }

    // The two sources picked in the flow's list by clicks (the second with Control),
    // converted, the customer confirmed and the new document recorded; the list's states
    // of the two afterwards.
    std::vector<std::string> MakeOneOfTwo(const Flow& flow, const char* first, const char* second) {
        std::vector<std::string> states;
        bool done = false;
        AnswerModalWhenShown([&](LWindow* list) {
            g_list = list;
            int listId = LOrderListWindow::kListId;
            auto rowOf = [&](const char* id) {
                for (int row = 0; row < list->GetListViewRowCount(listId); row++) {
                    char cell[260];
                    if (std::string(list->GetListViewItemText(listId, row, 1, cell)) == id) return row;
                }
                return -1;
            };
            PumpUntil([&] { return rowOf(first) >= 0 && rowOf(second) >= 0; }, kWaitMs);
            int x = 0, y = 0;
            bool picked = listtest::PointerOnRow(list, listId, rowOf(first), &x, &y) && ClickAt(list, x, y, 1) &&
                          listtest::PointerOnRow(list, listId, rowOf(second), &x, &y) &&
                          ClickAt(list, x, y, 1, 1, GDK_CONTROL_MASK);
            EXPECT_TRUE(picked);
            PumpUntilIdle();
            // "はい", then the customer proposed, then the new document recorded.
            AnswerNextMessageBox(1);
            AnswerModalOver(list, [&](LWindow* choose) {
                g_choose = choose;
                AnswerWhenShown(EditorShown, [&](GtkWindow* window) {
                    LWindow* editor = LMacWindowManager::CurrentModal()->GetLWindow();
                    EXPECT_EQ(StringProperty(window, "title"), flow.editorTitle);
                    PumpUntilIdle();
                    ClickControl(editor, kCommandOK);
                    if (!PumpUntil([&] { return editor->IsDestroying() || !editor->IsAlive(); }, kWaitMs)) {
                        LMacWindowManager* modal = LMacWindowManager::CurrentModal();
                        GtkWindow* over = LCocoaCurrentMessageBox();
                        if (over) {
                            ADD_FAILURE() << "asked: " << StringProperty(over, "text") << " "
                                          << StringProperty(over, "secondary-text");
                            SendKeyTo(over, GDK_KEY_Escape);
                            PumpUntilIdle();
                        }
                        over = modal ? modal->GetGtkWindow() : nullptr;
                        ADD_FAILURE() << "the editor stayed open under \""
                                      << (over ? StringProperty(over, "title") : std::string()) << "\"";
                        if (modal && modal->GetLWindow() != editor) modal->GetLWindow()->EndDialog(kCommandCancel);
                        PumpUntilIdle();
                        if (editor->IsAlive() && !editor->IsDestroying()) editor->EndDialog(kCommandCancel);
                    }
                });
                ClickControl(choose, kCommandOK);
            });
            EXPECT_TRUE(PressToolbarItem(list, flow.toolbarLabel));
            PumpUntil([&] { return LMacWindowManager::CurrentModal() &&
                                   LMacWindowManager::CurrentModal()->GetLWindow() == list; }, kWaitMs);
            PumpUntil([&] {
                char cell[260];
                return rowOf(first) >= 0 &&
                       std::string(list->GetListViewItemText(listId, rowOf(first), flow.statusColumn, cell)) ==
                           flow.markedStatus;
            }, kWaitMs);
            for (const char* id : {first, second}) {
                char cell[260] = "";
                int row = rowOf(id);
                states.push_back(row >= 0 ? list->GetListViewItemText(listId, row, flow.statusColumn, cell) : "");
            }
            SendKey(list, GDK_KEY_Escape);
            done = true;
        });
        EXPECT_TRUE(ChooseMenuCommand(Bar(), flow.listCommand));
        EXPECT_TRUE(PumpUntil([&] { return done && !LMacWindowManager::CurrentModal(); }, kWaitMs));
        PumpUntilIdle();
        g_list = nullptr;
        return states;
    }

    // The recorded document's tax rows by name.
    std::map<std::string, int64_t> Taxes(const char* table, const char* id) {
        std::map<std::string, int64_t> out;
        int count = atoi(Get(table, id, "TaxAmountCount").c_str());
        for (int n = 1; n <= count; n++) {
            int64_t amount = atoll(Get(table, id, ("TaxAmount" + std::to_string(n)).c_str()).c_str());
            if (amount) out[Get(table, id, ("TaxAmountName" + std::to_string(n)).c_str())] = amount;
        }
        return out;
    }
};

struct Case {
    const Flow* flow;
    Source first, second;
    const char* made;  // the new document's number
    int64_t total, tax;
};

TEST_F(SeveralSourcesWindows, TwoSourcesMakeOneDocumentThatChargesWhatTheyDid) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    Business();
    // 10,000 less 10 %: 9,900 with 900 tax; 5,000: 5,500; 5,000 less 20 %: 4,400.
    const Case cases[] = {
        {&kOrdersToInvoice, {"1", "2024-04-01", "10,000", "10"}, {"2", "2024-04-02", "5,000", nullptr}, "10000",
         15400, 1400},
        {&kOrdersToInvoice, {"3", "2024-04-03", "5,000", nullptr}, {"4", "2024-04-04", "10,000", "10"}, "10001",
         15400, 1400},
        {&kOrdersToInvoice, {"5", "2024-04-05", "10,000", "10"}, {"6", "2024-04-06", "5,000", "20"}, "10002",
         14300, 1300},
        {&kQuotesToOrder, {"1", "2024-04-01", "10,000", "10"}, {"2", "2024-04-02", "5,000", nullptr}, "10000", 15400,
         1400},
        {&kQuotesToInvoice, {"3", "2024-04-03", "5,000", nullptr}, {"4", "2024-04-04", "10,000", "10"}, "10003",
         15400, 1400},
    };
    // In the business's minor units.
    int64_t unit = 1;
    for (int d = 0; d < dialog->GetProfile()->currencyFormat.currencyDecimals; d++) unit *= 10;
    for (const Case& c : cases) {
        const Flow& flow = *c.flow;
        int64_t total = c.total * unit, tax = c.tax * unit;
        SCOPED_TRACE(std::string(flow.what) + " " + c.first.id + "," + c.second.id);
        PutSource(flow, c.first);
        PutSource(flow, c.second);
        std::vector<std::string> states = MakeOneOfTwo(flow, c.first.id, c.second.id);
        EXPECT_EQ(states, (std::vector<std::string>{flow.markedStatus, flow.markedStatus}));
        EXPECT_EQ(Get(flow.madeTable, c.made, "Total"), std::to_string(total));
        EXPECT_EQ(Taxes(flow.madeTable, c.made), (std::map<std::string, int64_t>{{kTen, tax}}));
        EXPECT_EQ(Get(flow.madeTable, c.made, flow.sourceKey), std::string(c.first.id) + "," + c.second.id);
        EXPECT_EQ(Get(flow.madeTable, c.made, "PaymentTerms"), "2");
        EXPECT_EQ(Get(flow.madeTable, c.made, "PaymentTermsDays"), "30");

        // On its face: the lines make the 小計, each tax's lines its row, and the rows
        // the 合計.
        bool invoice = std::string(flow.madeTable) == "Invoices";
        rendertest::PrintedMoney page =
            rendertest::ReadPrintedMoney(Pdf(invoice ? InvoiceRenderPdf : OrderRenderPdf, c.made));
        EXPECT_EQ(page.summary["合計"], total);
        EXPECT_EQ(page.summary[kTen], tax);
        EXPECT_EQ(page.lines, page.summary["小計"]);
        EXPECT_EQ(page.lineTaxes[kTen], tax);
        EXPECT_EQ(page.summary["小計"] + page.summary[kTen], page.summary["合計"]);
    }
}

// More orders than their numbers' short text holds: the list says so before it asks
// anything, and nothing is made or marked (a list cut short would tie part of a number
// to another order and leave the rest to be billed again).
TEST_F(SeveralSourcesWindows, ASelectionWhoseNumbersDoNotFitIsRefusedBeforeAnythingIsMade) {
    ASSERT_NE(dialog->GetProfile(), nullptr);
    Business();
    // 30 numbers of 10 characters: 329 bytes with their commas.
    std::vector<std::string> ids;
    for (int n = 1; n <= 30; n++) {
        char id[16];
        snprintf(id, sizeof id, "ORDER-%04d", n);
        ids.push_back(id);
        PutSource(kOrdersToInvoice, {ids.back().c_str(), "2024-04-01", "1,000", nullptr});
    }
    std::string said;
    bool done = false;
    AnswerModalWhenShown([&](LWindow* list) {
        int listId = LOrderListWindow::kListId;
        PumpUntil([&] { return list->GetListViewRowCount(listId) == int(ids.size()); }, kWaitMs);
        int x = 0, y = 0;
        EXPECT_TRUE(listtest::PointerOnRow(list, listId, 0, &x, &y) && ClickAt(list, x, y, 1));
        PumpUntilIdle();
        EXPECT_TRUE(SendKey(list, GDK_KEY_a, GDK_CONTROL_MASK));
        PumpUntil([&] {
            int selected = 0;
            for (int row = 0; row < list->GetListViewRowCount(listId); row++)
                selected += list->IsListViewRowSelected(listId, row);
            return selected == int(ids.size());
        }, kWaitMs);
        AnswerNextMessageBox(1, [&](GtkWindow* box) {
            said = StringProperty(box, "text") + StringProperty(box, "secondary-text");
        });
        EXPECT_TRUE(PressToolbarItem(list, kOrdersToInvoice.toolbarLabel));
        PumpUntil([&] { return !said.empty(); }, kWaitMs);
        PumpUntilIdle();
        EXPECT_EQ(LMacWindowManager::CurrentModal()->GetLWindow(), list) << "only the list stays open";
        SendKey(list, GDK_KEY_Escape);
        done = true;
    });
    EXPECT_TRUE(ChooseMenuCommand(Bar(), kOrdersToInvoice.listCommand));
    EXPECT_TRUE(PumpUntil([&] { return done && !LMacWindowManager::CurrentModal(); }, kWaitMs));
    EXPECT_NE(said.find("選択した書類が多すぎて"), std::string::npos) << said;
    EXPECT_EQ(Get("Invoices", "10000", "Total"), "");
    for (const std::string& id : ids) EXPECT_NE(Get("Orders", id.c_str(), "Status"), "1") << id;
}

}  // namespace
}  // namespace windowtest
