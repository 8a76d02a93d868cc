// The customer sheet in real windows: a new customer written with its keys, the refused
// names and numbers, the other-details page (delivery codes, shipping address hand-over,
// terms, named records), renames that reach every document, another editor's change,
// and the information page's balance check and invoice search.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/editors/CustomerSheet.h"
#include "app/editors/LCustomerInfoPage.h"
#include "app/editors/LCustomerOtherPage.h"
#include "app/editors/LCustomerPage.h"
#include "app/records/RecordChanged.h"
#include "EditorTestSupport.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/gui/LPropertySheet.h"
#include "support/window/UserInputLists.h"

using namespace editortest;
using namespace windowtest;

namespace {

// Upper bound for the waits on bubbles, focus and message boxes. A wait ends as soon as its
// condition holds, so the full time is spent when the expected thing fails to appear.
constexpr int kWaitMs = 30000;

// Runs the sheet for name ("" for a new customer) and hands it to body once shown; the
// body ends it. Answers true for OK.
bool RunSheet(Business& b, std::string& name, const std::function<void(LPropertySheet*)>& body) {
    // The answer is set up before ShowCustomerDialog is called, because that call comes back once
    // the sheet has ended. The lambda holds its own copy of body.
    AnswerModalWhenShown([body](LWindow* w) {
        auto* sheet = static_cast<LPropertySheet*>(w);
        PumpUntilIdle();
        body(sheet);
        // A body that leaves the sheet open, for instance after a refused OK, still ends here by
        // Cancel. Without this the dialog call below would not come back and the test would hang.
        if (sheet->IsAlive()) ClickControl(sheet, kCommandCancel);
    });
    // The buffer carries the name both ways: the customer to open goes in, and the name after the
    // dialog is copied back into name. A rename therefore shows up in the caller's variable.
    char buffer[260];
    snprintf(buffer, sizeof buffer, "%s", name.c_str());
    bool ok = ShowCustomerDialog(0, b.profile, buffer);
    name = buffer;
    return ok;
}

// Index 0 is the customer page, 1 the other-details page and 2 the information page, which a sheet
// for a new customer does not have.
LPropertyPage* Page(LPropertySheet* sheet, int index) { return sheet->GetPage(index); }

// Sets the text in one go, not key by key, then lets pending events run so that the page has
// reacted before the next step. Tests about key handling use TypeText and SendKeyTo instead.
void Type(LWindow* page, int id, const char* text) {
    page->SetControlText(id, text);
    PumpUntilIdle();
}

std::string Text(LWindow* page, int id) {
    char text[260];
    page->GetControlText(id, text);
    return text;
}

// True means the sheet went away, false that OK was refused and the sheet is still up. IsAlive is
// asked first, so visibility is not queried on a sheet that has ended.
bool ClickOk(LPropertySheet* sheet) {
    ClickControl(sheet, kCommandOK);
    PumpUntilIdle();
    return !sheet->IsAlive() || !sheet->IsVisible();
}

// The bubble at id with text, or "" when none shows there.
std::string TipAt(LWindow* page, int id) {
    // Both conditions must hold together, so a bubble at another control counts as none and gives
    // "" after the full wait. Call this where a bubble is expected, or on a sheet known to be
    // open.
    if (!PumpUntil([&] { return page->IsBubbleTipShown() && page->GetBubbleTipControl() == id; }, kWaitMs))
        return "";
    return TipText(page);
}

// The next message box gets button (1 first, 2 second); its texts are kept.
struct Answer {
    std::string heading, detail;
    // Call this before the click that opens the box. The handler keeps a pointer to this Answer,
    // which must outlive the box, and the texts of an earlier box stay in the fields until a later
    // one replaces them.
    void Next(int button) {
        AnswerWhenShown(LCocoaCurrentMessageBox, [this, button](GtkWindow* box) {
            // Both texts are read before the button is pressed, since the press may close the box.
            heading = StringProperty(box, "text");
            detail = StringProperty(box, "secondary-text");
            EXPECT_TRUE(PressResponse(box, button));
        });
    }
};

// The framework builds a new fixture for each test, so records written by one test are not seen
// through another's Business.
struct CustomerDialog : testing::Test {
    Business b{0};
    // The business sits in Australia so that a country taken from a Japanese address ("JP") can be
    // told from the business's own ("AU").
    void SetUp() override { b.Put("Misc", "Options", "CountryCode", "AU"); }
    std::string Get(const char* table, const char* id, const char* key) { return b.Get(table, id, key); }
    // Asks for the record itself, not for one of its keys, so that a record that is absent differs
    // from one whose key is empty. The table is opened afresh on each call.
    bool Exists(const char* table, const char* id) {
        LRecordTable t;
        t.OpenFolder(b.profile.dataFolder, table);
        return t.RecordExists(id);
    }
};

}  // namespace

