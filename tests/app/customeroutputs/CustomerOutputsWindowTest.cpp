// The customer list's outputs as a user reaches them: the main window's customer list,
// a customer selected, the statement printed from the context menu's "明細書" submenu
// onto the test's cupsd and mailed by the toolbar's "明細書" for a customer who wants
// e-mail; envelopes and labels saved into a folder that already holds some of them;
// labels of three customers mailed to one address; the report's CSV of a filtered
// list; the mail-merge file; the e-mail to a customer through the desktop's mail client.
#include <fcntl.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "CustomerOutputsFixture.h"
#include "app/editors/LEmailMultiDialog.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/editors/StatementDialogs.h"
#include "framework/gui/LPreferencesDialog.h"
#include "app/lists/LCustomerListWindow.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LTextEntryDialog.h"
#include "framework/net/MailTransports.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "lists/ListTestSupport.h"
#include "support/TempDir.h"
#include "support/window/ListCellInput.h"
#include "support/window/UserInputLists.h"

using namespace customeroutputs;
using W = LCustomerListWindow;

namespace {

// Gives the file's bytes as they are, with no newline conversion. A file that cannot be opened
// gives an empty string rather than a failure, so a comparison with known content also notices a
// missing file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers every message box with a click on the button of response (1 the first
// button), ticking its check box first when tick; the texts shown are collected.
struct Boxes {
    std::vector<std::string> texts;
    // Read when a box comes up, not when Arm is called, so a test can change it between two steps
    // without arming again.
    int response = 1;
    bool tick = false;
    // Each call registers one answer, and the answer registers the next after its press, so a run
    // of boxes is answered one after another. The callback keeps this pointer, so the object must
    // stay where it is for as long as a box can still appear.
    void Arm() {
        AnswerWhenShown(LCocoaCurrentMessageBox, [this](GtkWindow* box) {
            // Both texts are joined with "|" so that a search in All() finds a phrase in either of
            // them.
            texts.push_back(StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text"));
            // The check box is ticked before the button is pressed, because the press is what ends
            // the box.
            if (GtkWidget* check = MessageBoxCheckButton(box); check && tick) {
                EXPECT_TRUE(ClickCheckButtonTo(check, true));
            }
            // A notice with one button is answered with that one.
            bool offered = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), response) != nullptr;
            // With response 2, a question gets its second button, while a notice without such a
            // button gives a null widget above and is answered with 1.
            EXPECT_TRUE(PressResponse(box, offered ? response : 1));
            Arm();
        });
    }
    std::string All() const {
        std::string all;
        for (const std::string& t : texts) all += t + "\n";
        return all;
    }
};

// Null until a window of this title exists and is visible, which makes the wrappers below usable
// as conditions for AnswerWhenShown.
GtkWindow* Shown(const char* title) {
    LWindow* d = ModalTitled(title);
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}
GtkWindow* PreviewShown() { return Shown("プレビュー"); }
GtkWindow* PeriodShown() { return Shown("明細書期間"); }
GtkWindow* InstructionsShown() { return Shown("出荷ラベル"); }
GtkWindow* MultiMailShown() { return Shown("複数にメールを送信"); }

// Must be called before the command that brings the dialog. The text is copied into the callback,
// which runs later than this call; with ok false the text is still typed, but Cancel is pressed.
void AnswerText(LWindow*, const char* text, bool ok = true) {
    AnswerWhenShown(InstructionsShown, [text = std::string(text), ok](GtkWindow*) {
        PumpUntilIdle();
        LWindow* d = ModalTitled("出荷ラベル");
        d->SetControlText(LTextEntryDialog::kTextId, text.c_str());
        EXPECT_TRUE(PressControl(d, ok ? kCommandOK : kCommandCancel));
    });
}
// Takes the period as the dialog proposes it and only chooses between OK and Cancel. Like
// AnswerText, it serves one dialog, so it is called again before every command that asks for a
// period.
void AnswerPeriod(LWindow*, bool ok = true) {
    AnswerWhenShown(PeriodShown, [ok](GtkWindow*) {
        PumpUntilIdle();
        EXPECT_TRUE(PressControl(ModalTitled("明細書期間"), ok ? kCommandOK : kCommandCancel));
    });
}

