// Recording from the invoice editor on real widgets, the store read back: a new invoice
// under a typed number with its customer, stock and balance; the checks, each at its
// control with nothing stored; drafts and the cancel question; the customer rename
// question; a change by someone else while the editor was open; the pay-now dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "InvoiceTestSupport.h"
#include "app/editors/EditorPickers.h"
#include "app/editors/LPayNowDialog.h"
#include "app/records/CreditNotes.h"
#include "app/records/CustomerBalance.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/PaymentRecording.h"
#include "app/records/Payments.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/gui/LChoiceDialog.h"
#include "framework/store/LRecordEnumerator.h"
#include "support/window/UserInputLists.h"

using namespace editortest;
using namespace windowtest;

namespace {

// A business numbering "ABC", past its first-time choice, with a stocked item.
void Recordable(Business& b) {
    // The helper must run before the editor window is built, because the window reads its proposed
    // number and its taxes from this store. With the prefix ABC, a first recorded invoice comes
    // out as ABC10000.
    b.ThreeTaxes();
    b.Put("Misc", "Invoice", "NumberPrefix", "ABC");
    b.Put("Misc", "Invoice", "FirstTimeUse", "0");
    b.Put("Misc", "Options", "CountryCode", "JP");
    // The 20 is the starting stock that later checks count down from: the first invoice's 2 pens
    // leave 18, and an edit adding 3 more leaves 15.
    b.Item("PEN", "ボールペン", "1000", "20", "0");
}

// Fills the combo and the bill-to box from code, without key presses. The default address matters
// to the first test, which expects it back as the FullAddress of the customer record that
// recording creates.
void TypeCustomer(TestInvoice* e, const char* name, const char* address = "東京都港区1-2-3") {
    e->SetComboText(kInvoiceCustomerId, name);
    e->SetControlText(kInvoiceBillToId, address);
}

// The default of 2 pens at 1,000 makes 2,000, and the 10% tax brings the total to the 2,200 that
// many checks expect. The change message tells the window that its grid has new content, which the
// record button's state depends on. Calling OnOK directly works without it, as the stock question
// test shows.
void AddStockedLine(TestInvoice* e, double quantity = 2) {
    e->grid.AddLine("PEN", "ボールペン", "消費税", "1000", quantity, 0);
    e->grid.SendChangeMessage();
}

// Counts by walking the folder. EnumerateRecords already binds the first record, so the loop tests
// the binding before it counts, and an empty table gives 0. The record is unbound before the
// enumerator goes, and the enumerator is ended with DeleteThis rather than delete; keep that
// order.
int Count(Business& b, const char* table) {
    LRecordTable t;
    t.OpenFolder(b.profile.dataFolder, table);
    LRecord r;
    int n = 0;
    LRecordEnumerator* walk = t.EnumerateRecords(r);
    for (; r.IsBound(); walk->Next(r)) n++;
    r.Reset();
    walk->DeleteThis();
    return n;
}

// ABC10000 for 青葉商店: 2 pens, 2,200 with tax.
void RecordFirstInvoice(Business& b) {
    // Takes the proposed number, so a second call on the same business records ABC10001. The
    // ASSERT inside the lambda leaves just the lambda when it fails: the calling test runs on and
    // reports its own failures afterwards.
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        TypeCustomer(e, "青葉商店");
        AddStockedLine(e);
        ASSERT_TRUE(e->OnOK());
    });
}

// The record button clicked on an invoice it refuses: the window stays with a tip or
// after a box. False when the window went.
bool PressRecordAndStay(TestInvoice* e) {
    // Clicks the button as a user would, so a disabled button can't be passed over as it is by a
    // direct OnOK call. IsAlive is asked first in the chain, since the other two questions make
    // sense only for a window that still exists.
    if (!PressControl(e, kCommandOK)) return false;
    PumpUntilIdle();
    return e->IsAlive() && !e->IsDestroying() && e->IsVisible();
}

// Answers the next message box with its button (1 first, 2 second, 3 third).
void AnswerBox(int button, std::string* text = nullptr) {
    // Register the answer before the step that opens the box, because that step doesn't return
    // until the box is answered. The message is read before the button is pressed, while the box
    // still exists. The string behind the pointer has to outlive the answer, so callers keep it
    // outside the lambda.
    AnswerWhenShown(LCocoaCurrentMessageBox, [button, text](GtkWindow* box) {
        if (text) *text = StringProperty(box, "secondary-text");
        EXPECT_TRUE(PressResponse(box, button));
    });
}

}  // namespace

// Follows one invoice through the tables it touches. Recording turns DFT1 into ABC10000, moves the
// next number from 10000 to 10001, takes 2 pens from the stock, creates the customer from the
// typed name and address, and puts the 2,200 on that customer's balance.
TEST(InvoiceRecording, ANewInvoiceUnderTypedNumberWithCustomerStockAndBalance) {
    Business b(0);
    Recordable(b);
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        // The working draft exists from the start and holds only the customer.
        EXPECT_STREQ(e->invoiceId, "DFT1");
        EXPECT_EQ(b.Get("InvoicesDrafts", "DFT1", "Customer"), "");
        EXPECT_EQ(b.Get("InvoicesDrafts", "DFT1", "ItemCount"), "");
        char text[260];
        e->GetControlText(kInvoiceNumberId, text);
        EXPECT_STREQ(text, "10000");
        EXPECT_STREQ(gtk_window_get_title(GtkWindowOf(e)), "新規請求書");
        TypeCustomer(e, "青葉商店");
        e->SetComboText(kInvoiceSalesPersonId, "山田");
        AddStockedLine(e);
        ASSERT_TRUE(e->OnOK());
        EXPECT_STREQ(e->invoiceId, "ABC10000");
    });
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "IsDraft"), "0");
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "Customer"), "青葉商店");
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "Total"), "2200");
    EXPECT_EQ(b.Get("Misc", "Invoice", "Number"), "10001");
    EXPECT_EQ(Count(b, "InvoicesDrafts"), 0);
    EXPECT_EQ(b.Get("Misc", "Invoice", "DraftNumber"), "1") << "the next new invoice reuses the draft id";
    // Compares just the leading two characters, so the check doesn't depend on how the store
    // writes decimals after a subtraction: 20 less 2 must begin with 18.
    EXPECT_EQ(b.Get("Items", "PEN", "Quantity").substr(0, 2), "18");
    EXPECT_EQ(b.Get("Customers", "青葉商店", "FullAddress"), "東京都港区1-2-3");
    EXPECT_EQ(b.Get("Customers", "青葉商店", "SalesPerson"), "山田");
    EXPECT_EQ(b.Get("Customers", "青葉商店", "CustomerCountryCode"), "JP");
    EXPECT_EQ(b.Get("Customers", "青葉商店", "LastInvoice"), "ABC10000");
    // The stored terms value is one more than the position in the editor's list: 2 here is
    // position 1, the default with 30 days. The test on filling from a typed customer shows the
    // same pairing, with a stored 1 selecting position 0.
    EXPECT_EQ(b.Get("Customers", "青葉商店", "PaymentTerms"), "2");
    EXPECT_EQ(b.Get("Customers", "青葉商店", "PaymentTermsDays"), "30");
    EXPECT_EQ(b.Get("Customers", "青葉商店", "Balance"), "2200");
    EXPECT_EQ(Count(b, "SalesPerson"), 1);

    // The same number again is refused; the next one is proposed.
    TestInvoice again(b);
    again.Run([&](TestInvoice* e) {
        char text[260];
        e->GetControlText(kInvoiceNumberId, text);
        EXPECT_STREQ(text, "10001");
        TypeCustomer(e, "青葉商店");
        AddStockedLine(e);
        e->SetControlText(kInvoiceNumberId, "10000");
        // Sent through the real button because the refusal has to leave the window open with its
        // tip. The same window then goes on to record with another number, which shows that a
        // refusal doesn't block a later attempt.
        EXPECT_TRUE(PressRecordAndStay(e));
        EXPECT_EQ(e->GetBubbleTipControl(), kInvoiceNumberId);
        // The largest number passes.
        e->SetControlText(kInvoiceNumberId, "2000000000");
        // The limit itself is accepted and one more is refused, which the next test covers with
        // 2000000001. Both values still fit a signed 32-bit integer, whose largest value is
        // 2147483647.
        EXPECT_TRUE(e->OnOK());
    });
    EXPECT_EQ(b.Get("Invoices", "ABC2000000000", "IsDraft"), "0");
    EXPECT_EQ(b.Get("Customers", "青葉商店", "Balance"), "4400");
    // Two invoices were recorded here, 10000 and 2000000000. The refused attempt in between must
    // not raise the count to 3.
    EXPECT_EQ(UserSetting("UsageStats", "ICreateDT"), "2") << "each recorded invoice counts, the refused one not";
}

