// The order and quote editors on real widgets: recording a new order (the first-press
// chooser, the draft gone, its counter back, stock out) and recording it again (the
// old quantities back, the new out); the customer question abandoned (the stored order
// byte for byte, the stock as it was) and answered with a rename; another writer's
// change (D10) refused for both kinds; cancelling a new empty document and keeping a
// draft; the quote's draft method, its discount-only rule and its copy; an order made
// from two quotes; the note limit.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "EditorTestSupport.h"
#include "app/editors/EditorPickers.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/LQuoteWindow.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/RecordChanged.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/gui/LChoiceDialog.h"
#include "framework/store/LRecordEnumerator.h"

using namespace editortest;
using namespace windowtest;

namespace {

// Upper limit in milliseconds for the waits in these tests. A wait is on a condition, so a passing
// test does not spend the ten seconds; a condition that stays false ends in a failed expectation.
constexpr int kWaitMs = 10000;

// An order or quote editor run for a test: the body runs once the window is on screen;
// a window still open afterwards is closed without its cancel question.
struct TestOrder : LOrderWindow {
    // With fromQuotes set, id names the quotes to build from, several of them joined by commas as
    // in "Q1,Q2", and customer picks the preset customer. Without it, id is the document to edit,
    // and an empty id starts a new one.
    TestOrder(Business& b, const LOrderQuoteKind& k, const char* id = "", const char* customer = nullptr,
              bool fromQuotes = false)
        : LOrderWindow(&b.profile, k, id, customer, fromQuotes, true) {}
    // Set by Run before the window opens and called from OnWindowReady, so the test's expectations
    // run while the editor is alive on screen.
    std::function<void(TestOrder*)> body;
    // Set when the window is told to end. The tests pump on it, PressRecord returns it, and
    // OnWindowReady reads it so that a window already closed by the body is not ended again.
    bool ended = false;
    int inventoryNotices = 0;
    // Counts the inventory notices on their way through and still hands them to the editor, whose
    // own handling stays in force.
    void OnCommand(int id, int extraDetail) override {
        if (id == kOrderInventoryChangedCommand) inventoryNotices++;
        LOrderWindow::OnCommand(id, extraDetail);
    }
    void EndDialog(int code) override {
        // Marked before the base class runs, so whatever the base call triggers already sees the
        // window as ended.
        ended = true;
        LOrderWindow::EndDialog(code);
    }
    void OnWindowReady() override {
        // The editor's own set-up comes first and the pending events are drained; the body would
        // otherwise work on a half-filled window.
        LOrderWindow::OnWindowReady();
        PumpUntilIdle();
        if (body) body(this);
        // Ends the dialog directly instead of pressing cancel, because the cancel button of a new
        // document with content asks whether to keep the draft, and nobody would answer. This also
        // closes the window when an ASSERT left the body early.
        if (!ended) EndDialog(kCommandCancel);
    }
    void Run(std::function<void(TestOrder*)> test) {
        // The body must be stored before the window runs, since OnWindowReady calls it from inside
        // that run. Locals the body captures by reference outlive it because Run returns after the
        // window has closed.
        body = std::move(test);
        RunOrderQuoteWindow(*this, 0, *business, true);
    }
    void AddPen(double quantity) {
        grid.AddLine("PEN", "ボールペン", "消費税", "1500", quantity, 0);
        // AddLine sends no change message by itself, so the editor is told here; it then brings
        // its totals and buttons up to date as after a user's edit.
        grid.SendChangeMessage();
    }
    // The lines replaced by one of pens, then recorded; true when the window closed.
    bool RecordPens(double quantity) {
        // The stored lines go first, so quantity is the whole new quantity and not an addition: an
        // order of 2 recorded with RecordPens(3) holds 3, not 5.
        grid.RemoveAllLines();
        AddPen(quantity);
        return PressRecord();
    }
    // Number of finished OnOK calls, which PressRecord compares to learn that its click has been
    // dealt with.
    int okRuns = 0;
    bool OnOK() override {
        // Counted after the base call returns, so questions and message boxes shown during
        // recording are over by the time the count moves. Counting first would let PressRecord go
        // on in the middle of a recording.
        bool done = LOrderWindow::OnOK();
        okRuns++;
        return done;
    }
    // The record button pressed as a user would; true when the window closed.
    bool PressRecord() {
        // Taken before the click, so an OnOK that runs during the click itself is noticed too. The
        // result is the window's state, not OnOK's: a refused or abandoned recording leaves the
        // window open and gives false.
        int before = okRuns;
        ClickControl(this, kCommandOK);
        PumpUntil([&] { return okRuns > before; }, kWaitMs);
        PumpUntilIdle();
        return ended;
    }
};

// A business in a currency without decimals, with the three taxes and one item, PEN, at 1500 with
// 10 in stock; the stock figures in the tests count from that 10. FirstTimeUse "0" for both kinds
// keeps the first-press chooser away, so a test that wants it sets "1" again.
struct Shop : Business {
    Shop() : Business(0) {
        ThreeTaxes();
        Item("PEN", "ボールペン", "1500", "10");
        Put("Misc", "Order", "FirstTimeUse", "0");
        Put("Misc", "Quote", "FirstTimeUse", "0");
    }
    // The stored record's raw bytes, for comparing a document before and after. A file that does
    // not exist gives an empty string, which is how the cancelling test sees that a draft was
    // deleted.
    std::string File(const char* table, const char* id) {
        std::ifstream in(std::string(profile.dataFolder) + "/" + table + "/" + id + ".dat", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Compared as a number, so the way the quantity is written, such as "8" or "8.000000", does
    // not matter. The item must have a quantity, because stod throws on empty text.
    double Stock() { return std::stod(Get("Items", "PEN", "Quantity")); }
    // Counts the .dat files waiting in the SyncItems folder. The error_code form of the iterator
    // yields an empty range when the folder does not exist, so a link that was never told anything
    // counts as 0 instead of throwing.
    int QueuedForLink() {
        int count = 0;
        std::error_code error;
        for (auto& entry : std::filesystem::directory_iterator(std::string(profile.dataFolder) + "/SyncItems", error))
            count += entry.path().extension() == ".dat";
        return count;
    }
    // A recorded document of the kind with its lines, as recording leaves it.
    void Recorded(const char* table, const char* id, const char* customer, int quantity) {
        // Kept in a named string because the table below holds a plain pointer to its characters
        // until the loop has written them.
        const std::string qty = std::to_string(quantity);
        // These values go straight into the table, so no stock moves: a test that needs the goods
        // already gone lowers PEN's quantity itself. The rate of 10 lets the document open without
        // a question, while the 8 put in by KeepingTheOldRatesMakesTheWindowReadOnly brings up the
        // one about old rates.
        const char* values[][2] = {{"Customer", customer},       {"Date", "2026-03-02"},
                                   {"ItemCount", "1"},           {"Item1Code", "PEN"},
                                   {"Item1Qty", qty.c_str()},    {"Item1Description", "ボールペン"},
                                   {"Item1UnitValue", "1500"},   {"Item1UnitValueDigits", "0"},
                                   {"Item1TaxName", "消費税"},   {"Item1TaxRate", "10.000000/0.000000/0"},
                                   {"IsTaxInclusive", "0"},      {"UseOldTaxRates", "0"},
                                   {"IsDraft", "0"}};
        for (auto& v : values) Put(table, id, v[0], v[1]);
    }
};

// The choice dialog's answer at index (in the order its table lists them).
void AnswerChoice(int index) {
    // Registers the answer and returns, so it must be called before the press that opens the
    // dialog. The answer buttons have consecutive ids: index 2 clicks kFirstAnswerId + 2.
    AnswerModalWhenShown([index](LWindow* w) { ClickControl(w, LChoiceDialog::kFirstAnswerId + index); });
}

// Like AnswerChoice, set up before the action that shows the box. response is the GTK response id
// of the button to click. When text is given, it must stay alive until the box has been answered,
// because the handler writes through the pointer.
void AnswerMessageBox(int response, std::string* text = nullptr) {
    AnswerWhenShown(LCocoaCurrentMessageBox, [response, text](GtkWindow* box) {
        // Read before the click, since the click dismisses the box and its text with it.
        if (text) *text = StringProperty(box, "secondary-text");
        ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), response));
    });
}

}  // namespace

