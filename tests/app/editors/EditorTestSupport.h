#pragma once
// A business for the editor window tests (0 or 2 currency digits, three taxes, stocked
// items) and a document editor of a test kind that records the grid's change messages
// and runs a test body once it is shown.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/editors/LDocumentEditorWindow.h"
#include "app/editors/LItemEntryDialog.h"
#include "app/editors/LItemGrid.h"
#include "app/records/LProfile.h"
#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaOutlineGtkView.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/cocoa/LCocoaTooltipImpl.h"
#include "framework/cocoa/LCocoaTooltipView.h"
#include "framework/core/LSettings.h"
#include "framework/gui/LListViewControl.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

namespace editortest {

struct Business {
    testsupport::ScopedUserHome home;
    testsupport::TempDir dir;
    LProfile profile;

    explicit Business(int digits) {
        SelectBusiness(profile, dir.Path().c_str());
        profile.currencyFormat.currencyDecimals = digits;
        snprintf(profile.currencyFormat.currencySymbol, 260, "%s", digits ? "$" : "¥");
        profile.currencyFormat.symbolPosition = LCurrencyFormat::kSymbolBefore;
        snprintf(profile.currencyFormat.decimalSeparator, 260, ".");
        snprintf(profile.currencyFormat.groupSeparator, 260, ",");
    }
    void Put(const char* table, const char* id, const char* name, const char* value) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        LRecord record;
        t.OpenOrCreateRecord(record, id);
        record.SetString(name, value);
        record.Flush();
    }
    std::string Get(const char* table, const char* id, const char* name) {
        LRecordTable t;
        t.OpenFolder(profile.dataFolder, table);
        LRecord record;
        char text[260] = "";
        if (t.OpenRecord(record, id)) record.GetString(name, "", text);
        return text;
    }
    void ThreeTaxes() {
        Put("Misc", "Tax", "TaxSystem", "3");
        Put("Misc", "Tax", "DefaultRate", "1");
        const char* names[] = {"消費税", "軽減税率", "VAT"};
        const char* rates[] = {"10", "8", "5"};
        for (int n = 1; n <= 3; n++) {
            char key[32];
            snprintf(key, sizeof key, "TaxName%d", n);
            Put("Misc", "Tax", key, names[n - 1]);
            snprintf(key, sizeof key, "TaxRate%d", n);
            Put("Misc", "Tax", key, rates[n - 1]);
        }
    }
    void Item(const char* code, const char* description, const char* value, const char* stock = nullptr,
              const char* reorder = nullptr) {
        Put("Items", code, "Description", description);
        Put("Items", code, "Value", value);
        if (stock) {
            Put("Items", code, "ManageInventory", "1");
            Put("Items", code, "Quantity", stock);
            Put("Items", code, "WarnQuantity", reorder ? reorder : "0");
        }
    }
    void ShowDiscounts() { Put("Misc", "Options", "DontShowDiscountColumn", "0"); }
};

// A document editor of no real kind: the change messages it gets, the tax settings
// commands, and the test body run once it is on screen.
struct TestEditor : LDocumentEditorWindow {
    explicit TestEditor(Business& b, const char* word = "請求書")
        : LDocumentEditorWindow(&b.profile, word, true, "TestEditor") {}
    std::vector<int> messages;
    int taxSettingsChanged = 0;
    std::function<void(TestEditor*)> body;
    void OnInterWinMessage(int id, int64_t a, int64_t b) override {
        messages.push_back(id);
        LDocumentEditorWindow::OnInterWinMessage(id, a, b);
    }
    void OnTaxSettingsChanged() override {
        taxSettingsChanged++;
        LDocumentEditorWindow::OnTaxSettingsChanged();
    }
    void OnWindowReady() override {
        windowtest::PumpUntilIdle();
        if (body) body(this);
        EndDialog(kCommandOK);
    }
    void Run(std::function<void(TestEditor*)> test) {
        body = std::move(test);
        OpenEditor(0, 90, 26, 40, 12);
    }
};

// A golden's name at the window's scale.
// A file's whole content ("" when it cannot be read).
inline std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string Scaled(const char* name, LWindow* window) {
    return std::string(name) + (window->GetBackingScale() > 1.5f ? "_x2" : "_x1");
}

inline std::string Cell(LItemGrid& grid, int row, int column) {
    char text[260];
    grid.GetListViewItemText(kGridListId, row, column, text);
    return text;
}