// Each case starts from a form that would record, then spoils one thing, so the tip can only come
// from that check. The store is compared with a known start: one invoice written directly, no
// customer record, 20 pens and no item NEW1.
TEST(InvoiceRecording, EachCheckStopsAtItsControlWithNothingStored) {
    Business b(0);
    Recordable(b);
    // Written straight into the table, so number 10000 is taken although the counter was never
    // moved. It is also why the invoice count stays at 1, and not 0, after a refused case.
    b.Put("Invoices", "ABC10000", "Customer", "先客");
    struct Case {
        const char* name;
        std::function<void(TestInvoice*)> spoil;
        int control;  // 0: the grid's list
    };
    // One byte over the accepted 1024. The string must outlive the table below, because the lambda
    // of the long notes case refers to it rather than holding a copy.
    std::string notes(1025, 'a');
    const Case cases[] = {
        {"no customer", [](TestInvoice* e) { e->SetComboText(kInvoiceCustomerId, ""); }, kInvoiceCustomerId},
        {"taken number", [](TestInvoice* e) { e->SetControlText(kInvoiceNumberId, "10000"); }, kInvoiceNumberId},
        {"too large", [](TestInvoice* e) { e->SetControlText(kInvoiceNumberId, "2000000001"); }, kInvoiceNumberId},
        {"empty number", [](TestInvoice* e) { e->SetControlText(kInvoiceNumberId, ""); }, kInvoiceNumberId},
        {"no lines",
         [](TestInvoice* e) {
             // The change message has to follow the deletion: the case later expects the record
             // button to be off, and the window learns of the emptied grid from this message.
             e->grid.DeleteAllListViewRows(kGridListId);
             e->grid.SendChangeMessage();
         },
         0},
        {"negative shipping", [](TestInvoice* e) { e->SetControlText(kInvoiceShippingId, "-5"); }, kInvoiceShippingId},
        {"long notes", [&](TestInvoice* e) { e->SetControlText(kInvoiceNotesId, notes.c_str()); }, kInvoiceNotesId},
        {"blank ship-to",
         [](TestInvoice* e) {
             // The tick comes off first so that the ship-to text counts as the invoice's own. Two
             // spaces then stand for an address that looks filled in but holds nothing.
             e->SetCheck(kInvoiceSameAsBillingId, 0);
             e->SetControlText(kInvoiceShipToId, "  ");
         },
         kInvoiceShipToId},
    };
    for (const Case& c : cases) {
        TestInvoice w(b);
        w.Run([&](TestInvoice* e) {
            TypeCustomer(e, "青葉商店");
            // The free number 10001 is typed before the spoiling step, so cases that aren't about
            // the number never fail on it. The three number cases overwrite it.
            e->SetControlText(kInvoiceNumberId, "10001");
            AddStockedLine(e);
            // An item the store doesn't know. Recording would create it, so a missing NEW1
            // afterwards proves that the checks ran before the first write.
            e->grid.AddLine("NEW1", "新しい品目", "消費税", "500", 1, 0);
            c.spoil(e);
            if (c.control) {
                EXPECT_TRUE(PressRecordAndStay(e)) << c.name;
                EXPECT_EQ(e->GetBubbleTipControl(), c.control) << c.name;
            } else {
                // Without a line the button is off; the record itself still refuses.
                EXPECT_FALSE(e->IsControlEnabled(kCommandOK));
                // Calls the handler directly, past the disabled button, to show that the refusal
                // lives in the recording itself. Here the tip belongs to the grid rather than to
                // the window.
                EXPECT_FALSE(e->OnOK());
                EXPECT_EQ(e->grid.GetBubbleTipControl(), kGridListId) << c.name;
            }
        });
        EXPECT_EQ(Count(b, "Invoices"), 1) << c.name;
        EXPECT_EQ(Count(b, "Customers"), 0) << c.name;
        EXPECT_EQ(b.Get("Items", "NEW1", "Description"), "") << c.name << ": no item made";
        EXPECT_EQ(b.Get("Items", "PEN", "Quantity"), "20") << c.name;
    }
    // Notes of 1024 bytes are recorded whole.
    TestInvoice w(b);
    // The other side of the notes limit, on the same business: none of the refused cases used up
    // 10001. The text is read back with GetLongString and its length counted in bytes, so a
    // cut-off on the way in or out would show.
    w.Run([&](TestInvoice* e) {
        TypeCustomer(e, "青葉商店");
        e->SetControlText(kInvoiceNumberId, "10001");
        AddStockedLine(e);
        e->SetControlText(kInvoiceNotesId, std::string(1024, 'a').c_str());
        EXPECT_TRUE(e->OnOK());
    });
    LRecordTable invoices;
    invoices.OpenFolder(b.profile.dataFolder, "Invoices");
    LRecord invoice;
    ASSERT_TRUE(invoices.OpenRecord(invoice, "ABC10001"));
    LStringLongTemplate<char> notes1024;
    invoice.GetLongString("Notes", "", notes1024);
    EXPECT_EQ(strlen(notes1024.GetText()), 1024u);
}