struct CustomerOutputsWindow : CustomerOutputsFixture {
    // Needs the business, so the tests call it after OpenMain. The three customers differ on
    // purpose: two share the group "小売", 山田商店 alone is given a balance, and 青木 has no e-mail
    // address.
    void Customers() {
        PutCustomer("山田商店", {{"Address", "大阪市北区1-2"}, {"Email", "old@customer.test"}, {"Contact", "山田"},
                                 {"Group", "小売"}, {"Balance", "2200"}});
        PutCustomer("青木", {{"Address", "東京都港区"}, {"Group", "卸売"}});
        PutCustomer("井上", {{"Address", "京都市"}, {"Group", "小売"}, {"Email", "inoue@customer.test"}});
        WriteMainInvoice("10001", "山田商店");
        // The groups are records of their own table, keyed by the name that the customers above
        // carry in "Group".
        for (const char* group : {"小売", "卸売"}) {
            LRecordTable groups;
            groups.OpenFolder(business->dataFolder, "CustomerGroups");
            LRecord r;
            groups.OpenOrCreateRecord(r, group);
            r.SetString("Type", "0");
            ASSERT_TRUE(groups.WriteRecord(r));
        }
    }
};

}  // namespace

// Finds the editor through its own Current() instead of by title, and gives null while there is
// none or it is still hidden.
GtkWindow* InvoiceEditorShown() {
    LInvoiceWindow* editor = LInvoiceWindow::Current();
    return editor && editor->IsVisible() ? GtkWindowOf(editor) : nullptr;
}

// A right click on a customer and the context menu's "この取引先に請求書を送付" open the
// invoice editor for that customer; the toolbar's 請求書 is enabled for it too.
TEST_F(CustomerOutputsWindow, TheContextMenuOpensAnInvoiceForTheClickedCustomer) {
    ASSERT_TRUE(OpenMain());
    Customers();
    // Clicks a context menu item from a GLib timeout that is started before the right click. The
    // title doubles as the state: Step clears it when it is done, and the test waits for it to
    // become empty.
    struct MenuClick {
        std::string title;
        bool enabled = false, clicked = false;
        // Static because GLib takes a plain function pointer; the object itself travels as the
        // data argument.
        static gboolean Step(gpointer data) {
            auto* self = static_cast<MenuClick*>(data);
            GtkWidget* menu = ShownPopupMenu();
            // No menu yet: the source stays and looks again at the next interval.
            if (!menu) return G_SOURCE_CONTINUE;
            // Pumping inside the callback does not enter Step again, since GLib does not dispatch
            // a source recursively unless it was allowed to.
            PumpUntilIdle();
            std::vector<ShownMenuItem> items = ShownMenuItems(menu);
            // The index found in items is used on this list too, so both must hold the same
            // entries in the same order. The list belongs to the caller and is freed below; the
            // widgets in it do not.
            GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
            for (size_t i = 0; i < items.size() && !self->clicked; i++) {
                // Compares only the beginning of the item's title, so text after the wanted words
                // does not matter.
                if (items[i].title.rfind(self->title, 0) != 0) continue;
                self->enabled = items[i].enabled;
                // A disabled item is recorded as such and not clicked; the test then fails on
                // enabled instead of on a click without effect.
                if (self->enabled) self->clicked = HoverAndClickWidget(GTK_WIDGET(g_list_nth_data(children, guint(i))));
            }
            g_list_free(children);
            // Without a click nothing else would close the menu, so it is taken down here.
            if (!self->clicked) gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
            self->title.clear();
            return G_SOURCE_REMOVE;
        }
    } click{"この取引先に請求書を送付"};
    bool toolbarEnabled = false;
    std::string invoiceCustomer;
    OpenListFromMenu(1304, [&](LWindow* w) {
        // The row is looked up by name because its position depends on how the list is sorted.
        int row = w->FindListViewRow(W::kListId, W::kColumnName, "山田商店", 0);
        ASSERT_TRUE(ClickListCell(w, w, W::kListId, row, 0));
        // The button's state depends on the selection, so it is read only after the click has
        // arrived in the list.
        PumpUntil([&] { return w->GetListViewSelectedCount(W::kListId) == 1; }, kWaitMs);
        toolbarEnabled = static_cast<LCustomerListWindow*>(w)->IsItemEnabled(W::kCommandNewInvoice);
        // Registered before the right click, since the editor opens as a result of it. The
        // customer is read from the editor's combo box, and Cancel closes the editor again.
        AnswerWhenShown(InvoiceEditorShown, [&](GtkWindow*) {
            PumpUntilIdle();
            char text[260] = "";
            LInvoiceWindow::Current()->GetComboText(kInvoiceCustomerId, text);
            invoiceCustomer = text;
            LInvoiceWindow::Current()->EndDialog(kCommandCancel);
        });
        guint source = g_timeout_add(20, MenuClick::Step, &click);
        // The last argument is the mouse button; 3 is the right one.
        ASSERT_TRUE(ClickListCell(w, w, W::kListId, row, 0, 3));
        // Step removes its own source when it finishes, so the id is removed here only after a
        // timeout. A source left running would write to click after it has gone out of scope.
        if (!PumpUntil([&] { return click.title.empty(); }, kWaitMs)) g_source_remove(source);
        // The menu being done does not mean that the editor has been read; this second wait covers
        // that.
        PumpUntil([&] { return !invoiceCustomer.empty(); }, kWaitMs);
    });
    EXPECT_TRUE(toolbarEnabled);
    EXPECT_TRUE(click.enabled);
    EXPECT_EQ(invoiceCustomer, "山田商店");
}

