// A record action whose mail fails after the document was recorded, in each document
// editor over the running main window: 記録 ▼ → 記録してメール送信 while the mail server
// answers 500 to the message. The failure is told, the document is recorded and the
// editor stays open. Once the server takes mail again, the same button pressed again
// sends the recorded document: one document recorded, never a word of another user's
// change, and the failed send's trail kept beside the sent one.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../EditorTestSupport.h"
#include "app/customeroutputs/CustomerOutputsFixture.h"
#include "app/editors/LDocumentEditorWindow.h"
#include "app/outputwindows/PreviewSeams.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LChoiceDialog.h"
#include "framework/store/LRecordEnumerator.h"

using namespace customeroutputs;
using namespace editortest;
using namespace windowtest;

namespace {

// Each message box's texts, answered with キャンセル where it offers one (the offer of
// the mail settings), else with its only button.
struct Boxes {
    std::vector<std::string> texts;
    void Arm() {
        AnswerWhenShown(LCocoaCurrentMessageBox, [this](GtkWindow* box) {
            texts.push_back(StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text"));
            bool offered = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 2) != nullptr;
            EXPECT_TRUE(PressResponse(box, offered ? 2 : 1));
            Arm();
        });
    }
    bool Said(const char* part) const {
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
};

// The recipient prompt of a send (the invoice's details dialog, the others' plain
// prompt), and a credit note's question how its credit is spent.
GtkWindow* AddressPromptShown() {
    LWindow* w = ShownModalTitled("電子メールアドレス");
    if (!w) w = ShownModalTitled("電子メールで送信");
    return w ? GtkWindowOf(w) : nullptr;
}
GtkWindow* CreditQuestionShown() {
    LWindow* w = ShownModalTitled("クレジットを適用する");
    return w ? GtkWindowOf(w) : nullptr;
}
// The recipient as the customer keeps it: 送信.
void SendToTheStoredAddress() {
    AnswerWhenShown(AddressPromptShown, [](GtkWindow*) {
        EXPECT_TRUE(ClickControl(LMacWindowManager::CurrentModal()->GetLWindow(), kCommandOK));
    });
}

struct Kind {
    const char* what;
    int command;           // the main window's command that opens a new one
    const char* recorded;  // its table
    const char* drafts;
    const char* title;     // in the attachment's name
};

class FailedSendAfterRecording : public CustomerOutputsFixture {
protected:
    void SetUp() override {
        PreviewSeams defaults = GetPreviewSeams();
        CustomerOutputsFixture::SetUp();
        // The prompts a user answers, not the fixture's scripted ones.
        GetPreviewSeams().promptEmailAddress = defaults.promptEmailAddress;
        GetPreviewSeams().promptEmailAddressSaving = defaults.promptEmailAddressSaving;
        kept = defaults;
        refuse = out.Sub("refuse");
        std::ofstream(refuse.c_str()) << "refuse\n";
        StartSink(refuse);
        ASSERT_TRUE(OpenMain());
        PutCustomer("山田商店", {{"Email", "yamada@customer.test"}, {"Address", "大阪市北区梅田1-1"}});
        Put("Items", "PEN", {{"Description", "ボールペン"}, {"Value", "1500"}});
        for (const char* misc : {"Invoice", "Order", "Quote", "CreditNote"}) Put("Misc", misc, {{"FirstTimeUse", "0"}});
    }
    void TearDown() override {
        CustomerOutputsFixture::TearDown();
        GetPreviewSeams() = kept;
    }
    void Put(const char* table, const char* id, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecordTable t;
        t.OpenFolder(business->dataFolder, table);
        LRecord r;
        t.OpenOrCreateRecord(r, id);
        for (auto [key, value] : values) r.SetString(key, value);
        ASSERT_TRUE(t.WriteRecord(r));
    }
    std::vector<std::string> Ids(const char* table) {
        LRecordTable t;
        t.OpenFolder(business->dataFolder, table);
        LRecord record;
        std::vector<std::string> ids;
        LRecordEnumerator* walk = t.EnumerateRecords(record);
        for (; walk && record.IsBound(); walk->Next(record)) ids.push_back(record.GetId());
        record.Reset();
        if (walk) walk->DeleteThis();
        return ids;
    }
    std::string Value(const char* table, const std::string& id, const char* key) {
        LRecordTable t;
        t.OpenFolder(business->dataFolder, table);
        LRecord r;
        LStringLongTemplate<char> value;
        if (t.OpenRecord(r, id.c_str())) r.GetLongString(key, "", value);
        return value.GetText() ? value.GetText() : "";
    }