TEST(InvoiceRecording, TheStockQuestionOnlyWhenTheInvoiceTakesMore) {
    Business b(0);
    Recordable(b);
    b.Put("Misc", "Options", "WarnAboutQty", "1");
    // There are 10 in stock and the last value is 5. Taking 6 stays within the stock but leaves 4,
    // which is below that 5, so the question appears although nothing runs out.
    b.Item("CUP", "カップ", "500", "10", "5");
    // Asked for a new invoice of 6: キャンセル stores nothing, 続行 records.
    for (int button : {2, 1}) {
        // The cancelling round has to come first: it stores nothing, so the second round starts
        // with the same stock and still gets ABC10000. The heading is read from the box's text
        // property, while AnswerBox reads the secondary text.
        std::string heading;
        AnswerWhenShown(LCocoaCurrentMessageBox, [&heading, button](GtkWindow* box) {
            heading = StringProperty(box, "text");
            EXPECT_TRUE(PressResponse(box, button));
        });
        TestInvoice w(b);
        w.Run([&](TestInvoice* e) {
            TypeCustomer(e, "青葉商店");
            e->grid.AddLine("CUP", "カップ", "消費税", "500", 6, 0);
            EXPECT_EQ(e->OnOK(), button == 1);
        });
        EXPECT_EQ(heading, "在庫管理を行う");
        EXPECT_EQ(Count(b, "Invoices"), button == 1 ? 1 : 0);
    }
    // An edit of the invoice that already holds the 6 takes nothing more: no question.
    int asked = 0;
    // This answer is expected to stay unused. If a box did appear it would be counted and
    // cancelled, so both the count and the OnOK result would fail instead of the test hanging on
    // an open box.
    AnswerWhenShown(LCocoaCurrentMessageBox, [&asked](GtkWindow* box) {
        asked++;
        EXPECT_TRUE(PressResponse(box, 2));
    });
    TestInvoice edit(b, "ABC10000");
    edit.Run([&](TestInvoice* e) { EXPECT_TRUE(e->OnOK()); });
    EXPECT_EQ(asked, 0);
    // Removes the unused answer. Left registered, it would reply to the next message box, possibly
    // in another test, and it refers to a local variable of this one.
    CancelPendingAnswers();
}

TEST(InvoiceRecording, DraftsAndTheCancelQuestion) {
    Business b(0);
    Recordable(b);
    // Saved as a draft: the draft keeps its id and is marked.
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        TypeCustomer(e, "青葉商店");
        AddStockedLine(e);
        // The action chosen beforehand decides what OnOK does. With 6 it saves a draft: the id
        // DFT1 stays, no invoice number is used and the stock remains at 20.
        e->action = 6;
        EXPECT_TRUE(e->OnOK());
    });
    EXPECT_EQ(b.Get("InvoicesDrafts", "DFT1", "IsDraft"), "1");
    EXPECT_EQ(b.Get("InvoicesDrafts", "DFT1", "Customer"), "青葉商店");
    EXPECT_EQ(b.Get("InvoicesDrafts", "DFT1", "Item1Code"), "PEN");
    EXPECT_EQ(b.Get("Items", "PEN", "Quantity"), "20") << "a draft takes no stock";

    // Cancel with lines asks; 破棄 removes the new draft and steps the counter back.
    for (int answer : {2, 3}) {
        // DFT1 is now a saved draft, so a new window works on DFT2. The second button refuses the
        // close and OnCancel returns false; the third discards, returns true, deletes DFT2 and
        // puts the counter back to 2.
        std::string asked;
        AnswerBox(answer, &asked);
        TestInvoice c(b);
        c.Run([&](TestInvoice* e) {
            EXPECT_STREQ(e->invoiceId, "DFT2");
            AddStockedLine(e);
            EXPECT_EQ(e->OnCancel(), answer == 3);
        });
        EXPECT_EQ(asked, "この請求書を下書きとして保存しますか？");
        if (answer == 3) {
            EXPECT_EQ(Count(b, "InvoicesDrafts"), 1);
            EXPECT_EQ(b.Get("Misc", "Invoice", "DraftNumber"), "2");
        } else {
            // The test closes the window itself; its draft is left as a user's would be.
            b.profile.draftInvoices->DeleteRecord("DFT2");
            // The counter goes back together with the deleted record. Otherwise the next window
            // would get DFT3, and the expectation of DFT2 in the following round would fail.
            b.Put("Misc", "Invoice", "DraftNumber", "2");
        }
    }
    // Without lines nothing is asked, and five new invoices opened and closed one after
    // another use up no number: each works on the same draft id, given back on closing.
    std::string number = b.Get("Misc", "Invoice", "Number");
    // No answer is registered, so a question would leave the window waiting. The repeats would
    // show a leak: if closing didn't give the id back, the second window would already see DFT3.
    for (int i = 0; i < 5; i++) {
        TestInvoice quiet(b);
        quiet.Run([&](TestInvoice* e) {
            EXPECT_STREQ(e->invoiceId, "DFT2");
            EXPECT_TRUE(e->OnCancel());
        });
    }
    EXPECT_EQ(Count(b, "InvoicesDrafts"), 1);
    EXPECT_EQ(b.Get("Misc", "Invoice", "DraftNumber"), "2");
    EXPECT_EQ(b.Get("Misc", "Invoice", "Number"), number);

    // A new invoice filled from the saved draft keeps its own working draft.
    TestInvoice filled(b);
    filled.Run([&](TestInvoice* e) {
        // Filling copies the customer and the one line out of DFT1 but leaves the window on DFT2.
        // Recording from here must therefore not touch the saved draft.
        e->FillFromDraft("DFT1");
        char name[260];
        e->GetComboText(kInvoiceCustomerId, name);
        EXPECT_STREQ(name, "青葉商店");
        EXPECT_EQ(e->grid.GetItemCount(), 1);
        EXPECT_STREQ(e->invoiceId, "DFT2");
    });
    b.profile.draftInvoices->DeleteRecord("DFT2");
    b.Put("Misc", "Invoice", "DraftNumber", "2");

    // The saved draft opened again and recorded gets the next free number.
    TestInvoice draft(b, "DFT1");
    draft.Run([&](TestInvoice* e) {
        // The number box is off for a saved draft, because the number is assigned when it is
        // recorded. Nothing was recorded earlier in this test, so the draft becomes ABC10000 and
        // its own record disappears.
        EXPECT_FALSE(e->IsControlEnabled(kInvoiceNumberId));
        EXPECT_TRUE(e->OnOK());
        EXPECT_STREQ(e->invoiceId, "ABC10000");
    });
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "Item1Code"), "PEN");
    EXPECT_EQ(Count(b, "InvoicesDrafts"), 0);
}

TEST(InvoiceRecording, SomeoneElsesChangeIsKeptAndNothingIsWritten) {
    Business b(0);
    Recordable(b);
    RecordFirstInvoice(b);
    std::string balance = b.Get("Customers", "青葉商店", "Balance");
    std::string stock = b.Get("Items", "PEN", "Quantity");
    std::string message;
    AnswerBox(1, &message);
    TestInvoice edit(b, "ABC10000");
    edit.Run([&](TestInvoice* e) {
        // Another process writes the notes while the editor is open.
        b.Put("Invoices", "ABC10000", "Notes", "他の人のメモ");
        // Five more pens would change the total, the balance and the stock, so if the conflict
        // were noticed too late, at least one of the comparisons below would differ.
        AddStockedLine(e, 5);
        EXPECT_TRUE(PressRecordAndStay(e));
    });
    // The cut is in bytes. These characters take three bytes each in UTF-8, so 21 bytes are
    // exactly the first seven characters and no character is split.
    EXPECT_EQ(message.substr(0, 21), std::string("この記録は他のユーザーによって変更されました。").substr(0, 21));
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "Notes"), "他の人のメモ");
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "ItemCount"), "1");
    EXPECT_EQ(b.Get("Customers", "青葉商店", "Balance"), balance);
    EXPECT_EQ(b.Get("Items", "PEN", "Quantity"), stock);
}

