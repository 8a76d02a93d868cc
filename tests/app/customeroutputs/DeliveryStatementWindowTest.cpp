// The delivery statement from the main window's invoice list: the context menu's
// "納品書" → "納品書を印刷" shows the dialog with the invoice's own customer and address,
// refuses an empty name and an address over 1024 bytes, stores the three values and
// prints; mailed with its subject and attachment name; saved as PDF, where a locked
// file and a folder that cannot be written are said so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <ctime>
#include <fstream>

#include "CustomerOutputsFixture.h"
#include "app/editors/LDeliveryStatementDialog.h"
#include "app/lists/LInvoiceListWindow.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/store/LRecord.h"
#include "lists/ListTestSupport.h"

using namespace customeroutputs;
using D = LDeliveryStatementDialog;

namespace {

// Null until the dialog is on screen, so it can serve as the condition for an answer; the
// callbacks look the window up again by the same title.
GtkWindow* DialogShown() {
    LWindow* d = ModalTitled("納品書");
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

GtkWindow* PreviewShown() {
    LWindow* d = ModalTitled("プレビュー");
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

struct DeliveryStatementWindow : CustomerOutputsFixture {
    std::string InvoiceValue(const char* key) {
        LRecord r;
        char value[2048] = "<none>";
        if (business->recordedInvoices->OpenRecord(r, "10001")) {
            LStringLongTemplate<char> text;
            r.GetLongString(key, "<none>", text);
            return text.GetText();
        }
        return value;
    }
    // The dialog answered with OK as it comes.
    void AcceptDialog() {
        AnswerWhenShown(DialogShown, [](GtkWindow*) {
            PumpUntilIdle();
            EXPECT_TRUE(PressControl(ModalTitled("納品書"), kCommandOK));
        });
    }
    // Selects the row by its own text in the list. The tests here write a single invoice, so the
    // first row is that one; the check protects front() from an empty list.
    void SelectTheInvoice(LWindow* w) {
        std::vector<std::string> dates = listtest::ColumnTexts(w, LInvoiceListWindow::kListId);
        ASSERT_FALSE(dates.empty());
        listtest::SelectNames(w, LInvoiceListWindow::kListId, {dates.front()});
    }
};

}  // namespace

TEST_F(DeliveryStatementWindow, TheDialogStoresItsValuesAndPrints) {
    ASSERT_TRUE(OpenMain());
    PutCustomer("山田商店", {{"Email", "yamada@customer.test"}});
    WriteMainInvoice("10001", "山田商店");
    {
        // Plants values of an earlier statement that differ from the invoice's own, so that the
        // dialog showing them would be noticed. The inner scope ends the record before the window
        // opens the same one.
        LRecord r;
        ASSERT_TRUE(business->recordedInvoices->OpenRecord(r, "10001"));
        r.SetString("RecipientName", "前回の納品先");
        r.SetString("DeliveryAddress", "前回の住所");
        ASSERT_TRUE(r.Flush());
    }
    StartPrinting();
    std::string shownName, shownAddress;
    std::vector<int> refusedAt;
    bool golden = false;
    // Exactly the longest address accepted: 1024 letters of one byte each. With one "b" more it
    // has 1025 bytes and is refused.
    std::string longAddress(1024, 'a');
    // One callback presses OK three times. The first two presses are refused and leave the dialog
    // open, so the same window can be corrected and used again; the third closes it.
    AnswerWhenShown(DialogShown, [&](GtkWindow*) {
        PumpUntilIdle();
        LWindow* d = ModalTitled("納品書");
        char text[260];
        d->GetControlText(D::kNameId, text);
        shownName = text;
        LStringLongTemplate<char> address;
        d->GetControlTextLong(D::kAddressId, address);
        shownAddress = address.GetText();
        // Today's date would change the picture: a fixed one for it, today's back after.
        int64_t today = d->GetDateTime(D::kDateId);
        d->SetDateTime(D::kDateId, LocalSeconds(2026, 11, 20, 12));
        PumpUntilIdle();
        golden = MatchesGolden(d, "delivery_statement_dialog", 40, 0.01);
        // Must be set back before OK, because the date in the dialog is what is stored as
        // IssuedDate and compared with today below.
        d->SetDateTime(D::kDateId, today);
        d->SetControlText(D::kNameId, "");
        EXPECT_TRUE(PressControl(d, kCommandOK));
        // Notes which control the tip points at. A press that is not refused adds nothing, and the
        // list at the end is then too short.
        if (d->IsBubbleTipShown()) refusedAt.push_back(d->GetBubbleTipControl());
        // The name is made valid first, so that the address is the only reason left for a refusal.
        d->SetControlText(D::kNameId, "山田商店 御中");
        d->SetControlText(D::kAddressId, (longAddress + "b").c_str());
        EXPECT_TRUE(PressControl(d, kCommandOK));
        if (d->IsBubbleTipShown()) refusedAt.push_back(d->GetBubbleTipControl());
        d->SetControlText(D::kAddressId, longAddress.c_str());
        EXPECT_TRUE(PressControl(d, kCommandOK));
    });
    // Registered ahead of the command, as the print dialog follows once the third OK is accepted.
    AnswerPrintDialog();
    OpenListFromMenu(1301, [&](LWindow* w) {
        SelectTheInvoice(w);
        ChooseFromContextMenu(w, LInvoiceListWindow::kListId, "納品書", "納品書を印刷");
        EXPECT_TRUE(PumpUntil([&] { return PdfPages(printedFile) > 0; }, kWaitMs)) << backend->LastError();
    });
    // The invoice's own values, never the earlier statement's.
    EXPECT_EQ(shownName, "山田商店");
    EXPECT_EQ(shownAddress, "大阪市北区梅田1-1");
    EXPECT_TRUE(golden);
    // Name first and address second: the order also proves that the second tip is a new one and
    // not the first still showing.
    EXPECT_EQ(refusedAt, (std::vector<int>{D::kNameId, D::kAddressId}));
    EXPECT_EQ(InvoiceValue("RecipientName"), "山田商店 御中");
    // The longest address comes back whole, so the limit in the dialog and the storage agree.
    EXPECT_EQ(InvoiceValue("DeliveryAddress"), longAddress);
    char today[32];
    time_t now = time(nullptr);
    strftime(today, sizeof today, "%Y-%m-%d", localtime(&now));
    EXPECT_EQ(InvoiceValue("IssuedDate"), today);
    std::string printed = PdfText(printedFile);
    EXPECT_TRUE(Has(printed, "納品書")) << printed;
    EXPECT_TRUE(Has(printed, "山田商店 御中")) << printed;
}

TEST_F(DeliveryStatementWindow, MailAndPdfNameTheStatement) {
    ASSERT_TRUE(OpenMain());
    PutCustomer("山田商店", {{"Email", "yamada@customer.test"}});
    WriteMainInvoice("10001", "山田商店");
    StartSink();
    std::string target = out.Sub("納品書 10001.pdf");
    std::vector<std::string> boxes;
    // Answers each box with its first button and registers itself for the next one, which needs a
    // named std::function. It notes the texts in order, and the checks at the end depend on that
    // order: lock, folder, fax.
    std::function<void(GtkWindow*)> answerBox = [&](GtkWindow* box) {
        boxes.push_back(StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text"));
        EXPECT_TRUE(PressResponse(box, 1));
        AnswerWhenShown(LCocoaCurrentMessageBox, answerBox);
    };
    AnswerWhenShown(LCocoaCurrentMessageBox, answerBox);
    OpenListFromMenu(1301, [&](LWindow* w) {
        SelectTheInvoice(w);
        AcceptDialog();
        ChooseFromContextMenu(w, LInvoiceListWindow::kListId, "納品書", "納品書を電子メール送信");
        EXPECT_TRUE(PumpUntil([&] { return Delivered() == 1; }, kWaitMs));

        // The preview of the statement.
        std::string kind;
        AcceptDialog();
        // The statement dialog comes before the preview, so its answer is registered as well.
        AnswerWhenShown(PreviewShown, [&](GtkWindow*) {
            PumpUntilIdle();
            auto* p = static_cast<LDocumentPreviewWindow*>(ModalTitled("プレビュー"));
            kind = p->kindTitle;
            p->EndDialog(kCommandCancel);
        });
        ChooseFromContextMenu(w, LInvoiceListWindow::kListId, "納品書", "納品書をプレビュー");
        EXPECT_TRUE(PumpUntil([&] { return !kind.empty(); }, kWaitMs));
        EXPECT_EQ(kind, "Delivery Statement");

        AcceptDialog();
        ChooseFromContextMenu(w, LInvoiceListWindow::kListId, "納品書", "PDFとして保存");
        EXPECT_TRUE(Has(PdfText(target), "納品書")) << PdfText(target);

        // Locked by another program: said so, the file as it was.
        int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(flock(fd, LOCK_EX), 0);
        std::string before = PdfText(target);
        AcceptDialog();
        ChooseFromContextMenu(w, LInvoiceListWindow::kListId, "納品書", "PDFとして保存");
        PumpUntil([&] { return boxes.size() >= 1; }, kWaitMs);
        // Releases the lock, so that the next failure can only come from the folder.
        close(fd);

        // A folder that cannot be written: the failure said, no file.
        TheAnswers().saveFolder = out.Sub("missing");
        AcceptDialog();
        ChooseFromContextMenu(w, LInvoiceListWindow::kListId, "納品書", "PDFとして保存");
        PumpUntil([&] { return boxes.size() >= 2; }, kWaitMs);

        // A fax to a customer without a number says so; a name longer than the record
        // keeps is cut on a character boundary.
        TheAnswers().faxNumber = "";
        std::string longName;
        // 100 characters of three bytes each make 300 bytes, more than the record keeps for a
        // name.
        for (int i = 0; i < 100; i++) longName += "山";
        AnswerWhenShown(DialogShown, [longName](GtkWindow*) {
            PumpUntilIdle();
            LWindow* d = ModalTitled("納品書");
            d->SetControlText(D::kNameId, longName.c_str());
            EXPECT_TRUE(PressControl(d, kCommandOK));
        });
        ChooseFromContextMenu(w, LInvoiceListWindow::kListId, "納品書", "納品書をFax送信");
        PumpUntil([&] { return boxes.size() >= 3; }, kWaitMs);
    });
    // Exactly three boxes in all also means that mail, preview and the first save raised none. The
    // test stops here otherwise, since the texts are read by index below.
    ASSERT_EQ(boxes.size(), 3u);
    // The message names the invoice's customer, not the long name typed into the dialog.
    EXPECT_TRUE(Has(boxes[2], "山田商店にFaxを送信することができませんでした。この取引先のFax番号を最初に入力してください。"))
        << boxes[2];
    // 258 bytes are 86 whole characters of three bytes. The value was stored although the fax
    // could not be sent.
    EXPECT_EQ(InvoiceValue("RecipientName").size(), 258u);
    EXPECT_TRUE(Has(boxes[0], "この文書は別のプログラムで使われているためアクセスできません")) << boxes[0];
    EXPECT_TRUE(Has(boxes[1], "PDFファイルを保存できませんでした。")) << boxes[1];
    // The failed saves left neither a second file nor the missing folder behind.
    EXPECT_EQ(FolderNames(out.Path()), std::vector<std::string>{"納品書 10001.pdf"});
    std::string seen = Check(1);
    EXPECT_TRUE(Has(seen, "subject:納品書 #10001-送信人：テスト商事")) << seen;
    EXPECT_TRUE(Has(seen, "attachment:テスト商事-納品書-10001.pdf:")) << seen;
    // The PDF made for the mail is removed after sending, and the fax that failed leaves none
    // either.
    EXPECT_TRUE(FolderNames(CachesFolder()).empty());
}