inline GtkTreeView* TreeOf(LItemGrid& grid) {
    auto* scroll =
        static_cast<LCustomCocoaScrollView*>(LCocoaFindControlView(windowtest::ContentViewOf(&grid), kGridListId));
    return LCocoaOutlineGtkView::FromView(scroll->DocumentView())->TreeView();
}

// The editing widget GTK put into the tree for a cell (null when none).
inline GtkWidget* CellEditor(LItemGrid& grid) {
    GtkWidget* found = nullptr;
    gtk_container_foreach(
        GTK_CONTAINER(TreeOf(grid)), [](GtkWidget* child, gpointer data) { *static_cast<GtkWidget**>(data) = child; },
        &found);
    return found;
}

inline int ViewColumn(LItemGrid& grid, int column) {
    for (int i = 0; i < kItemColumnCount; i++)
        if (grid.columnOrder[i] == column) return i;
    return column;
}

// Opens the text editor of a cell as a click would and types text into it; with
// commit, Return ends the edit.
inline GtkWidget* TypeIntoCell(LItemGrid& grid, int row, int column, const char* text, bool commit = true) {
    grid.GetListView(kGridListId)->SelectOnlyRow(row, true);
    windowtest::PumpUntilIdle();
    LListViewExtColumnHandler::ShowExtControl(&grid, kGridListId, row, column, false);
    windowtest::PumpUntilIdle();
    GtkWidget* entry = CellEditor(grid);
    if (!entry || !GTK_IS_ENTRY(entry)) return nullptr;
    gtk_entry_set_text(GTK_ENTRY(entry), text);
    windowtest::PumpUntilIdle();
    if (commit) {
        gtk_cell_editable_editing_done(GTK_CELL_EDITABLE(entry));
        windowtest::PumpUntilIdle();
    }
    return entry;
}

// Types a code into the grid's quick code field of editor e and presses a real Return.
inline void EnterCode(LDocumentEditorWindow* e, const char* code) {
    using namespace windowtest;
    e->grid.ShowControl(kGridQuickCodeId, true);
    e->grid.SetDefaultControl(kGridQuickCodeId);
    ASSERT_TRUE(PumpUntil([&] { return e->grid.HasFocus(kGridQuickCodeId); }, kUserWaitMs));
    e->grid.SetControlText(kGridQuickCodeId, code);
    SendKey(e, GDK_KEY_Return);
    ASSERT_TRUE(PumpUntil([&] { return Cell(e->grid, e->grid.GetItemCount() - 1, kGridCode) == code; }, kUserWaitMs));
}

// A new document of editor e begun as a user begins it: the customer typed into the
// customer box and one line of code entered through the quick code field.
inline void BeginWithCustomerAndCode(LDocumentEditorWindow* e, const char* customer, const char* code) {
    windowtest::PumpUntilIdle();
    e->HideToolTip();
    e->SetComboText(kEditorCustomerBoxId, customer);
    EnterCode(e, code);
    e->grid.ShowControl(kGridQuickCodeId, false);
}

inline LItemEntryDialog* CurrentEntryDialog() { return LItemEntryDialog::Current(); }
inline GtkWindow* LItemEntryDialogWindow() {
    LItemEntryDialog* d = LItemEntryDialog::Current();
    return d && d->IsVisible() ? windowtest::GtkWindowOf(d) : nullptr;
}

inline std::string TipText(LWindow* window) {
    auto* manager = static_cast<LMacWindowManager*>(window->GetWindowManager());
    const char* text = manager->BubbleTip()->GetView().GetText();
    return text ? text : "";
}

inline void SetUserSetting(const char* section, const char* key, const char* value) {
    LSettingsSetString(kSettingsCurrentUser, section, key, value);
}
inline std::string UserSetting(const char* section, const char* key) {
    char text[260];
    LUserSettingsGetString(section, key, "", text);
    return text;
}

// Whether a plain recording is followed by the invoice preview is a per-installation
// switch drawn at random; tests that record plainly in the running program pin both
// switches off (after start-up, which may clear the switches an older version drew).
inline void PinPlainRecordingWithoutPreview() {
    // The first token of a name wins: the off tokens go in front of whatever was drawn.
    LStringLongTemplate<char> drawn, text;
    LSettingsGetLongString(kSettingsCurrentUser, "Software", "SVar", "", drawn);
    text.Append("SFtqHl0m");
    if (drawn.GetText()) text.Append(drawn.GetText());
    LSettingsSetString(kSettingsCurrentUser, "Software", "SVar", text.GetText());
}

}  // namespace editortest