// Follows one order through two recordings. Stock goes from 10 to 8 when 2 pens are recorded; the
// second recording returns those 2 and takes 3, so 8 + 2 - 3 leaves 7. Taking 3 without the return
// would leave 5.
TEST(OrderWindow, RecordingANewOrderAndRecordingItAgainMovesTheStockOnce) {
    Shop b;
    b.Put("Misc", "Order", "FirstTimeUse", "1");
    b.Put("Misc", "Options", "ClientEnabled", "1");
    // The order's number comes from this counter, so the recorded order is found as "7" below.
    b.Put("Misc", "Order", "Number", "7");
    TestOrder w(b, kOrderWindowKind);
    std::string draft;
    w.Run([&](TestOrder* e) {
        draft = e->orderId;
        EXPECT_EQ(draft.rfind("DFT", 0), 0u);
        // The open draft has used number 1, so the counter stands at 2. Recording steps it back to
        // 1, which the check after the run expects.
        EXPECT_EQ(b.Get("Misc", "Order", "DraftNumber"), "2");
        e->SetComboText(kOrderCustomerId, "青葉商店");
        e->AddPen(2);
        // The first press offers the record options (seven of them when every output is
        // there; here the ones this test has); 記録 records.
        AnswerChoice(0);
        EXPECT_TRUE(e->PressRecord());
        // Lets a notice that is still queued arrive before the count is checked, so a second one
        // would show up too.
        PumpUntilIdle();
        EXPECT_EQ(e->inventoryNotices, 1) << "the inventory link is woken once";
    });
    EXPECT_EQ(b.Get("Orders", "7", "Customer"), "青葉商店");
    EXPECT_EQ(b.Get("Orders", "7", "IsDraft"), "0");
    EXPECT_EQ(b.Get("Misc", "Order", "FirstTimeUse"), "0");
    EXPECT_EQ(b.Get("Misc", "Order", "DraftNumber"), "1") << "the draft's number is given back";
    EXPECT_EQ(b.Get("OrdersDrafts", draft.c_str(), "Customer"), "");
    EXPECT_EQ(b.Stock(), 8.0);
    EXPECT_EQ(b.Get("Customers", "青葉商店", "LastMethod"), "4");
    EXPECT_EQ(b.QueuedForLink(), 1) << "the inventory link's queue holds the difference";

    // Recorded again with 3: the 2 come back first, then 3 leave.
    TestOrder again(b, kOrderWindowKind, "7");
    again.Run([&](TestOrder* e) {
        EXPECT_FALSE(e->isNew);
        ASSERT_EQ(e->grid.GetItemCount(), 1);
        EXPECT_TRUE(e->RecordPens(3));
    });
    // Compared as a number because recording may write the quantity in another form than the plain
    // "3".
    EXPECT_EQ(std::stod(b.Get("Orders", "7", "Item1Qty")), 3.0);
    EXPECT_EQ(b.Stock(), 7.0);
}

// A recurring order never took goods out (each order made from it does): its edits
// move no stock and tell the inventory link of nothing.
TEST(OrderWindow, RecordingAnEditedRecurringOrderMovesNoStock) {
    Shop b;
    // Switched on as in the recording test above, so the empty queue and the missing notice below
    // come from the order being recurring and not from a link that is off.
    b.Put("Misc", "Options", "ClientEnabled", "1");
    b.Recorded("OrdersRecurring", "RCR1", "青葉商店", 2);
    TestOrder w(b, kOrderWindowKind, "RCR1");
    w.Run([&](TestOrder* e) {
        ASSERT_EQ(e->grid.GetItemCount(), 1);
        EXPECT_TRUE(e->RecordPens(3));
    });
    EXPECT_EQ(std::stod(b.Get("OrdersRecurring", "RCR1", "Item1Qty")), 3.0);
    // The quantity went from 2 to 3, yet the stock stays at 10. Treated like an ordinary order, it
    // would have ended at 10 + 2 - 3 = 9.
    EXPECT_EQ(b.Stock(), 10.0);
    EXPECT_EQ(b.QueuedForLink(), 0);
    EXPECT_EQ(w.inventoryNotices, 0);
}

