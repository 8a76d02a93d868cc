// The list windows' e-mail command over the invoice list (list 143): one invoice sent
// says so and a cancelled dialog says nothing; several go to one address until one
// fails, or each to its customer with those without an address passed over. The
// windows' host stands in for the dialogs and the sends.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "DocumentListProbe.h"
#include "app/editors/LEmailMultiDialog.h"
#include "app/lists/DocumentListHooks.h"
#include "app/lists/DocumentListSend.h"
#include "app/lists/LInvoiceListWindow.h"
#include "app/output/LDocumentOutputHost.h"
#include "app/records/LProfile.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

using W = LInvoiceListWindow;
using Probe = DocumentListProbe<LInvoiceListWindow>;

// Answers the recipient dialog and plays the scripted send results.
class ScriptedHost : public LDocumentOutputHost {
public:
    // Both address prompts add to the same counter and give the same scripted answer, so asked ==
    // 0 rules out either one and answer = false plays a cancelled dialog.
    bool EmailDetails(LWindow*, char*, bool*, bool*, LStringLongTemplate<char>*, const char*, int) override {
        asked++;
        return answer;
    }
    bool PromptAddress(LWindow*, char*, bool*, LStringLongTemplate<char>*, const char*) override {
        asked++;
        return answer;
    }
    bool PromptFaxNumber(LWindow*, char*, bool*, const char*) override { return false; }
    // The task passed in is not called; the return value comes from the front of results, or is 0
    // once the script is empty. With {0, 2, 0}, two calls return 0 and then 2, and a 0 is left
    // over. A failed task still counts as a send.
    int RunTask(LWindow*, const char*, const std::function<int(LTaskMonitor*)>&) override {
        int result = results.empty() ? 0 : results.front();
        if (!results.empty()) results.erase(results.begin());
        sends++;
        return result;
    }
    // Counted because a failed send is expected to lead here exactly once.
    void OfferSettings(LWindow*, LProfile*, LSendSettings) override { offers++; }
    void ShowMessage(LWindow*, const char*, const char*) override {}
    bool answer = true;
    std::vector<int> results;
    int asked = 0, sends = 0, offers = 0;
};

// The members are constructed in this order and destroyed in reverse, so the home directory and
// the data folder outlive the profile and the host.
struct ListSend : testing::Test {
    testsupport::ScopedUserHome home;
    testsupport::TempDir data;
    LProfile profile;
    ScriptedHost host;

    void SetUp() override {
        LSharedFolderPathCachedReset();
        SelectBusiness(profile, data.Path().c_str());
        // Stored before a window opens, so the list starts with the filter that shows all kinds.
        Put("Misc", "Options", "InvoiceListFilterType", "全て");
        DocumentListHooks() = LDocumentListHooks();
        // The registered host is a member of this fixture. TearDown clears the pointer before that
        // member is destroyed.
        DocumentOutputSetHost(&host);
        for (const char* id : {"1", "2", "3"}) {
            // Invoices 1 and 3 go to ACME and invoice 2 to NoMail, which the skipping test relies
            // on.
            Put("Invoices", id, "Customer", id[0] == '2' ? "NoMail" : "ACME");
            Put("Invoices", id, "Date", "2024-05-01");
        }
        Put("Customers", "ACME", "Email", "acme@customer.test");
        Put("Customers", "NoMail", "Email", "");
    }
    void TearDown() override { DocumentOutputSetHost(nullptr); }
    // Sets one key per call and opens the record again if it exists, so the calls for Customer and
    // Date build up the same invoice.
    void Put(const char* table, const char* id, const char* key, const char* value) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        LRecord r;
        t.OpenOrCreateRecord(r, id);
        r.SetString(key, value);
    }
    // Runs the e-mail command over the rows; multi answers the several-rows dialog.
    std::vector<std::string> Email(std::initializer_list<const char*> rows,
                                   std::function<void(LEmailMultiDialog*)> multi = nullptr,
                                   int command = kListCommandEmail) {
        std::vector<std::string> boxes;
        Probe window(profile, LDocumentListMode());
        // The lambda captures locals by reference; it runs inside CreateAndRunModal below, while
        // they are still alive.
        window.ready = [&](Probe* w) {
            w->SelectRows(rows);
            // Armed before the command is given, because the command may stay inside a modal box
            // until something answers it.
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
                boxes.push_back(StringProperty(box, "text"));
                EXPECT_TRUE(PressResponse(box, 1));
            });
            if (multi)
                AnswerModalOver(w, [&](LWindow* d) {
                    PumpUntilIdle();
                    multi(static_cast<LEmailMultiDialog*>(d));
                });
            if (command == kListCommandEmail) {
                // The right click lands on the first of the selected rows, so rows must not be
                // empty.
                EXPECT_TRUE(listtest::ChooseFromRowMenu(w, w->List(), w->RowOf(*rows.begin()), "請求書をメールで送信"));
            } else {
                // The packing slips' items sit in a submenu, and the fax of two rows is
                // disabled there: their commands are sent as the menu would.
                w->OnCommand(command, 0);
            }
            // An answer whose box never came would otherwise stay armed, holding references to
            // locals of this call.
            CancelPendingAnswers();
        };
        window.CreateAndRunModal(0, "InvoiceList", 140, 30, 135, 15);
        return boxes;
    }
};

}  // namespace