TEST_F(CustomerDialog, ANewCustomerIsWrittenAndReopensWithThreeTabs) {
    std::string name;
    int tabs = 0;
    bool ok = RunSheet(b, name, [&](LPropertySheet* s) {
        tabs = s->GetPageCount();
        LWindow* p = Page(s, 0);
        // The blanks around the name must be gone from the stored key and from the returned name,
        // which are both compared without them.
        Type(p, kCustomerNameId, " 山田商店 ");
        Type(p, kCustomerContactId, "山田 花子");
        // The last line, 日本, is what makes CustomerCountryCode "JP" below. The second run drops it
        // and the code falls back to "AU".
        Type(p, kCustomerAddressId, "東京都千代田区丸の内１－２－３\n日本");
        Type(p, kCustomerPhoneId, "０３ １２３４ ５６７８");
        Type(p, kCustomerEmailId, "hanako@example.jp");
        ClickOk(s);
    });
    EXPECT_TRUE(ok);
    // A new customer gets two tabs. Once the record exists, the run below counts three.
    EXPECT_EQ(tabs, 2);
    EXPECT_EQ(name, "山田商店");
    EXPECT_EQ(Get("Customers", "山田商店", "Contact"), "山田 花子");
    EXPECT_EQ(Get("Customers", "山田商店", "Phone"), "０３ １２３４ ５６７８");
    EXPECT_EQ(Get("Customers", "山田商店", "CustomerCountryCode"), "JP");
    EXPECT_EQ(Get("Customers", "山田商店", "UseForShipping"), "1");
    EXPECT_EQ(Get("Customers", "山田商店", "Active"), "1");
    // "その他" was never shown: none of its keys.
    EXPECT_EQ(Get("Customers", "山田商店", "PreferredMethod"), "");
    EXPECT_EQ(Get("Customers", "山田商店", "Group"), "");

    std::string contact, phone;
    // Opens the record under the name the first run handed back, so this also checks that the
    // returned name is the stored one.
    RunSheet(b, name, [&](LPropertySheet* s) {
        tabs = s->GetPageCount();
        contact = Text(Page(s, 0), kCustomerContactId);
        phone = Text(Page(s, 0), kCustomerPhoneId);
        // Without a country in the address the business's own counts.
        Type(Page(s, 0), kCustomerAddressId, "大阪市北区");
        ClickOk(s);
    });
    EXPECT_EQ(tabs, 3);
    EXPECT_EQ(contact, "山田 花子");
    EXPECT_EQ(phone, "０３ １２３４ ５６７８");
    EXPECT_EQ(Get("Customers", "山田商店", "CustomerCountryCode"), "AU");
}

