// The invoice editor used as a user would, over the running main window: 新規請求書
// from the main window's command, a customer typed, two lines entered through the
// grid's quick code field and Return (one at 10 %, one at the reduced 8 %), 500 as
// shipping and Tab. The panel shows the subtotal, both tax rows, shipping and total.
// Pictures of both address tabs at the test's scale.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../EditorTestSupport.h"
#include "app/desktop/MainDialog.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/outputwindows/LDocumentPreviewWindow.h"
#include "app/outputwindows/PreviewSeams.h"
#include "fakes/CupsTestServer.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/gui/LChoiceDialog.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LKey.h"
#include "framework/core/LStandardFolders.h"
#include "support/TempDir.h"
#include "framework/platform/LEngineAgent.h"
#include "support/SourceDir.h"
#include "support/window/UserInputLists.h"

using namespace editortest;
using namespace windowtest;

namespace {

constexpr int kWaitMs = 30000;

GtkWindow* InvoiceWindow() {
    LInvoiceWindow* w = LInvoiceWindow::Current();
    return w && w->IsVisible() ? GtkWindowOf(w) : nullptr;
}

void Put(const char* folder, const char* table, const char* id, const char* name, const char* value) {
    LRecordTable t;
    t.OpenFolder(folder, table);
    LRecord record;
    t.OpenOrCreateRecord(record, id);
    record.SetString(name, value);
    t.WriteRecord(record);
}

// Every button's whole text fits its button.
void ExpectButtonsUnclipped(LWindow* w) {
    for (int id : {int(kCommandOK), int(kCommandCancel), int(kInvoiceSettingsId)}) {
        char text[260];
        w->GetButtonText(id, text);
        int x, y, width, height;
        ASSERT_TRUE(w->GetControlRect(id, &x, &y, &width, &height));
        EXPECT_LE(w->MeasureTextWidth(text), width) << text;
    }
}

}  // namespace

// The main window of a named business with two taxes and two items, started as at a
// user's start.
struct RunningMain {
    testsupport::ScopedUserHome home;
    std::unique_ptr<MainDialog> main;
    RunningMain() {
        setenv("LANG", "ja_JP.UTF-8", 1);
        LStringShortTemplate<char> shared;
        LSharedFolderPath(shared);
        std::filesystem::create_directories(std::string(shared.GetText()) + "/Misc");
        Put(shared.GetText(), "Misc", "Company", "Name", "テスト商事");
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
        AgentSetProgramSource("/bin/true");
        main = std::make_unique<MainDialog>();
        EXPECT_TRUE(main->StartUp());
        EXPECT_TRUE(main->CreateAndShow());
        main->Show(true);
        PumpUntilIdle();
        PinPlainRecordingWithoutPreview();
        const char* folder = main->GetProfile()->dataFolder;
        Put(folder, "Misc", "Tax", "TaxSystem", "2");
        Put(folder, "Misc", "Tax", "DefaultRate", "1");
        Put(folder, "Misc", "Tax", "TaxName1", "消費税");
        Put(folder, "Misc", "Tax", "TaxRate1", "10");
        Put(folder, "Misc", "Tax", "TaxName2", "軽減税率");
        Put(folder, "Misc", "Tax", "TaxRate2", "8");
        Put(folder, "Items", "PEN", "Description", "ボールペン");
        Put(folder, "Items", "PEN", "Value", "150000");
        Put(folder, "Items", "TEA", "Description", "緑茶");
        Put(folder, "Items", "TEA", "Value", "100000");
        Put(folder, "Items", "TEA", "TaxRate", "3");
    }
    ~RunningMain() {
        main->Destroy();
        main.reset();
        PumpUntilIdle();
        MainDialogSeamsReset();
        AgentSetProgramSource(nullptr);
        LBundleSetResourcesPathOverride(nullptr);
    }
    std::string Get(const char* table, const char* id, const char* name) {
        LRecordTable t;
        t.OpenFolder(main->GetProfile()->dataFolder, table);
        LRecord record;
        char text[260] = "";
        if (t.OpenRecord(record, id)) record.GetString(name, "", text);
        return text;
    }
};

