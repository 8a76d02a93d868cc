// Saving invoices as X12 files from a window: the details dialog on a real GTK window
// (its controls where they belong, a refused qualifier kept open with a bubble), and the
// command over a list whose selection holds invoice numbers, answered through the real
// folder chooser, save panel and message box.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/records/LProfile.h"
#include "app/reports/EdiInvoiceExport.h"
#include "app/reportwindows/ExportInvoiceEdi.h"
#include "app/reportwindows/LEdiDetailsDialog.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/cocoa/LFileDialog.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// The code under test opens its dialogs one after another, so each test registers its answers
// before it starts the command, and each answer registers the next one before it presses the
// button that leads there. The fixture stores three invoices in a temporary business, and WithList
// shows them in a real window with chosen rows selected. The tests then judge the outcome by what
// is left behind: the files in the out folder and the ExportEDIFolder user setting.
constexpr int kLoadMs = 5000;
// The invoice number sits in column index 1, which is where WithList writes it with
// ListSetItemText; moving the column means changing that index too.
const LVColDynamicGlobal kColumns[] = {{"日付", 8, 0, false}, {"番号", 10, 0, true}, {}};
// Paired by index with kInputs: "ZZ" goes into 104, "PARTNER" into 112 and "RCV" into 117. Both
// arrays must keep the same order and length, or values land in the wrong record fields.
const char* const kValid[6] = {"ZZ", "ORVANTA", "01", "PARTNER", "SND", "RCV"};
const int kInputs[6] = {104, 106, 110, 112, 115, 117};

// A file that cannot be opened gives an empty string, so a missing export shows up as a failed
// comparison in the test.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Null while there is no dialog and also while one exists but is not yet visible, so an answer
// does not touch the controls too early.
GtkWindow* CurrentDetails() {
    LEdiDetailsDialog* d = LEdiDetailsDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

// Types the identifiers (values, else the valid ones) and clicks OK.
void FillAndConfirm(const char* senderQualifier = nullptr) {
    LEdiDetailsDialog* d = LEdiDetailsDialog::Current();
    // Only input 104 can take the passed qualifier; the other five get valid values, so a refusal
    // can be blamed on 104 alone. All six are written on each call, which lets a second call
    // without an argument replace a refused "ABC" with "ZZ".
    for (int i = 0; i < 6; i++) d->SetControlText(kInputs[i], i == 0 && senderQualifier ? senderQualifier : kValid[i]);
    ClickControl(d, kCommandOK);
}

// The answer is captured by value because it runs after this function has returned. Whatever the
// caller's own lambda captures by reference must still exist at that time.
void WhenDetailsShown(std::function<void(LEdiDetailsDialog*)> answer) {
    AnswerWhenShown(CurrentDetails, [answer](GtkWindow*) { answer(LEdiDetailsDialog::Current()); });
}


class EdiExportWindows : public ::testing::Test {
protected:
    // The business data goes into dir, while the exported files and the user settings belong to
    // home. The company name matters: "Shop" is the first part of the file names that FileOf
    // builds.
    void SetUp() override {
        SelectBusiness(profile, dir.Path().c_str());
        Put("Misc", "Company", "Name", "Shop");
        for (const char* number : {"INV-1", "INV-2", "INV-3"}) Put("Invoices", number, "Date", "2024-04-10");
        out = home.Home() + "/out";
        mkdir(out.c_str(), 0700);
    }
    // Flushing puts the record on disk, where the code under test finds it through tables of its
    // own. A failed assertion only leaves this call, but GoogleTest then skips the test body once
    // SetUp returns.
    void Put(const char* table, const char* id, const char* name, const char* value) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        LRecord record;
        t.OpenOrCreateRecord(record, id);
        record.SetString(name, value);
        ASSERT_TRUE(record.Flush());
    }
    // Has to match the name the command proposes by itself; for INV-2 that is Shop_edi_INV-2.txt,
    // as the save panel test confirms.
    std::string FileOf(const char* number) { return out + "/Shop_edi_" + number + ".txt"; }
    // The default is empty, so an empty result means that no export has stored a folder yet.
    std::string KeptFolder() {
        char folder[260];
        LUserSettingsGetString("Invoice", "ExportEDIFolder", "", folder);
        return folder;
    }
    // A window whose list 143 holds the three invoices with the rows of selected picked;
    // body runs inside it.
    void WithList(std::initializer_list<int> selected, const std::function<void(LWindow*)>& body) {
        ReadyDialog owner;
        owner.init = [&](ReadyDialog* d) {
            d->CreateListViewAtRect(kEdiInvoiceListId, LListFlags(), 10, 10, 380, 260);
            d->InitListViewColumns(kEdiInvoiceListId, kColumns);
            // Must be set before rows are picked: with single selection, picking a second row
            // would drop the first.
            d->SetListViewMultipleSelection(kEdiInvoiceListId, true);
            for (const char* number : {"INV-1", "INV-2", "INV-3"}) {
                int row = d->AddListViewRow(kEdiInvoiceListId, "2024/04/10", -1, 0);
                d->ListSetItemText(kEdiInvoiceListId, row, 1, number);
            }
        };
        owner.inspect = [&](ReadyDialog* d) {
            auto* scroll = static_cast<LCustomCocoaScrollView*>(
                LCocoaFindControlView(ContentViewOf(d), kEdiInvoiceListId));
            // The selection is made on the GTK tree itself, which is the document view inside the
            // control's scroll view, so the list learns of it the same way as from a user.
            GtkTreeSelection* selection =
                gtk_tree_view_get_selection(LCocoaOutlineGtkView::FromView(scroll->DocumentView())->TreeView());
            for (int row : selected) {
                // The index list ends with -1. The path belongs to the caller and the selection
                // does not take it over, hence the free below.
                GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
                gtk_tree_selection_select_path(selection, path);
                gtk_tree_path_free(path);
            }
            PumpUntilIdle();
            // A wrong selection ends this lambda before body runs, so the command is not started
            // on rows the test did not mean.
            ASSERT_EQ(d->GetListViewSelectedCount(kEdiInvoiceListId), int(selected.size()));
            body(d);
        };
        RunReadyDialog(owner, 400, 300);
    }

    // Declared first, so the temporary home is in place before the other members are built and
    // goes away after them.
    testsupport::ScopedUserHome home;
    testsupport::TempDir dir;
    LProfile profile;
    std::string out;
};