TEST_F(CustomerDialog, BadNamesAndNumbersAreRefusedAtTheirFieldWithNothingWritten) {
    b.Put("Customers", "既存", "Phone", "1");
    std::string longName;
    // 100 kanji of three UTF-8 bytes make 300 bytes. That is more than the 260-byte buffer in
    // RunSheet holds, so the name is typed into the field and not passed in.
    for (int i = 0; i < 100; i++) longName += "漢";
    struct Case {
        std::string name, email;
        int at;
        const char* message;
    } cases[] = {
        {"", "", kCustomerNameId, "取引先名を入力してください。"},
        {longName, "", kCustomerNameId, "取引先名が長すぎます"},
        {"既存", "", kCustomerNameId, "同じ名前の取引先が既に存在します。"},
        {"新規", "abc", kCustomerEmailId,
         "電子メールアドレスが、無効です。電子メールアドレスは、name@example.jp の形式でなければなりません。"},
    };
    // The first three cases leave the e-mail empty, so the name alone can be refused. The last has
    // an acceptable name, so the refusal must come from the address.
    for (const Case& c : cases) {
        std::string name, tip;
        bool open = false;
        RunSheet(b, name, [&](LPropertySheet* s) {
            LWindow* p = Page(s, 0);
            Type(p, kCustomerNameId, c.name.c_str());
            Type(p, kCustomerEmailId, c.email.c_str());
            ClickOk(s);
            // Taken inside the body, because RunSheet cancels the sheet afterwards and it would
            // count as closed in every case.
            open = s->IsAlive() && s->IsVisible();
            tip = TipAt(p, c.at);
        });
        EXPECT_TRUE(open) << c.message;
        EXPECT_EQ(tip, c.message);
        EXPECT_FALSE(Exists("Customers", "新規"));
    }
    // The refused duplicate must not have touched the customer that already had the name.
    EXPECT_EQ(Get("Customers", "既存", "Phone"), "1");

    // A fax customer without a fax number, though "その他" was never opened.
    b.Put("Customers", "Fax商事", "PreferredMethod", "3");
    b.Put("Customers", "Fax商事", "Fax", "03 1111 2222");
    std::string name = "Fax商事", tip;
    RunSheet(b, name, [&](LPropertySheet* s) {
        // Emptying the number on the first page clashes with the stored method 3, which belongs to
        // a page that has not been shown. The check therefore has to work from the record's
        // method.
        Type(Page(s, 0), kCustomerFaxId, "");
        ClickOk(s);
        tip = TipAt(Page(s, 0), kCustomerFaxId);
    });
    EXPECT_EQ(tip, "その他のタブの送信方法はFaxに設定されています。有効なFax番号を入力してください。");
    EXPECT_EQ(Get("Customers", "Fax商事", "Fax"), "03 1111 2222");
}

// The limit is the record's file name: in a data folder as deep as a real one, a name of
// 26 kanji (234 bytes once escaped in the file name) is taken, one of 28 refused.
TEST_F(CustomerDialog, AKanjiNameUpToTheFileNameLimitIsTakenInADeepDataFolder) {
    std::string deep = b.dir.Path() + "/Library/Application Support/Orvanta/ビジネスデータ/株式会社サンプル商事";
    std::filesystem::create_directories(deep);
    // Points the profile at the deep folder, which must exist by now. RunSheet and Exists both go
    // through this profile, so they look in the same place.
    SelectBusiness(b.profile, deep.c_str());
    std::string kanji26;
    for (int i = 0; i < 26; i++) kanji26 += "株";
    struct Case {
        std::string name;
        // At nine escaped bytes per kanji, 26 come to 234 and 28 to 252.
        bool taken;
    } cases[] = {{kanji26, true}, {kanji26 + "式会", false}};
    for (const Case& c : cases) {
        std::string name, tip, saveRefused;
        RunSheet(b, name, [&](LPropertySheet* s) {
            Type(Page(s, 0), kCustomerNameId, c.name.c_str());
            // A refused save says so in a box; answered, the sheet stays open.
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
                // Stays empty when things go right. The handler is there so that a failing save is
                // reported and answered instead of blocking the run.
                saveRefused = StringProperty(box, "secondary-text");
                EXPECT_TRUE(PressResponse(box, 1));
            });
            ClickOk(s);
            // A taken name closes the sheet, and waiting for a bubble there would use up the whole
            // wait, so the bubble is read just for a sheet still open.
            if (s->IsAlive() && s->IsVisible()) tip = TipAt(Page(s, 0), kCustomerNameId);
        });
        // A kanji takes three bytes in UTF-8, so size / 3 prints the number of characters.
        EXPECT_EQ(Exists("Customers", c.name.c_str()), c.taken) << c.name.size() / 3 << " kanji";
        EXPECT_EQ(tip, c.taken ? "" : "取引先名が長すぎます") << c.name.size() / 3 << " kanji";
        // Holds for the refused name too: it has to be stopped at its field, before a save is
        // tried and fails.
        EXPECT_EQ(saveRefused, "") << c.name.size() / 3 << " kanji";
    }
}