// The customer, its bill-to and two lines (PEN, TEA) typed as a user would.
void FillTwoLines(LInvoiceWindow* e) {
    PumpUntilIdle();
    e->HideToolTip();
    e->SetComboText(kInvoiceCustomerId, "青葉商店");
    e->SetControlText(kInvoiceBillToId, "東京都港区芝公園4-2-8");
    EnterCode(e, "PEN");
    EnterCode(e, "TEA");
    e->grid.ShowControl(kGridQuickCodeId, false);
}

// The record button pressed on the business's first invoice, which asks how to record
// (記録); the window ends once that answer returns to its loop.
void RecordFirstInvoice(LInvoiceWindow* e, RunningMain& run) {
    // The first recording of the business asks how to record: 記録.
    AnswerModalOver(e, [](LWindow* choice) { EXPECT_TRUE(PressControl(choice, LChoiceDialog::kFirstAnswerId)); });
    ASSERT_TRUE(ClickControl(e, kCommandOK));
    // The window ends once this answer returns to its loop.
    ASSERT_TRUE(PumpUntil([&] { return run.Get("Invoices", "10000", "IsDraft") == "0"; }, kWaitMs));
}

TEST(InvoiceDemonstration, RecordedFromTheMainWindowAndOpenedAgain) {
    RunningMain run;
    MainDialog* main = run.main.get();
    bool recorded = false;
    AnswerWhenShown(InvoiceWindow, [&](GtkWindow*) {
        LInvoiceWindow* e = LInvoiceWindow::Current();
        FillTwoLines(e);
        RecordFirstInvoice(e, run);
        recorded = true;
    });
    EXPECT_TRUE(PressToolbarItem(main, "請求書"));
    ASSERT_TRUE(recorded);
    EXPECT_EQ(LInvoiceWindow::Current(), nullptr) << "recording closed the editor";
    EXPECT_EQ(run.Get("Invoices", "10000", "Customer"), "青葉商店");
    EXPECT_EQ(run.Get("Invoices", "10000", "Item2Code"), "TEA");
    EXPECT_EQ(run.Get("Invoices", "10000", "IsDraft"), "0");
    EXPECT_EQ(run.Get("Customers", "青葉商店", "LastInvoice"), "10000");
    EXPECT_EQ(run.Get("Misc", "Invoice", "FirstTimeUse"), "0");

    // Opened again as the invoice list's edit opens it: everything is back.
    bool reopened = false;
    AnswerWhenShown(InvoiceWindow, [&](GtkWindow*) {
        LInvoiceWindow* e = LInvoiceWindow::Current();
        PumpUntilIdle();
        char text[260];
        e->GetComboText(kInvoiceCustomerId, text);
        EXPECT_STREQ(text, "青葉商店");
        LStringLongTemplate<char> bill;
        e->GetControlTextLong(kInvoiceBillToId, bill);
        EXPECT_STREQ(bill.GetText(), "東京都港区芝公園4-2-8");
        EXPECT_EQ(e->grid.GetItemCount(), 2);
        EXPECT_EQ(Cell(e->grid, 1, kGridCode), "TEA");
        e->GetControlText(kInvoiceNumberId, text);
        EXPECT_STREQ(text, "10000");
        EXPECT_FALSE(e->IsControlEnabled(kInvoiceNumberId));
        EXPECT_TRUE(MatchesGolden(e, Scaled("InvoiceRecordedReopened", e), 40, 0.01));
        reopened = true;
        e->EndDialog(kCommandCancel);
    });
    OpenInvoiceWindow(main->GetViewHandle(), *main->GetProfile(), "10000", nullptr, false, false, false, false);
    EXPECT_TRUE(reopened);
}