// The invoice goes from 2 pens to 5. Its total becomes 5 × 1,100 = 5,500, the balance rises by
// 3,300 rather than by the whole 5,500, and the stock falls by 3 from 18 to 15.
TEST(InvoiceRecording, ARecordedInvoiceEditedMovesBalanceAndStockByTheDifference) {
    Business b(0);
    Recordable(b);
    RecordFirstInvoice(b);
    TestInvoice edit(b, "ABC10000");
    edit.Run([&](TestInvoice* e) {
        EXPECT_FALSE(e->IsControlEnabled(kInvoiceNumberId));
        EXPECT_FALSE(e->IsControlEnabled(kInvoiceCopyFromId));
        AddStockedLine(e, 3);
        EXPECT_TRUE(e->OnOK());
    });
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "Total"), "5500");
    EXPECT_EQ(b.Get("Customers", "青葉商店", "Balance"), "5500");
    EXPECT_EQ(b.Get("Items", "PEN", "Quantity").substr(0, 2), "15");
}

TEST(InvoiceRecording, AnEditQueuesTheChangedQuantitiesForTheInventoryLink) {
    Business b(0);
    Recordable(b);
    // Switched on before the first recording, so the empty queue checked after it says something
    // about new invoices and not about a link that was off.
    b.Put("Misc", "Options", "ClientEnabled", "1");
    RecordFirstInvoice(b);
    EXPECT_EQ(Count(b, "SyncItems"), 0) << "a new invoice's stock goes its own way";
    TestInvoice edit(b, "ABC10000");
    edit.Run([&](TestInvoice* e) {
        AddStockedLine(e, 3);
        EXPECT_TRUE(e->OnOK());
    });
    ASSERT_EQ(Count(b, "SyncItems"), 1);
    EXPECT_EQ(b.Get("SyncItems", "1", "Name"), "PEN");
    // The queued quantity is the change in stock, not the invoice's quantity: going from 2 to 5
    // pens gives -3. It is compared as a number so that the way the store writes it doesn't
    // matter.
    EXPECT_EQ(std::stod(b.Get("SyncItems", "1", "Qty")), -3) << "three more pens leave the stock";
    // Unchanged quantities queue nothing.
    TestInvoice again(b, "ABC10000");
    again.Run([&](TestInvoice* e) { EXPECT_TRUE(e->OnOK()); });
    EXPECT_EQ(Count(b, "SyncItems"), 1);
}

// A recurring invoice never took goods out (each invoice made from it does): its edits
// move no stock and tell the inventory link of nothing.
TEST(InvoiceRecording, AnEditedRecurringInvoiceMovesNoStock) {
    Business b(0);
    Recordable(b);
    RecordFirstInvoice(b);
    // With the link on, an empty queue at the end is meaningful. It is turned on after the first
    // invoice because that one only serves as the source for the copy.
    b.Put("Misc", "Options", "ClientEnabled", "1");
    const std::string folder = b.profile.dataFolder;
    std::filesystem::create_directories(folder + "/InvoicesRecurring");
    // A file copy gives a profile with the same single line as the invoice, without going through
    // the schedule. The 3 added pens must then show in the profile, as a second line, while the
    // stock keeps its value.
    std::filesystem::copy_file(folder + "/Invoices/ABC10000.dat", folder + "/InvoicesRecurring/RCR1.dat");
    const double stock = std::stod(b.Get("Items", "PEN", "Quantity"));
    TestInvoice edit(b, "RCR1");
    edit.Run([&](TestInvoice* e) {
        AddStockedLine(e, 3);
        EXPECT_TRUE(e->OnOK());
    });
    EXPECT_EQ(b.Get("InvoicesRecurring", "RCR1", "ItemCount"), "2");
    EXPECT_EQ(std::stod(b.Get("Items", "PEN", "Quantity")), stock);
    EXPECT_EQ(Count(b, "SyncItems"), 0);
    EXPECT_EQ(Count(b, "Invoices"), 1);
}

TEST(InvoiceRecording, AnEditBelowWhatWasPaidTrimsTheExcessInTableOrder) {
    Business b(0);
    Recordable(b);
    RecordFirstInvoice(b);  // ABC10000: 2,200
    RecordFirstInvoice(b);  // ABC10001: 2,200
    // Payment 1 pays 1,500 of the first and all of the second; payment 2 the first's rest.
    auto pay = [&](std::initializer_list<std::pair<const char*, int64_t>> shares) {
        // Records one payment whose amount is the sum of its shares: 1,500 + 2,200 = 3,700 for the
        // first call and 700 for the second. After both, each invoice is paid with exactly its
        // 2,200.
        PaymentEntry entry;
        snprintf(entry.customer, sizeof entry.customer, "青葉商店");
        snprintf(entry.date, sizeof entry.date, "2024-04-01");
        LAllocationPairs pairs;
        for (auto [invoice, amount] : shares) {
            AllocationPairsAppend(pairs, invoice, amount);
            entry.amount += amount;
        }
        // Starts empty and is read again after the call, which writes the new payment's id into
        // it. The request holds pointers to this buffer and to the pairs, so both have to stay
        // alive until recording is done.
        char id[260] = "";
        PaymentRecordRequest request;
        request.paymentId = id;
        request.shares = &pairs;
        EXPECT_EQ(PaymentRecordEntry(b.profile, entry, request), LPaymentRecordResult::kStored);
        return std::string(id);
    };
    std::string first = pay({{"ABC10000", 1500}, {"ABC10001", 2200}});
    std::string second = pay({{"ABC10000", 700}});
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "AmountPaid"), "2200");
    TestInvoice edit(b, "ABC10000");
    edit.Run([&](TestInvoice* e) {
        // Swapping 2 pens for 1 lowers the total from 2,200 to 1,100 while 2,200 is paid, so 1,100
        // is too much. The first payment's share drops from 1,500 to 400, and 400 + 700 again
        // equals the total.
        e->grid.RemoveAllLines();
        AddStockedLine(e, 1);
        std::string question;
        AnswerBox(1, &question);  // 変更: the total of a paid invoice changes
        EXPECT_TRUE(e->OnOK());
        EXPECT_NE(question.find("既に支払いが行われています"), std::string::npos) << question;
    });
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "Total"), "1100");
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "AmountPaid"), "1100") << "paid no more than its total";
    // Reads one invoice's share from a stored payment. A payment that can't be opened gives -1,
    // which can't be confused with a share of 0.
    auto share = [&](const std::string& payment, const char* invoice) {
        LRecordTable payments;
        payments.OpenFolder(b.profile.dataFolder, "Payments");
        LRecord record;
        if (!payments.OpenRecord(record, payment.c_str())) return int64_t(-1);
        return PaymentGetAmountForInvoice(record, invoice, b.profile);
    };
    // The first payment in the table gives up the excess first; the second keeps its 700.
    EXPECT_EQ(share(first, "ABC10000"), 400);
    // The same payment also covers the other invoice. Trimming must change the one share without
    // moving the 2,200 that belongs to ABC10001.
    EXPECT_EQ(share(first, "ABC10001"), 2200);
    EXPECT_EQ(share(second, "ABC10000"), 700);
    // Invoice ids and amounts are two comma-separated lists matched by position. Equal comma
    // counts mean equal lengths, so an entry dropped from one list alone would be noticed.
    auto commas = [](const std::string& text) { return std::count(text.begin(), text.end(), ','); };
    for (const std::string& payment : {first, second})
        EXPECT_EQ(commas(b.Get("Payments", payment.c_str(), "InvoiceNumber")),
                  commas(b.Get("Payments", payment.c_str(), "InvoiceAmounts")))
            << "the two lists of payment " << payment << " stay aligned";
    EXPECT_EQ(b.Get("Invoices", "ABC10001", "AmountPaid"), "2200");
}

