// The credit note list on the document-list base: drafts cannot be applied, taking the
// applications back pays and refunds back, deleting an applied note gives everything
// back, several PDFs into a folder ask once about an existing file, printing sends each
// selected note, and the pickers list what their callers need.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "DocumentListProbe.h"
#include "app/editors/LCreditNoteWindow.h"
#include "app/lists/LCreditNoteListWindow.h"
#include "app/records/LProfile.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

using Probe = DocumentListProbe<LCreditNoteListWindow>;

// Gives each test a home, a data folder and a selected business of its own. Put writes records
// straight into the tables, RunList shows the list modally over them, and Get reads the tables
// back once the window has closed, so the checks see what was stored and not what the list shows.
struct CreditNoteListWindow : testing::Test {
    testsupport::ScopedUserHome home;
    testsupport::TempDir data;
    LProfile profile;

    void SetUp() override {
        LSharedFolderPathCachedReset();
        SelectBusiness(profile, data.Path().c_str());
        // No decimals, the symbol in front and a comma between groups: 3400 is shown as ¥3,400,
        // the form the expected texts below are written in.
        profile.currencyFormat.currencyDecimals = 0;
        snprintf(profile.currencyFormat.currencySymbol, 260, "¥");
        profile.currencyFormat.symbolPosition = LCurrencyFormat::kSymbolBefore;
        snprintf(profile.currencyFormat.groupSeparator, 260, ",");
        Put("Misc", "Company", "Name", "テスト商事");
        Put("Customers", "山田商店", "Balance", "-1000");
        // The 3000 paid already contain the 1000 that CN1 gives to this invoice, so taking CN1
        // back must leave 2000.
        Invoice("1", 5000, 3000, 0);
        Invoice("2", 5000, 5000, 700);
        // The two lists run in parallel: 1000 goes to invoice 1 and -200 to invoice 2, where the
        // minus marks a share that counts against the refunded amount.
        Note("CreditNotes", "CN1", 2000, "1,2", "\"1000\",\"-200\"");
        Note("CreditNotes", "CN2", 1000, "", "");
        Note("CreditNotesDrafts", "DFT1", 400, "", "");
        CreditNoteWindowSeams() = LCreditNoteWindowSeams();
    }
    // The seams are one object shared by the whole process, so a function replaced in one test
    // would otherwise still be called in the next.
    void TearDown() override { CreditNoteWindowSeams() = LCreditNoteWindowSeams(); }
    // Opens the record if it is there and creates it if not, so repeated calls with one id build
    // up a single record, as Invoice and Note do.
    void Put(const char* table, const char* id, const char* name, const char* value) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        LRecord r;
        t.OpenOrCreateRecord(r, id);
        r.SetString(name, value);
    }
    // Tells two cases apart: "<missing>" means the record itself cannot be opened, an empty string
    // that the record is there without this value.
    std::string Get(const char* table, const char* id, const char* name) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        LRecord r;
        char text[260] = "<missing>";
        if (t.OpenRecord(r, id)) r.GetString(name, "", text);
        return text;
    }
    void Invoice(const char* id, int64_t total, int64_t paid, int64_t refunded) {
        Put("Invoices", id, "Customer", "山田商店");
        Put("Invoices", id, "Date", "2026-11-01");
        Put("Invoices", id, "Total", std::to_string(total).c_str());
        Put("Invoices", id, "AmountPaid", std::to_string(paid).c_str());
        Put("Invoices", id, "AmountRefunded", std::to_string(refunded).c_str());
    }
    // The draft flag follows from the table, "0" for CreditNotes and "1" for any other, so the two
    // cannot disagree. Empty ids and amounts make a note that is applied to nothing.
    void Note(const char* table, const char* id, int64_t total, const char* ids, const char* amounts) {
        Put(table, id, "Customer", "山田商店");
        Put(table, id, "Date", "2026-12-01");
        Put(table, id, "Total", std::to_string(total).c_str());
        Put(table, id, "InvoiceNumbers", ids);
        Put(table, id, "InvoiceAmounts", amounts);
        Put(table, id, "IsDraft", strcmp(table, "CreditNotes") == 0 ? "0" : "1");
    }
    // Stores the filter option before the window is made, with kind 2 showing drafts and recorded
    // notes together. Blocks until the probe has run ready and closed the window, so locals
    // captured by reference stay valid throughout.
    void RunList(std::function<void(Probe*)> ready, int kind = 2) {
        Put("Misc", "Options", "CreditNoteListFilterType", kind == 2 ? "全て" : "記録済み");
        Probe window(profile, false, 0, false, false, false, nullptr, "");
        window.ready = std::move(ready);
        window.CreateAndRunModal(0, "CreditNoteList", 148, 30, 148, 15);
    }
};