TEST(InvoiceDemonstration, ANewInvoiceTypedOverTheMainWindow) {
    RunningMain run;
    MainDialog* main = run.main.get();
    const LCurrencyFormat& format = main->GetProfile()->currencyFormat;
    auto money = [&](int64_t amount) {
        char text[260];
        format.FormatAmount(amount, text, "", false);
        return std::string(text);
    };

    bool shown = false;
    auto drive = [&](LInvoiceWindow* e) {
        EXPECT_EQ(e->GetParentWindow(), main);
        PumpUntilIdle();
        e->HideToolTip();
        e->SetComboText(kInvoiceCustomerId, "青葉商店");
        // The quick code field takes a scanned or typed code and a real Return key,
        // which the entry offers the editor first: the grid's keys take it.
        EnterCode(e, "PEN");
        EnterCode(e, "TEA");
        e->grid.ShowControl(kGridQuickCodeId, false);
        EXPECT_EQ(Cell(e->grid, 0, kGridTax), "消費税");
        EXPECT_EQ(Cell(e->grid, 1, kGridTax), "軽減税率");
        e->SelectTab(kInvoiceAddressTabsId, 1);
        PumpUntilIdle();
        e->SelectPullDownItemByTitle(kInvoiceShippingTaxId, "消費税");
        e->SetDefaultControl(kInvoiceShippingId);
        ASSERT_TRUE(PumpUntil([&] { return e->HasFocus(kInvoiceShippingId); }, kWaitMs));
        PumpUntilIdle();
        for (unsigned key : {GDK_KEY_5, GDK_KEY_0, GDK_KEY_0}) SendKey(e, key);
        ASSERT_TRUE(PumpUntil([&] {
            char typed[260];
            e->GetControlText(kInvoiceShippingId, typed);
            return strcmp(typed, "500") == 0;
        }, kWaitMs));
        SendKey(e, GDK_KEY_Tab);
        ASSERT_TRUE(PumpUntil([&] { return e->totals.shippingValue[0] != 0; }, kWaitMs));
        EXPECT_EQ(e->totals.subtotalValue, money(250000));
        EXPECT_STREQ(e->totals.taxLabels[1], "消費税:");
        EXPECT_EQ(e->totals.taxValues[1], money(20000));
        EXPECT_STREQ(e->totals.taxLabels[2], "軽減税率:");
        EXPECT_EQ(e->totals.taxValues[2], money(8000));
        EXPECT_EQ(e->totals.shippingValue, money(50000));
        EXPECT_EQ(e->totals.totalValue, money(328000));
        e->grid.GetListView(kGridListId)->SelectOnlyRow(-1, false);
        e->SetDefaultControl(kInvoiceTrackingId);
        PumpUntilIdle();
        ExpectButtonsUnclipped(e);
        EXPECT_TRUE(MatchesGolden(e, Scaled("InvoiceShipTo", e), 40, 0.01));
        e->SelectTab(kInvoiceAddressTabsId, 0);
        PumpUntilIdle();
        EXPECT_TRUE(MatchesGolden(e, Scaled("InvoiceBillTo", e), 40, 0.01));
    };
    AnswerWhenShown(InvoiceWindow, [&](GtkWindow*) {
        LInvoiceWindow* e = LInvoiceWindow::Current();
        shown = true;
        drive(e);
        e->EndDialog(kCommandCancel);
    });
    EXPECT_TRUE(PressToolbarItem(main, "請求書"));
    EXPECT_TRUE(shown);
}

