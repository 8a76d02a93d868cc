// The credit note editor on real widgets: a new note's draft, the customer's tax and
// record option, a read-only applied note, the layout at both scales; recording with
// its first-time choice, the checks, the customer's balance, drafts, cancel, the copy
// of an invoice and its stock, an edit made elsewhere while the window is open, and a
// customer's name typed with real keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EditorTestSupport.h"
#include "InvoiceTestSupport.h"
#include "app/editors/LCreditNoteWindow.h"
#include "app/records/RecordChanged.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LChoiceDialog.h"

using namespace editortest;
using namespace windowtest;

namespace {

// The real editor with a test body run inside it. Run stores the body and opens the window,
// OnWindowReady calls the body once the window is up, and Run comes back when the window has
// closed. Code after Run therefore sees the records as closing left them.
struct TestNote : LCreditNoteWindow {
    TestNote(Business& b, const char* id = "", const char* customer = "", bool copy = false)
        : LCreditNoteWindow(&b.profile, id, customer, copy, true) {}
    std::function<void(TestNote*)> body;
    bool closedByBody = false;
    void OnWindowReady() override {
        PumpUntilIdle();
        if (body) body(this);
        // A body that recorded or cancelled may have closed the window already. One that left it
        // open would keep Run from returning, so the window is ended here.
        if (IsAlive()) EndDialog(kCommandCancel);
    }
    bool Run(std::function<void(TestNote*)> test) {
        body = std::move(test);
        return OpenEditor(0, 127, 36, 123, 34);
    }
    // GTK gives null for a window without a title, and a std::string must not be built from that.
    std::string Title() const {
        auto* manager = static_cast<LMacWindowManager*>(GetWindowManager());
        const char* title = gtk_window_get_title(manager->GetGtkWindow());
        return title ? title : "";
    }
};

std::string Caption(LWindow* w, int id) {
    char text[260] = "";
    w->GetButtonText(id, text);
    return text;
}

// The balance starts at 0, so what a test reads later is the effect of its notes alone. The tax
// value is the entry the editor's tax list then selects: "1" picks entry 1 in the exempt
// customer's test.
void Customer(Business& b, const char* name, const char* tax = "0") {
    b.Put("Customers", name, "Tax", tax);
    b.Put("Customers", name, "Balance", "0");
}

// Answers the first-time choice over the editor with the command of one of its buttons.
void AnswerRecordOption(LWindow* editor, int command, int* asked = nullptr) {
    // The button is found by its command and not by its place, since a control id is the first
    // answer's id plus the button's index. Must be armed before OK is pressed, as the choice holds
    // up the recording. The counter is written through the pointer later, so it has to outlive the
    // editor.
    AnswerModalOver(editor, [command, asked](LWindow* window) {
        auto* choice = static_cast<LChoiceDialog*>(window);
        EXPECT_STREQ(choice->caption, "記録オプション");
        if (asked) (*asked)++;
        for (int i = 0; i < choice->buttonCount; i++)
            if (choice->buttons[i].command == command) ClickControl(choice, LChoiceDialog::kFirstAnswerId + i);
    });
}

// A stored note whose tax settings differ asks once which rates to use: the new ones.
void UseNewRatesIfAsked() {
    // Armed before the editor opens, because the question can come up as a stored note loads. A
    // box with another heading gets no click from here, so it isn't answered by mistake.
    AnswerWhenShown(LCocoaCurrentMessageBox, [](GtkWindow* box) {
        if (StringProperty(box, "text") == "税率が変更されました")
            ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 2));
    });
}

}  // namespace

TEST(CreditNoteWindow, ANewNoteIsADraftThatCancelGivesBack) {
    Business b(0);
    b.ThreeTaxes();
    // The second round shows that cancelling frees the id: both drafts are DFT1. With no lines
    // entered, cancelling asks nothing and the draft's record is gone, so reading it gives an
    // empty text.
    for (int round = 0; round < 2; round++) {
        TestNote w(b);
        w.Run([&](TestNote* e) {
            EXPECT_EQ(e->Title(), "新規貸方票");
            EXPECT_STREQ(e->creditNoteId, "DFT1") << "the id given back is used again";
            EXPECT_EQ(b.Get("CreditNotesDrafts", "DFT1", "IsDraft"), "1");
            EXPECT_FALSE(e->IsControlEnabled(kCommandOK)) << "nothing to record yet";
            EXPECT_TRUE(e->OnCancel());
        });
        EXPECT_EQ(b.Get("CreditNotesDrafts", "DFT1", "IsDraft"), "");
    }
}