// Takes one customer's statement through print, cancel, mail, fax and a refused server. The steps
// build on each other: the preference and the server setting written on the way change what the
// same Ctrl+S does next.
TEST_F(CustomerOutputsWindow, StatementsPrintFromTheMenuAndMailByPreference) {
    ASSERT_TRUE(OpenMain());
    Customers();
    StartPrinting();
    StartSink();
    Boxes boxes;
    // The second button turns down the offers made on the way; only the step with the refusing
    // server switches to the first.
    boxes.response = 2;
    boxes.Arm();
    std::vector<std::string> titles, order;
    OpenListFromMenu(1304, [&](LWindow* w) {
        // The names as the list shows them, kept to tell which of several selected customers comes
        // first.
        order = listtest::ColumnTexts(w, W::kListId);
        listtest::SelectNames(w, W::kListId, {"山田商店"});
        EXPECT_TRUE(static_cast<LCustomerListWindow*>(w)->IsItemEnabled(W::kCommandStatement));
        EXPECT_TRUE(MatchesGolden(w, "customer_list_outputs", 40, 0.02));

        // The context menu's "明細書" → "明細書を印刷": the period, the printer, the page.
        AnswerPeriod(w);
        // Both answers are registered before the menu choice that brings the two dialogs.
        AnswerPrintDialog();
        ChooseFromContextMenu(w, W::kListId, "明細書", "明細書を印刷", &titles);
        EXPECT_TRUE(PumpUntil([&] { return PdfPages(printedFile) > 0; }, kWaitMs)) << backend->LastError();
        std::string printed = PdfText(printedFile);
        EXPECT_TRUE(Has(printed, "明細書")) << printed;
        EXPECT_TRUE(Has(printed, "山田商店")) << printed;

        // A cancelled period prints nothing.
        unlink(printedFile.c_str());
        AnswerPeriod(w, false);
        ChooseFromContextMenu(w, W::kListId, "明細書", "明細書を印刷");
        PumpUntilIdle();
        EXPECT_EQ(LPrintDialog::Current(), nullptr);
        EXPECT_EQ(PdfPages(printedFile), -1);

        // Three selected: only the first listed customer's statement.
        listtest::SelectNames(w, W::kListId, {"山田商店", "青木", "井上"});
        AnswerPeriod(w);
        AnswerPrintDialog();
        // No menu offers it for several customers: the command alone shows what it does then.
        w->SendCommandToSelf(W::kCommandPrintStatement);
        EXPECT_TRUE(PumpUntil([&] { return PdfPages(printedFile) > 0; }, kWaitMs));
        printed = PdfText(printedFile);
        // One comparison checks both sides: the first listed name must be on the page, and each of
        // the other names must not be.
        for (const std::string& name : order) EXPECT_EQ(Has(printed, name), name == order.front()) << name;

        // The toolbar's button (Ctrl+S) prints for a customer who has not chosen e-mail.
        unlink(printedFile.c_str());
        listtest::SelectNames(w, W::kListId, {"山田商店"});
        AnswerPeriod(w);
        AnswerPrintDialog();
        SendKey(w, GDK_KEY_s, GDK_CONTROL_MASK);
        EXPECT_TRUE(PumpUntil([&] { return PdfPages(printedFile) > 0; }, kWaitMs));
        // The sink is already running here, so a statement mailed by mistake would have been
        // counted.
        EXPECT_EQ(Delivered(), 0);

        // A customer who wants e-mail gets it from the same button.
        PutCustomer("山田商店", {{"PreferredMethod", "2"}});
        TheAnswers().message = "今月分をお送りします。";
        AnswerPeriod(w);
        SendKey(w, GDK_KEY_s, GDK_CONTROL_MASK);
        EXPECT_TRUE(PumpUntil([&] { return Delivered() == 1; }, kWaitMs));

        // By fax: the number kept for the customer; without a gateway the task says so.
        TheAnswers().faxNumber = "06-1234-5678";
        AnswerPeriod(w);
        ChooseFromContextMenu(w, W::kListId, "明細書", "明細書をFaxで送信");
        EXPECT_TRUE(PumpUntil([&] { return Has(boxes.All(), "Faxゲートウェイサーバーがセットされていません。"); },
                              kWaitMs))
            << boxes.All();
        // The number is stored for the customer even though the sending itself failed for want of
        // a gateway.
        EXPECT_EQ(CustomerValue("山田商店", "Fax"), "06-1234-5678");

        // A server that refuses: the e-mail settings are offered, and "開く" shows the
        // e-mail page alone, not the whole Options dialog.
        LSettingsSetString(kSettingsCurrentUser, "Email", "MailSMTPHost", "127.0.0.1:1");
        // Presses the button that opens the settings. It must be set before the send that makes
        // the box appear.
        boxes.response = 1;
        std::string settingsPages;
        AnswerWhenShown([] { return Shown("電子メール"); }, [&](GtkWindow* shown) {
            auto* host = static_cast<LPreferencesDialog*>(ModalTitled("電子メール"));
            // Kept as text so that an empty string can mean that the page has not been shown yet,
            // which the wait below relies on.
            settingsPages = std::to_string(host->GetPageCount());
            // Cancel leaves the mail settings as they were.
            ClickControl(host, kCommandCancel);
        });
        AnswerPeriod(w);
        SendKey(w, GDK_KEY_s, GDK_CONTROL_MASK);
        EXPECT_TRUE(PumpUntil([&] { return Has(boxes.All(), "メール設定ダイアログを開きますか？"); }, kWaitMs))
            << boxes.All();
        EXPECT_TRUE(PumpUntil([&] { return !settingsPages.empty(); }, kWaitMs));
        EXPECT_EQ(settingsPages, "1");
        // Back to declining, so that a box arriving late does not open the settings a second time.
        boxes.response = 2;
    });
    // The titles were collected by the first context menu choice, made with one customer selected.
    for (const char* title : {"明細書", "封筒印刷", "出荷ラベル"})
        EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << title;
    EXPECT_TRUE(Has(boxes.All(), "電子メールの送信に失敗しました")) << boxes.All();
    // Stops the test here when nothing was delivered, since the lines below read message 1.
    ASSERT_GE(Delivered(), 1);
    std::string seen = Check(1);
    EXPECT_TRUE(Has(seen, "subject:明細書送付のご案内（発行元：テスト商事、発行先：山田商店）：")) << seen;
    // The doubled backslash stands for a literal backslash and n: the text from Check writes line
    // breaks as these two characters.
    EXPECT_TRUE(Has(seen, "今月分をお送りします。\\n\\n発行元：テスト商事、発行先：山田商店")) << seen;
    EXPECT_TRUE(Has(seen, "テスト商事\\n東京都千代田区丸の内1-1")) << seen;
    EXPECT_TRUE(Has(seen, "attachment:テスト商事-明細書.pdf:")) << seen;
    std::string attached = AttachmentText();
    EXPECT_TRUE(Has(attached, "明細書") && Has(attached, "山田商店")) << attached;
    // The ticked box kept the address for the customer.
    EXPECT_EQ(CustomerValue("山田商店", "Email"), "yamada@customer.test");
    // The PDFs made for sending must not stay behind, not even after the fax and the mail that
    // failed.
    EXPECT_TRUE(FolderNames(CachesFolder()).empty());
}