// Answers the next unanswered message box with response, keeping its text.
void AnswerNext(std::vector<std::string>& texts, int response) {
    // Arm this before the action that opens the box, because that action may not return until the
    // box is answered. The texts are held by reference and must outlive the box.
    AnswerWhenShown(UnansweredMessageBox, [&texts, response](GtkWindow* box) {
        texts.push_back(StringProperty(box, "secondary-text"));
        AnswerBox(box, response);
    });
}

}  // namespace

TEST_F(CreditNoteListWindow, ListsRemaindersAndRefusesToApplyADraft) {
    std::vector<std::string> ids, invoices, rests, messages;
    bool applyOnDraft = true, unapplyOnApplied = false;
    RunList([&](Probe* w) {
        // Sorting by number fixes the rows as CN1, CN2, DFT1, so that rests[0] below is surely the
        // remainder of CN1.
        w->sorter.SortByColumnAscending(1, true);
        w->FillList();
        ids = w->Column(1);
        invoices = w->Column(2);
        rests = w->Column(6);
        w->SelectRows({"DFT1"});
        applyOnDraft = w->IsItemEnabled(LCreditNoteListWindow::kCommandApply);
        AnswerNext(messages, 1);
        w->ApplySelected();
        w->SelectRows({"CN1"});
        unapplyOnApplied = w->IsItemEnabled(LCreditNoteListWindow::kCommandUnapply);
        w->SelectRows({"CN1", "CN2", "DFT1"});
        // 2000 + 1000 + 400 = 3400. Checked in here because the status text belongs to the open
        // window.
        EXPECT_STREQ(w->GetPart(0).text, "3通の貸方票を選択しました。合計¥3,400");
    });
    EXPECT_EQ(ids, (std::vector<std::string>{"CN1", "CN2", "DFT1"}));
    EXPECT_EQ(invoices, (std::vector<std::string>{"1,2", "", ""}));
    EXPECT_EQ(rests[0], "¥800 ") << "2,000 less 1,000 and 200";
    EXPECT_TRUE(applyOnDraft) << "a draft has credit left; the command refuses it";
    EXPECT_EQ(messages,
              (std::vector<std::string>{"下書きの貸方票を請求書に適用することはできません。記録済みの貸方票をお使いください。"}));
    EXPECT_TRUE(unapplyOnApplied);
}

TEST_F(CreditNoteListWindow, TakingBackAndDeletingGiveTheInvoicesTheirAmounts) {
    std::vector<std::string> messages;
    RunList([&](Probe* w) {
        w->SelectRows({"CN1"});
        AnswerNext(messages, 1);
        w->SendCommandToSelf(LCreditNoteListWindow::kCommandUnapply);
        // Turns the event loop until the question has been noted, so the window is not closed
        // before it was asked.
        PumpUntil([&] { return !messages.empty(); }, kUserWaitMs);
    });
    EXPECT_EQ(messages, (std::vector<std::string>{"選択した貸方票の割り当てを取り消します。よろしいですか？ "}));
    // 3000 paid less the 1000 from CN1.
    EXPECT_EQ(Get("Invoices", "1", "AmountPaid"), "2000");
    // 700 less -200 gives 900: taking back a negative share raises the refunded amount.
    EXPECT_EQ(Get("Invoices", "2", "AmountRefunded"), "900");
    // The note itself stays; only its link to the invoices is emptied.
    EXPECT_EQ(Get("CreditNotes", "CN1", "InvoiceNumbers"), "");

    // Applied again, then deleted: the amounts and the balance come back.
    Note("CreditNotes", "CN1", 2000, "1", "\"1000\"");
    // Puts back the payment that belongs to the link just written, so the delete has 1000 to take
    // off again.
    Put("Invoices", "1", "AmountPaid", "3000");
    messages.clear();
    RunList([&](Probe* w) {
        w->SelectRows({"CN1"});
        AnswerNext(messages, 1);
        w->SendCommandToSelf(LCreditNoteListWindow::kCommandDelete);
        // RowOf answers -1 once the number is no longer listed, which shows that the delete has
        // gone through and the list was filled again.
        PumpUntil([&] { return w->RowOf("CN1") < 0; }, kUserWaitMs);
    });
    EXPECT_EQ(messages, (std::vector<std::string>{"選択した貸方票を削除します。よろしいですか？"}));
    EXPECT_EQ(Get("CreditNotes", "CN1", "Total"), "<missing>");
    EXPECT_EQ(Get("Invoices", "1", "AmountPaid"), "2000");
    // The balance began at -1000 and rises by 2000, the whole total of CN1 and not just the part
    // that was applied.
    EXPECT_EQ(Get("Customers", "山田商店", "Balance"), "1000");
}