    PreviewSeams kept;
    std::string refuse;
};

TEST_F(FailedSendAfterRecording, TheSameButtonSendsTheRecordedDocumentOnceTheServerTakesMail) {
    const Kind kinds[] = {
        {"invoice", 1001, "Invoices", "InvoicesDrafts", "請求書"},
        {"quote", 1004, "Quotes", "QuotesDrafts", "見積書"},
        {"order", 1005, "Orders", "OrdersDrafts", "注文書"},
        {"credit note", 1006, "CreditNotes", "CreditNotesDrafts", "貸方票"},
    };
    int delivered = 0;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        std::ofstream(refuse.c_str()) << "refuse\n";
        Boxes boxes;
        boxes.Arm();
        bool failedShown = false, stayed = false, sent = false;
        std::string recordedAfterFailure;
        AnswerModalOver(main.get(), [&](LWindow* window) {
            auto* e = static_cast<LDocumentEditorWindow*>(window);
            BeginWithCustomerAndCode(e, "山田商店", "PEN");
            ASSERT_TRUE(PumpUntil([&] { return e->IsControlEnabled(kCommandOK); }, kWaitMs));
            SendToTheStoredAddress();
            ASSERT_TRUE(ChooseFromDropDownButton(e, kCommandOK, "記録してメール送信"));
            // The server's answer, then the offer of the mail settings (キャンセル).
            failedShown = PumpUntil([&] { return boxes.Said("電子メールの送信に失敗しました"); }, kWaitMs) &&
                          boxes.Said("error: 500");
            PumpUntilIdle();
            stayed = e->IsAlive() && e->IsVisible();
            std::vector<std::string> recorded = Ids(kind.recorded);
            recordedAfterFailure = recorded.size() == 1 ? recorded[0] : std::to_string(recorded.size()) + " recorded";

            // The server mended, the button (now 記録してメール送信) pressed again.
            std::remove(refuse.c_str());
            SendToTheStoredAddress();
            // A credit note asks then how its credit is spent: on the customer.
            AnswerWhenShown(CreditQuestionShown, [](GtkWindow*) {
                LWindow* question = LMacWindowManager::CurrentModal()->GetLWindow();
                EXPECT_TRUE(ClickControl(question, LChoiceDialog::kFirstAnswerId));
            });
            EXPECT_TRUE(ClickControl(e, kCommandOK));
            sent = PumpUntil([&] { return Delivered() == delivered + 1; }, kWaitMs);
            // A window that stayed open would hold the test: it goes, and the checks tell.
            if (!sent && e->IsAlive()) e->EndDialog(kCommandCancel);
        });
        main->OnCommand(kind.command, 0);
        CancelPendingAnswers();
        EXPECT_TRUE(failedShown);
        EXPECT_TRUE(stayed) << "the editor stays after the failed send";
        ASSERT_TRUE(sent) << "pressed again, the mail goes out";
        delivered++;
        EXPECT_FALSE(boxes.Said("他のユーザー")) << boxes.texts.back();
        std::vector<std::string> recorded = Ids(kind.recorded);
        ASSERT_EQ(recorded.size(), 1u) << "one " << kind.what << " recorded";
        EXPECT_EQ(recorded[0], recordedAfterFailure) << "recorded in place when pressed again";
        EXPECT_TRUE(Ids(kind.drafts).empty());
        EXPECT_EQ(Value(kind.recorded, recorded[0], "IsDraft"), "0");
        // The mail carries the recorded document, by its number.
        std::string mail = Check(delivered);
        std::string attachment = std::string("テスト商事-") + kind.title + "-" + recorded[0] + ".pdf";
        EXPECT_TRUE(Has(mail, attachment)) << mail;
        EXPECT_TRUE(Has(Envelope(delivered), "yamada@customer.test"));
        EXPECT_TRUE(Has(AttachmentText(), recorded[0]));
        if (std::string(kind.recorded) == "Invoices") {
            std::string log = Value("Invoices", recorded[0], "InvLog");
            EXPECT_TRUE(Has(log, "の電子メール送信に失敗しました")) << log;
            EXPECT_TRUE(Has(log, "が電子メール送信されました")) << log;
        }
    }
}

// 記録して印刷 whose print dialog is cancelled: the invoice is recorded with the failed
// print in its log and the editor stays; pressed again, it prints the recorded invoice.
TEST_F(FailedSendAfterRecording, APrintCancelledAfterRecordingIsTriedAgain) {
    StartPrinting();
    Boxes boxes;
    boxes.Arm();
    bool stayed = false, printed = false;
    AnswerModalOver(main.get(), [&](LWindow* window) {
        auto* e = static_cast<LDocumentEditorWindow*>(window);
        BeginWithCustomerAndCode(e, "山田商店", "PEN");
        ASSERT_TRUE(PumpUntil([&] { return e->IsControlEnabled(kCommandOK); }, kWaitMs));
        AnswerPrintDialog(false);
        ASSERT_TRUE(ChooseFromDropDownButton(e, kCommandOK, "記録して印刷"));
        stayed = PumpUntil([&] { return Value("Invoices", "10000", "InvLog").find("印刷に失敗") != std::string::npos; },
                           kWaitMs) &&
                 e->IsAlive() && e->IsVisible();
        AnswerPrintDialog(true);
        EXPECT_TRUE(ClickControl(e, kCommandOK));
        printed = PumpUntil([&] { return PdfPages(printedFile) > 0; }, kWaitMs);
        if (!printed && e->IsAlive()) e->EndDialog(kCommandCancel);
    });
    main->OnCommand(1001, 0);
    CancelPendingAnswers();
    EXPECT_TRUE(stayed) << "recorded, the failed print logged, the editor open";
    ASSERT_TRUE(printed);
    EXPECT_FALSE(boxes.Said("他のユーザー")) << boxes.texts.back();
    EXPECT_EQ(Ids("Invoices"), std::vector<std::string>{"10000"});
    std::string log = Value("Invoices", "10000", "InvLog");
    EXPECT_TRUE(Has(log, "請求書10000の印刷に失敗しました")) << log;
    EXPECT_TRUE(Has(log, "請求書10000が印刷されました")) << log;
    EXPECT_EQ(Value("Invoices", "10000", "InvoiceWasPrinted"), "1");
    EXPECT_TRUE(Has(PdfText(printedFile), "10000"));
}

}  // namespace