TEST_F(CustomerDialog, TheOtherPageMapsMethodsHandsTheShippingAddressOverAndCreatesNamedRecords) {
    // Stored codes and positions in the list differ. Code 5 must show at position 3, and choosing
    // position 5 further down must store code 1.
    b.Put("Customers", "A社", "PreferredMethod", "5");
    b.Put("Customers", "A社", "FullAddress", "請求先");
    b.Put("Customers", "A社", "UseForShipping", "1");
    std::string name = "A社";
    int shownMethod = -1;
    bool emptyAndEnabled = false, billingAndDisabled = false, daysOffForCash = false, daysFocused = false;
    // 2,000 characters do not fit the 260-byte buffers used for other texts, so the note is read
    // back with GetLongString.
    std::string note(2000, 'n'), daysRefused, daysRefusedOnReturn;
    RunSheet(b, name, [&](LPropertySheet* s) {
        LWindow* first = Page(s, 0);
        LWindow* other = Page(s, 1);
        shownMethod = other->GetPullDownSelection(kCustomerMethodId);
        // With the check off, the other page must show an empty shipping address that can be
        // edited. With it on again, the page must show the billing address, locked.
        first->SetCheck(kCustomerUseForShippingId, 0);
        s->SelectPage(1);
        PumpUntilIdle();
        emptyAndEnabled = Text(other, kCustomerShipAddressId).empty() && other->IsControlEnabled(kCustomerShipAddressId);
        s->SelectPage(0);
        first->SetCheck(kCustomerUseForShippingId, 1);
        s->SelectPage(1);
        PumpUntilIdle();
        billingAndDisabled =
            Text(other, kCustomerShipAddressId) == "請求先" && !other->IsControlEnabled(kCustomerShipAddressId);
        // The first entry switches the days field off. The second switches it on again, which the
        // typing below depends on, and is stored as "2".
        EXPECT_TRUE(ChoosePullDownItem(other, kCustomerTermsId, 0));
        daysOffForCash = !other->IsControlEnabled(kCustomerTermsDaysId);
        EXPECT_TRUE(ChoosePullDownItem(other, kCustomerTermsId, 1));
        other->SelectPullDownItem(kCustomerMethodId, 5);
        // Neither name has a record yet. The sales person gets one on saving, while the default
        // group is stored with the customer but gets none.
        other->SetComboText(kCustomerSalesPersonId, "佐藤");
        other->SetComboText(kCustomerGroupId, "デフォルト");
        Type(other, kCustomerNotesId, note.c_str());
        // Return in the days field says why it refuses a number as OK does: the range.
        ClickControl(other, kCustomerTermsDaysId + 1);
        // Control-A selects the present number so that "-5" replaces it. Real keys are needed here
        // because the Return key itself is under test.
        SendKeyTo(GtkWindowOf(s), GDK_KEY_a, GDK_CONTROL_MASK);
        TypeText(GtkWindowOf(s), "-5");
        SendKeyTo(GtkWindowOf(s), GDK_KEY_Return);
        daysRefusedOnReturn = TipAt(other, kCustomerTermsDaysId + 1);
        // Takes the old bubble away, so that the next one read comes from pressing OK. Return
        // reports at the text part (id + 1), OK at the stepper's own id.
        other->HideToolTip();
        // Days beyond the stepper's range are refused at the field, not cut to it;
        // full-width digits read.
        Type(other, kCustomerTermsDaysId, "４００");
        ClickOk(s);
        daysRefused = TipAt(other, kCustomerTermsDaysId);
        // The stepper's text part (its id + 1) holds the focus.
        daysFocused = PumpUntil([&] { return other->HasFocus(kCustomerTermsDaysId + 1); }, kWaitMs);
        // The same sheet accepts a good value after the refusals. The full-width ４５ is stored as
        // the plain "45".
        Type(other, kCustomerTermsDaysId, "４５");
        ClickOk(s);
    });
    EXPECT_EQ(daysRefusedOnReturn, "0～365の間の整数を入力してください");
    EXPECT_EQ(daysRefused, "0～365の間の整数を入力してください");
    EXPECT_TRUE(daysFocused);
    EXPECT_EQ(shownMethod, 3) << "code 5 shows at position 3";
    EXPECT_TRUE(emptyAndEnabled);
    EXPECT_TRUE(billingAndDisabled);
    EXPECT_TRUE(daysOffForCash);
    EXPECT_EQ(Get("Customers", "A社", "PreferredMethod"), "1") << "position 5 stores 1";
    EXPECT_EQ(Get("Customers", "A社", "PaymentTerms"), "2");
    EXPECT_EQ(Get("Customers", "A社", "PaymentTermsDays"), "45");
    EXPECT_EQ(Get("Customers", "A社", "SalesPerson"), "佐藤");
    EXPECT_TRUE(Exists("SalesPerson", "佐藤"));
    EXPECT_EQ(Get("Customers", "A社", "Group"), "デフォルト");
    EXPECT_FALSE(Exists("CustomerGroups", "デフォルト"));
    LRecordTable customers;
    customers.OpenFolder(b.profile.dataFolder, "Customers");
    LRecord record;
    ASSERT_TRUE(customers.OpenRecord(record, "A社"));
    LStringLongTemplate<char> stored;
    record.GetLongString("Notes", "", stored);
    EXPECT_EQ(std::string(stored.GetText()), note);

    // A group typed in gets its record.
    RunSheet(b, name, [&](LPropertySheet* s) {
        s->SelectPage(1);
        PumpUntilIdle();
        Page(s, 1)->SetComboText(kCustomerGroupId, "卸売");
        ClickOk(s);
    });
    EXPECT_EQ(Get("Customers", "A社", "Group"), "卸売");
    EXPECT_EQ(Get("CustomerGroups", "卸売", "Type"), "0");
}