TEST(CreditNoteWindow, CancelWithLinesAsksWhetherToKeepTheDraft) {
    Business b(0);
    b.ThreeTaxes();
    // Buttons: 1 保存, 2 キャンセル, 3 破棄.
    struct Case {
        // The button pressed, whether the window then closes, and the draft's IsDraft afterwards:
        // "1" while the draft exists, empty once it is thrown away. Cancelling the question leaves
        // both the window and the draft as they were.
        int button;
        bool closes;
        const char* kept;
    } const cases[] = {{2, false, "1"}, {1, true, "1"}, {3, true, ""}};
    for (const Case& c : cases) {
        std::string asked;
        TestNote w(b);
        std::string id;
        w.Run([&](TestNote* e) {
            // Read from the editor and not assumed to be DFT1: the cases share one business, and
            // the first two leave their drafts behind.
            id = e->creditNoteId;
            e->SetComboText(kCreditNoteCustomerId, "山田商店");
            // The typed line is what makes cancelling ask; the untouched draft in the test above
            // goes without a question.
            AddTypedLine(e->grid, "返品", "消費税", "500");
            PumpUntilIdle();
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
                asked = StringProperty(box, "secondary-text");
                ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), c.button));
            });
            EXPECT_EQ(e->OnCancel(), c.closes) << c.button;
        });
        EXPECT_EQ(asked, "この貸方票を下書きとして保存しますか？");
        EXPECT_EQ(b.Get("CreditNotesDrafts", id.c_str(), "IsDraft"), c.kept) << c.button;
        // Keeping the draft has to store what was typed too, not just leave the record made when
        // the window opened.
        if (c.button == 1) EXPECT_EQ(b.Get("CreditNotesDrafts", id.c_str(), "Item1Description"), "返品");
    }
}

TEST(CreditNoteWindow, TheCustomerChoosesTaxAndRecordOption) {
    Business b(0);
    b.ThreeTaxes();
    // Tax "1" is the exempt entry. The fields set below are the ones the editor should take over
    // when it is opened for this customer.
    Customer(b, "非課税商店", "1");
    b.Put("Customers", "非課税商店", "PreferredMethod", "2");
    b.Put("Customers", "非課税商店", "SalesPerson", "佐藤");
    b.Put("Customers", "非課税商店", "FullAddress", "東京都千代田区");
    TestNote w(b, "", "非課税商店");
    w.Run([&](TestNote* e) {
        EXPECT_EQ(e->GetPullDownSelection(kCreditNoteTaxId), 1);
        EXPECT_EQ(Caption(e, kCommandOK), "記録してメール送信");
        // Two at 1,000 make 2,000. The line itself names a tax, but the customer's exemption wins:
        // the total equals the subtotal and the first tax row has no label.
        AddTypedLine(e->grid, "値引き", "消費税", "1000", 2);
        PumpUntilIdle();
        EXPECT_EQ(e->total, 2000);
        EXPECT_EQ(e->subtotal, 2000) << "exempt: no tax row";
        EXPECT_STREQ(e->totals.taxLabels[1], "");
        char person[260];
        e->GetComboText(kCreditNoteSalesPersonId, person);
        EXPECT_STREQ(person, "佐藤");
        // The address can run over several lines, so it is read through the long text call and not
        // into a fixed buffer of 260.
        LStringLongTemplate<char> address;
        e->GetControlTextLong(kCreditNoteAddressId, address);
        EXPECT_STREQ(address.GetText(), "東京都千代田区");
    });
}