// The new name matches no customer, so recording asks what to do with the old one. The choices are
// used by index: 0 renames, 1 makes a new customer, 2 does nothing. The window stays open after 2,
// so the second press records the same edits, this time with the rename.
TEST(OrderWindow, TheCustomerQuestionComesBeforeAnythingIsWritten) {
    Shop b;
    b.Put("Customers", "青葉商店", "Active", "1");
    // A payment and two recurring documents of the old name, one per table, to show that the
    // rename reaches beyond the order being recorded.
    b.Put("Payments", "P1", "Customer", "青葉商店");
    b.Put("OrdersRecurring", "RCR7", "Customer", "青葉商店");
    b.Put("InvoicesRecurring", "RCR8", "Customer", "青葉商店");
    b.Recorded("Orders", "5", "青葉商店", 2);
    // Recorded moves no stock, so the 2 pens of order 5 are taken out here: 10 - 2 = 8.
    b.Put("Items", "PEN", "Quantity", "8");
    // Taken before the window opens, so a write during opening would be noticed as well as one
    // during the abandoned press.
    const std::string before = b.File("Orders", "5");
    TestOrder w(b, kOrderWindowKind, "5");
    w.Run([&](TestOrder* e) {
        e->SetComboText(kOrderCustomerId, "青葉商事");
        e->grid.RemoveAllLines();
        e->AddPen(4);
        AnswerChoice(2);  // 何もしない
        EXPECT_FALSE(e->PressRecord());
        EXPECT_EQ(b.File("Orders", "5"), before);
        EXPECT_EQ(b.Stock(), 8.0);
        // The rename: the customer and its documents take the new name.
        AnswerChoice(0);
        EXPECT_TRUE(e->PressRecord());
    });
    EXPECT_EQ(b.Get("Orders", "5", "Customer"), "青葉商事");
    EXPECT_EQ(b.Get("Customers", "青葉商事", "Active"), "1");
    // The old record no longer answers: the customer was renamed and not copied.
    EXPECT_EQ(b.Get("Customers", "青葉商店", "Active"), "");
    EXPECT_EQ(b.Get("Payments", "P1", "Customer"), "青葉商事");
    EXPECT_EQ(b.Get("OrdersRecurring", "RCR7", "Customer"), "青葉商事");
    EXPECT_EQ(b.Get("InvoicesRecurring", "RCR8", "Customer"), "青葉商事");
    // From 8, the old 2 come back and the new 4 leave, which gives 6. Had the abandoned press
    // moved stock as well, the figure would differ.
    EXPECT_EQ(b.Stock(), 6.0);
}

// Runs the same conflict for both kinds. The window has loaded document 3 and holds an unsaved
// note when the stored note changes underneath it; recording must stop with the message and leave
// the stored note alone.
TEST(OrderWindow, AnotherWritersChangeIsNeverOverwritten) {
    struct Case {
        const LOrderQuoteKind* kind;
        const char* table;
    } cases[] = {{&kOrderWindowKind, "Orders"}, {&kQuoteWindowKind, "Quotes"}};
    for (const Case& c : cases) {
        Shop b;
        b.Recorded(c.table, "3", "青葉商店", 1);
        TestOrder w(b, *c.kind, "3");
        w.Run([&](TestOrder* e) {
            e->SetControlText(kOrderNotesId, "窓から");
            // Written past the window, directly into the store, after the editor has read the
            // record. That order is what makes it another writer's change.
            b.Put(c.table, "3", "Notes", "他のプロセスから");
            // Refused, and refused again: the refusal never takes the other change as
            // the window's own.
            for (int press = 0; press < 2; press++) {
                // Fresh for both presses, so the wait below proves that this press showed a box
                // and does not pass on the text of the previous one.
                std::string shown;
                AnswerMessageBox(1, &shown);
                EXPECT_FALSE(e->PressRecord());
                EXPECT_TRUE(PumpUntil([&] { return !shown.empty(); }, kWaitMs));
                EXPECT_EQ(shown, kRecordChangedMessage) << c.table << " press " << press;
            }
        });
        EXPECT_EQ(b.Get(c.table, "3", "Notes"), "他のプロセスから") << c.table;
        // The order's quantity is unchanged at 1, so what this would reveal is a recording broken
        // off halfway: the old pen returned but not taken again would show 11.
        EXPECT_EQ(b.Stock(), 10.0) << c.table;
    }
}

// The first window is cancelled untouched: no question comes, the draft is deleted and its number
// is given back. The second window therefore gets the same id. It has content, so its cancel asks,
// and the answer keeps the draft.
TEST(OrderWindow, CancellingANewDocument) {
    struct Case {
        const LOrderQuoteKind* kind;
        const char* drafts;
        const char* misc;
    } cases[] = {{&kOrderWindowKind, "OrdersDrafts", "Order"}, {&kQuoteWindowKind, "QuotesDrafts", "Quote"}};
    for (const Case& c : cases) {
        Shop b;
        std::string first, second, kept;
        TestOrder empty(b, *c.kind);
        empty.Run([&](TestOrder* e) {
            first = e->orderId;
            ClickControl(e, kCommandCancel);
            EXPECT_TRUE(PumpUntil([&] { return e->ended; }, kWaitMs));
        });
        EXPECT_EQ(b.File(c.drafts, first.c_str()), "") << "the empty draft is deleted";
        TestOrder next(b, *c.kind);
        next.Run([&](TestOrder* e) {
            // Copied into a string of the test, to be compared with the first window's id after
            // both have closed.
            second = e->orderId;
            e->SetComboText(kOrderCustomerId, "青葉商店");
            e->AddPen(1);
            // "保存" of the draft question keeps it as a draft.
            AnswerMessageBox(1);
            ClickControl(e, kCommandCancel);
            EXPECT_TRUE(PumpUntil([&] { return e->ended; }, kWaitMs));
        });
        EXPECT_EQ(second, first) << "the counter was stepped back";
        EXPECT_EQ(b.Get(c.drafts, second.c_str(), "IsDraft"), "1");
        EXPECT_EQ(b.Get(c.drafts, second.c_str(), "Item1Code"), "PEN");
        // A kept draft takes no goods out; the 10 stay until an order is recorded.
        EXPECT_EQ(b.Stock(), 10.0);
    }
}