TEST_F(CustomerDialog, ARenameReachesEveryDocumentAndKeepsOneName) {
    b.Put("Customers", "abc", "Phone", "1");
    const char* tables[] = {"Invoices", "InvoicesDrafts", "Quotes", "QuotesDrafts", "Orders", "OrdersDrafts",
                            "CreditNotes", "CreditNotesDrafts", "Payments"};
    // One document per table, all naming the old customer, so a table the rename skips is reported
    // by name in the loop below.
    for (const char* table : tables) b.Put(table, "1", "Customer", "abc");
    // "キャンセル" at the question: nothing changes, the sheet stays.
    std::string name = "abc";
    Answer answer;
    bool stays = false;
    RunSheet(b, name, [&](LPropertySheet* s) {
        Type(Page(s, 0), kCustomerNameId, "def");
        // Set up before OK is clicked, since the question comes up during that click. Button 2 is
        // the cancelling one.
        answer.Next(2);
        stays = !ClickOk(s);
    });
    EXPECT_TRUE(stays);
    EXPECT_EQ(answer.heading, "取引先名を変更");
    EXPECT_TRUE(Exists("Customers", "abc"));
    EXPECT_EQ(Get("Invoices", "1", "Customer"), "abc");

    // "続行": every document and the record follow.
    name = "abc";
    EXPECT_TRUE(RunSheet(b, name, [&](LPropertySheet* s) {
        Type(Page(s, 0), kCustomerNameId, "def");
        answer.Next(1);
        ClickOk(s);
    }));
    EXPECT_EQ(name, "def");
    for (const char* table : tables) EXPECT_EQ(Get(table, "1", "Customer"), "def") << table;
    EXPECT_FALSE(Exists("Customers", "abc"));
    // The phone shows that the whole record moved to the new name and was not created empty.
    EXPECT_EQ(Get("Customers", "def", "Phone"), "1");

    // A case-only rename works while no customer of exactly that name exists...
    name = "def";
    EXPECT_TRUE(RunSheet(b, name, [&](LPropertySheet* s) {
        Type(Page(s, 0), kCustomerNameId, "DEF");
        answer.Next(1);
        ClickOk(s);
    }));
    EXPECT_EQ(Get("Invoices", "1", "Customer"), "DEF");
    // ...and is refused when one does.
    b.Put("Customers", "dEF", "Phone", "2");
    std::string tip;
    name = "DEF";
    RunSheet(b, name, [&](LPropertySheet* s) {
        Type(Page(s, 0), kCustomerNameId, "dEF");
        answer.Next(1);
        ClickOk(s);
        tip = TipAt(Page(s, 0), kCustomerNameId);
    });
    // A rename onto an existing name has its own wording, different from the one for a new
    // customer with a duplicate name.
    EXPECT_EQ(tip, "この名前の取引先が既に存在します。");
    EXPECT_EQ(Get("Customers", "dEF", "Phone"), "2");
    EXPECT_EQ(Get("Customers", "DEF", "Phone"), "1");

    // A task stopped before it began renames nothing.
    struct StoppedAtOnce : LCustomerRenameTask {
        using LCustomerRenameTask::LCustomerRenameTask;
        int Run() override {
            // Cancelling before the base Run starts means the task meets the stop before its first
            // document.
            OnCancel();
            return LCustomerRenameTask::Run();
        }
    } task(b.profile, "DEF", "xyz");
    // Execute gives 1 even for the stopped task, so Completed is what tells whether the rename was
    // done.
    EXPECT_EQ(task.Execute(0), 1);
    EXPECT_FALSE(task.Completed());
    EXPECT_EQ(Get("Invoices", "1", "Customer"), "DEF");
}