TEST_F(CreditNoteListWindow, SeveralPdfsAskOnceAboutAnExistingFile) {
    testsupport::TempDir folder;
    // The replaced functions below are lambdas without captures, so what they share with the test
    // has to be static.
    static std::string chosen;
    chosen = folder.Path();
    // The name has to match what the replaced save function builds, prefix, space, number and
    // ".pdf", or there would be no clash to ask about.
    std::ofstream(chosen + "/テスト商事貸方票 CN2.pdf") << "old";
    CreditNoteWindowSeams().chooseFolder = [](LWindow&, const char*, char* folder260) {
        snprintf(folder260, 260, "%s", chosen.c_str());
        return true;
    };
    static std::vector<std::string> written;
    // A static keeps its content if the test is run again in the same process.
    written.clear();
    CreditNoteWindowSeams().savePdfToFolder = [](LProfile&, const char* id, const char* prefix, const char* dir) {
        written.push_back(id);
        std::ofstream(std::string(dir) + "/" + prefix + " " + id + ".pdf") << "new";
        return true;
    };
    std::vector<std::string> messages;
    Put("Misc", "Options", "CreditNoteListFilterType", "全て");
    Note("CreditNotes", "CN3", 300, "", "");
    Put("Misc", "Options", "CreditNoteListFilterType", "全て");
    RunList([&](Probe* w) {
        w->SelectRows({"CN1", "CN2", "CN3"});
        // Only one answer is armed, response 2 for キャンセル, although three notes are saved: CN2 is
        // the one with a file in the way.
        AnswerNext(messages, 2);
        w->SavePdfSelected();
    });
    EXPECT_EQ(messages.size(), 1u);
    // The order in which the notes are saved is not what is tested, so it is evened out before
    // comparing.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"CN1", "CN3"})) << "キャンセル keeps the existing file";
    std::ifstream kept(chosen + "/テスト商事貸方票 CN2.pdf");
    std::string content;
    std::getline(kept, content);
    EXPECT_EQ(content, "old");
}

TEST_F(CreditNoteListWindow, PrintSendsEachSelectedNote) {
    static std::vector<std::string> printed;
    printed.clear();
    CreditNoteWindowSeams().print = [](LWindow&, LProfile&, const char* id) {
        printed.push_back(id);
        return true;
    };
    RunList([&](Probe* w) {
        w->SelectRows({"CN1", "CN2"});
        EXPECT_TRUE(w->IsItemEnabled(LCreditNoteListWindow::kCommandPrint));
        w->SendCommandToSelf(LCreditNoteListWindow::kCommandPrint);
        // Waits for both numbers, as closing the window after the first could cut the second one
        // off.
        PumpUntil([&] { return printed.size() == 2; }, kUserWaitMs);
    });
    std::sort(printed.begin(), printed.end());
    EXPECT_EQ(printed, (std::vector<std::string>{"CN1", "CN2"}));
}

TEST_F(CreditNoteListWindow, ThePickersListWhatTheirCallersNeed) {
    Note("CreditNotesDrafts", "DFT2", 100, "", "");
    // The whole total of 1000 is now applied, which leaves CN2 a remainder of 0 and so keeps it
    // out of the second picker.
    Put("CreditNotes", "CN2", "InvoiceAmounts", "\"1000\"");
    Put("CreditNotes", "CN2", "InvoiceNumbers", "1");
    std::vector<std::string> drafts, unapplied;
    bool kindEnabled = true, applyEnabled = true;
    {
        // The last argument names the draft being edited. DFT2 exists in the table, so its absence
        // from the column shows that it was left out.
        Probe window(profile, true, 1, true, false, true, nullptr, "DFT2");
        window.ready = [&](Probe* w) {
            drafts = w->Column(1);
            kindEnabled = w->IsControlEnabled(LCreditNoteListWindow::kKindPullDown);
        };
        window.CreateAndRunModal(0, "CreditNoteList", 148, 30, 148, 15);
    }
    {
        Probe window(profile, true, 0, true, true, false, nullptr, "");
        window.ready = [&](Probe* w) {
            unapplied = w->Column(1);
            w->SelectRows({"CN1"});
            // CN1 still has 800 left, so a disabled command here comes from the picker and not
            // from a lack of credit.
            applyEnabled = w->IsItemEnabled(LCreditNoteListWindow::kCommandApply);
        };
        window.CreateAndRunModal(0, "CreditNoteList", 148, 30, 148, 15);
    }
    EXPECT_EQ(drafts, (std::vector<std::string>{"DFT1"})) << "the edited draft is left out";
    EXPECT_FALSE(kindEnabled);
    // The two drafts are missing as well: this picker lists recorded notes with credit left.
    EXPECT_EQ(unapplied, (std::vector<std::string>{"CN1"})) << "CN2 has no credit left";
    EXPECT_FALSE(applyEnabled) << "no applying from a picker";
}