TEST(InvoiceRecording, TheShipAddressQuestionComesOnce) {
    Business b(0);
    Recordable(b);
    b.Put("Customers", "甲商店", "Address", "本社");
    b.Put("Customers", "甲商店", "ShippingAddress", "新しい倉庫");
    b.Put("Invoices", "INV1", "Customer", "甲商店");
    b.Put("Invoices", "INV1", "Address", "本社");
    b.Put("Invoices", "INV1", "ShippingAddress", "古い倉庫");
    int asked = 0;
    std::string shown;
    TestInvoice w(b, "INV1");
    w.Run([&](TestInvoice* e) {
        EXPECT_FALSE(e->IsControlEnabled(kInvoiceNumberId));
        EXPECT_FALSE(e->IsControlEnabled(kInvoiceCopyFromId));
        EXPECT_FALSE(e->GetCheck(kInvoiceSameAsBillingId)) << "its own ship-to differs from the bill-to";
        e->SelectTab(kInvoiceAddressTabsId, 1);  // the ship-to page, where the box is
        // Two rounds of ticking and unticking give the question a second chance to appear. With
        // the answer no, the tick still follows the clicks, but the ship-to text must end as the
        // invoice's own old warehouse.
        for (int round = 0; round < 2; round++) {
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
                asked++;
                EXPECT_TRUE(PressResponse(box, 2));  // いいえ: keep the invoice's own
            });
            // Ticked and unticked again with clicks.
            for (int on : {1, 0}) {
                EXPECT_TRUE(PressControl(e, kInvoiceSameAsBillingId));
                EXPECT_EQ(e->GetCheck(kInvoiceSameAsBillingId), on) << "round " << round;
            }
        }
        LStringLongTemplate<char> ship;
        e->GetControlTextLong(kInvoiceShipToId, ship);
        shown = ship.GetText() ? ship.GetText() : "";
        // The second round registers an answer that finds no box, since the question comes once.
        // It is dropped here, while the variables it refers to still exist.
        CancelPendingAnswers();
    });
    EXPECT_EQ(asked, 1) << "asked once per window";
    EXPECT_EQ(shown, "古い倉庫");
}

TEST(InvoiceRecording, ARenamedCustomerOffersThreeWays) {
    Business b(0);
    Recordable(b);
    RecordFirstInvoice(b);
    // 5002 (nothing): file, stock and window as they were; 5000 renames everywhere.
    for (int index : {2, 0}) {
        // The answer that changes nothing is tried first, so the second window still opens an
        // invoice with the old name. The index counts answers from 0 and is added to the first
        // answer's control id.
        TestInvoice edit(b, "ABC10000");
        edit.Run([&](TestInvoice* e) {
            AnswerModalOver(e, [index](LWindow* choice) {
                EXPECT_TRUE(PressControl(choice, LChoiceDialog::kFirstAnswerId + index));
            });
            e->SetComboText(kInvoiceCustomerId, "青葉商事");
            EXPECT_EQ(e->OnOK(), index == 0);
        });
        if (index == 2) {
            EXPECT_EQ(b.Get("Invoices", "ABC10000", "Customer"), "青葉商店");
            EXPECT_EQ(b.Get("Items", "PEN", "Quantity").substr(0, 2), "18");
        }
    }
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "Customer"), "青葉商事");
    EXPECT_EQ(b.Get("Customers", "青葉商事", "Balance"), "2200");
    // One customer record remains, so the old one was renamed rather than a second one created
    // beside it. The balance of 2,200 came along under the new name.
    EXPECT_EQ(Count(b, "Customers"), 1);
    EXPECT_EQ(b.Get("Items", "PEN", "Quantity").substr(0, 2), "18");
}

TEST(InvoiceRecording, FillingFromATypedCustomer) {
    Business b(0);
    Recordable(b);
    b.Put("Customers", "既存商店", "PaymentTerms", "1");
    b.Put("Customers", "既存商店", "Tax", "1");
    b.Put("Customers", "既存商店", "FullAddress", "大阪市");
    b.Put("Customers", "既存商店", "PreferredMethod", "5");
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        e->SetComboText(kInvoiceCustomerId, "既存商店");
        PumpUntilIdle();
        e->FillFromCustomer(false, true);
        // Stored terms 1 select position 0, and the stored tax value 1 selects the exempt entry.
        EXPECT_EQ(e->GetPullDownSelection(kInvoiceTermsId), 0);
        EXPECT_EQ(e->GetPullDownSelection(kInvoiceCustomerTaxId), kCustomerTaxExempt);
        LStringLongTemplate<char> bill;
        e->GetControlTextLong(kInvoiceBillToId, bill);
        EXPECT_STREQ(bill.GetText(), "大阪市");
        EXPECT_EQ(e->action, 4) << "preferred method 5 on a new invoice: 記録して入金処理";
        // An unknown name after it: the defaults.
        e->SetComboText(kInvoiceCustomerId, "未知の商店");
        e->FillFromCustomer(false, true);
        // Values from the earlier customer must not linger: the terms go from position 0 back to
        // 1, the tax back to its default, the address to empty and the action from 4 to 5.
        EXPECT_EQ(e->GetPullDownSelection(kInvoiceTermsId), 1);
        EXPECT_EQ(e->GetUpDownValue(kInvoiceTermsDaysId), 30);
        EXPECT_EQ(e->GetPullDownSelection(kInvoiceCustomerTaxId), kCustomerTaxDefault);
        e->GetControlTextLong(kInvoiceBillToId, bill);
        EXPECT_TRUE(bill.IsEmpty());
        EXPECT_EQ(e->action, 5);
    });
}

TEST(InvoiceRecording, PayNowTakesWhatTheUserReceived) {
    Business b(0);
    Recordable(b);
    RecordFirstInvoice(b);
    // Registered before TakeInvoicePayment, which shows the dialog and returns after it closes.
    // The proposed amount is the invoice's whole unpaid total, and the cheque number stays off
    // until cheque is the chosen method.
    AnswerModalWhenShown([](LWindow* d) {
        auto* pay = static_cast<LPayNowDialog*>(d);
        char text[260];
        d->GetControlText(kPayNowAmountId, text);
        EXPECT_STREQ(text, "¥2,200");
        EXPECT_FALSE(d->IsControlEnabled(kPayNowCheckNumberId));
        d->SetCheck(kPayNowCashId, 0);
        d->SetCheck(kPayNowCheckId, 1);
        // The two check marks were set from code, so the controls are refreshed by hand before the
        // cheque number box is examined.
        pay->UpdateControls();
        EXPECT_TRUE(d->IsControlEnabled(kPayNowCheckNumberId));
        d->SetControlText(kPayNowCheckNumberId, "A-1");
        d->PostCommand(kCommandOK);
    });
    EXPECT_TRUE(TakeInvoicePayment(0, b.profile, "ABC10000"));
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "AmountPaid"), "2200");
    EXPECT_EQ(b.Get("Customers", "青葉商店", "Balance"), "0");
    ASSERT_EQ(Count(b, "Payments"), 1);
    LRecordTable payments;
    payments.OpenFolder(b.profile.dataFolder, "Payments");
    LRecord payment;
    // Gives the first record of the table. The count asserted just above makes that the one
    // payment wanted, and also guarantees that a record is bound here.
    LRecordEnumerator* walk = payments.EnumerateRecords(payment);
    char method[260], reference[260];
    payment.GetString("PaymentMethod", "", method);
    payment.GetString("PayRefNumber", "", reference);
    EXPECT_STREQ(method, "小切手");
    EXPECT_STREQ(reference, "A-1");
    EXPECT_EQ(payment.GetInt64("Amount", 0), 2200);
    // The record is unbound before its enumerator is released, the same order that Count keeps.
    payment.Reset();
    walk->DeleteThis();
    // Paid in full: nothing is asked.
    EXPECT_FALSE(TakeInvoicePayment(0, b.profile, "ABC10000"));
    // A draft cannot be paid.
    b.Put("InvoicesDrafts", "DFT9", "Total", "100");
    // The draft has an unpaid total of 100, so the refusal comes from its being a draft and not
    // from a lack of anything to pay.
    b.Put("InvoicesDrafts", "DFT9", "IsDraft", "1");
    std::string said;
    AnswerBox(1, &said);
    EXPECT_FALSE(TakeInvoicePayment(0, b.profile, "DFT9"));
    EXPECT_EQ(said, "下書きの請求書に入金処理を行うことはできません。");
}