// Three windows in turn: a quote saved as a draft, a new one to show that the remembered method 6
// leaves the record button with its plain caption, and a copy of an invoiced quote.
TEST(QuoteWindow, DraftsDiscountOnlyLinesAndCopies) {
    Shop b;
    // Saved as a draft, a new quote leaves "PreferredMethod" 6, which maps to no action.
    TestOrder w(b, kQuoteWindowKind);
    w.Run([&](TestOrder* e) {
        e->SetComboText(kOrderCustomerId, "青葉商店");
        e->grid.AddLine(kDiscountCode, "値引き", "無し", "100", 1, 0);
        e->grid.SendChangeMessage();
        PumpUntilIdle();
        // With a discount as its sole line, the quote can be saved and previewed but not recorded.
        // The pen added next gives it an ordinary line before it is saved as a draft.
        EXPECT_TRUE(e->IsControlEnabled(kOrderSavePreviewId));
        EXPECT_FALSE(e->IsControlEnabled(kCommandOK)) << "a discount alone cannot be recorded";
        e->AddPen(1);
        e->OnCommand(kOrderActionCommandBase + kOrderActionDraft, 0);
        EXPECT_TRUE(PumpUntil([&] { return e->ended; }, kWaitMs));
    });
    EXPECT_EQ(b.Get("Misc", "Quote", "PreferredMethod"), "6");
    // The window object outlives its run, so the draft's id can still be read from it here.
    EXPECT_EQ(b.Get("QuotesDrafts", w.orderId, "IsDraft"), "1");
    TestOrder next(b, kQuoteWindowKind);
    next.Run([&](TestOrder* e) {
        char caption[260];
        e->GetButtonText(kCommandOK, caption);
        EXPECT_STREQ(caption, "記録");
    });

    // A copy of an invoiced quote is a new draft with no invoice.
    b.Recorded("Quotes", "Q9", "青葉商店", 1);
    b.Put("Quotes", "Q9", "Status", "2");
    // Invoice 100 names Q9, so a copy that kept the original's id or link would show it in
    // linkedInvoice and the convert button would offer to edit that invoice. The copy has an id of
    // its own, which no invoice names.
    b.Put("Invoices", "100", "QuoteNumber", "Q9");
    // The same arguments that make an order from quotes make a copy when the window's own kind is
    // the quote.
    TestOrder copy(b, kQuoteWindowKind, "Q9", "青葉商店", true);
    copy.Run([&](TestOrder* e) {
        EXPECT_EQ(std::string(e->orderId).rfind("DFT", 0), 0u);
        EXPECT_TRUE(e->isNew);
        EXPECT_STREQ(e->linkedInvoice, "");
        char text[260];
        e->GetButtonText(kQuoteConvertId, text);
        EXPECT_STREQ(text, "請求書に変換");
        EXPECT_EQ(e->grid.GetItemCount(), 1);
    });
}

// The lines of both quotes are joined, while the header comes from Q2, the quote of the preset
// customer, although Q1 is named first. Recording takes 1 + 2 pens, so 10 becomes 7, and moves
// both quotes from status 0 to 1.
TEST(OrderWindow, AnOrderMadeFromTwoQuotes) {
    Shop b;
    b.Recorded("Quotes", "Q1", "青葉商店", 1);
    b.Recorded("Quotes", "Q2", "緑商会", 2);
    b.Put("Quotes", "Q2", "Address", "東京都");
    b.Put("Quotes", "Q1", "Status", "0");
    b.Put("Quotes", "Q2", "Status", "0");
    TestOrder w(b, kOrderWindowKind, "Q1,Q2", "緑商会", true);
    w.Run([&](TestOrder* e) {
        char text[260];
        e->GetComboText(kOrderCustomerId, text);
        EXPECT_STREQ(text, "緑商会");
        EXPECT_EQ(e->grid.GetItemCount(), 2) << "both quotes' lines";
        LStringLongTemplate<char> address;
        e->GetControlTextLong(kOrderBillToId, address);
        EXPECT_STREQ(address.GetText(), "東京都") << "the header of the preset customer's quote";
        EXPECT_TRUE(e->PressRecord());
    });
    EXPECT_EQ(b.Get("Quotes", "Q1", "Status"), "1");
    EXPECT_EQ(b.Get("Quotes", "Q2", "Status"), "1");
    EXPECT_EQ(b.Stock(), 7.0);

    // Another quote chosen in the recorded order: the ones it named are open again.
    b.Recorded("Quotes", "Q3", "緑商会", 1);
    b.Put("Quotes", "Q3", "Status", "0");
    std::string order = "";
    {
        // The order's number was not set beforehand, so it is looked up in the table. This shop
        // holds a single order, and the first record of the walk is the one.
        LRecordTable orders;
        orders.OpenFolder(b.profile.dataFolder, "Orders");
        LRecord record;
        LRecordEnumerator* walk = orders.EnumerateRecords(record);
        // The id is copied into the string before the record is reset, since the record no longer
        // has one afterwards.
        if (record.IsBound()) order = record.GetId();
        record.Reset();
        walk->DeleteThis();
    }
    ASSERT_EQ(b.Get("Orders", order.c_str(), "QuoteNumber"), "Q1,Q2") << "the order names every quote it was made of";
    TestOrder again(b, kOrderWindowKind, order.c_str());
    again.Run([&](TestOrder* e) {
        // Q3 replaces the whole list "Q1,Q2". Recording then has to settle both sides: Q3 becomes
        // 1, and the two quotes the order no longer names return to 0.
        e->SelectPullDownItemByTitle(kOrderQuoteId, "Q3");
        e->OnCommand(kOrderQuoteChosenCommand, 0);
        EXPECT_TRUE(e->PressRecord());
    });
    EXPECT_EQ(b.Get("Orders", order.c_str(), "QuoteNumber"), "Q3");
    EXPECT_EQ(b.Get("Quotes", "Q3", "Status"), "1");
    EXPECT_EQ(b.Get("Quotes", "Q1", "Status"), "0");
    EXPECT_EQ(b.Get("Quotes", "Q2", "Status"), "0");
}