TEST(CreditNoteWindow, LayoutFollowsTheRulesAtBothScales) {
    // Worked by hand for 1000 x 700 pixels, characters 8 x 17.
    struct Case {
        int id;
        float scale;
        int x, y, w, h;
    } const cases[] = {
        {kCreditNoteCustomerId, 1, 195, 14, 274, 21},   {kCreditNoteCustomerListId, 1, 479, 14, 40, 27},
        {kCreditNoteCopyFromId, 1, 758, 14, 178, 21},   {kCommandOK, 1, 622, 665, 218, 21},
        {kCreditNoteSaveCustomerId, 1, 298, 665, 314, 25}, {kCreditNoteSeparatorId, 1, 14, 654, 972, 1},
        {kCreditNoteCustomerId, 2, 203, 28, 224, 21},   {kCreditNoteCustomerListId, 2, 437, 28, 80, 27},
        {kCommandOK, 2, 608, 651, 218, 21},
    };
    // The rule is checked here without a window. Some sums to check a change against: at scale 1
    // the customer box ends at 195 + 274 = 469 and its list button starts 10 further on, at 479.
    // At scale 2 it is 203 + 224 = 427 and 437, the same gap of 10 pixels, while the top margin
    // doubles from 14 to 28. The separator runs from 14 to 986, leaving 14 on either side.
    for (const Case& c : cases) {
        int r[4];
        ASSERT_TRUE(CreditNoteControlRect(c.id, 1000, 700, 8, 17, c.scale, r)) << c.id;
        EXPECT_EQ(r[0], c.x) << c.id << " at " << c.scale;
        EXPECT_EQ(r[1], c.y) << c.id << " at " << c.scale;
        EXPECT_EQ(r[2], c.w) << c.id << " at " << c.scale;
        EXPECT_EQ(r[3], c.h) << c.id << " at " << c.scale;
    }
    Business b(0);
    // A customer keeps the no-customer bubble off the picture.
    Customer(b, "山田商店");
    TestNote w(b);
    w.Run([&](TestNote* e) {
        // A fixed date, so that the picture doesn't change with the day the test runs.
        e->SetDateTime(kCreditNoteDateId, LocalSeconds(2026, 12, 1, 12));
        PumpUntilIdle();
        int width = 0, height = 0;
        e->GetClientSizePixels(&width, &height);
        // The same rule is now fed the real window's size, character size and scale, and compared
        // with where the widgets ended up. Position and width are compared, the height is not. The
        // casts give the braced list a single element type.
        for (int id : {int(kCreditNoteCustomerId), int(kCreditNoteDateId), int(kCreditNoteTaxId), int(kCommandOK),
                       int(kCreditNoteNotesId)}) {
            int want[4], x, y, cw, ch;
            ASSERT_TRUE(CreditNoteControlRect(id, width, height, e->GetCharWidthPx(), e->GetCharHeightPx(),
                                              e->GetBackingScale(), want));
            ASSERT_TRUE(e->GetControlRect(id, &x, &y, &cw, &ch));
            EXPECT_EQ(x, want[0]) << id;
            EXPECT_EQ(y, want[1]) << id;
            EXPECT_EQ(cw, want[2]) << id;
        }
        // The pointer rests where the window opened over it, on the grid, whose tip comes
        // up once it has rested a while (sooner than the picture on a loaded machine): it
        // goes to a plain label, and the picture is compared until the tip has gone.
        MovePointer(e, 4, 4);
        PumpUntilIdle();
        EXPECT_TRUE(
            PumpUntil([&] { return bool(MatchesGolden(e, Scaled("CreditNoteWindow", e), 40, 0.02)); }, kUserWaitMs));
    });
}