// The date field typed into as a user does, in the business's own date look (day.month.year):
// a real click, Ctrl+A, the date and Tab; a date that names no day is refused with its
// tip and the typed one stays; recorded and opened again, the date is kept.
TEST(InvoiceDemonstration, TheDateIsTypedInTheBusinesssLookAndKept) {
    RunningMain run;
    MainDialog* main = run.main.get();
    const char* folder = main->GetProfile()->dataFolder;
    Put(folder, "Misc", "Options", "PrintedDateFormat", "2");
    Put(folder, "Misc", "Options", "PrintedDateOrder", "1");
    Put(folder, "Misc", "Options", "PrintedDateSeparator", ".");
    main->UpdateCompanyTitle();  // as after the Options dialog
    auto field = [](LWindow* e) {
        LCocoaView* view = LCocoaFindControlView(ContentViewOf(e), kInvoiceDateId);
        GList* parts = gtk_container_get_children(GTK_CONTAINER(view->Widget()));
        GtkWidget* entry = GTK_WIDGET(parts->data);
        g_list_free(parts);
        return entry;
    };
    auto typeDate = [&](LWindow* e, const char* text) {
        ASSERT_TRUE(PressWidget(field(e)));
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_has_focus(field(e)); }, kWaitMs));
        SendKey(e, GDK_KEY_a, GDK_CONTROL_MASK);
        ASSERT_TRUE(TypeText(GtkWindowOf(e), text));
        ASSERT_TRUE(PumpUntil([&] { return strcmp(gtk_entry_get_text(GTK_ENTRY(field(e))), text) == 0; }, kWaitMs));
        SendKey(e, GDK_KEY_Tab);
        ASSERT_TRUE(PumpUntil([&] { return !gtk_widget_has_focus(field(e)); }, kWaitMs));
        PumpUntilIdle();
    };
    bool recorded = false;
    AnswerWhenShown(InvoiceWindow, [&](GtkWindow*) {
        LInvoiceWindow* e = LInvoiceWindow::Current();
        FillTwoLines(e);
        typeDate(e, "24.1.2027");
        EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(field(e))), "24.01.2027");
        typeDate(e, "31.2.2027");
        EXPECT_TRUE(PumpUntil([&] { return e->IsBubbleTipShown() && e->GetBubbleTipControl() == kInvoiceDateId; },
                              kWaitMs));
        EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(field(e))), "24.01.2027");
        e->HideToolTip();
        RecordFirstInvoice(e, run);
        recorded = true;
    });
    main->OnCommand(1001, 0);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(run.Get("Invoices", "10000", "Date"), "2027-01-24");

    bool reopened = false;
    AnswerWhenShown(InvoiceWindow, [&](GtkWindow*) {
        LInvoiceWindow* e = LInvoiceWindow::Current();
        PumpUntilIdle();
        EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(field(e))), "24.01.2027");
        reopened = true;
        e->EndDialog(kCommandCancel);
    });
    OpenInvoiceWindow(main->GetViewHandle(), *main->GetProfile(), "10000", nullptr, false, false, false, false);
    EXPECT_TRUE(reopened);
}

namespace {

std::string g_saveFolder;
std::string g_proposedName;
// The save panel answered with the proposed name in the test's folder.
bool SaveInFolder(LWindow*, char* path4096, char* folder260) {
    g_proposedName = path4096;
    snprintf(path4096, 4096, "%s/%s", g_saveFolder.c_str(), g_proposedName.c_str());
    snprintf(folder260, 260, "%s", g_saveFolder.c_str());
    return true;
}


}  // namespace