// Checks the limit on both sides, 1024 accepted and 1025 refused with the bubble at the notes. The
// text is ASCII, so characters and bytes are the same number here. The validation is called
// directly, so nothing is recorded.
TEST(OrderWindow, NotesUpTo1024Bytes) {
    Shop b;
    TestOrder w(b, kOrderWindowKind);
    w.Run([&](TestOrder* e) {
        e->SetComboText(kOrderCustomerId, "青葉商店");
        e->AddPen(1);
        e->SetControlText(kOrderNotesId, std::string(1024, 'a').c_str());
        EXPECT_TRUE(e->ValidateOrderEntries());
        e->SetControlText(kOrderNotesId, std::string(1025, 'a').c_str());
        EXPECT_FALSE(e->ValidateOrderEntries());
        EXPECT_EQ(e->GetBubbleTipControl(), kOrderNotesId);
    });
    EXPECT_STREQ(kOrderWindowKind.noteTooLong, "注文書の文字が長すぎます。");
    EXPECT_STREQ(kQuoteWindowKind.noteTooLong, "見積書の文字が長すぎます。");
}

namespace {

// The schedule dialog's stand-in: it stores the schedule in the order it is given and
// remembers the editor's date.
struct ScheduleStandIn {
    // Static because Show has no object to reach. The values therefore live on between windows and
    // tests, and a test that sets accept to false must set it back.
    static inline std::string date;
    static inline bool accept = true;
    static bool Show(LViewHandle, LProfile& business, const char* orderId, const char* editorDate) {
        // Remembered before the answer is decided, so a cancelled dialog leaves its date here too.
        date = editorDate;
        if (!accept) return false;
        LOrderRecord order;
        // The order must already be stored under orderId when the dialog is called. If it cannot
        // be found, the result is the same false as for a cancelled dialog.
        if (!ProfileFindOrder(business, order, orderId)) return false;
        order.record.SetString("RecurStart", editorDate);
        order.record.SetString("RecurInterval", "3");
        order.record.SetString("RecurAction", "0");
        return order.record.Flush();
    }
    // The hook is in place for the lifetime of this object and cleared afterwards, so tests that
    // run later find no schedule dialog. Without the hook, the recurring action has the plain
    // record caption, which the test below checks before it creates this object.
    ScheduleStandIn() { EditorPickers().showRecurringOrderSchedule = Show; }
    ~ScheduleStandIn() { EditorPickers().showRecurringOrderSchedule = nullptr; }
};

// The number of .dat records in a table; a table whose folder does not exist yet counts as 0.
int Count(Business& b, const char* table) {
    int count = 0;
    std::error_code error;
    for (auto& entry : std::filesystem::directory_iterator(std::string(b.profile.dataFolder) + "/" + table, error))
        count += entry.path().extension() == ".dat";
    return count;
}

}  // namespace

// Four steps share one shop, so ids and counts carry over: the recorded order 5 makes RCR1, the
// cancelled window makes nothing, the new order makes RCR2 and the later one RCR3. A profile left
// behind by the cancelled window would shift the following numbers.
TEST(OrderWindow, RecurringProfilesFromTheScheduleDialog) {
    Shop b;
    {
        // Until the schedule dialog is there, the recurring action records plainly.
        TestOrder plain(b, kOrderWindowKind);
        // Set before the run, so the editor opens with this action and labels its record button
        // accordingly.
        plain.action = kOrderActionRecurring;
        plain.Run([&](TestOrder* e) {
            char caption[260];
            e->GetButtonText(kCommandOK, caption);
            EXPECT_STREQ(caption, "記録");
        });
    }
    ScheduleStandIn schedule;
    // A recorded order keeps itself; the profile names it and its date.
    b.Recorded("Orders", "5", "青葉商店", 1);
    TestOrder recorded(b, kOrderWindowKind, "5");
    recorded.action = kOrderActionRecurring;
    recorded.Run([&](TestOrder* e) {
        char caption[260];
        e->GetButtonText(kCommandOK, caption);
        EXPECT_STREQ(caption, "定期発行として保存");
        EXPECT_TRUE(e->PressRecord());
        // After recording, the window stands for the new profile and no longer for order 5, which
        // stays in its own table.
        EXPECT_STREQ(e->orderId, "RCR1");
    });
    EXPECT_EQ(schedule.date, "2026-03-02") << "the dialog gets the editor's date";
    EXPECT_EQ(b.Get("OrdersRecurring", "RCR1", "RecurParentOrder"), "5");
    // Order 5 counts as the profile's issue for its own date, so no second order is made for that
    // day and the table still holds one.
    EXPECT_EQ(b.Get("OrdersRecurring", "RCR1", "RecurLast"), "2026-03-02");
    EXPECT_EQ(b.Get("Orders", "5", "Customer"), "青葉商店");
    EXPECT_EQ(Count(b, "Orders"), 1);

    // Cancelled, nothing is made and the window stays.
    ScheduleStandIn::accept = false;
    TestOrder cancelled(b, kOrderWindowKind);
    cancelled.action = kOrderActionRecurring;
    cancelled.Run([&](TestOrder* e) {
        e->SetComboText(kOrderCustomerId, "青葉商店");
        e->AddPen(1);
        EXPECT_FALSE(e->PressRecord());
    });
    // Still the RCR1 from before, so the cancelled dialog left no half-made profile.
    EXPECT_EQ(Count(b, "OrdersRecurring"), 1);
    // The flag is static and would otherwise cancel the schedules of the windows that follow.
    ScheduleStandIn::accept = true;

    // A new order saved so: the draft goes, and its first order is issued now.
    TestOrder fresh(b, kOrderWindowKind);
    fresh.action = kOrderActionRecurring;
    std::string draft;
    fresh.Run([&](TestOrder* e) {
        draft = e->orderId;
        e->SetComboText(kOrderCustomerId, "青葉商店");
        // A fixed start date, in contrast to the 2099 of the last step. The first order is due, so
        // recording issues it at once.
        e->SetPickerDateText(kOrderDateId, "2026-01-05");
        e->AddPen(1);
        EXPECT_TRUE(e->PressRecord());
    });
    EXPECT_EQ(b.Get("OrdersDrafts", draft.c_str(), "Customer"), "");
    EXPECT_EQ(b.Get("OrdersRecurring", "RCR2", "RecurStart"), "2026-01-05");
    EXPECT_EQ(b.Get("OrdersRecurring", "RCR2", "Customer"), "青葉商店");
    // Order 5 was the only one before, so 2 or more proves an issue. A lower bound is used because
    // the start date is fixed while the day of the run is not.
    EXPECT_GE(Count(b, "Orders"), 2) << "the first order of the new profile";

    // A schedule starting later issues nothing yet, and the window closes all the same.
    int orders = Count(b, "Orders");
    TestOrder later(b, kOrderWindowKind);
    later.action = kOrderActionRecurring;
    later.Run([&](TestOrder* e) {
        e->SetComboText(kOrderCustomerId, "青葉商店");
        e->SetPickerDateText(kOrderDateId, "2099-01-05");
        e->AddPen(1);
        EXPECT_TRUE(e->PressRecord());
    });
    EXPECT_EQ(b.Get("OrdersRecurring", "RCR3", "RecurStart"), "2099-01-05");
    // The profile RCR3 exists, but its start lies in the future, so the number of orders is the
    // one counted before the window opened.
    EXPECT_EQ(Count(b, "Orders"), orders);
}