// Each preview opens on its document's first page and closes again.
TEST_F(CustomerOutputsWindow, PreviewsOfStatementEnvelopeLabelAndReport) {
    ASSERT_TRUE(OpenMain());
    Customers();
    std::vector<std::string> kinds, pages;
    // Registers the answer for one preview, so it is called before each command. It notes the kind
    // and the page text and closes the window, which lets the command finish.
    auto answerPreview = [&] {
        AnswerWhenShown(PreviewShown, [&](GtkWindow*) {
            PumpUntilIdle();
            auto* p = static_cast<LDocumentPreviewWindow*>(ModalTitled("プレビュー"));
            kinds.push_back(p->kindTitle);
            // The page text is filled in after the window appears, so the wait asks for a second
            // part that is not empty.
            PumpUntil([&] { return p->GetPartCount() > 1 && *p->GetPart(1).text; }, kWaitMs);
            // After a timeout an empty text is recorded instead of reading a part that does not
            // exist; the comparison at the end then fails.
            pages.push_back(p->GetPartCount() > 1 ? p->GetPart(1).text : "");
            p->EndDialog(kCommandCancel);
        });
    };
    OpenListFromMenu(1304, [&](LWindow* w) {
        listtest::SelectNames(w, W::kListId, {"山田商店"});
        // The period dialog comes before the preview, so two answers are registered for this
        // command.
        AnswerPeriod(w);
        answerPreview();
        ChooseFromContextMenu(w, W::kListId, "明細書", "明細書をプレビュー");
        PumpUntil([&] { return kinds.size() == 1; }, kWaitMs);
        answerPreview();
        ChooseFromContextMenu(w, W::kListId, "封筒印刷", "封筒をプレビュー");
        PumpUntil([&] { return kinds.size() == 2; }, kWaitMs);
        // The label is the one preview here that asks for instructions first.
        AnswerText(w, "ワレモノ");
        answerPreview();
        ChooseFromContextMenu(w, W::kListId, "出荷ラベル", "出荷ラベルをプレビュー");
        PumpUntil([&] { return kinds.size() == 3; }, kWaitMs);
        answerPreview();
        w->SendCommandToSelf(W::kCommandReportPreview);
        PumpUntil([&] { return kinds.size() == 4; }, kWaitMs);
    });
    // Four entries here also mean four page texts, because each callback adds to both lists; the
    // loop below can therefore not pass by having nothing to check.
    EXPECT_EQ(kinds, (std::vector<std::string>{"取引先別明細書", "Customer Envelope", "Customer Shipping Label",
                                               "Customer Report"}));
    for (const std::string& page : pages) EXPECT_EQ(page, "1ページ目（全1ページ）");
}