// Each round records 1,000 plus 10 % tax, 1,100, and takes it off the customer's balance: 0, then
// -1,100, then -2,200.
TEST(CreditNoteWindow, RecordingTakesTheNextNumberAndLowersTheBalance) {
    Business b(0);
    b.ThreeTaxes();
    Customer(b, "山田商店");
    int asked = 0;
    std::string numbers[2];
    for (int round = 0; round < 2; round++) {
        TestNote w(b, "", "山田商店");
        w.Run([&](TestNote* e) {
            // Armed in the first round only. The first OK stores that the choice has been made, so
            // the second round should meet no question and the count stays at 1.
            if (round == 0) AnswerRecordOption(e, 2004, &asked);
            LStringLongTemplate<char> address("東京都\n千代田区");
            e->SetControlTextLong(kCreditNoteAddressId, address);
            AddTypedLine(e->grid, "返品", "消費税", "1000");
            PumpUntilIdle();
            e->HideToolTip();
            // Recorded by a click on the button: the window ends with the recording.
            ASSERT_TRUE(ClickControl(e, kCommandOK));
            // The click starts the recording, and the window goes down through the event loop, so
            // the test pumps until it does. The id is read after that, when it has changed from
            // the draft's to the recorded number.
            EXPECT_TRUE(PumpUntil([&] { return e->IsDestroying(); }, kUserWaitMs));
            numbers[round] = e->creditNoteId;
            // The editor now holds the recorded note, and its title says which.
            EXPECT_EQ(e->Title(), "貸方票を編集 [" + numbers[round] + "]");
        });
        EXPECT_EQ(asked, 1) << "the choice comes once, on the very first OK";
        const char* number = numbers[round].c_str();
        EXPECT_EQ(b.Get("CreditNotes", number, "IsDraft"), "0") << number;
        EXPECT_EQ(b.Get("CreditNotes", number, "Total"), "1100") << number;
        EXPECT_EQ(b.Get("CreditNotes", number, "Address"), "東京都\r\n千代田区") << "stored as the web stores lines";
        // Recording removes the draft, which leaves DFT1 free for the next round.
        EXPECT_EQ(b.Get("CreditNotesDrafts", "DFT1", "IsDraft"), "");
    }
    EXPECT_EQ(b.Get("Misc", "CreditNote", "FirstTimeUse"), "0");
    EXPECT_EQ(b.Get("Customers", "山田商店", "Balance"), "-2200");

    // Moving the first note to another customer moves its total.
    Customer(b, "青葉商店");
    EXPECT_EQ(numbers[0], "10000") << "the numbering's default start";
    EXPECT_EQ(numbers[1], "10001");
    UseNewRatesIfAsked();
    // Opened by its number, the note is edited in place: recording it again must undo its effect
    // on the old customer before charging the new one.
    TestNote w(b, numbers[0].c_str());
    w.Run([&](TestNote* e) {
        e->SetComboText(kCreditNoteCustomerId, "青葉商店");
        PumpUntilIdle();
        e->HideToolTip();
        ASSERT_TRUE(ClickControl(e, kCommandOK));
        EXPECT_TRUE(PumpUntil([&] { return e->IsDestroying(); }, kUserWaitMs));
    });
    // 1,100 comes back to the first customer, -2,200 + 1,100 = -1,100, and the same 1,100 is taken
    // from the second, 0 - 1,100 = -1,100.
    EXPECT_EQ(b.Get("Customers", "山田商店", "Balance"), "-1100");
    EXPECT_EQ(b.Get("Customers", "青葉商店", "Balance"), "-1100");
}

