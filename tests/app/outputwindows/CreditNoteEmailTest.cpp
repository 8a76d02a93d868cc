// A credit note mailed from the windows: to the customer's address under the company's
// special file name or the send family's own, with the address and words confirmed over
// a window, and refused with its message for an address that is none; nothing left in
// the caches folder.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include "../output/OutputFixture.h"
#include "app/outputwindows/CreditNoteOutputs.h"
#include "app/outputwindows/PreviewSeams.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "support/window/WindowTestSupport.h"

using namespace outputtest;
using namespace windowtest;

namespace {

// Calls EmailCreditNote with and without a window and checks the mail that reaches the sink and
// the address left in the customer's record. Without a window the stored address is used unasked;
// over a window the promptEmailAddress seam answers in the dialog's place, through one of two
// functions that type an unusable or a new address. SetUp stores the customer and credit note CN5
// that the tests mail. The seams are shared by the whole program, so TearDown puts the defaults
// back before the base fixture is taken down.
bool TypeBadAddress(LWindow*, char* address260, LStringLongTemplate<char>*) {
    snprintf(address260, 260, "%s", "yamada at customer");
    return true;
}

bool TypeNewAddress(LWindow*, char* address260, LStringLongTemplate<char>* message) {
    snprintf(address260, 260, "%s", "hanako@customer.test");
    message->SetText("返品分のご確認をお願いします。");
    return true;
}

class CreditNoteEmail : public OutputFixture {
protected:
    void SetUp() override {
        OutputFixture::SetUp();
        testsupport::WriteCompany(profile, "テスト商事", "東京都千代田区丸の内1-1");
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        LRecord customer;
        customers.OpenOrCreateRecord(customer, "山田商店");
        customer.SetString("Email", "yamada@customer.test");
        // There is no WriteRecord for the customer: the tests count on the address being stored
        // once Reset lets the record go.
        customer.Reset();
        LRecord note;
        profile.creditNotes->BindRecord(note, "CN5");
        note.SetString("Customer", "山田商店");
        note.SetString("Date", "2026-12-01");
        note.SetInt("ItemCount", 1);
        note.SetString("Item1Description", "返品");
        note.SetDouble("Item1Qty", 1);
        note.SetInt64("Item1UnitValue", 1000);
        note.SetInt64("Total", 1000);
        ASSERT_TRUE(profile.creditNotes->WriteRecord(note));
    }
    void TearDown() override {
        GetPreviewSeams() = PreviewSeams();
        OutputFixture::TearDown();
    }
};

}  // namespace

TEST_F(CreditNoteEmail, MailedUnderTheSpecialNameOrTheSendFamilysOwn) {
    StartSink();
    ASSERT_TRUE(EmailCreditNote(&profile, "CN5", nullptr));
    std::string seen = Check(1);
    EXPECT_TRUE(Has(seen, "attachment:テスト商事-貸方票-CN5.pdf:application/pdf:")) << seen;
    EXPECT_TRUE(Has(AttachmentText(), "CN5")) << AttachmentText();
    EXPECT_TRUE(FolderNames(CachesFolder()).empty());

    // The setting is read at each send, so the second mail of the same test already takes the
    // other name.
    LSettingsSetString(kSettingsCurrentUser, "Settings", "UseSpecialPDFFileNames", "0");
    ASSERT_TRUE(EmailCreditNote(&profile, "CN5", nullptr));
    seen = Check(2);
    EXPECT_FALSE(Has(seen, "貸方票-CN5")) << seen;
    EXPECT_TRUE(Has(seen, "attachment:Orvanta")) << seen;
    EXPECT_TRUE(FolderNames(CachesFolder()).empty());
}

TEST_F(CreditNoteEmail, AnAddressThatIsNoneIsRefusedWithItsMessage) {
    StartSink();
    GetPreviewSeams().promptEmailAddress = TypeBadAddress;
    std::string heading, text;
    // Starts as true, so the check below fails if EmailCreditNote is never reached.
    bool sent = true;
    ReadyDialog dialog;
    dialog.inspect = [&](ReadyDialog* d) {
        // Queued before the call because EmailCreditNote does not return until its message box is
        // answered; queued afterwards, the answer would never run.
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            heading = StringProperty(box, "text");
            text = StringProperty(box, "secondary-text");
            ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1));
        });
        sent = EmailCreditNote(&profile, "CN5", d);
    };
    RunReadyDialog(dialog, 300, 200);
    EXPECT_FALSE(sent);
    EXPECT_EQ(heading, "メールでの送信に失敗しました。");
    EXPECT_EQ(text,
              "山田商店にメールを送ることができませんでした。この取引先の有効なメールアドレスを最初に入力してください。");
    EXPECT_EQ(Delivered(), 0);
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord customer;
    // Stays empty when the customer cannot be opened, so a lost record fails the comparison too.
    char kept[260] = "";
    if (customers.OpenRecord(customer, "山田商店")) customer.GetString("Email", "", kept);
    EXPECT_STREQ(kept, "yamada@customer.test") << "a mistyped address is not stored";
}

// Over a window the address and the words the user typed go out with the note, and the
// address becomes the customer's.
TEST_F(CreditNoteEmail, TheConfirmedAddressAndMessageGoOutAndAreKept) {
    StartSink();
    GetPreviewSeams().promptEmailAddress = TypeNewAddress;
    bool sent = false;
    ReadyDialog dialog;
    dialog.inspect = [&](ReadyDialog* d) { sent = EmailCreditNote(&profile, "CN5", d); };
    RunReadyDialog(dialog, 300, 200);
    // Stops here when nothing was sent, since Envelope and Check below need a first message.
    ASSERT_TRUE(sent);
    ASSERT_EQ(Delivered(), 1);
    EXPECT_TRUE(Has(Envelope(1), "hanako@customer.test")) << Envelope(1);
    std::string seen = Check(1);
    EXPECT_TRUE(Has(seen, "返品分のご確認をお願いします。")) << seen;
    EXPECT_TRUE(Has(seen, "attachment:テスト商事-貸方票-CN5.pdf:application/pdf:")) << seen;
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord customer;
    char kept[260] = "";
    // Opened again through a new table, so the address comes from the stored record and not from
    // one the send still holds.
    if (customers.OpenRecord(customer, "山田商店")) customer.GetString("Email", "", kept);
    EXPECT_STREQ(kept, "hanako@customer.test");
    EXPECT_TRUE(FolderNames(CachesFolder()).empty());
}