TEST_F(ListSend, OneInvoiceSaysItWasSentAndACancelSaysNothing) {
    EXPECT_EQ(Email({"1"}), std::vector<std::string>{"電子メールが送信されました"});
    EXPECT_EQ(host.asked, 1) << "one row always shows the recipient dialog";
    host.answer = false;
    EXPECT_TRUE(Email({"1"}).empty());
    // The counters run on across both Email calls: the one send is from the first, and the
    // cancelled dialog added none.
    EXPECT_EQ(host.sends, 1);
}

TEST_F(ListSend, SeveralToOneAddressStopAtTheFirstFailure) {
    // Invoice 1 succeeds, invoice 2 fails with 2, and the last 0 would be used only if the loop
    // went on to invoice 3.
    host.results = {0, 2, 0};
    Email({"1", "2", "3"}, [](LEmailMultiDialog* d) {
        d->SetControlText(LEmailMultiDialog::kAddressId, "all@customer.test");
        EXPECT_TRUE(PressControl(d, kCommandOK));
    });
    EXPECT_EQ(host.sends, 2) << "the third is not tried";
    EXPECT_EQ(host.asked, 0);
    EXPECT_EQ(host.offers, 1);
}

TEST_F(ListSend, SeveralToTheirCustomersSkipThoseWithoutAnAddress) {
    Email({"1", "2", "3"}, [](LEmailMultiDialog* d) {
        // The choice is made by setting both states directly, so the one is cleared as well as the
        // other set.
        d->SetCheck(LEmailMultiDialog::kAllToOneId, 0);
        d->SetCheck(LEmailMultiDialog::kToCustomersId, 1);
        d->SetCheck(LEmailMultiDialog::kPromptId, 0);
        d->SetCheck(LEmailMultiDialog::kSkipId, 1);
        EXPECT_TRUE(PressControl(d, kCommandOK));
    });
    // Invoices 1 and 3 are sent; invoice 2 belongs to NoMail and is passed over.
    EXPECT_EQ(host.sends, 2);
    EXPECT_EQ(host.asked, 0) << "no dialog for the customer without an address";
}

TEST_F(ListSend, PackingSlipsByMailAndNoFaxForTwoRows) {
    Email({"1", "3"}, [](LEmailMultiDialog* d) {
        d->SetControlText(LEmailMultiDialog::kAddressId, "all@customer.test");
        EXPECT_TRUE(PressControl(d, kCommandOK));
    }, kListCommandEmailPackingSlips);
    EXPECT_EQ(host.sends, 2);
    // No answer for the several-rows dialog is given here, as the command is expected to do
    // nothing; the count therefore stays at the 2 of the mailing above.
    Email({"1", "3"}, nullptr, kListCommandFaxPackingSlip);
    EXPECT_EQ(host.sends, 2) << "the fax takes exactly one row";
}
