// The invoice list's output commands (list 143): the packing-slip menu over two rows,
// several PDFs into a chosen folder with one question about the files already there,
// and printing the selected invoices on the tests' own cupsd. Real choosers and
// message boxes answered as a user would.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DocumentListProbe.h"
#include "app/editors/LInvoiceLogDialog.h"
#include "app/lists/DocumentListHooks.h"
#include "app/lists/DocumentListOutput.h"
#include "app/lists/LInvoiceListWindow.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "app/output/DocumentOutput.h"
#include "app/records/LProfile.h"
#include "fakes/CupsTestServer.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/platform/LCupsPrintBackend.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

using W = LInvoiceListWindow;
using Probe = DocumentListProbe<LInvoiceListWindow>;
// The list's context menu, as a right click opens it.
struct MenuOpener : LInvoiceListWindow {
    // Naming ShowMenu through the derived struct satisfies protected access, and the resulting
    // member pointer can be applied to a plain LInvoiceListWindow. No MenuOpener object is needed.
    static void Open(LInvoiceListWindow* w) { (w->*(&MenuOpener::ShowMenu))(); }
};
// The longest wait, one minute, for menus, print jobs and printed text alike.
constexpr int kWaitMs = 60000;

// A file that cannot be opened gives an empty string, which the tests use as the sign that nothing
// was written. Binary mode keeps PDF bytes unchanged.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of the PDF at path (poppler's pdftotext).
std::string PdfText(const std::string& path) {
    // The quotes are needed because the file names hold spaces, as in "ACME出荷ラベル 1.pdf". Errors
    // are discarded, so a caller can poll a PDF that does not exist yet and simply gets empty
    // text.
    std::string command = "pdftotext -q '" + path + "' - 2>/dev/null", text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return text;
    char buffer[4096];
    // The buffer is not null-terminated, so exactly the n bytes read are appended; a read of 0
    // ends the loop.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
    return text;
}

struct ListOutput : testing::Test {
    testsupport::ScopedUserHome home;
    testsupport::TempDir data, out;
    LProfile profile;

    void SetUp() override {
        LSharedFolderPathCachedReset();
        SelectBusiness(profile, data.Path().c_str());
        // The value means "all": the list's filter must not hide any of the three invoices that
        // the tests select.
        Put("Misc", "Options", "InvoiceListFilterType", "全て");
        // The company name becomes the start of the saved file names, as in "ACME請求書 2.pdf".
        Put("Misc", "Company", "Name", "ACME");
        // The hooks are shared by the whole program, so each test starts from default ones
        // whatever ran before it.
        DocumentListHooks() = LDocumentListHooks();
        // The three invoices differ only in their number. The customer name is the text later
        // searched for in the printed PDF.
        for (const char* id : {"1", "2", "3"}) {
            Put("Invoices", id, "Customer", "山田商店");
            Put("Invoices", id, "Date", "2024-05-01");
        }
    }
    // Creates the record when it is absent and sets one field, so repeated calls with the same id
    // build up one record.
    void Put(const char* table, const char* id, const char* key, const char* value) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        LRecord r;
        t.OpenOrCreateRecord(r, id);
        r.SetString(key, value);
    }
    // An absent record and an absent key give the same "<missing>", which is how the tests see
    // that an invoice has no log.
    std::string Get(const char* table, const char* id, const char* key) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        LRecord r;
        char value[4096] = "<missing>";
        if (t.OpenRecord(r, id)) r.GetString(key, "<missing>", value);
        return value;
    }
    std::string File(const char* id) { return out.Path() + "/ACME請求書 " + id + ".pdf"; }
    // Empty when no folder has been kept. The section is the kind of document: "Invoice",
    // "PackingSlip" or "ShipLabel".
    std::string SavedFolder(const char* section = "Invoice") {
        char folder[260] = "";
        LUserSettingsGetString(section, "SaveFolder", "", folder);
        return folder;
    }
    // Opens the list modally and runs act once the window is ready and the rows are selected.
    // Capturing rows and act by reference works because the modal run ends within this call.
    void Run(std::initializer_list<const char*> rows, std::function<void(Probe*)> act) {
        Probe window(profile, LDocumentListMode());
        window.ready = [&](Probe* w) {
            w->SelectRows(rows);
            act(w);
            // Drops answers whose dialog never appeared, such as the overwrite question after a
            // cancelled chooser; otherwise they could answer a dialog of a later run.
            CancelPendingAnswers();
        };
        window.CreateAndRunModal(0, "InvoiceList", 140, 30, 135, 15);
    }
    // Saves rows into out through the folder chooser (cancelled when !choose) and answers
    // the overwrite question with response; the questions asked are returned.
    std::vector<std::string> SaveSeveral(std::initializer_list<const char*> rows, bool choose, int response,
                                         int command = kListCommandSavePdf,
                                         std::function<void(Probe*)> before = nullptr) {
        std::vector<std::string> questions;
        Run(rows, [&](Probe* w) {
            // Lets a caller arm an answer for a dialog that the command shows ahead of the
            // chooser, as shipping labels do.
            if (before) before(w);
            // The answers are armed before OnCommand, since the dialogs come up while that command
            // is running.
            AnswerWhenShown(LCocoaCurrentFileChooser, [&](GtkWindow* chooser) {
                EXPECT_EQ(gtk_window_get_title(chooser), std::string("保存フォルダを検索"));
                // Armed before the folder is accepted, because the overwrite question follows from
                // that choice.
                AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
                    // Title text and explanation are joined with a bar, so one string comparison
                    // covers both.
                    questions.push_back(StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text"));
                    AnswerBox(box, response);
                });
                if (choose) EXPECT_TRUE(SaveInChooserAs(chooser, out.Path()));
                else EXPECT_TRUE(PressResponse(chooser, GTK_RESPONSE_CANCEL));
            });
            w->OnCommand(command, 0);
        });
        return questions;
    }
};