// An invoice that is still a draft already counts as the order's invoice: the window finds it
// through its OrderNumber, offers to edit it instead of converting, and asks before recording.
// Cancelling that question must leave the stored order unchanged to the byte.
TEST(OrderWindow, AnInvoicedOrderAsksAndAnInvoiceDraftIsEdited) {
    Shop b;
    b.Recorded("Orders", "5", "青葉商店", 1);
    b.Put("Orders", "5", "Status", "1");
    b.Put("InvoicesDrafts", "DFT3", "OrderNumber", "5");
    const std::string before = b.File("Orders", "5");
    TestOrder w(b, kOrderWindowKind, "5");
    w.Run([&](TestOrder* e) {
        EXPECT_STREQ(e->linkedInvoice, "DFT3");
        char caption[260];
        e->GetButtonText(kOrderConvertId, caption);
        EXPECT_STREQ(caption, "請求書を編集…");
        std::string asked;
        AnswerMessageBox(2, &asked);  // キャンセル
        EXPECT_FALSE(e->PressRecord());
        // The rfind with position 0 tests for a beginning, so the text after this first sentence
        // is left open.
        EXPECT_EQ(asked.rfind("この注文書に対する請求書は発行済みです。", 0), 0u);
    });
    EXPECT_EQ(b.File("Orders", "5"), before);
}

// The stored ship-to depends on the option, the box and the typed text. With the option "1", an
// address equal to the bill-to is stored empty, whether it was typed or comes from the ticked box.
// With "0", the ticked box stores the bill-to itself: the typed text is empty, yet 東京都 is stored.
TEST(OrderWindow, ShipToAndCustomerRules) {
    struct Case {
        const char* hideSame;  // Misc/Invoice "HideBillLabelSameAsShip"
        bool sameBox;
        const char* shipTyped;
        const char* stored;
    } cases[] = {
        {"1", false, "東京都", ""},  // a ship-to equal to the bill-to is stored empty
        {"1", false, "大阪府", "大阪府"},
        {"0", true, "", "東京都"},
        {"1", true, "", ""},
    };
    for (const Case& c : cases) {
        Shop b;
        b.Put("Misc", "Invoice", "HideBillLabelSameAsShip", c.hideSame);
        // An existing other customer's name records without a question.
        b.Put("Customers", "緑商会", "Active", "1");
        b.Recorded("Orders", "5", "青葉商店", 1);
        TestOrder w(b, kOrderWindowKind, "5");
        w.Run([&](TestOrder* e) {
            e->SetComboText(kOrderCustomerId, "緑商会");
            e->SetControlText(kOrderBillToId, "東京都");
            // The box is set before the ship-to text, so the typed address is the last thing the
            // window receives before the press.
            e->SetCheck(kOrderSameAsBillingId, c.sameBox);
            e->SetControlText(kOrderShipToId, c.shipTyped);
            EXPECT_TRUE(e->PressRecord()) << c.shipTyped;
        });
        EXPECT_EQ(b.Get("Orders", "5", "Customer"), "緑商会");
        EXPECT_EQ(b.Get("Orders", "5", "ShippingAddress"), c.stored) << c.hideSame << c.sameBox << c.shipTyped;
    }
}