// Envelopes and labels of a selection print one job per customer, in the list's order.
TEST_F(CustomerOutputsWindow, EnvelopesAndLabelsPrintOneJobEach) {
    ASSERT_TRUE(OpenMain());
    Customers();
    StartPrinting();
    int dialogs = 0;
    // A std::function and not auto, because the lambda passes itself on to answer the next dialog.
    // It is captured by reference, so a pending answer must be cancelled before this variable
    // ends.
    std::function<void(GtkWindow*)> answer = [&](GtkWindow*) {
        PumpUntilIdle();
        dialogs++;
        LPrintDialog* d = LPrintDialog::Current();
        // Picks the queue by its name, so the job does not depend on which printer the dialog
        // proposes.
        d->SelectPullDownItemByTitle(LPrintDialog::kDestinationId, "customers");
        EXPECT_TRUE(PressControl(d, kCommandOK));
        // The job is on the queue when the next dialog comes or the command ends.
        AnswerWhenShown(PrintDialogShown, answer);
    };
    OpenListFromMenu(1304, [&](LWindow* w) {
        std::vector<std::string> order = listtest::ColumnTexts(w, W::kListId);
        listtest::SelectNames(w, W::kListId, {"山田商店", "井上"});
        AnswerWhenShown(PrintDialogShown, answer);
        ChooseFromContextMenu(w, W::kListId, "封筒印刷", "封筒を印刷");
        // Two dialogs, two jobs; the last is the last listed customer's.
        std::string last = order[0] == "井上" ? "山田商店" : "井上";
        // Two dialogs alone are not enough, as the second job may still be on its way; the last
        // customer's name on the page shows that it has arrived.
        EXPECT_TRUE(PumpUntil([&] { return dialogs == 2 && Has(PdfText(printedFile), last); }, kWaitMs))
            << dialogs << PdfText(printedFile);
        // The second dialog's answer has already registered a third. It is dropped here, or it
        // would be waiting beside the one registered for the labels.
        CancelPendingAnswers();

        // The envelope on file carries the same customer's name as the label to come, so it is
        // removed before the labels are printed.
        unlink(printedFile.c_str());
        // One answer for the whole selection: the instructions are asked once, while the print
        // dialog comes per customer and takes the count from 2 to 4.
        AnswerText(w, "ワレモノ注意");
        AnswerWhenShown(PrintDialogShown, answer);
        ChooseFromContextMenu(w, W::kListId, "出荷ラベル", "出荷ラベルを印刷");
        EXPECT_TRUE(PumpUntil([&] { return dialogs == 4 && Has(PdfText(printedFile), last); }, kWaitMs))
            << dialogs << PdfText(printedFile);
        EXPECT_TRUE(Has(PdfText(printedFile), "ワレモノ注意"));
        CancelPendingAnswers();
    });
}