TEST_F(CustomerDialog, AChangeByAnotherEditorIsNotOverwritten) {
    b.Put("Customers", "abc", "Phone", "1");
    std::string name = "abc";
    Answer answer;
    bool stays = false;
    RunSheet(b, name, [&](LPropertySheet* s) {
        Type(Page(s, 0), kCustomerContactId, "誰か");
        // The other change comes after the sheet has loaded the record and before OK. It touches
        // Phone while the sheet edits Contact, so the conflict must be noticed for the record and
        // not just for the edited field.
        b.Put("Customers", "abc", "Phone", "2");
        answer.Next(1);
        stays = !ClickOk(s);
        // The box may be answered after the click has returned, so the body waits until one of its
        // texts has been caught.
        PumpUntil([&] { return !answer.detail.empty() || !answer.heading.empty(); }, kWaitMs);
    });
    EXPECT_TRUE(stays);
    EXPECT_TRUE(answer.heading == kRecordChangedMessage || answer.detail == kRecordChangedMessage);
    // The edit is dropped and the other editor's phone stays.
    EXPECT_EQ(Get("Customers", "abc", "Contact"), "");
    EXPECT_EQ(Get("Customers", "abc", "Phone"), "2");
}

TEST_F(CustomerDialog, TheInformationPageOffersTheRecomputedBalanceAndFindsInvoices) {
    // 999 is deliberately wrong. The right figure is 100 + 1000 - 300 + 50 = 850, payment 2 being
    // a refund. The draft's 500 must stay out, or the result would be 1350.
    b.Put("Customers", "abc", "Balance", "999");
    b.Put("Customers", "abc", "OpeningBalance", "100");
    b.Put("Invoices", "1", "Customer", "abc");
    b.Put("Invoices", "1", "Total", "1000");
    b.Put("Invoices", "1", "Date", "2026-01-10");
    // The customer is written in capitals here, so the search finds two invoices only if it
    // ignores letter case.
    b.Put("InvoicesDrafts", "D1", "Customer", "ABC");
    b.Put("InvoicesDrafts", "D1", "Total", "500");
    b.Put("Payments", "1", "Customer", "abc");
    b.Put("Payments", "1", "Amount", "300");
    b.Put("Payments", "2", "Customer", "abc");
    b.Put("Payments", "2", "Amount", "50");
    b.Put("Payments", "2", "IsRefund", "1");
    SelectBusiness(b.profile, b.profile.dataFolder);
    // "破棄" keeps the stored balance, though nothing was edited.
    std::string name = "abc";
    Answer answer;
    int rows = -1;
    RunSheet(b, name, [&](LPropertySheet* s) {
        s->SelectPage(2);
        PumpUntilIdle();
        EXPECT_TRUE(PressControl(Page(s, 2), kCustomerSearchId));
        PumpUntilIdle();
        rows = Page(s, 2)->GetListViewRowCount(kCustomerInvoiceListId);
        // Button 2 discards the new balance. The question must appear on OK although no field was
        // changed.
        answer.Next(2);
        ClickOk(s);
    });
    EXPECT_EQ(rows, 2) << "recorded and draft invoices, any letter case";
    EXPECT_EQ(answer.heading, "取引先残高を更新");
    EXPECT_EQ(Get("Customers", "abc", "Balance"), "999");
    // "保存（推奨）": opening + invoices - payments + refunds.
    RunSheet(b, name, [&](LPropertySheet* s) {
        s->SelectPage(2);
        PumpUntilIdle();
        answer.Next(1);
        ClickOk(s);
    });
    EXPECT_EQ(Get("Customers", "abc", "Balance"), "850");
    // Saving the recomputed balance must leave the opening balance alone, as it is an input to the
    // sum.
    EXPECT_EQ(Get("Customers", "abc", "OpeningBalance"), "100");

    // A customer without invoices: the search says so.
    b.Put("Customers", "none", "Phone", "1");
    name = "none";
    RunSheet(b, name, [&](LPropertySheet* s) {
        s->SelectPage(2);
        PumpUntilIdle();
        // The search itself opens this box, so the answer is set up before the button is pressed.
        // The sheet is still open afterwards and RunSheet cancels it.
        answer.Next(1);
        EXPECT_TRUE(PressControl(Page(s, 2), kCustomerSearchId));
    });
    EXPECT_EQ(answer.detail, "請求書が見つかりません");
}