namespace {

bool g_scheduleAnswer = true;
bool StandInSchedule(LViewHandle, LProfile&, const char*, const char*) { return g_scheduleAnswer; }
// A schedule confirmed as starting on the invoice's date, monthly: its first run is due.
bool DueSchedule(LViewHandle, LProfile& business, const char* profileId, const char* date) {
    // Writes the schedule into the profile as the dialog would, and returns the result of that
    // update as the user's confirmation. Start and invoice date being equal is what makes the
    // first run due immediately.
    LRecordTable profiles;
    profiles.OpenFolder(business.dataFolder, "InvoicesRecurring");
    return profiles.UpdateRecordWith(profileId, [&](LRecord& r) {
        r.SetString("RecurStart", date);
        r.SetString("RecurInterval", "2");
        return true;
    });
}

}  // namespace

TEST(InvoiceRecording, TheRecordMenuFollowsTheInvoice) {
    Business b(0);
    Recordable(b);
    // Each command is 2000 plus the action that the tests set on the window: 2006 goes with action
    // 6, saving a draft, and 2004 with action 4. The three flags say whether the item is on for a
    // new invoice, a saved draft and a recorded one.
    struct Expect {
        int command;
        bool fresh, draft, recorded;
    } const table[] = {
        {2004, true, false, false},  // 記録して入金処理: only a new invoice
        {2006, true, true, false},   // 下書きとして保存: not a recorded invoice
        {2001, true, true, true},    // 記録して印刷
        {2005, true, true, true},
        {2002, false, false, false},  // mail needs the program's sending, the PDF its output
        {2010, false, false, false},
        {2007, false, false, false},  // no schedule dialog in this business's program
    };
    // The member pointer picks which of the three columns is compared, so one loop serves the
    // three windows. The command is printed on failure to tell the rows apart.
    auto check = [&](TestInvoice* e, bool Expect::*which, const char* name) {
        for (const Expect& x : table) EXPECT_EQ(e->IsRecordMenuItemEnabled(x.command), x.*which) << name << x.command;
    };
    TestInvoice fresh(b);
    fresh.Run([&](TestInvoice* e) {
        check(e, &Expect::fresh, "new ");
        TypeCustomer(e, "青葉商店");
        AddStockedLine(e);
        e->action = 6;
        EXPECT_TRUE(e->OnOK());
    });
    TestInvoice draft(b, "DFT1");
    draft.Run([&](TestInvoice* e) {
        check(e, &Expect::draft, "draft ");
        // The windows build on one another: the first saves DFT1, this one records it with action
        // 5 as ABC10000, and the third opens that invoice. A failure early on therefore shows up
        // again further down.
        e->action = 5;
        EXPECT_TRUE(e->OnOK());
    });
    TestInvoice recorded(b, "ABC10000");
    recorded.Run([&](TestInvoice* e) { check(e, &Expect::recorded, "recorded "); });
}

// The customer's order number typed and not left (no Tab), then 記録 chosen from the
// record button's menu: the invoice is recorded with what was typed.
TEST(InvoiceRecording, TheRecordMenuRecordsAValueTypedAndNotLeft) {
    Business b(0);
    Recordable(b);
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        TypeCustomer(e, "青葉商店");
        AddStockedLine(e);
        ASSERT_TRUE(ClickControl(e, kInvoiceOrderNumberId));
        // Keys go to whichever control has the focus, so typing has to wait until the click has
        // moved it there.
        ASSERT_TRUE(PumpUntil([&] { return e->IsViewFocused(kInvoiceOrderNumberId); }, kUserWaitMs));
        ASSERT_TRUE(TypeText(GtkWindowOf(e), "PO-77"));
        // Waits for the text to arrive and then deliberately leaves the focus in the box. Moving
        // away first would store the value by the ordinary route and the test would no longer show
        // what the menu does.
        ASSERT_TRUE(PumpUntil([&] {
            char text[260];
            e->GetControlText(kInvoiceOrderNumberId, text);
            return strcmp(text, "PO-77") == 0;
        }, kUserWaitMs));
        ASSERT_TRUE(ChooseFromDropDownButton(e, kCommandOK, "記録"));
        // The menu choice is handled while events are pumped, so the test waits for the stored
        // invoice instead of checking once.
        EXPECT_TRUE(PumpUntil([&] { return b.Get("Invoices", "ABC10000", "IsDraft") == "0"; }, kUserWaitMs));
    });
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "CustomerPO"), "PO-77");
}

TEST(InvoiceRecording, SavedAsRecurringWithItsScheduleOrNotAtAll) {
    Business b(0);
    Recordable(b);
    RecordFirstInvoice(b);
    EditorPickers().scheduleRecurringInvoice = StandInSchedule;
    // A cancelled schedule leaves no profile.
    g_scheduleAnswer = false;
    // The invoice already exists, so cancelling the schedule has to undo just the profile: the
    // window stays, keeps the id ABC10000, and the recurring table is empty.
    TestInvoice cancelled(b, "ABC10000");
    cancelled.Run([&](TestInvoice* e) {
        e->action = 7;
        EXPECT_FALSE(e->OnOK());
        EXPECT_STREQ(e->invoiceId, "ABC10000");
    });
    EXPECT_EQ(Count(b, "InvoicesRecurring"), 0);
    g_scheduleAnswer = true;
    std::string profileId;
    TestInvoice w(b, "ABC10000");
    w.Run([&](TestInvoice* e) {
        e->action = 7;
        EXPECT_TRUE(e->OnOK());
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for the prefix RCR.
        EXPECT_EQ(std::string(e->invoiceId).rfind("RCR", 0), 0u) << e->invoiceId;
        profileId = e->invoiceId;
    });
    // The pickers are shared by the whole test program. The record menu test expects the schedule
    // item to be off because no schedule dialog is set, so the entry has to be cleared again.
    EditorPickers().scheduleRecurringInvoice = nullptr;
    EXPECT_EQ(Count(b, "InvoicesRecurring"), 1);
    // The invoice the profile came from counts as its latest run. That is why the invoice count
    // below stays at 1 instead of growing by a generated one.
    EXPECT_EQ(b.Get("InvoicesRecurring", profileId.c_str(), "RecurLast"), b.Get("Invoices", "ABC10000", "Date"));
    EXPECT_EQ(b.Get("InvoicesRecurring", profileId.c_str(), "Item1Code"), "PEN");
    EXPECT_EQ(Count(b, "Invoices"), 1) << "no extra invoice";
}