// 記録してPDF保存 from the record menu: the invoice is recorded and saved through the
// save panel as "<company>請求書 <number>.pdf". A target another program holds locked is
// refused with its message, left as it was, and the editor stays; chosen again once the
// lock is gone, the invoice is recorded in place and its PDF written.
TEST(InvoiceDemonstration, RecordedAndSavedAsPdfFromTheRecordMenu) {
    RunningMain run;
    MainDialog* main = run.main.get();
    testsupport::TempDir out;
    g_saveFolder = out.Path();
    PreviewSeams& seams = GetPreviewSeams();
    PreviewSeams kept = seams;
    seams.chooseSavePath = SaveInFolder;
    const std::string target = out.Path() + "/テスト商事請求書 10000.pdf";
    {
        std::ofstream old(target);
        old << "a file another program has open";
    }
    std::string refusal;
    bool saved = false;
    AnswerWhenShown(InvoiceWindow, [&](GtkWindow*) {
        LInvoiceWindow* e = LInvoiceWindow::Current();
        PumpUntilIdle();
        e->HideToolTip();
        e->SetComboText(kInvoiceCustomerId, "青葉商店");
        EnterCode(e, "PEN");
        e->grid.ShowControl(kGridQuickCodeId, false);
        ASSERT_TRUE(e->IsRecordMenuItemEnabled(2010));

        int holder = open(target.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(flock(holder, LOCK_EX), 0);
        AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
            refusal = StringProperty(box, "text") + "|" + StringProperty(box, "secondary-text");
            EXPECT_TRUE(PressResponse(box, 1));
        });
        // The record menu's item records at once.
        EXPECT_TRUE(ChooseFromDropDownButton(e, kCommandOK, "記録してPDF保存"));
        EXPECT_TRUE(PumpUntil([&] { return !refusal.empty(); }, kWaitMs));
        PumpUntilIdle();
        close(holder);
        EXPECT_EQ(LInvoiceWindow::Current(), e) << "the editor stays after a refused save";
        EXPECT_EQ(run.Get("Invoices", "10000", "IsDraft"), "0");
        EXPECT_EQ(FileText(target), "a file another program has open");

        EXPECT_TRUE(ChooseFromDropDownButton(e, kCommandOK, "記録してPDF保存"));
        ASSERT_TRUE(PumpUntil([&] { return FileText(target).rfind("%PDF", 0) == 0; }, kWaitMs));
        saved = true;
    });
    EXPECT_TRUE(PressToolbarItem(main, "請求書"));
    seams = kept;
    ASSERT_TRUE(saved);
    EXPECT_EQ(LInvoiceWindow::Current(), nullptr) << "a saved PDF closes the editor";
    EXPECT_NE(refusal.find("この文書は別のプログラムで使われているためアクセスできません"), std::string::npos) << refusal;
    EXPECT_EQ(g_proposedName, "テスト商事請求書 10000.pdf");
    EXPECT_EQ(run.Get("Invoices", "10001", "Customer"), "") << "recorded again in place, not anew";
    EXPECT_EQ(UserSetting("Invoice", "SaveFolder"), out.Path());
    std::string text;
    const char* argv[] = {"/usr/bin/pdftotext", target.c_str(), "-", nullptr};
    EXPECT_EQ(testfakes::RunProgram(argv, &text), 0);
    EXPECT_NE(text.find("10000"), std::string::npos) << text;
    EXPECT_NE(text.find("青葉商店"), std::string::npos) << text;
    EXPECT_NE(text.find("ボールペン"), std::string::npos) << text;
}

namespace {

// The modal window on screen when it is the document preview.
LDocumentPreviewWindow* ShownPreview() { return static_cast<LDocumentPreviewWindow*>(ShownModalTitled("プレビュー")); }
GtkWindow* PreviewWindow() { return ShownPreview() ? GtkWindowOf(ShownPreview()) : nullptr; }

}  // namespace