// Lines at 10 % and 8 %: the totals block shows per rate what recording stores, and the
// total shown is the total stored.
TEST(CreditNoteWindow, TheTotalsShownAfterTaxAreTheTotalsStored) {
    Business b(0);
    b.ThreeTaxes();
    Customer(b, "山田商店");
    // Strips the currency sign and the thousands separators, so that a shown "¥3,874" can be
    // compared with the stored "3874". A minus is kept, or a negative amount would pass for a
    // positive one.
    auto digits = [](const char* text) {
        std::string d;
        for (const char* c = text; *c; c++)
            if ((*c >= '0' && *c <= '9') || *c == '-') d += *c;
        return d;
    };
    std::map<std::string, std::string> shownTaxes;
    std::string shownTotal, number;
    TestNote w(b, "", "山田商店");
    w.Run([&](TestNote* e) {
        AnswerRecordOption(e, 2004);
        AddTypedLine(e->grid, "返品", "消費税", "1234");
        AddTypedLine(e->grid, "食品の返品", "軽減税率", "777", 3);
        PumpUntilIdle();
        // Rows without a label are unused ones. The label may be null as well as empty, so the
        // pointer is tested before its first character.
        for (int row = 1; row <= kTotalsPanelTaxRows; row++)
            if (e->totals.taxLabels[row] && e->totals.taxLabels[row][0])
                shownTaxes[e->totals.taxLabels[row]] = digits(e->totals.taxValues[row]);
        shownTotal = digits(e->totals.totalValue);
        EXPECT_TRUE(e->OnOK());
        number = e->creditNoteId;
    });
    // 1,234 at 10 % and 2,331 at 8 %: 123 and 186 rounded half up, 3,874 in all.
    EXPECT_EQ(shownTotal, "3874");
    EXPECT_EQ(b.Get("CreditNotes", number.c_str(), "Total"), shownTotal);
    std::map<std::string, std::string> storedTaxes;
    int count = atoi(b.Get("CreditNotes", number.c_str(), "TaxAmountCount").c_str());
    // The stored taxes are numbered from 1. Entries that are empty or 0 are left out here and in
    // the shown ones below, so that a tax no line uses can't make the two maps differ.
    for (int m = 1; m <= count; m++) {
        std::string amount = b.Get("CreditNotes", number.c_str(), ("TaxAmount" + std::to_string(m)).c_str());
        if (amount.empty() || amount == "0") continue;
        storedTaxes[b.Get("CreditNotes", number.c_str(), ("TaxAmountName" + std::to_string(m)).c_str())] = amount;
    }
    EXPECT_EQ(storedTaxes, (std::map<std::string, std::string>{{"消費税", "123"}, {"軽減税率", "186"}}));
    std::map<std::string, std::string> shownByName;
    // The shown label is the tax's name with a colon after it, while the stored name has none; the
    // colon has to go before the maps can be compared.
    for (auto& [label, amount] : shownTaxes) {
        std::string name = label;
        while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
        // The full-width colon takes three bytes in UTF-8, so it is cut off as a whole. Removing
        // single bytes, as the loop above does for the plain colon, would never match it.
        if (name.size() >= 3 && name.compare(name.size() - 3, 3, "：") == 0) name.resize(name.size() - 3);
        if (amount != "0") shownByName[name] = amount;
    }
    EXPECT_EQ(shownByName, storedTaxes) << "each rate's amount shown is the one stored";
}

TEST(CreditNoteWindow, TheChecksRefuseWithTheirTips) {
    Business b(0);
    b.ThreeTaxes();
    // Marks the first-time choice as made, so that it can't come up in between.
    b.Put("Misc", "CreditNote", "FirstTimeUse", "0");
    // The two sides of the limit: a memo of 1,024 bytes still passes, and one more is refused.
    std::string memo1024(1024, 'a'), memo1025(1025, 'a');
    // Each refused case breaks a single rule and keeps the others, so its tip can come from that
    // rule alone; the last case breaks none. A customer of blanks counts as no customer. The date
    // is a mere switch: 0 clears the control, 1 leaves the date the editor filled in.
    struct Case {
        const char* customer;
        bool line;
        int64_t date;
        const std::string* memo;
        int tipAt;
        const char* tip;
    } const cases[] = {
        {"山田商店", true, 0, &memo1024, kCreditNoteDateId, "貸方票の日付が無効です。"},
        {"  ", true, 1, &memo1024, kCreditNoteCustomerId, "取引先名を入力してください。"},
        {"山田商店", false, 1, &memo1024, kGridListId,
         "未入力の貸方票を保存することはできません。最低限の入力をしてください。"},
        {"山田商店", true, 1, &memo1025, kCreditNoteNotesId, "貸方票の文字が長すぎます。"},
        {"山田商店", true, 1, &memo1024, 0, nullptr},
    };
    for (const Case& c : cases) {
        TestNote w(b);
        w.Run([&](TestNote* e) {
            e->SetComboText(kCreditNoteCustomerId, c.customer);
            if (c.line) AddTypedLine(e->grid, "返品", "消費税", "500");
            if (c.date == 0) e->SetDateTime(kCreditNoteDateId, 0);
            LStringLongTemplate<char> memo(c.memo->c_str());
            e->SetControlTextLong(kCreditNoteNotesId, memo);
            PumpUntilIdle();
            // Called directly and not through OK, so the valid case records nothing either.
            bool valid = e->ValidateForm();
            EXPECT_EQ(valid, c.tip == nullptr) << (c.tip ? c.tip : "valid");
            if (c.tip) {
                // The tip about missing lines belongs to the grid, which is a window of its own;
                // the others are shown by the editor.
                LWindow* at = c.tipAt == kGridListId ? static_cast<LWindow*>(&e->grid) : e;
                EXPECT_EQ(at->GetBubbleTipControl(), c.tipAt) << c.tip;
            }
        });
    }
}