// The registration number is named as the business's country names it.
TEST_F(CustomerDialog, TheRegistrationNumberIsNamedByTheBusinesssCountry) {
    struct Case {
        const char* country;
        // An empty country code gives the same label as Japan. AU is among the cases although the
        // fixture sets it, because the loop overwrites the code each time.
        const char* label;
    } cases[] = {{"JP", "登録番号："}, {"AU", "ABN："}, {"GB", "VAT登録番号："}, {"", "登録番号："}};
    for (const Case& c : cases) {
        b.Put("Misc", "Options", "CountryCode", c.country);
        std::string name, label;
        RunSheet(b, name, [&](LPropertySheet* s) {
            // The body just reads, so the sheet for the new customer is cancelled and no record is
            // left for the next case.
            label = Text(Page(s, 0), kCustomerVrnLabelId);
        });
        EXPECT_EQ(label, c.label) << c.country;
    }
}

TEST_F(CustomerDialog, ThePagesLookAsDesigned) {
    b.Put("Customers", "山田商店", "Contact", "山田 花子");
    b.Put("Customers", "山田商店", "FullAddress", "東京都千代田区丸の内1-2-3");
    b.Put("Customers", "山田商店", "Phone", "03 1234 5678");
    b.Put("Customers", "山田商店", "Email", "hanako@example.jp");
    b.Put("Customers", "山田商店", "Balance", "12000");
    std::string name = "山田商店";
    RunSheet(b, name, [&](LPropertySheet* s) {
        // The first page is already drawn, as RunSheet pumps before it calls the body. The other
        // two need their own pump after SelectPage, or the picture could be taken too early.
        EXPECT_TRUE(MatchesGolden(s, "customer_sheet_customer", 40, 0.01));
        s->SelectPage(1);
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(s, "customer_sheet_other", 40, 0.01));
        s->SelectPage(2);
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(s, "customer_sheet_info", 40, 0.01));
    });
}

// The balance brought forward reads full-width digits; one that does not read keeps the
// sheet open with its message and stores nothing.
TEST_F(CustomerDialog, TheBalanceBroughtForwardIsReadAsTyped) {
    b.Put("Customers", "abc", "OpeningBalance", "100");
    b.Put("Customers", "abc", "Balance", "100");
    SelectBusiness(b.profile, b.profile.dataFolder);
    std::string name = "abc", tip;
    // Starts as true so that the test fails if the body does not run at all.
    bool closed = true;
    RunSheet(b, name, [&](LPropertySheet* s) {
        s->SelectPage(2);
        PumpUntilIdle();
        Type(Page(s, 2), kCustomerOpeningId, "abc");
        closed = ClickOk(s);
        tip = TipAt(Page(s, 2), kCustomerOpeningId);
    });
    EXPECT_FALSE(closed);
    EXPECT_EQ(tip, "金額を正しく入力してください。");
    EXPECT_EQ(Get("Customers", "abc", "OpeningBalance"), "100");
    Answer answer;
    RunSheet(b, name, [&](LPropertySheet* s) {
        s->SelectPage(2);
        PumpUntilIdle();
        Type(Page(s, 2), kCustomerOpeningId, "１，５００");
        // Raising the opening balance changes the computed balance as well, so OK asks about it
        // and button 1 saves.
        answer.Next(1);
        ClickOk(s);
    });
    // 1,500.00 in the business's two decimals.
    EXPECT_EQ(Get("Customers", "abc", "OpeningBalance"), "150000");
    // This customer has no invoices or payments, so the balance equals the opening balance.
    EXPECT_EQ(Get("Customers", "abc", "Balance"), "150000");
}