// The popup's items with their enabled state, its choice closing it.
struct MenuSeen {
    std::vector<std::pair<std::string, bool>> items;
    // A timeout callback: it keeps being called until a popup is on screen, reads it once and then
    // removes itself by its return value.
    static gboolean Read(gpointer data) {
        auto* self = static_cast<MenuSeen*>(data);
        GtkWidget* menu = ShownPopupMenu();
        if (!menu) return G_SOURCE_CONTINUE;
        // Lets pending events finish first, so that the titles and enabled states are read from a
        // settled menu.
        PumpUntilIdle();
        for (const ShownMenuItem& item : ShownMenuItems(menu)) self->items.push_back({item.title, item.enabled});
        // Closes the popup without choosing an item, so no command runs from it.
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        return G_SOURCE_REMOVE;
    }
};

}  // namespace

TEST_F(ListOutput, TwoRowsOfferPackingSlipPrintMailAndSaveButNotPreviewOrFax) {
    MenuSeen seen, context;
    Run({"1", "3"}, [&](Probe* w) {
        EXPECT_TRUE(w->IsItemEnabled(kListCommandPrint));
        EXPECT_TRUE(w->IsItemEnabled(kListCommandSavePdf));
        EXPECT_FALSE(w->IsItemEnabled(kListCommandPreview)) << "preview takes exactly one row";
        guint source = g_timeout_add(20, MenuSeen::Read, &seen);
        w->OnCommand(W::kCommandPackingSlipMenu, 0);
        PumpUntil([&] { return !seen.items.empty(); }, kWaitMs);
        // Once Read has gathered the items its source is already gone and must not be removed
        // again. If the wait ran out, the source is still alive and holds a pointer to the local
        // seen, so it has to be removed here.
        if (seen.items.empty()) g_source_remove(source);
        // The context menu ends with the three document submenus.
        source = g_timeout_add(20, MenuSeen::Read, &context);
        MenuOpener::Open(w);
        PumpUntil([&] { return !context.items.empty(); }, kWaitMs);
        if (context.items.empty()) g_source_remove(source);
    });
    // Guards the subtraction below: size() is unsigned, so with two items size() - 3 would wrap
    // round to a huge index.
    ASSERT_GE(context.items.size(), 3u);
    std::vector<std::string> last;
    for (size_t i = context.items.size() - 3; i < context.items.size(); i++) last.push_back(context.items[i].first);
    EXPECT_EQ(last, (std::vector<std::string>{"梱包明細書", "納品書", "出荷ラベル"}));
    std::vector<std::pair<std::string, bool>> expected = {
        {"梱包明細書のプレビューを表示", false}, {"梱包明細書を印刷(P)", true}, {"梱包明細書をメールで送信(E)", true},
        {"梱包明細書をFaxで送信(F)", false},    {"PDFとして保存", true}};
    // The delivery statements' submenu follows.
    ASSERT_GE(seen.items.size(), expected.size());
    // Compares only the leading entries, since the menu goes on after them.
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(seen.items[i].first, expected[i].first);
        EXPECT_EQ(seen.items[i].second, expected[i].second) << expected[i].first;
    }
}