TEST(OrderWindow, CustomersFillTheHeaderAndAnUnknownNameClearsItOnce) {
    // No customers: the bubble at the customer box says recording the kind makes one.
    const struct {
        const LOrderQuoteKind& kind;
        const char* tip;
    } tips[] = {
        {kOrderWindowKind,
         "新規取引先の場合、ここに取引先名を記入し、下に住所を記入してください。注文書を記録すると、取引先情報が作成されます。"},
        {kQuoteWindowKind,
         "新規取引先の場合、ここに取引先名を記入し、下に住所を記入してください。見積書を記録すると、取引先情報が作成されます。"},
    };
    for (const auto& c : tips) {
        Shop empty;
        TestOrder first(empty, c.kind);
        first.Run([&](TestOrder* e) {
            // Waits for the bubble to be at the customer box and on screen, because its text is
            // read straight afterwards.
            EXPECT_TRUE(PumpUntil([&] { return e->GetBubbleTipControl() == kOrderCustomerId && e->IsBubbleTipShown(); },
                                  kWaitMs));
            EXPECT_EQ(TipText(e), c.tip);
        });
    }

    Shop b;
    // The customer's values differ from what an unknown name leaves behind: 10 days against 30,
    // and terms entry 0 against 1. The checks can thus tell a filled header from a reset one. The
    // stored PaymentTerms "1" shows as entry 0 of the list.
    const char* values[][2] = {{"PaymentTerms", "1"}, {"PaymentTermsDays", "10"}, {"SalesPerson", "山田"},
                               {"Tax", "1"},          {"Address", "東京都"}};
    for (auto& v : values) b.Put("Customers", "青葉商店", v[0], v[1]);
    TestOrder w(b, kOrderWindowKind);
    w.Run([&](TestOrder* e) {
        char text[260];
        e->SetComboText(kOrderCustomerId, "青葉商店");
        // The typed command is sent by hand after the text is set, so the lookup of the name runs
        // at this point.
        e->OnCommand(kOrderCustomerTypedCommand, 0);
        EXPECT_EQ(e->GetPullDownSelection(kOrderTermsId), 0);
        EXPECT_EQ(e->GetUpDownValue(kOrderTermsDaysId), 10);
        e->GetComboText(kOrderSalesPersonId, text);
        EXPECT_STREQ(text, "山田");
        EXPECT_EQ(e->GetPullDownSelection(kOrderTaxId), 1);
        LStringLongTemplate<char> bill;
        e->GetControlTextLong(kOrderBillToId, bill);
        // Compared by its beginning, since the window may add further lines below the address.
        EXPECT_EQ(std::string(bill.GetText()).rfind("東京都", 0), 0u);
        e->SetComboText(kOrderCustomerId, "青葉商店X");
        e->OnCommand(kOrderCustomerTypedCommand, 0);
        EXPECT_EQ(e->GetPullDownSelection(kOrderTermsId), 1);
        EXPECT_EQ(e->GetUpDownValue(kOrderTermsDaysId), 30);
        e->GetComboText(kOrderSalesPersonId, text);
        EXPECT_STREQ(text, "");
        e->GetControlTextLong(kOrderBillToId, bill);
        // An emptied field may come back as no text at all or as an empty string; both count as
        // cleared.
        EXPECT_TRUE(!bill.GetText() || !bill.GetText()[0]);
        // Once: what the user types next stays.
        e->SetControlText(kOrderBillToId, "大阪府");
        e->SetComboText(kOrderCustomerId, "青葉商店XY");
        e->OnCommand(kOrderCustomerTypedCommand, 0);
        e->GetControlTextLong(kOrderBillToId, bill);
        EXPECT_STREQ(bill.GetText(), "大阪府");
    });
}

// The order holds a rate of 8 for a tax that now has another, so opening it asks which to use.
// Choosing the old one leaves a window for viewing: its controls are disabled and OK writes
// nothing.
TEST(OrderWindow, KeepingTheOldRatesMakesTheWindowReadOnly) {
    Shop b;
    b.Recorded("Orders", "5", "青葉商店", 1);
    b.Put("Orders", "5", "Item1TaxRate", "8.000000/0.000000/0");
    const std::string before = b.File("Orders", "5");
    // Registered before the window is even created, because the question comes while it opens,
    // before the body runs.
    AnswerMessageBox(1);  // 古いものを使う
    TestOrder w(b, kOrderWindowKind, "5");
    w.Run([&](TestOrder* e) {
        EXPECT_TRUE(e->keepOldRates);
        // The casts give the braced list a single element type, which the loop needs in order to
        // deduce it.
        for (int id : {int(kCommandOK), int(kOrderTaxId), int(kOrderCustomerId), int(kOrderDateId),
                       int(kOrderQuoteId)})
            EXPECT_FALSE(e->IsControlEnabled(id)) << id;
        // Called directly, because the record button is disabled and a click on it would not get
        // here.
        EXPECT_TRUE(e->OnOK()) << "OK closes without writing";
    });
    EXPECT_EQ(b.File("Orders", "5"), before);
    EXPECT_EQ(b.Stock(), 10.0);
}

// Converting needs a stored quote to refer to, so the new quote is first recorded under number 40
// and the invoice editor then opens with that number as its source. Cancelling the invoice does
// not undo the recording: the quote's window returns as an existing document.
TEST(QuoteWindow, ConvertingRecordsTheQuoteThenOpensTheInvoiceEditorFromIt) {
    Shop b;
    b.Put("Misc", "Quote", "Number", "40");
    bool invoiceShown = false;
    TestOrder w(b, kQuoteWindowKind);
    w.Run([&](TestOrder* e) {
        e->SetComboText(kOrderCustomerId, "青葉商店");
        e->AddPen(1);
        AnswerWhenShown(
            [] {
                // Asked repeatedly until it gives a window. The invoice editor may not exist yet
                // or not be on screen yet, and nullptr means to keep waiting in both cases.
                LInvoiceWindow* i = LInvoiceWindow::Current();
                return i && i->IsVisible() ? GtkWindowOf(i) : nullptr;
            },
            [&](GtkWindow*) {
                LInvoiceWindow* i = LInvoiceWindow::Current();
                invoiceShown = true;
                EXPECT_TRUE(i->fromQuotes);
                EXPECT_STREQ(i->sourceIds, "40");
                i->EndDialog(kCommandCancel);
            });
        ClickControl(e, kQuoteConvertId);
        EXPECT_TRUE(PumpUntil([&] { return invoiceShown; }, kWaitMs));
        EXPECT_TRUE(e->IsVisible()) << "a cancelled invoice shows the quote again";
        EXPECT_FALSE(e->isNew);
    });
    EXPECT_EQ(b.Get("Quotes", "40", "Customer"), "青葉商店");
    EXPECT_EQ(b.Stock(), 10.0);
}