TEST_F(CustomerOutputsWindow, EnvelopesAndLabelsIntoAFolderAndLabelsByMail) {
    ASSERT_TRUE(OpenMain());
    Customers();
    StartSink();
    testsupport::TempDir folder;
    TheAnswers().folder = folder.Path();
    // Reads the folder from TheAnswers() at each call, so the test redirects later saves by
    // changing that value alone. The path is written into a buffer of 260 bytes, terminator
    // included.
    CustomerOutputSeams().chooseFolder = [](LViewHandle, const char*, const char*, char* path260) {
        snprintf(path260, 260, "%s", TheAnswers().folder.c_str());
        return true;
    };
    std::string aoki = folder.Sub("封筒印刷 青木.pdf"), inoue = folder.Sub("封筒印刷 井上.pdf");
    // Two of the three envelope files exist beforehand. Each temporary stream closes at the end of
    // its statement, so the old text is on disk before the command runs.
    std::ofstream(aoki) << "old aoki";
    std::ofstream(inoue) << "old inoue";
    Boxes boxes;
    boxes.response = 2;
    // With the second button and the tick, the first answer is to hold for the remaining files as
    // well.
    boxes.tick = true;
    boxes.Arm();
    OpenListFromMenu(1304, [&](LWindow* w) {
        listtest::SelectNames(w, W::kListId, {"山田商店", "青木", "井上"});
        ChooseFromContextMenu(w, W::kListId, "封筒印刷", "封筒をPDFで保存");
        // Three files are the two old ones plus the envelope for 山田商店. The pump after it lets the
        // command end before the folder is changed.
        EXPECT_TRUE(PumpUntil([&] { return FolderNames(folder.Path()).size() == 3; }, kWaitMs));
        PumpUntilIdle();

        // Labels: the instructions asked first; Cancel there makes nothing.
        testsupport::TempDir labels;
        TheAnswers().folder = labels.Path();
        // Only 青木 has a label in the new folder, so exactly one question is expected in the second
        // run.
        std::string held = labels.Sub("テスト商事出荷ラベル 青木.pdf");
        std::ofstream(held) << "old label";
        AnswerText(w, "天地無用", false);
        ChooseFromContextMenu(w, W::kListId, "出荷ラベル", "PDFとして保存");
        PumpUntilIdle();
        // The one file is the label placed there by the test.
        EXPECT_EQ(FolderNames(labels.Path()).size(), 1u);
        // The number of boxes so far, so that the question about the labels can be counted apart
        // from the earlier one for the envelopes.
        size_t before = boxes.texts.size();
        AnswerText(w, "天地無用");
        ChooseFromContextMenu(w, W::kListId, "出荷ラベル", "PDFとして保存");
        // One label held back and two written make three files.
        EXPECT_TRUE(PumpUntil([&] { return FolderNames(labels.Path()).size() == 3; }, kWaitMs));
        PumpUntilIdle();
        EXPECT_EQ(boxes.texts.size(), before + 1) << boxes.All();
        EXPECT_EQ(ReadFile(held), "old label");
        EXPECT_TRUE(Has(PdfText(labels.Sub("テスト商事出荷ラベル 井上.pdf")), "天地無用"));

        // Three labels mailed "全てをこの電子メールアドレスに送信".
        AnswerText(w, "天地無用");
        // The second of two dialogs for this command; the instructions are answered by the line
        // above.
        AnswerWhenShown(MultiMailShown, [](GtkWindow*) {
            PumpUntilIdle();
            LWindow* d = ModalTitled("複数にメールを送信");
            // One address for the whole selection, which includes 青木, who has none of his own.
            d->SetControlText(LEmailMultiDialog::kAddressId, "shop@one.test");
            EXPECT_TRUE(PressControl(d, kCommandOK));
        });
        ChooseFromContextMenu(w, W::kListId, "出荷ラベル", "出荷ラベルをメールで送信");
        // Three labels make three messages, not one message with three attachments.
        EXPECT_TRUE(PumpUntil([&] { return Delivered() == 3; }, kWaitMs)) << Delivered();
    });
    // One question for the envelopes, the missing one written, the two untouched.
    EXPECT_EQ(std::count_if(boxes.texts.begin(), boxes.texts.end(),
                            [](const std::string& t) { return Has(t, "ファイルが存在しています"); }),
              1)
        << boxes.All();
    EXPECT_TRUE(Has(boxes.All(), "ファイルが存在しています"));
    EXPECT_EQ(ReadFile(aoki), "old aoki");
    EXPECT_EQ(ReadFile(inoue), "old inoue");
    EXPECT_TRUE(Has(PdfText(folder.Sub("封筒印刷 山田商店.pdf")), "山田商店"));
    char stored[260];
    LUserSettingsGetString("Envelope", "SaveFolder", "", stored);
    // Still the envelopes' folder, although the labels were saved to another one afterwards: the
    // label command does not overwrite this setting.
    EXPECT_EQ(std::string(stored), folder.Path());
    EXPECT_TRUE(Has(boxes.All(), "出荷ラベルを上書き"));
    for (int n = 1; n <= 3; n++) {
        // The recipient is checked in the message's envelope, the attachment name in its content;
        // messages count from 1.
        EXPECT_TRUE(Has(Envelope(n), "shop@one.test")) << Envelope(n);
        EXPECT_TRUE(Has(Check(n), "attachment:テスト商事-ShipLabel-")) << Check(n);
    }
    // The hook is shared beyond this test, so it is cleared for those that run after it.
    CustomerOutputSeams().chooseFolder = nullptr;
}