TEST(InvoiceRecording, ANewProfileWhoseFirstRunIsDueMakesItsInvoiceAtOnce) {
    Business b(0);
    Recordable(b);
    EditorPickers().scheduleRecurringInvoice = DueSchedule;
    std::string profileId;
    TestInvoice w(b);
    // Unlike the previous test, this one starts from an invoice that was never recorded. Saving it
    // as recurring uses up the draft and stores the profile, and the due run then produces
    // ABC10000.
    w.Run([&](TestInvoice* e) {
        TypeCustomer(e, "青葉商店");
        AddStockedLine(e);
        e->action = 7;
        EXPECT_TRUE(e->OnOK());
        profileId = e->invoiceId;
    });
    EditorPickers().scheduleRecurringInvoice = nullptr;
    ASSERT_EQ(profileId.rfind("RCR", 0), 0u) << profileId;
    EXPECT_EQ(Count(b, "InvoicesDrafts"), 0);
    EXPECT_EQ(Count(b, "Invoices"), 1) << "the due run's invoice, made at once";
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "Customer"), "青葉商店");
    // The run that was made is noted with the start date itself, so the profile doesn't count the
    // same date as due a second time.
    EXPECT_EQ(b.Get("InvoicesRecurring", profileId.c_str(), "RecurLast"),
              b.Get("InvoicesRecurring", profileId.c_str(), "RecurStart"));
}

TEST(InvoiceRecording, ThePeriodVariableBecomesTheDateAndOtherPercentsStay) {
    Business b(0);
    Recordable(b);
    TestInvoice w(b);
    w.Run([&](TestInvoice* e) {
        TypeCustomer(e, "青葉商店");
        // The line has no item code, just a description containing the variable. The notes put a
        // lone percent sign before it, as a replacement that pairs up percent signs carelessly
        // would swallow the text after 10%.
        e->grid.AddLine("", "%period%分の保守", "消費税", "1000", 1, 0);
        e->SetControlText(kInvoiceNotesId, "10%引き、%period%");
        EXPECT_TRUE(e->OnOK());
    });
    std::string description = b.Get("Invoices", "ABC10000", "Item1Description");
    std::string notes = b.Get("Invoices", "ABC10000", "Notes");
    // The inserted date isn't compared with a fixed text. The checks are that the variable is gone
    // and that the words around it survive.
    EXPECT_EQ(description.find("%period%"), std::string::npos) << description;
    EXPECT_NE(description.find("分の保守"), std::string::npos) << description;
    EXPECT_EQ(notes.rfind("10%引き、", 0), 0u) << notes;
    EXPECT_EQ(notes.find("%period%"), std::string::npos) << notes;
}

TEST(InvoiceRecording, TheCreditNoteQuestionAppliesOnItsFirstButton) {
    // Each answer gets its own business, because recording changes the store. In both, the note of
    // 1,000 and the invoice of 2,200 are the same, and just the link between them differs.
    for (int button : {2, 1}) {
        Business b(0);
        Recordable(b);
        // The recorded credit note has lowered the balance already.
        b.Put("Customers", "青葉商店", "Balance", "-1000");
        b.Put("CreditNotes", "CN1", "Customer", "青葉商店");
        b.Put("CreditNotes", "CN1", "Total", "1000");
        b.Put("CreditNotes", "CN1", "IsDraft", "0");
        std::string asked;
        AnswerBox(button, &asked);
        RecordFirstInvoice(b);
        EXPECT_EQ(asked, "取引先用の貸方票が複数あります。合計金額は¥1,000です。貸方票をこの請求書に適用しますか？");
        LRecordTable notes;
        notes.OpenFolder(b.profile.dataFolder, "CreditNotes");
        LRecord note;
        ASSERT_TRUE(notes.OpenRecord(note, "CN1"));
        // The second button leaves the note untied and gives 0; the first ties its full 1,000 to
        // the invoice, which is large enough to take it.
        EXPECT_EQ(CreditNoteGetAmountForInvoice(note, "ABC10000", b.profile), button == 1 ? 1000 : 0);
        note.Reset();
        // The balance is what the documents give, whichever the answer.
        LRecordTable customers;
        customers.OpenFolder(b.profile.dataFolder, "Customers");
        LRecord customer;
        ASSERT_TRUE(customers.OpenRecord(customer, "青葉商店"));
        // Compared with a balance computed afresh from the documents instead of a fixed figure, so
        // a note counted twice when it is applied would show as a difference.
        EXPECT_EQ(customer.GetInt64("Balance", 0), CustomerComputeBalance(b.profile, customer, true)) << button;
    }
}

// Stand-ins for the lists the copy control opens: what they were asked and what they give.
std::string g_pickedWith;
// Notes the call in the shared text and writes the picked id into the caller's buffer of 260
// bytes. Returning true means that something was picked.
bool PickQuoteQ1(LViewHandle, LProfile&, char* ids260) {
    g_pickedWith += "quotes;";
    snprintf(ids260, 260, "Q1");
    return true;
}
bool PickOrderO1(LViewHandle, LProfile&, char* ids260) {
    g_pickedWith += "orders;";
    snprintf(ids260, 260, "O1");
    return true;
}
// Also notes the id it is told to leave out, so the final comparison proves that the window passes
// its own working draft and doesn't offer it as a source.
bool PickDraftDft9(LViewHandle, LProfile&, const char* excludeId, char* id260) {
    g_pickedWith += std::string("drafts but ") + excludeId + ";";
    snprintf(id260, 260, "DFT9");
    return true;
}