TEST_F(ListOutput, TwoExistingPdfsAskOnceAndTheAnswerHoldsForBothWhileANewFileIsWritten) {
    const std::string question = "請求書を上書きする|選択した請求書のうち1通がフォルダ内に既に存在します。既存のファイルを上書きしますか？";
    // A cancelled chooser writes nothing and keeps no folder.
    EXPECT_TRUE(SaveSeveral({"1", "2", "3"}, false, 1).empty());
    EXPECT_EQ(SavedFolder(), "");
    // Empty here means that the file does not exist, as ReadAll returns nothing for a file it
    // cannot open.
    EXPECT_EQ(ReadAll(File("3")), "");

    for (int response : {2, 1}) {  // "キャンセル", then "上書きする"
        // Both files are put back to "old" in each round, so the second round does not start from
        // the results of the first. Each temporary stream closes at the end of its statement, so
        // the content is on disk before the command runs.
        for (const char* id : {"1", "2"}) std::ofstream(File(id)) << "old";
        // In the second round this removes the PDF written in the first. In the first round there
        // is nothing to delete and the failed call does not matter.
        unlink(File("3").c_str());
        EXPECT_EQ(SaveSeveral({"1", "2", "3"}, true, response), std::vector<std::string>{question});
        // Response 1 must turn both old files into PDFs and response 2 must leave both alone; a
        // mixed result fails for one of the ids.
        bool replaced = response == 1;
        for (const char* id : {"1", "2"})
            EXPECT_EQ(ReadAll(File(id)).rfind("%PDF", 0) == 0, replaced) << id << " response " << response;
        EXPECT_EQ(ReadAll(File("3")).rfind("%PDF", 0), 0u) << "the new file is written either way";
        // The folder is kept even after "キャンセル" in the question, because the chooser itself was
        // accepted.
        EXPECT_EQ(SavedFolder(), out.Path());
    }
}

// Packing slips are named "<company> 梱包明細書 <number>.pdf" and their writer asks about
// each file already there by itself: no question for the whole command.
TEST_F(ListOutput, SeveralPackingSlipsAskForEachFileAlreadyThere) {
    // Here a space stands between company and title, unlike in the names of invoices and shipping
    // labels.
    auto slip = [&](const char* id) { return out.Path() + "/ACME 梱包明細書 " + id + ".pdf"; };
    for (const char* id : {"1", "2"}) std::ofstream(slip(id)) << "old";
    std::vector<std::string> questions;
    Run({"1", "2", "3"}, [&](Probe* w) {
        AnswerWhenShown(LCocoaCurrentFileChooser, [&](GtkWindow* chooser) {
            // "上書きする" for the first file, "キャンセル" for the second.
            AnswerWhenShown(UnansweredMessageBox, [&](GtkWindow* first) {
                questions.push_back(StringProperty(first, "secondary-text"));
                // The wait for the second box is armed before the first is answered. Looking for
                // an unanswered box keeps it from catching the first one again while that is still
                // on screen.
                AnswerWhenShown(UnansweredMessageBox, [&](GtkWindow* second) {
                    questions.push_back(StringProperty(second, "secondary-text"));
                    AnswerBox(second, 2);
                });
                AnswerBox(first, 1);
            });
            EXPECT_TRUE(SaveInChooserAs(chooser, out.Path()));
        });
        w->OnCommand(kListCommandSavePackingSlips, 0);
    });
    // The rows go in the list's order: the file asked about first is replaced, the
    // second kept.
    auto question = [&](const char* id) { return "「" + slip(id) + "」ファイルは既に存在しています。上書きしますか？"; };
    // Fatal on a mismatch, as both entries are indexed below.
    ASSERT_EQ(questions.size(), 2u);
    // The test does not fix which of the two rows the list puts first but reads it from the first
    // question. If that names slip 2, first is "2" and second is "1", and the replaced and kept
    // files are checked accordingly.
    const char* first = questions[0] == question("1") ? "1" : "2";
    const char* second = first[0] == '1' ? "2" : "1";
    EXPECT_EQ(questions[0], question(first));
    EXPECT_EQ(questions[1], question(second));
    EXPECT_TRUE(ReadAll(slip(first)).rfind("%PDF", 0) == 0);
    EXPECT_TRUE(ReadAll(slip(second)) == "old");
    EXPECT_TRUE(ReadAll(slip("3")).rfind("%PDF", 0) == 0) << "a new file is written unasked";
    EXPECT_EQ(SavedFolder("PackingSlip"), out.Path());
}