// 記録してプレビュー表示 from the record menu of a new invoice: the invoice is recorded,
// the editor closes and the preview of the recorded invoice follows; closed without
// printing, it leaves the invoice recorded and logs no print.
TEST(InvoiceDemonstration, RecordedAndPreviewedFromTheRecordMenu) {
    RunningMain run;
    MainDialog* main = run.main.get();
    bool chosen = false;
    std::string previewed, kind, isDraftWhilePreviewed;
    bool editorGone = false;
    AnswerWhenShown(InvoiceWindow, [&](GtkWindow*) {
        LInvoiceWindow* e = LInvoiceWindow::Current();
        FillTwoLines(e);
        ASSERT_TRUE(e->IsRecordMenuItemEnabled(2008));
        AnswerWhenShown(PreviewWindow, [&](GtkWindow*) {
            PumpUntilIdle();
            LDocumentPreviewWindow* p = ShownPreview();
            previewed = p->documentId ? p->documentId : "";
            kind = p->kindTitle;
            editorGone = LInvoiceWindow::Current() == nullptr;
            isDraftWhilePreviewed = run.Get("Invoices", "10000", "IsDraft");
            SendKey(p, GDK_KEY_Escape);
        });
        // The business's first recording asks again how to record, offering the same
        // choice last.
        AnswerModalOver(e, [](LWindow* choice) {
            EXPECT_TRUE(PressControl(choice, LChoiceDialog::kFirstAnswerId + 7));
        });
        chosen = true;
        // The record menu's item records at once.
        EXPECT_TRUE(ChooseFromDropDownButton(e, kCommandOK, "記録してプレビュー表示"));
    });
    EXPECT_TRUE(PressToolbarItem(main, "請求書"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(previewed, "10000");
    EXPECT_EQ(kind, "請求書");
    EXPECT_TRUE(editorGone) << "the preview follows the closed editor";
    EXPECT_EQ(isDraftWhilePreviewed, "0");
    EXPECT_EQ(ShownPreview(), nullptr);
    EXPECT_EQ(run.Get("Invoices", "10000", "IsDraft"), "0");
    EXPECT_EQ(run.Get("Invoices", "10000", "Customer"), "青葉商店");
    EXPECT_EQ(run.Get("Invoices", "10000", "InvoiceWasPrinted"), "");
}

// Where the installation's switch "SFte" is on, the preview follows the user's first
// plain recording only: the second recording closes the editor and shows nothing.
TEST(InvoiceDemonstration, ThePreviewFollowsTheFirstPlainRecordingOnlyWhereTheSwitchSaysSo) {
    RunningMain run;
    MainDialog* main = run.main.get();
    SetUserSetting("Software", "SVar", "SFteHl0m");
    std::vector<std::string> previewed;
    auto recordPlainly = [&](bool firstOfTheBusiness) {
        bool pressed = false;
        AnswerWhenShown(InvoiceWindow, [&](GtkWindow*) {
            LInvoiceWindow* e = LInvoiceWindow::Current();
            FillTwoLines(e);
            if (firstOfTheBusiness)
                AnswerModalOver(e, [](LWindow* choice) {
                    EXPECT_TRUE(PressControl(choice, LChoiceDialog::kFirstAnswerId));
                });
            AnswerWhenShown(PreviewWindow, [&](GtkWindow*) {
                PumpUntilIdle();
                previewed.push_back(ShownPreview()->documentId);
                SendKey(ShownPreview(), GDK_KEY_Escape);
            });
            pressed = ClickControl(e, kCommandOK);
        });
        EXPECT_TRUE(PressToolbarItem(main, "請求書"));
        CancelPendingAnswers();
        return pressed;
    };
    ASSERT_TRUE(recordPlainly(true));
    EXPECT_EQ(previewed, std::vector<std::string>{"10000"});
    EXPECT_EQ(UserSetting("Settings", "InvoiceRecordOnly"), "1");
    ASSERT_TRUE(recordPlainly(false));
    EXPECT_EQ(run.Get("Invoices", "10001", "IsDraft"), "0");
    EXPECT_EQ(previewed, std::vector<std::string>{"10000"}) << "no preview after the second";
}

namespace {

// The record menu as shown: its items with their enabled state and check mark, and
// whether its picture matched; then it is dismissed.
struct RecordMenuSeen {
    LWindow* editor = nullptr;
    std::string golden;
    std::vector<std::string> items;
    std::vector<bool> enabled, checked;
    bool seen = false;
    bool pictureMatched = false;
    std::string pictureFailure;
    static gboolean Read(gpointer data) {
        auto* self = static_cast<RecordMenuSeen*>(data);
        GtkWidget* menu = ShownPopupMenu();
        if (!menu) return G_SOURCE_CONTINUE;
        // Where the menu opened over the arrow that was clicked, the pointer leaves it:
        // no item is lit in the picture.
        MovePointer(self->editor, -30, -30);
        PumpUntilIdle();
        for (const ShownMenuItem& item : ShownMenuItems(menu)) {
            if (item.title.empty()) continue;
            self->items.push_back(item.title);
            self->enabled.push_back(item.enabled);
            self->checked.push_back(item.checked);
        }
        // The menu's own window, as the X server shows it.
        GtkWidget* top = gtk_widget_get_toplevel(menu);
        testing::AssertionResult picture =
            GTK_IS_WINDOW(top) ? MatchesGolden(GTK_WINDOW(top), self->golden, 40, 0.01)
                               : testing::AssertionFailure() << "the menu has no window";
        self->pictureMatched = bool(picture);
        if (!picture) self->pictureFailure = picture.message();
        self->seen = true;
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
        return G_SOURCE_REMOVE;
    }
};

}  // namespace

// The record button's arrow opens the record menu under the button, over the filled
// editor: every action, the current one checked, payment offered for a new invoice.
// Dismissed, it records nothing.
// The record button is as wide as its caption and its arrow need, the caption left of
// the arrow: as the editor opens on a business that records to PDF, and for the
// shortest and the longest action it can show.
TEST(InvoiceDemonstration, TheRecordButtonsCaptionKeepsClearOfItsArrow) {
    RunningMain run;
    Put(run.main->GetProfile()->dataFolder, "Misc", "Invoice", "PreferredMethod", "10");
    bool seen = false;
    AnswerWhenShown(InvoiceWindow, [&](GtkWindow*) {
        LInvoiceWindow* e = LInvoiceWindow::Current();
        PumpUntilIdle();
        e->HideToolTip();
        GtkWidget* button = LCocoaFindControlView(ContentViewOf(e), kCommandOK)->Widget();
        auto expectClear = [&] {
            // A new caption is a new label, its text centred in the label's room.
            GtkWidget* label = gtk_bin_get_child(GTK_BIN(button));
            ASSERT_TRUE(GTK_IS_LABEL(label));
            const std::string caption = gtk_label_get_text(GTK_LABEL(label));
            int textWidth = 0, textHeight = 0;
            pango_layout_get_pixel_size(gtk_label_get_layout(GTK_LABEL(label)), &textWidth, &textHeight);
            GtkAllocation b{}, l{};
            gtk_widget_get_allocation(button, &b);
            gtk_widget_get_allocation(label, &l);
            EXPECT_GE(l.width, textWidth) << caption << " is cut";
            EXPECT_LE(l.x + (l.width + textWidth) / 2, b.x + b.width - 20) << caption << " runs into the arrow";
        };
        EXPECT_STREQ(e->ActionCaption(e->action), "記録してPDF保存");
        expectClear();
        for (int action : {1, 8}) {
            e->action = action;
            e->SetRecordCaption();
            PumpUntilIdle();
            expectClear();
        }
        seen = true;
        e->EndDialog(kCommandCancel);
    });
    run.main->OnCommand(1001, 0);
    EXPECT_TRUE(seen);
}

TEST(InvoiceDemonstration, TheRecordMenuOpensUnderTheRecordButton) {
    RunningMain run;
    MainDialog* main = run.main.get();
    RecordMenuSeen menu;
    AnswerWhenShown(InvoiceWindow, [&](GtkWindow*) {
        LInvoiceWindow* e = LInvoiceWindow::Current();
        FillTwoLines(e);
        e->grid.GetListView(kGridListId)->SelectOnlyRow(-1, false);
        e->SetDefaultControl(kInvoiceTrackingId);
        menu.editor = e;
        menu.golden = Scaled("InvoiceRecordMenu", e);
        guint source = g_timeout_add(20, RecordMenuSeen::Read, &menu);
        EXPECT_TRUE(PressDropDownArrow(e, kCommandOK));
        if (!PumpUntil([&] { return menu.seen; }, kWaitMs)) g_source_remove(source);
        e->EndDialog(kCommandCancel);
    });
    EXPECT_TRUE(PressToolbarItem(main, "請求書"));
    ASSERT_TRUE(menu.seen) << "the record menu never showed";
    EXPECT_TRUE(menu.pictureMatched) << menu.pictureFailure;
    const std::vector<std::string> titles = {"記録",         "記録してメール送信", "記録して印刷",
                                             "記録してPDF保存", "記録して入金処理",   "定期発行として保存",
                                             "下書きとして保存", "記録してプレビュー表示"};
    EXPECT_EQ(menu.items, titles);
    ASSERT_EQ(menu.enabled.size(), titles.size());
    EXPECT_TRUE(menu.enabled[4]) << "a new invoice takes its payment at once";
    EXPECT_TRUE(menu.enabled[6]) << "a new invoice may be saved as a draft";
    ASSERT_EQ(menu.checked.size(), titles.size());
    EXPECT_TRUE(menu.checked[0]) << "記録 is the current action";
    EXPECT_EQ(run.Get("Invoices", "10000", "Customer"), "") << "a dismissed menu records nothing";
}