// A line at the top of the amount range passes the row checks; with the tax the total
// would not fit: recording refuses at the grid before anything is written, and the
// customer's balance stays.
TEST(CreditNoteWindow, ATotalBeyondTheRangeIsRefusedBeforeAnythingIsWritten) {
    Business b(0);
    b.ThreeTaxes();
    b.Put("Misc", "CreditNote", "FirstTimeUse", "0");
    Customer(b, "山田商店");
    std::string tip, draft;
    TestNote w(b, "", "山田商店");
    w.Run([&](TestNote* e) {
        draft = e->creditNoteId;
        // 10,000,000,000,000 is the very top of the range. The 10 % tax makes it
        // 11,000,000,000,000, so the total is what goes over, not the line.
        AddTypedLine(e->grid, "上限", "消費税", "10,000,000,000,000");
        PumpUntilIdle();
        ClickControl(e, kCommandOK);
        // If no tip comes up within the time, the text stays empty and the comparison below fails.
        if (PumpUntil([&] { return e->grid.IsBubbleTipShown(); }, 10000)) tip = TipText(&e->grid);
    });
    EXPECT_EQ(tip, "合計は-10000000000000以上10000000000000以下でなければなりません。");
    // 10000 is the number a first recorded note gets, so an empty record there shows that none was
    // taken. The draft's line must be missing too, since the refusal comes before the draft is
    // saved.
    EXPECT_EQ(b.Get("CreditNotes", "10000", "Total"), "");
    EXPECT_EQ(b.Get("CreditNotesDrafts", draft.c_str(), "Item1UnitValue"), "");
    EXPECT_EQ(b.Get("Customers", "山田商店", "Balance"), "0");
}

TEST(CreditNoteWindow, AnAppliedNoteOnlyCloses) {
    Business b(0);
    b.ThreeTaxes();
    // The invoice number and amount are what make this note an applied one; IsDraft "0" alone
    // would leave it open to editing.
    const char* values[][2] = {{"Customer", "山田商店"}, {"ItemCount", "1"},       {"Item1Qty", "1"},
                               {"Item1Description", "返品"}, {"Item1UnitValue", "1000"}, {"Total", "1000"},
                               {"IsDraft", "0"},          {"InvoiceNumbers", "7"}, {"InvoiceAmounts", "\"1000\""},
                               {"Date", "2026-12-01"}};
    for (auto& v : values) b.Put("CreditNotes", "5", v[0], v[1]);
    UseNewRatesIfAsked();
    TestNote w(b, "5");
    w.Run([&](TestNote* e) {
        EXPECT_EQ(e->Title(), "貸方票を編集 [5]");
        EXPECT_FALSE(e->editable);
        for (int id : {int(kCreditNoteCustomerId), int(kCreditNoteCustomerListId), int(kCreditNoteCustomerEditId),
                       int(kCreditNoteTaxId), int(kCreditNoteCopyFromId), int(kCreditNoteCopyOpenId),
                       int(kCreditNoteDateId)})
            EXPECT_FALSE(e->IsControlEnabled(id)) << id;
        EXPECT_FALSE(e->grid.IsPageEnabled());
        char shown[260];
        e->GetControlText(kCreditNoteInvoicesId, shown);
        EXPECT_STREQ(shown, "7");
        // The code can still change the text of a disabled box. OK then answers true and closes,
        // yet nothing may be written, and the stored customer shows that.
        e->SetComboText(kCreditNoteCustomerId, "別の取引先");
        EXPECT_TRUE(e->OnOK());
    });
    EXPECT_EQ(b.Get("CreditNotes", "5", "Customer"), "山田商店");
}