TEST(InvoiceRecording, TheCopyControlOpensTheChosenListAndFillsFromWhatWasPicked) {
    Business b(0);
    Recordable(b);
    const char* lines[][2] = {{"ItemCount", "1"}, {"Item1Code", "PEN"}, {"Item1Qty", "1"},
                              {"Item1Description", "ボールペン"}, {"Item1UnitValue", "1000"}, {"Item1UnitValueDigits", "0"}};
    for (const char* table : {"Quotes", "Orders", "InvoicesDrafts"}) {
        // The id doubles as the customer's name, so the name shown in the editor tells which table
        // the invoice was filled from.
        const char* id = strcmp(table, "Quotes") == 0 ? "Q1" : strcmp(table, "Orders") == 0 ? "O1" : "DFT9";
        for (auto& v : lines) b.Put(table, id, v[0], v[1]);
        b.Put(table, id, "Customer", id);
    }
    // Has to be a reference: the editor looks at the shared object, and changes made to a copy
    // would never reach it.
    LEditorPickers& pickers = EditorPickers();
    g_pickedWith.clear();
    struct Case {
        int choice;  // of a new invoice's list: 2 quotes, 3 orders, 4 drafts
        const char* customer;
    } const cases[] = {{2, "Q1"}, {3, "O1"}, {4, "DFT9"}};
    // Collects the result over the three cases. One case with the button on, or with lines in the
    // grid too early, turns it false for good.
    bool withoutPicker = true;
    for (const Case& c : cases) {
        TestInvoice w(b);
        w.Run([&](TestInvoice* e) {
            EXPECT_TRUE(ChoosePullDownItem(e, kInvoiceCopyFromId, c.choice));
            // No list to open yet: the open button stays off and nothing changes.
            PumpFor(200);
            withoutPicker = withoutPicker && !e->IsControlEnabled(kInvoiceCopyFromOpenId) && e->grid.GetItemCount() == 0;
            // Set after the window is open, so each case first sees the control without a list and
            // then with one. The button changes once UpdateControls has looked again.
            pickers.pickQuotes = PickQuoteQ1;
            pickers.pickOrders = PickOrderO1;
            pickers.pickInvoiceDraft = PickDraftDft9;
            e->UpdateControls();
            EXPECT_TRUE(e->IsControlEnabled(kInvoiceCopyFromOpenId));
            ClickControl(e, kInvoiceCopyFromOpenId);
            PumpUntil([&] { return e->grid.GetItemCount() == 1; }, 10000);
            char text[260];
            e->GetComboText(kInvoiceCustomerId, text);
            EXPECT_STREQ(text, c.customer);
            EXPECT_EQ(e->grid.GetItemCount(), 1) << c.customer;
            EXPECT_STREQ(e->invoiceId, "DFT1") << "the window keeps its own draft";
        });
        // Cleared so that the next case can again begin without a list to open.
        pickers.pickQuotes = nullptr;
        pickers.pickOrders = nullptr;
        pickers.pickInvoiceDraft = nullptr;
        b.profile.draftInvoices->DeleteRecord("DFT1");
        // Deleting DFT1 and setting the counter back gives the next window the same id, which both
        // the draft picker's note and the DFT1 check rely on.
        b.Put("Misc", "Invoice", "DraftNumber", "1");
    }
    EXPECT_TRUE(withoutPicker);
    EXPECT_EQ(g_pickedWith, "quotes;orders;drafts but DFT1;");
}

// Two orders of different customers tell apart what is taken from one order and what is gathered
// from both: customer and address come from a single order, while lines and references come from
// the two together.
TEST(InvoiceRecording, TwoOrdersFillOneInvoice) {
    Business b(0);
    Recordable(b);
    const char* orders[][4] = {{"ORD1", "甲商店", "P-1", "甲の住所"}, {"ORD2", "乙商店", "P-2", "乙の住所"}};
    for (auto& o : orders) {
        const char* values[][2] = {{"Customer", o[1]},     {"CustomerPO", o[2]},        {"Address", o[3]},
                                   {"ItemCount", "1"},     {"Item1Code", "PEN"},        {"Item1Qty", "1"},
                                   {"Item1Description", "ボールペン"}, {"Item1UnitValue", "1000"},
                                   {"Item1UnitValueDigits", "0"}};
        for (auto& v : values) b.Put("Orders", o[0], v[0], v[1]);
    }
    // The header of the preset customer's first order, else of the last; every order's
    // reference, as the invoice bills them all.
    struct Case {
        const char* preset;
        const char* customer;
        const char* address;
    } const cases[] = {{nullptr, "乙商店", "乙の住所"}, {"甲商店", "甲商店", "甲の住所"}};
    for (const Case& c : cases) {
        // The ids are passed with a space after the comma, yet the window keeps them as ORD1,ORD2
        // without it. The references typed into the order number box are joined with the space.
        TestInvoice w(b, "ORD1, ORD2", c.preset, true);
        w.Run([&](TestInvoice* e) {
            char text[260];
            e->GetComboText(kInvoiceCustomerId, text);
            EXPECT_STREQ(text, c.customer);
            LStringLongTemplate<char> bill;
            e->GetControlTextLong(kInvoiceBillToId, bill);
            EXPECT_STREQ(bill.GetText(), c.address);
            EXPECT_EQ(e->grid.GetItemCount(), 2) << "both orders' lines";
            e->GetControlText(kInvoiceOrderNumberId, text);
            EXPECT_STREQ(text, "P-1, P-2");
            EXPECT_STREQ(e->orderIds, "ORD1,ORD2") << "both orders are tied to the invoice";
            // The customer is fixed by the orders, so the box is off even when no preset name was
            // given.
            EXPECT_FALSE(e->IsControlEnabled(kInvoiceCustomerId));
            EXPECT_STREQ(e->invoiceId, "DFT1");
        });
        b.profile.draftInvoices->DeleteRecord("DFT1");
        b.Put("Misc", "Invoice", "DraftNumber", "1");
    }
}

TEST(InvoiceRecording, UserDefinedFieldsShowAndRecordTheirValues) {
    Business b(0);
    Recordable(b);
    // Two names for the header and one for the notes, because the number of names decides the
    // control: several give a list to choose from, one gives a label.
    b.Put("Misc", "Invoice", "CustomFieldsTop", "Ref,Area");
    b.Put("Misc", "Invoice", "CustomFieldsNotes", "担当");
    RecordFirstInvoice(b);
    // Gives the invoice a stored value for Area alone. The list then starts with Area although the
    // settings name Ref first, and Ref follows at position 1 with an empty value.
    b.Put("Invoices", "ABC10000", "CustomFieldsTopCount", "1");
    b.Put("Invoices", "ABC10000", "CustomFieldsTopName1", "Area：");
    b.Put("Invoices", "ABC10000", "CustomFieldsTopValue1", "東");
    TestInvoice w(b, "ABC10000");
    w.Run([&](TestInvoice* e) {
        // Several header fields: a choice of names, Area first with its value.
        ASSERT_EQ(e->GetControlKind(kInvoiceTopFieldNameId), LControlKind::PullDownList);
        char text[260];
        e->GetPullDownText(kInvoiceTopFieldNameId, text);
        EXPECT_STREQ(text, "Area：");
        e->GetControlText(kInvoiceTopFieldValueId, text);
        EXPECT_STREQ(text, "東");
        // One footer field: its name as a label.
        EXPECT_NE(e->GetControlKind(kInvoiceBottomFieldNameId), LControlKind::PullDownList);
        EXPECT_TRUE(ChoosePullDownItem(e, kInvoiceTopFieldNameId, 1));
        e->GetControlText(kInvoiceTopFieldValueId, text);
        EXPECT_STREQ(text, "");
        ASSERT_TRUE(PressControl(e, kInvoiceTopFieldValueId));
        // Ctrl+A selects what the box holds, so the typed text replaces it. The Tab afterwards
        // leaves the box, which lets the editor take over the value before recording.
        SendKeyTo(GtkWindowOf(e), GDK_KEY_a, GDK_CONTROL_MASK);
        ASSERT_TRUE(TypeText(GtkWindowOf(e), "R-7"));
        SendKeyTo(GtkWindowOf(e), GDK_KEY_Tab);
        EXPECT_TRUE(e->OnOK());
    });
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "CustomFieldsTopCount"), "2");
    // Name and value are joined for a single comparison: Ref with its full-width colon, then R-7.
    // Ref is stored second, after Area, whose value must remain unchanged although another field
    // was being shown at the time of recording.
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "CustomFieldsTopName2") + b.Get("Invoices", "ABC10000", "CustomFieldsTopValue2"),
              "Ref：R-7");
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "CustomFieldsTopValue1"), "東");
    EXPECT_EQ(b.Get("Invoices", "ABC10000", "CustomFieldsBottomName1"), "担当：");
}
