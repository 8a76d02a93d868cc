// The e-mail details dialog over a window: asked even for a valid stored address, the
// invoice put into the mail with the typed message, the address kept for the customer,
// an address that is none refused in the dialog, and Cancel sending nothing.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include "../output/OutputFixture.h"
#include "app/output/DocumentSendActions.h"
#include "app/outputwindows/LAutoStatementDialog.h"
#include "app/outputwindows/LEmailDetailsDialog.h"
#include "app/outputwindows/OutputWindowsHost.h"
#include "support/window/WindowTestSupport.h"

using namespace outputtest;
using namespace windowtest;

namespace {

// Opens the e-mail details dialog and the automatic statement dialog over a parent window and
// works them as a user would. The dialogs block their caller, so each test first queues an answer
// that waits until the dialog is visible, and only then makes the call that opens it; Send wraps
// this for EmailInvoice. Results are read from the sink, the customer's stored address and the
// user settings. SetUp installs the output host that shows the windows, and TearDown removes it
// before the base fixture goes.
GtkWindow* DetailsShown() {
    LEmailDetailsDialog* d = LEmailDetailsDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

// Reference pictures are kept per backing scale, so a window at scale 2 is compared with the name
// ending in _x2.
std::string Scaled(const char* name, LWindow* window) {
    return std::string(name) + (window->GetBackingScale() > 1.5f ? "_x2" : "_x1");
}

class EmailFax : public OutputFixture {
protected:
    void SetUp() override {
        OutputFixture::SetUp();
        InstallOutputWindowsHost();
        WriteInvoice("10001", 1);
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        LRecord customer;
        customers.OpenOrCreateRecord(customer, "山田商店");
        customer.SetString("Email", "yamada@customer.test");
        ASSERT_TRUE(customers.WriteRecord(customer));
    }
    void TearDown() override {
        DocumentOutputSetHost(nullptr);
        OutputFixture::TearDown();
    }
    std::string StoredEmail() {
        LRecordTable customers;
        customers.OpenFolder(profile.dataFolder, "Customers");
        LRecord customer;
        char value[260] = "";
        if (customers.OpenRecord(customer, "山田商店")) customer.GetString("Email", "", value);
        return value;
    }
    // Runs EmailInvoice with alwaysAsk over a window; answer drives the dialog.
    bool Send(char* error, std::function<void(LEmailDetailsDialog*)> answer) {
        bool sent = false;
        ReadyDialog parent;
        parent.inspect = [&](ReadyDialog* d) {
            AnswerWhenShown(DetailsShown, [&](GtkWindow*) {
                // Lets the dialog finish drawing and filling its controls before the test reads or
                // photographs it.
                PumpUntilIdle();
                answer(LEmailDetailsDialog::Current());
            });
            sent = EmailInvoice(&profile, "10001", "", false, true, true, d, error);
        };
        RunReadyDialog(parent, 300, 200);
        return sent;
    }
};

}  // namespace

TEST_F(EmailFax, DetailsDialogPutsTheInvoiceIntoTheMail) {
    StartSink();
    // Tells the two endings apart: a successful send empties the text, while Cancel leaves it as
    // it was.
    char error[260] = "untouched";
    bool shown = false;
    ASSERT_TRUE(Send(error, [&](LEmailDetailsDialog* d) {
        shown = true;
        char address[260];
        d->CopyControlText(LEmailDetailsDialog::kAddressId, address, sizeof address);
        EXPECT_STREQ(address, "yamada@customer.test");
        EXPECT_TRUE(d->GetCheck(LEmailDetailsDialog::kSaveId));
        EXPECT_TRUE(d->GetCheck(LEmailDetailsDialog::kAttachId));
        // Compared before the controls are changed, as the picture shows the dialog as it opens.
        EXPECT_TRUE(MatchesGolden(d, Scaled("email_details", d), 40, 0.01));
        // The blanks around the address have to be trimmed: it is stored and mailed without them.
        d->SetControlText(LEmailDetailsDialog::kAddressId, " new@customer.test ");
        // Insert puts the invoice into the message itself, which is why the mail has no .pdf part
        // although the attach box started checked.
        ClickControl(d, LEmailDetailsDialog::kInsertId);
        // The typed text is turned into HTML: the blank becomes a non-breaking space and the line
        // end a line break, as the check on the mail shows.
        d->SetControlText(LEmailDetailsDialog::kMessageId, "a b\nc");
        ClickControl(d, kCommandOK);
    }));
    EXPECT_TRUE(shown);
    EXPECT_STREQ(error, "");
    EXPECT_EQ(StoredEmail(), "new@customer.test");
    EXPECT_TRUE(Has(Envelope(1), "new@customer.test"));
    std::string seen = Check(1);
    EXPECT_TRUE(Has(seen, "a&nbsp;b<br>c")) << seen;
    EXPECT_FALSE(Has(seen, ".pdf"));
}

TEST_F(EmailFax, AnAddressThatIsNoneStaysInTheDialogAndCancelSendsNothing) {
    StartSink();
    char error[260] = "untouched";
    bool refused = false;
    EXPECT_FALSE(Send(error, [&](LEmailDetailsDialog* d) {
        d->SetControlText(LEmailDetailsDialog::kAddressId, "yamada at customer");
        ClickControl(d, kCommandOK);
        // Both halves are needed: the tip has to appear and the dialog has to stay open after OK.
        refused = PumpUntil([&] { return d->IsBubbleTipShown(); }, kUserWaitMs) && d->IsVisible();
        // The refused dialog is still open, and Send returns only once it closes.
        ClickControl(d, kCommandCancel);
    }));
    EXPECT_TRUE(refused);
    EXPECT_STREQ(error, "untouched");
    EXPECT_EQ(Delivered(), 0);
    EXPECT_EQ(StoredEmail(), "yamada@customer.test");
}

namespace {
GtkWindow* AutoStatementShown() {
    LAutoStatementDialog* d = LAutoStatementDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}
}  // namespace

TEST_F(EmailFax, AutoStatementDialogKeepsTheChosenMethod) {
    LSettingsSetString(kSettingsCurrentUser, "Settings", "AutoStatementEmail", "1");
    LSettingsSetString(kSettingsCurrentUser, "Settings", "AutoStatementPrint", "0");
    bool email = true, print = true, ok = false, startedOnEmail = false;
    ReadyDialog parent;
    parent.inspect = [&](ReadyDialog* d) {
        AnswerWhenShown(AutoStatementShown, [&](GtkWindow*) {
            PumpUntilIdle();
            LAutoStatementDialog* dialog = LAutoStatementDialog::Current();
            startedOnEmail = dialog->GetCheck(LAutoStatementDialog::kEmailId);
            // Only the print choice is clicked, yet e-mail has to come back as false: the two
            // exclude each other.
            ClickControl(dialog, LAutoStatementDialog::kPrintId);
            ClickControl(dialog, kCommandOK);
        });
        ok = RunAutoStatementDialog(d, &profile, &email, &print);
    };
    RunReadyDialog(parent, 300, 200);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(startedOnEmail);
    EXPECT_FALSE(email);
    EXPECT_TRUE(print);
    // The choice has to be stored as well as returned, with the old e-mail setting turned off.
    char value[260];
    LUserSettingsGetString("Settings", "AutoStatementEmail", "", value);
    EXPECT_STREQ(value, "0");
    LUserSettingsGetString("Settings", "AutoStatementPrint", "", value);
    EXPECT_STREQ(value, "1");
}