TEST(CreditNoteWindow, AnEditMadeElsewhereIsNotOverwritten) {
    // A draft and a recorded note changed by another user while open, or while the first
    // OK's record options are up: OK refuses with the message, and pressed again still
    // refuses, never taking that change as its own.
    struct Case {
        // Which record is opened, and whether the other edit lands before OK is pressed or while
        // the record options are up. The second needs the first-time choice still unmade, so
        // FirstTimeUse is set to match.
        const char* table;
        const char* id;
        bool whileChoosing;
    } cases[] = {{"CreditNotesDrafts", "DFT4", false}, {"CreditNotes", "4", false}, {"CreditNotes", "4", true}};
    for (const Case& c : cases) {
        Business b(0);
        b.ThreeTaxes();
        b.Put("Misc", "CreditNote", "FirstTimeUse", c.whileChoosing ? "1" : "0");
        Customer(b, "山田商店");
        bool draft = strcmp(c.table, "CreditNotesDrafts") == 0;
        const char* values[][2] = {{"Customer", "山田商店"},     {"ItemCount", "1"},     {"Item1Qty", "1"},
                                   {"Item1Description", "返品"}, {"Item1UnitValue", "1000"}, {"Total", "1000"},
                                   {"IsDraft", draft ? "1" : "0"}, {"Date", "2026-12-01"}};
        for (auto& v : values) b.Put(c.table, c.id, v[0], v[1]);
        std::vector<std::string> messages;
        // Each arming answers one box, so the handler arms itself again for the next. The question
        // about tax rates is answered with the new rates and kept out of the messages, which are
        // counted below. The handler refers to itself and to the list by reference, so both have
        // to live until the editor has closed.
        std::function<void()> arm = [&] {
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
                std::string text = StringProperty(box, "secondary-text");
                bool ratesQuestion = StringProperty(box, "text") == "税率が変更されました";
                if (!ratesQuestion) messages.push_back(text);
                ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), ratesQuestion ? 2 : 1));
                arm();
            });
        };
        arm();
        TestNote w(b, c.id);
        w.Run([&](TestNote* e) {
            e->SetControlTextLong(kCreditNoteNotesId, LStringLongTemplate<char>("窓から"));
            if (c.whileChoosing) {
                // This edit falls between pressing OK and recording: a check made just once,
                // before the options come up, would miss it.
                AnswerModalOver(e, [&](LWindow* chooser) {
                    b.Put(c.table, c.id, "Notes", "他の端末からの変更");
                    auto* choice = static_cast<LChoiceDialog*>(chooser);
                    for (int i = 0; i < choice->buttonCount; i++)
                        if (choice->buttons[i].command == 2004)
                            ClickControl(choice, LChoiceDialog::kFirstAnswerId + i);
                });
            } else {
                b.Put(c.table, c.id, "Notes", "他の端末からの変更");
            }
            // The second press waits until the first one's message has been seen, so the two can't
            // run together. It matters because a refusal that took over the changed record as its
            // new starting point would let the second press overwrite it.
            for (size_t press = 1; press <= 2; press++) {
                EXPECT_TRUE(ClickControl(e, kCommandOK));
                EXPECT_TRUE(PumpUntil([&] { return messages.size() >= press; }, kUserWaitMs)) << c.table;
            }
            // Lets anything still queued run first, or a window about to close would still count
            // as alive.
            PumpUntilIdle();
            EXPECT_TRUE(e->IsAlive()) << c.table;
        });
        ASSERT_EQ(messages.size(), 2u) << c.table;
        for (const std::string& message : messages) EXPECT_EQ(message, kRecordChangedMessage) << c.table;
        // The other user's text has survived both presses, and the customer's balance is
        // untouched, so no part of the recording went through.
        EXPECT_EQ(b.Get(c.table, c.id, "Notes"), "他の端末からの変更") << c.table;
        EXPECT_EQ(b.Get("CreditNotes", "1", "Customer"), "") << c.table;
        EXPECT_EQ(b.Get("Customers", "山田商店", "Balance"), "0") << c.table;
    }
}