TEST_F(ListOutput, PrintingTheSelectedInvoicesReachesTheQueueAndTheirLogs) {
    testfakes::CupsTestServer cups;
    std::string error, printed;
    ASSERT_TRUE(cups.Start(&error)) << error;
    // Sets printed to the path of the file in which the queue leaves its output; PdfText reads it
    // below.
    ASSERT_TRUE(cups.AddFileQueue("invoices", &printed, &error)) << error;
    LCupsPrintBackend backend("invoices");
    backend.SetJobWaitMs(kWaitMs);
    // The output code now holds a pointer to a local object. The fatal checks all come before this
    // line, so none of them can leave the test with the pointer still set.
    DocumentOutputSetPrintBackend(&backend);
    Run({"1", "3"}, [&](Probe* w) {
        // The program's printer goes straight to the queue, without the print panel.
        w->OnCommand(kListCommandPrint, 0);
    });
    // Has to happen before backend goes out of scope, or the pointer would outlive it.
    DocumentOutputSetPrintBackend(nullptr);
    // Polled, because the queue may still be writing its file after the command has returned.
    EXPECT_TRUE(PumpUntil([&] { return PdfText(printed).find("山田商店") != std::string::npos; }, kWaitMs))
        << cups.ErrorLog();
    for (const char* id : {"1", "3"}) EXPECT_NE(Get("Invoices", id, "InvLog").find("印刷されました"), std::string::npos) << id;
    // Invoice 2 was not selected, so it must not gain a log entry from the others' print.
    EXPECT_EQ(Get("Invoices", "2", "InvLog"), "<missing>");
}

// Returns the preview only when it is the current modal window, has a GTK window and is visible.
// The cast is unchecked, so the title comparison before it is what tells a preview from another
// modal window.
LDocumentPreviewWindow* CurrentPreview() {
    LMacWindowManager* modal = LMacWindowManager::CurrentModal();
    if (!modal || !modal->GetGtkWindow() || !modal->GetLWindow()->IsVisible()) return nullptr;
    const char* title = gtk_window_get_title(modal->GetGtkWindow());
    return title && std::string(title) == "プレビュー" ? static_cast<LDocumentPreviewWindow*>(modal->GetLWindow()) : nullptr;
}
// Gives AnswerWhenShown the form it polls for: a window once the preview is up, null until then.
GtkWindow* PreviewShown() { return CurrentPreview() ? GtkWindowOf(CurrentPreview()) : nullptr; }

// The preview of one invoice: printed from the preview, the invoice logs the print;
// closed unprinted, it logs nothing.
TEST_F(ListOutput, AnInvoicePrintedFromItsPreviewLogsThePrint) {
    testfakes::CupsTestServer cups;
    std::string error, printed;
    ASSERT_TRUE(cups.Start(&error)) << error;
    ASSERT_TRUE(cups.AddFileQueue("invoices", &printed, &error)) << error;
    LCupsPrintBackend backend("invoices");
    backend.SetJobWaitMs(kWaitMs);
    DocumentOutputSetPrintBackend(&backend);
    // The unprinted round has to come first. The log stays in the invoice, so after a printed
    // round the "<missing>" check could no longer hold.
    for (bool print : {false, true}) {
        SCOPED_TRACE(print);
        // Shows that the answer really ran; otherwise a preview that never opened would pass the
        // unprinted round, whose log is missing anyway.
        bool closed = false;
        Run({"2"}, [&](Probe* w) {
            AnswerWhenShown(PreviewShown, [&](GtkWindow*) {
                LDocumentPreviewWindow* p = CurrentPreview();
                if (print) {
                    SendKey(p, GDK_KEY_p, GDK_CONTROL_MASK);
                    // Waits for the print to be finished before Escape closes the preview, since p
                    // is used until then.
                    EXPECT_TRUE(PumpUntil([&] { return p->printed; }, kWaitMs)) << backend.LastError();
                }
                SendKey(p, GDK_KEY_Escape);
                closed = true;
            });
            w->OnCommand(kListCommandPreview, 0);
        });
        EXPECT_TRUE(closed);
        std::string log = Get("Invoices", "2", "InvLog");
        if (print) EXPECT_NE(log.find("請求書2が印刷されました。"), std::string::npos) << log;
        else EXPECT_EQ(log, "<missing>");
    }
    DocumentOutputSetPrintBackend(nullptr);
    EXPECT_TRUE(PumpUntil([&] { return PdfText(printed).find("山田商店") != std::string::npos; }, kWaitMs))
        << cups.ErrorLog();
}