// The invoice recorded from the converted quote marks the quote invoiced (as the web's
// invoice page does, through the same records routine) and the quote's window closes.
TEST(QuoteWindow, AQuoteConvertedAndRecordedAsAnInvoiceIsMarkedInvoicedAndCloses) {
    // The invoice counterparts of the shop's settings: no first-press chooser in the invoice
    // editor, and a known number, 500, under which the invoice is found afterwards.
    Shop b;
    b.Put("Misc", "Quote", "Number", "41");
    b.Put("Misc", "Invoice", "FirstTimeUse", "0");
    b.Put("Misc", "Invoice", "Number", "500");
    std::string invoiceCustomer;
    bool clicked = false;
    TestOrder w(b, kQuoteWindowKind);
    w.Run([&](TestOrder* e) {
        e->SetComboText(kOrderCustomerId, "青葉商店");
        e->SetControlText(kOrderBillToId, "東京都港区1-2-3");
        e->AddPen(2);
        AnswerWhenShown(
            [] {
                LInvoiceWindow* i = LInvoiceWindow::Current();
                return i && i->IsVisible() ? GtkWindowOf(i) : nullptr;
            },
            [&](GtkWindow*) {
                LInvoiceWindow* i = LInvoiceWindow::Current();
                // Lets the invoice editor finish filling itself from the quote before its customer
                // is read and the record command is sent.
                PumpUntilIdle();
                char name[260];
                i->GetComboText(kInvoiceCustomerId, name);
                invoiceCustomer = name;
                // The record button's command as its click sends it: under this test's
                // synthesised pointer, a second click while the click on 161 is still
                // being handled did not reach the invoice editor.
                i->SendCommandToSelf(kCommandOK);
                clicked = true;
            });
        ClickControl(e, kQuoteConvertId);
        EXPECT_TRUE(PumpUntil([&] { return e->ended; }, kWaitMs)) << "the quote's window closes";
    });
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(w.ended);
    EXPECT_EQ(invoiceCustomer, "青葉商店");
    // Status 2 marks an invoiced quote, as opposed to the 1 it gets when an order is made from it.
    EXPECT_EQ(b.Get("Quotes", "41", "Status"), "2");
    EXPECT_EQ(b.Get("Invoices", "500", "QuoteNumber"), "41");
    EXPECT_EQ(b.Get("Invoices", "500", "Customer"), "青葉商店");
    EXPECT_EQ(b.Stock(), 8.0) << "the invoice, not the quote, takes the stock";
}

// Two editors of the same class are open at once, the order and above it the quote it names. The
// quote gets a second line and is recorded; closing it must make the order reload the quote's
// lines, so its own single line becomes two.
TEST(OrderWindow, TheChosenQuoteOpensInTheQuoteEditorAndFillsTheOrderAfter) {
    Shop b;
    b.Recorded("Quotes", "Q1", "青葉商店", 1);
    b.Put("Quotes", "Q1", "Status", "0");
    b.Recorded("Orders", "5", "青葉商店", 1);
    b.Put("Orders", "5", "QuoteNumber", "Q1");
    TestOrder w(b, kOrderWindowKind, "5");
    w.Run([&](TestOrder* e) {
        EXPECT_TRUE(e->IsControlEnabled(kOrderQuoteOpenId));
        bool edited = false;
        AnswerWhenShown(
            [] {
                LOrderWindow* q = LOrderWindow::Current();
                // The order beneath is an LOrderWindow too, so being the current one is not
                // enough; the kind tells the quote's editor from it.
                return q && q->kind.isQuote && q->IsVisible() ? GtkWindowOf(q) : nullptr;
            },
            [&](GtkWindow*) {
                LOrderWindow* q = LOrderWindow::Current();
                EXPECT_STREQ(q->orderId, "Q1");
                q->grid.AddLine("PEN", "ボールペン", "消費税", "1500", 4, 0);
                q->grid.SendChangeMessage();
                edited = true;
                ClickControl(q, kCommandOK);
            });
        ClickControl(e, kOrderQuoteOpenId);
        // Both parts are needed: the order is also the current window before the quote opens, so
        // waiting for that alone could end at once.
        EXPECT_TRUE(PumpUntil([&] { return edited && LOrderWindow::Current() == e; }, kWaitMs));
        EXPECT_EQ(e->grid.GetItemCount(), 2) << "the order takes the quote's lines as recorded";
    });
    EXPECT_EQ(b.Get("Quotes", "Q1", "ItemCount"), "2");
}

TEST(OrderWindow, ANewCustomerBesideTheOldOne) {
    Shop b;
    b.Put("Customers", "青葉商店", "Active", "1");
    b.Recorded("Orders", "6", "青葉商店", 1);
    TestOrder w(b, kOrderWindowKind, "6");
    w.Run([&](TestOrder* e) {
        e->SetComboText(kOrderCustomerId, "青葉商事");
        // Order 6 then belongs to the new name, while the old customer stays active, unlike after
        // the rename with choice 0.
        AnswerChoice(1);  // 5001: made as a new customer, the old one kept
        EXPECT_TRUE(e->PressRecord());
    });
    EXPECT_EQ(b.Get("Orders", "6", "Customer"), "青葉商事");
    EXPECT_EQ(b.Get("Customers", "青葉商店", "Active"), "1");
    // A filled setting shows that a real customer record was written, not just the name in the
    // order.
    EXPECT_NE(b.Get("Customers", "青葉商事", "UseForShipping"), "");
}

// A line at the top of the amount range passes alone; with the tax the total would not
// fit, so recording refuses it with the message and stores nothing, not even a notice
// for the inventory link.
TEST(OrderWindow, ATotalBeyondTheRangeIsRefused) {
    // The line is exactly at the limit of 10,000,000,000,000. A tax of 10 percent would bring the
    // total to 11,000,000,000,000, so the refusal concerns the sum and not the line's own amount.
    Shop b;
    b.Put("Misc", "Order", "Number", "7");
    b.Put("Misc", "Options", "ClientEnabled", "1");
    TestOrder w(b, kOrderWindowKind);
    std::string tip, draft;
    // Starts as true, so the expectation below also fails if the body never gets as far as the
    // press.
    bool closed = true;
    w.Run([&](TestOrder* e) {
        draft = e->orderId;
        e->SetComboText(kOrderCustomerId, "青葉商店");
        e->grid.AddLine("PEN", "上限", "消費税", "10,000,000,000,000", 1, 0);
        e->grid.SendChangeMessage();
        closed = e->PressRecord();
        // The bubble belongs to the grid and not to the window, so both the wait and the text ask
        // the grid.
        if (PumpUntil([&] { return e->grid.IsBubbleTipShown(); }, kWaitMs)) tip = TipText(&e->grid);
    });
    EXPECT_FALSE(closed);
    EXPECT_EQ(tip, "合計は-10000000000000以上10000000000000以下でなければなりません。");
    EXPECT_EQ(b.QueuedForLink(), 0);
    EXPECT_EQ(b.Get("Orders", "7", "Customer"), "");
    // Not even the draft received the line, so the refusal came before the document was written
    // anywhere.
    EXPECT_EQ(b.Get("OrdersDrafts", draft.c_str(), "Item1UnitValue"), "");
}