TEST(CreditNoteWindow, ACopiedInvoiceGivesItsStockBackOnlyThroughTheCopyControl) {
    Business b(0);
    b.ThreeTaxes();
    b.Put("Misc", "CreditNote", "FirstTimeUse", "0");
    Customer(b, "山田商店");
    // Ten in stock; the invoice below sold three of them.
    b.Item("A", "りんご", "100", "10");
    const char* values[][2] = {{"Customer", "山田商店"}, {"ItemCount", "1"},   {"Item1Code", "A"},
                               {"Item1Qty", "3"},          {"Item1Description", "りんご"}, {"Item1UnitValue", "100"},
                               {"Total", "300"},           {"Date", "2026-12-01"}};
    for (auto& v : values) b.Put("Invoices", "1001", v[0], v[1]);
    // Made from the invoice list: no stock comes back.
    {
        // With copy set, the id given is an invoice's and not a credit note's.
        TestNote w(b, "1001", "山田商店", true);
        w.Run([&](TestNote* e) {
            char shown[260];
            e->GetControlText(kCreditNoteInvoicesId, shown);
            EXPECT_STREQ(shown, "1001");
            EXPECT_EQ(e->grid.GetItemCount(), 1);
            EXPECT_TRUE(e->OnOK());
        });
        // Compared as numbers, so the way the quantity is written, as 10 or 10.00, makes no
        // difference.
        EXPECT_EQ(std::stod(b.Get("Items", "A", "Quantity")), 10);
    }
    // Copied through 180: the invoice's quantities go back into stock.
    {
        TestNote w(b);
        w.Run([&](TestNote* e) {
            // Here the editor starts as an empty note and the invoice is brought in afterwards.
            // Its id is kept in copiedInvoice, and recording then puts the three back: 10 + 3 =
            // 13.
            EXPECT_TRUE(e->CopyFromInvoice("1001"));
            EXPECT_STREQ(e->copiedInvoice, "1001");
            PumpUntilIdle();
            EXPECT_TRUE(e->OnOK());
        });
        EXPECT_EQ(std::stod(b.Get("Items", "A", "Quantity")), 13);
    }
}

// The customer's name typed key by key into the box, as a user does: once it names a
// customer the details follow; one more letter and they go again, once.
TEST(CreditNoteWindow, TypingACustomersNameFillsItsDetails) {
    Business b(0);
    b.ThreeTaxes();
    // A name in plain letters, so that it can be typed with single key presses.
    Customer(b, "yamada");
    b.Put("Customers", "yamada", "SalesPerson", "佐藤");
    b.Put("Customers", "yamada", "FullAddress", "大阪市北区");
    TestNote w(b);
    w.Run([&](TestNote* e) {
        auto text = [e](int id) {
            LStringLongTemplate<char> value;
            e->GetControlTextLong(id, value);
            return std::string(value.GetText());
        };
        auto combo = [e](int id) {
            char name[260] = "";
            e->GetComboText(id, name);
            return std::string(name);
        };
        // The combo box is a container, and the keys have to reach the text entry inside it, so
        // the focus is given to its child.
        GtkWidget* box = LCocoaFindControlView(ContentViewOf(e), kCreditNoteCustomerId)->Widget();
        gtk_widget_grab_focus(gtk_bin_get_child(GTK_BIN(box)));
        PumpUntilIdle();
        ASSERT_TRUE(TypeWherePointerIs(e, "yamada"));
        // The details follow the typing through the event loop, so the test polls for the address.
        // Once it is there, the sales person is expected as well.
        EXPECT_TRUE(PumpUntil([&] { return text(kCreditNoteAddressId) == "大阪市北区"; }, 10000))
            << text(kCreditNoteAddressId);
        EXPECT_EQ(combo(kCreditNoteCustomerId), "yamada");
        EXPECT_EQ(combo(kCreditNoteSalesPersonId), "佐藤");

        // "yamadax" names no customer, so the address and the sales person taken over from
        // "yamada" must go, while the typed name stays as it is.
        ASSERT_TRUE(TypeWherePointerIs(e, "x"));
        EXPECT_TRUE(PumpUntil([&] { return text(kCreditNoteAddressId).empty(); }, 10000))
            << text(kCreditNoteAddressId);
        EXPECT_EQ(combo(kCreditNoteCustomerId), "yamadax");
        EXPECT_EQ(combo(kCreditNoteSalesPersonId), "");
        EXPECT_TRUE(e->GetCheck(kCreditNoteSaveCustomerId)) << "a new customer is saved";
        // The box is ticked and locked at once: for an unknown name the user has no say in whether
        // the customer is saved.
        EXPECT_FALSE(e->IsControlEnabled(kCreditNoteSaveCustomerId));
    });
}