// Used both for the expected places, in unscaled units, and for the button places read back from
// the dialog, in scaled ones.
struct Rect {
    int id, x, y, w, h;
};

TEST_F(EdiExportWindows, TheDetailsDialogPlacesItsControlsAndRefusesAThreeLetterQualifier) {
    // Zeroed, so the inputs must start empty and the values checked at the end can only come from
    // the dialog.
    EdiInvoiceExport record{};
    LEdiDetailsDialog dialog(&record);
    bool refused = false;
    WhenDetailsShown([&](LEdiDetailsDialog* d) {
        // Static texts 21 high; inputs 160 wide at their own height; -1: not checked.
        const Rect expected[] = {
            {102, 18, 14, 684, 120}, {103, 30, 40, 658, 21},  {105, 30, 68, 490, 21},  {104, 528, 66, 160, -1},
            {107, 30, 100, 490, 21}, {106, 528, 98, 160, -1}, {108, 18, 144, 684, 120}, {109, 30, 170, 658, 21},
            {111, 30, 198, 490, 21}, {110, 528, 196, 160, -1}, {113, 30, 230, 490, 21}, {112, 528, 228, 160, -1},
            {114, 18, 274, 684, 94}, {116, 30, 302, 490, 21}, {115, 528, 300, 160, -1}, {118, 30, 334, 490, 21},
            {117, 528, 332, 160, -1},
        };
        // The table is in unscaled units and the dialog reports scaled ones. Products are cut to
        // whole pixels: at a scale of 1.5, a height of 21 becomes 31.5 and is expected as 31.
        float s = d->GetBackingScale();
        for (const Rect& e : expected) {
            int x = -1, y = -1, w = -1, h = -1;
            ASSERT_TRUE(d->GetControlRect(e.id, &x, &y, &w, &h)) << e.id;
            EXPECT_EQ(x, int(e.x * s)) << e.id;
            EXPECT_EQ(y, int(e.y * s)) << e.id;
            if (e.w >= 0) EXPECT_EQ(w, int(e.w * s)) << e.id;
            if (e.h >= 0) EXPECT_EQ(h, int(e.h * s)) << e.id;
        }
        // The buttons are the dialog's standard row: below the last group, help at the
        // left, cancel then OK at the right.
        Rect help{}, cancel{}, ok{};
        ASSERT_TRUE(d->GetControlRect(kCommandHelp, &help.x, &help.y, &help.w, &help.h));
        ASSERT_TRUE(d->GetControlRect(kCommandCancel, &cancel.x, &cancel.y, &cancel.w, &cancel.h));
        ASSERT_TRUE(d->GetControlRect(kCommandOK, &ok.x, &ok.y, &ok.w, &ok.h));
        // 368 is the bottom edge of the last group, control 114: top 274 plus height 94.
        EXPECT_GE(help.y, int(368 * s));
        EXPECT_EQ(cancel.y, help.y);
        EXPECT_EQ(ok.y, help.y);
        EXPECT_LT(help.x + help.w, cancel.x);
        EXPECT_LT(cancel.x + cancel.w, ok.x);
        EXPECT_GT(ok.x, int(560 * s));
        char text[260];
        for (int id : kInputs) EXPECT_STREQ(d->CopyControlText(id, text, 260), "") << id;

        FillAndConfirm("ABC");
        // The bubble need not be there when the click returns, so the main loop is pumped until it
        // points at 104, for at most kLoadMs.
        refused = PumpUntil([&] { return d->IsBubbleTipShown() && d->GetBubbleTipControl() == 104; }, kLoadMs);
        EXPECT_TRUE(refused);
        ASSERT_EQ(LEdiDetailsDialog::Current(), d) << "a refused qualifier keeps the dialog open";
        EXPECT_TRUE(d->IsVisible());
        // With all six values valid the dialog closes, which lets the Run call below return.
        FillAndConfirm();
    });
    ASSERT_TRUE(dialog.Run(0));
    // Set inside the answer, so this also proves that the answer ran as far as the refusal.
    EXPECT_TRUE(refused);
    EXPECT_STREQ(record.senderQualifier, "ZZ");
    EXPECT_STREQ(record.receiverId, "PARTNER");
    EXPECT_STREQ(record.appReceiverCode, "RCV");
}