TEST_F(CustomerOutputsWindow, ReportCsvMailMergeAndMailToTheCustomer) {
    ASSERT_TRUE(OpenMain());
    Customers();
    // An explicitly empty first name, for the mail-merge check at the end.
    PutCustomer("井上", {{"Contact", "井上"}, {"ContactFirst", ""}});
    std::string csv = out.Sub("customers.csv"), merge = out.Sub("merge.csv");
    TheAnswers().csvPath = csv;
    // Like the folder hook, it looks up the path at each call; the test later points it at the
    // mail-merge file.
    CustomerOutputSeams().chooseCsvPath = [](LViewHandle, const char*, char* path260) {
        snprintf(path260, 260, "%s", TheAnswers().csvPath.c_str());
        return true;
    };
    // The desktop's mail client is a fake xdg-email that keeps its arguments.
    testsupport::TempDir resources, bin;
    mkdir(resources.Sub("scripts").c_str(), 0700);
    // Links the real script from the source tree, so the application's own way of calling the mail
    // client is run and only the client at its end is replaced.
    ASSERT_EQ(symlink((testsupport::SourceDir() + "/framework/platform/scripts/emailattach").c_str(),
                      resources.Sub("scripts/emailattach").c_str()),
              0);
    // Writes each argument on a line of its own into a file named after the script with ".args"
    // added. That file's existence shows that the client was started at all.
    std::ofstream(bin.Sub("xdg-email")) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n";
    chmod(bin.Sub("xdg-email").c_str(), 0755);
    // Copied into a string, because getenv may return null and its pointer need not survive the
    // setenv below.
    std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    StartSink();
    // Fills in both results of the panel, the full file path and its folder, without showing one.
    StatementSetSavePanel([](LViewHandle, char* fileName, char* folder) {
        snprintf(fileName, 260, "%s/statement.pdf", TheAnswers().saveFolder.c_str());
        snprintf(folder, 260, "%s", TheAnswers().saveFolder.c_str());
        return true;
    });
    Boxes boxes;
    boxes.Arm();
    std::string csvText, mergeText;
    OpenListFromMenu(1304, [&](LWindow* w) {
        auto* list = static_cast<LCustomerListWindow*>(w);
        // The group "小売", sorted by "残高 ": the screen's order, no group column.
        EXPECT_TRUE(ChoosePullDownItemTitled(list, W::kGroupFilterId, "小売"));
        PumpUntil([&] { return w->GetListViewRowCount(W::kListId) == 2; }, kWaitMs);
        // The false asks for descending order: 山田商店 with 2200 comes before 井上, for whom no balance
        // was written. An export that ignored the sort could not rely on another order to match.
        list->sorter.SortByColumnAscending(W::kColumnBalance, false);
        PumpUntilIdle();
        std::vector<std::string> shown = listtest::ColumnTexts(w, W::kListId);
        EXPECT_EQ(shown, (std::vector<std::string>{"山田商店", "井上"}));
        ChooseFromToolbarMenu(w, "保存", false, "CSVで保存");
        csvText = ReadFile(csv);
        // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
        EXPECT_EQ(csvText.substr(0, 3), "\xEF\xBB\xBF");
        size_t first = csvText.find("\r\n");
        // The header lies between the three bytes of the mark and the first line end, hence the
        // offset 3 and the length first - 3.
        EXPECT_EQ(csvText.substr(3, first - 3),
                  "\"取引先\",\"残高 \",\"支払い期日\",\"直近の請求書\",\"営業担当者\",\"電話番号\"");
        // Comparing the two positions proves the order of the rows, not just that both are
        // present.
        size_t at = csvText.find(shown[0]), second = csvText.find(shown[1]);
        EXPECT_TRUE(at != std::string::npos && second != std::string::npos && at < second) << csvText;
        EXPECT_FALSE(Has(csvText, "青木"));
        // The group's name appears nowhere, neither as a column nor as a note of the filter.
        EXPECT_FALSE(Has(csvText, "小売"));

        // The toolbar's "保存" menu: the report as PDF; then by e-mail to the stored address.
        std::vector<std::string> saveTitles;
        ChooseFromToolbarMenu(w, "保存", false, "PDFで保存", &saveTitles);
        EXPECT_TRUE(PumpUntil([&] { return PdfPages(out.Sub("chosen.pdf")) > 0; }, kWaitMs));
        std::string reportText = PdfText(out.Sub("chosen.pdf"));
        EXPECT_TRUE(Has(reportText, "取引先") && Has(reportText, "山田商店") && Has(reportText, "井上")) << reportText;
        EXPECT_FALSE(Has(reportText, "青木"));
        EXPECT_EQ(saveTitles, (std::vector<std::string>{"PDFで保存(S)", "CSVで保存"}));
        LSettingsSetString(kSettingsCurrentUser, "Settings", "ReportEmail", "boss@shop.test");
        TheAnswers().address = "boss@shop.test";
        w->SendCommandToSelf(W::kCommandReportEmail);
        EXPECT_TRUE(PumpUntil([&] { return Delivered() == 1; }, kWaitMs));

        // The statement button's menu: its five outputs, "PDFで保存" through the panel.
        listtest::SelectNames(w, W::kListId, {"山田商店"});
        std::vector<std::string> statementTitles;
        AnswerPeriod(w);
        ChooseFromToolbarMenu(w, "明細書", true, "PDFで保存", &statementTitles);
        EXPECT_TRUE(PumpUntil([&] { return PdfPages(out.Sub("statement.pdf")) > 0; }, kWaitMs));
        EXPECT_EQ(statementTitles, (std::vector<std::string>{"印刷", "印刷プレビュー", "電子メール", "Fax", "PDFで保存"}));
        std::string statementText = PdfText(out.Sub("statement.pdf"));
        EXPECT_TRUE(Has(statementText, "明細書") && Has(statementText, "山田商店")) << statementText;

        // A file another program holds locked: the critical message, the file unchanged.
        int fd = open(csv.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(flock(fd, LOCK_EX), 0);
        // The list now has a third row, so a file written despite the lock would differ from the
        // earlier text.
        EXPECT_TRUE(ChoosePullDownItemTitled(list, W::kGroupFilterId, "全て"));
        PumpUntil([&] { return w->GetListViewRowCount(W::kListId) == 3; }, kWaitMs);
        ChooseFromToolbarMenu(w, "保存", false, "CSVで保存");
        PumpUntil([&] { return Has(boxes.All(), "書き込み用に選択したファイルを開くことができません。"); }, kWaitMs);
        // Closing the descriptor releases the lock.
        close(fd);
        EXPECT_EQ(ReadFile(csv), csvText);

        // The mail-merge file of the selection; nothing selected writes nothing.
        TheAnswers().csvPath = merge;
        listtest::SelectNames(w, W::kListId, {});
        w->SendCommandToSelf(W::kCommandMailMerge);
        // The refusal is a bubble tip at the list, not a message box, and the file must not have
        // been created.
        EXPECT_TRUE(w->IsBubbleTipShown());
        EXPECT_EQ(access(merge.c_str(), F_OK), -1);
        listtest::SelectNames(w, W::kListId, {"井上", "山田商店"});
        ChooseFromContextMenu(w, W::kListId, "", "CSVにエクスポート");
        PumpUntil([&] { return Has(boxes.All(), "エクスポート完了"); }, kWaitMs);
        mergeText = ReadFile(merge);

        // E-mail to the customer: no usable address, a message; a valid one reaches the
        // mail client as one argument; "--attach=x.txt" starts nothing.
        setenv("PATH", (bin.Path() + ":/usr/bin:/bin").c_str(), 1);
        LBundleSetResourcesPathOverride(resources.Path().c_str());
        listtest::SelectNames(w, W::kListId, {"青木"});
        ChooseFromContextMenu(w, W::kListId, "", "取引先にメール送信");
        EXPECT_TRUE(Has(boxes.All(), "メールアドレスがありません")) << boxes.All();
        // Passed on, this text would be read by the client as an option instead of a recipient, so
        // the client must not be started.
        PutCustomer("青木", {{"Email", "--attach=x.txt"}});
        ChooseFromContextMenu(w, W::kListId, "", "取引先にメール送信");
        EXPECT_EQ(access(bin.Sub("xdg-email.args").c_str(), F_OK), -1);
        listtest::SelectNames(w, W::kListId, {"井上"});
        SendKey(w, GDK_KEY_e, GDK_CONTROL_MASK);
        PumpUntil([&] { return access(bin.Sub("xdg-email.args").c_str(), F_OK) == 0; }, kWaitMs);
        // Path and resources folder apply to the whole process, so both are set back before the
        // test goes on.
        setenv("PATH", savedPath.c_str(), 1);
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
    });
    std::string args = ReadFile(bin.Sub("xdg-email.args"));
    // A line break on both sides shows that the address is a complete argument of its own, and not
    // the first one.
    EXPECT_TRUE(Has(args, "\ninoue@customer.test\n")) << args;
    EXPECT_TRUE(Has(boxes.All(), "エクスポート完了")) << boxes.All();
    EXPECT_TRUE(Has(mergeText, "\"井上\",\"井上\",\"井上\",")) << mergeText;
    // No first name was written for 山田商店 and an empty one for 井上; in both rows the contact fills
    // the second and the third column.
    EXPECT_TRUE(Has(mergeText, "\"山田商店\",\"山田\",\"山田\",")) << mergeText;
    EXPECT_FALSE(Has(mergeText, "青木"));
    CustomerOutputSeams().chooseCsvPath = nullptr;
    StatementSetSavePanel(nullptr);
    // The report is the one message sent through the sink: the statement went to a PDF, and the
    // customer's mail went to the fake client.
    std::string report = Check(1);
    EXPECT_TRUE(Has(report, "subject:テスト商事 取引先")) << report;
    EXPECT_TRUE(Has(report, "attachment:")) << report;
}