TEST_F(ListOutput, ShippingLabelsAskTheInstructionsOnceAndCarryThemIntoEveryFile) {
    // Builds a function for the before argument of SaveSeveral: called with the list window, it
    // arms the answer to the text dialog. The values are captured by copy because the inner
    // functions run after this one has returned.
    auto instructions = [](const char* text, bool ok) {
        return [text, ok](Probe* w) {
            AnswerModalOver(w, [text, ok](LWindow* d) {
                PumpUntilIdle();
                d->SetControlText(LTextEntryDialog::kTextId, text);
                d->SendCommandToSelf(ok ? kCommandOK : kCommandCancel);
            });
        };
    };
    // With the text cancelled the chooser never appears, so its armed answer goes unused and is
    // dropped at the end of Run.
    SaveSeveral({"1", "3"}, true, 1, kListCommandSaveShippingLabels, instructions("", false));
    EXPECT_EQ(SavedFolder("ShipLabel"), "") << "a cancelled text ends the command before the chooser";
    SaveSeveral({"1", "3"}, true, 1, kListCommandSaveShippingLabels, instructions("天地無用", true));
    // The text was entered once, yet it has to be found in the PDF of each selected invoice.
    for (const char* id : {"1", "3"})
        EXPECT_NE(PdfText(out.Path() + "/ACME出荷ラベル " + id + ".pdf").find("天地無用"), std::string::npos) << id;
    EXPECT_EQ(SavedFolder("ShipLabel"), out.Path());
    EXPECT_EQ(SavedFolder(), "") << "each kind keeps its own folder";
}

TEST_F(ListOutput, OnePdfGoesThroughTheSavePanelAndOnlyASaveKeepsItsFolder) {
    // Cancel comes first, while no folder has been kept; after a save the empty value could not be
    // checked any more.
    for (bool save : {false, true}) {
        std::string proposed;
        Run({"2"}, [&](Probe* w) {
            AnswerWhenShown(LCocoaCurrentFileChooser, [&](GtkWindow* chooser) {
                // The returned string belongs to the caller, hence g_free, and it may be null.
                gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser));
                proposed = name ? name : "";
                g_free(name);
                // Saved under another name than the proposed one, which shows that the user's
                // choice is followed. What is kept afterwards is the folder alone, without
                // "two.pdf".
                if (save) EXPECT_TRUE(SaveInChooserAs(chooser, out.Path() + "/two.pdf"));
                else EXPECT_TRUE(PressResponse(chooser, GTK_RESPONSE_CANCEL));
            });
            w->OnCommand(kListCommandSavePdf, 0);
        });
        EXPECT_EQ(proposed, "ACME請求書 2.pdf");
        // Empty after the cancelled round, the folder of the chosen file after the saved one.
        EXPECT_EQ(SavedFolder(), save ? out.Path() : "") << save;
    }
    EXPECT_EQ(ReadAll(out.Path() + "/two.pdf").rfind("%PDF", 0), 0u);
}

TEST_F(ListOutput, TheRecordLogOpensForExactlyOneInvoice) {
    Put("Invoices", "1", "InvLog", "2024-05-01 10:00:00 請求書1が印刷されました。\r\n");
    int shown = 0;
    for (auto rows : {std::vector<const char*>{"1", "3"}, std::vector<const char*>{"1"}}) {
        Probe window(profile, LDocumentListMode());
        window.ready = [&](Probe* w) {
            if (rows.size() == 2) w->SelectRows({"1", "3"});
            else w->SelectRows({"1"});
            AnswerWhenShown(
                [] {
                    // Null while no dialog exists or it is still hidden, so the answer waits until
                    // the log is really on screen.
                    LInvoiceLogDialog* d = LInvoiceLogDialog::Current();
                    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
                },
                [&](GtkWindow*) {
                    PumpUntilIdle();
                    shown++;
                    // The dialog must belong to the selected invoice, not just be any log.
                    EXPECT_STREQ(LInvoiceLogDialog::Current()->invoiceId, "1");
                    LInvoiceLogDialog::Current()->SendCommandToSelf(kCommandCancel);
                });
            w->OnCommand(kListCommandRecordLog, 0);
            // In the round with two rows no dialog opens and the answer stays armed. Left in
            // place, it could also fire in the next round and count that dialog twice.
            CancelPendingAnswers();
        };
        window.CreateAndRunModal(0, "InvoiceList", 140, 30, 135, 15);
    }
    EXPECT_EQ(shown, 1) << "two rows open nothing";
}