TEST_F(EdiExportWindows, ExistingFilesAskOnceAndCancelSkipsThemWhileNewFilesAreWritten) {
    // Each temporary stream closes at the end of its statement, so both files are complete on disk
    // before the export looks for them.
    for (const char* number : {"INV-1", "INV-2"}) std::ofstream(FileOf(number)) << "old";
    int questions = 0, details = 0;
    std::string question;
    WithList({0, 1, 2}, [&](LWindow* window) {
        AnswerWhenShown(LCocoaCurrentFileChooser, [&](GtkWindow* w) {
            // Registered before SaveInChooserAs, because saving is what brings up the question
            // about existing files.
            AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
                questions++;
                question = StringProperty(box, "secondary-text");
                EXPECT_EQ(StringProperty(box, "text"), "上書きする");
                // Likewise registered before the response is pressed, as the details dialog
                // follows the answer to the message box.
                WhenDetailsShown([&](LEdiDetailsDialog*) {
                    details++;
                    FillAndConfirm();
                });
                EXPECT_TRUE(PressResponse(box, 2));  // "キャンセル"
            });
            EXPECT_TRUE(SaveInChooserAs(w, out));
        });
        ExportInvoiceEdi(*window, profile);
    });
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(question, "選択したフォルダ内に同名のEDIファイルがあります。既存のファイルを上書きしますか？");
    // Three invoices are selected and two are skipped because their files exist, which leaves only
    // INV-3 to ask about.
    EXPECT_EQ(details, 1) << "the details are asked only for the invoice written";
    EXPECT_EQ(ReadAll(FileOf("INV-1")), "old");
    EXPECT_EQ(ReadAll(FileOf("INV-2")), "old");
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // file's prefix.
    EXPECT_EQ(ReadAll(FileOf("INV-3")).rfind("ISA*00*", 0), 0u);
    EXPECT_EQ(KeptFolder(), out);
}

TEST_F(EdiExportWindows, OneInvoiceGoesThroughTheSavePanelAndACancelledDetailsKeepsNoFolder) {
    // The cancelled round has to come first: both rounds share one home, and a confirmed export
    // would leave the file and the folder setting that the cancelled round expects to be absent.
    for (bool confirm : {false, true}) {
        WithList({1}, [&](LWindow* window) {
            AnswerWhenShown(LCocoaCurrentFileChooser, [&](GtkWindow* w) {
                std::string proposed;
                // GTK hands over a newly allocated string, or null when there is no name; it is
                // copied before being freed.
                gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(w));
                proposed = name ? name : "";
                g_free(name);
                EXPECT_EQ(proposed, "Shop_edi_INV-2.txt");
                EXPECT_EQ(gtk_window_get_title(w), std::string("保存フォルダを検索"));
                WhenDetailsShown([&](LEdiDetailsDialog* d) {
                    if (confirm)
                        FillAndConfirm();
                    else
                        ClickControl(d, kCommandCancel);
                });
                // The name differs from the proposed one on purpose, so the export must use the
                // name chosen in the panel.
                EXPECT_TRUE(SaveInChooserAs(w, out + "/inv2.txt"));
            });
            ExportInvoiceEdi(*window, profile);
        });
        std::string file = out + "/inv2.txt";
        if (confirm) {
            // The stored date 2024-04-10 appears without its dashes, followed by the invoice
            // number.
            EXPECT_NE(ReadAll(file).find("BIG*20240410*INV-2*"), std::string::npos);
            // Only the folder part of the chosen path is kept: out, not out/inv2.txt.
            EXPECT_EQ(KeptFolder(), out);
        } else {
            EXPECT_EQ(access(file.c_str(), F_OK), -1);
            EXPECT_EQ(KeptFolder(), "") << "a cancelled dialog keeps no folder";
        }
    }
}

TEST_F(EdiExportWindows, NoSelectionShowsNothing) {
    WithList({}, [&](LWindow* window) {
        // No answer is registered here, as the command is expected to return without opening a
        // chooser.
        ExportInvoiceEdi(*window, profile);
        EXPECT_EQ(LCocoaCurrentFileChooser(), nullptr);
    });
    EXPECT_EQ(KeptFolder(), "");
}

}  // namespace
