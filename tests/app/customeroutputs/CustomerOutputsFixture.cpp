/*
 * Runs the main window on a prepared business folder and plays the user's part in its prompts,
 * dialogs and menus. SetUp writes the company and its options and installs prompt functions that
 * read TheAnswers, so a test changes an answer by changing that shared object. OpenMain comes
 * next, because the record helpers go through the business pointer it sets. Answers to dialogs and
 * menus are armed before the action that opens them, since opening may run its own event loop.
 */
#include "CustomerOutputsFixture.h"

#include <gtk/gtk.h>

#include "framework/core/LSettings.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "lists/ListTestSupport.h"

namespace customeroutputs {

namespace {

// A cancelled prompt still counts in emailPrompts but leaves the address, box and message
// untouched.
bool AnswerAddress(LWindow*, char* address260, bool* save, LStringLongTemplate<char>* message, const char*) {
    Answers& a = TheAnswers();
    a.emailPrompts++;
    if (a.cancel) return false;
    snprintf(address260, 260, "%s", a.address.c_str());
    *save = a.keepBox;
    message->Empty();
    message->Append(a.message.c_str());
    return true;
}
bool AnswerFax(LWindow*, char* number260, bool* save, const char*) {
    snprintf(number260, 260, "%s", TheAnswers().faxNumber.c_str());
    *save = TheAnswers().keepBox;
    return !TheAnswers().cancel;
}
bool AnswerSavePath(LWindow*, char* path4096, char* folder260) {
    // The suggested name is copied first because the same buffer is about to be overwritten. With
    // folder /tmp/t, a suggested a.pdf becomes /tmp/t/a.pdf and an empty suggestion becomes
    // /tmp/t/chosen.pdf.
    std::string name = *path4096 ? path4096 : "chosen.pdf";
    snprintf(path4096, 4096, "%s/%s", TheAnswers().saveFolder.c_str(), name.c_str());
    snprintf(folder260, 260, "%s", TheAnswers().saveFolder.c_str());
    return true;
}

}  // namespace

void CustomerOutputsFixture::SetUp() {
    OutputFixture::SetUp();
    // The answers are one static object for the whole process, so changes made by an earlier test
    // are wiped here.
    TheAnswers() = Answers();
    TheAnswers().saveFolder = out.Path();
    LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
    MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
    AgentSetProgramSource("/bin/true");
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    std::filesystem::create_directories(std::string(shared.GetText()) + "/Misc");
    // This profile only writes the starting data and ends with SetUp; tests use the one OpenMain
    // gets from the main window.
    LProfile setup;
    testsupport::OpenBusinessFolder(setup, shared.GetText());
    testsupport::WriteCompany(setup, "テスト商事", "東京都千代田区丸の内1-1");
    LRecordTable misc;
    misc.OpenFolder(setup.dataFolder, "Misc");
    LRecord options;
    misc.OpenOrCreateRecord(options, "Options");
    for (auto [key, value] : {std::pair{"Init", "1"}, {"CountryCode", "JP"}, {"CurrencySymbol", "¥"},
                              {"CurrencyDigits", "0"}, {"CurrencyOrder", "0"}, {"DecimalSymbol", "."},
                              {"ThousandsSymbol", ","}})
        options.SetString(key, value);
    ASSERT_TRUE(misc.WriteRecord(options));
    PreviewSeams& seams = GetPreviewSeams();
    seams.promptEmailAddressSaving = AnswerAddress;
    seams.promptFaxNumberSaving = AnswerFax;
    seams.chooseSavePath = AnswerSavePath;
}

void CustomerOutputsFixture::TearDown() {
    CancelPendingAnswers();
    LBundleSetResourcesPathOverride(nullptr);
    MainDialogSeamsReset();
    AgentSetProgramSource(nullptr);
    // The installed backend pointer is cleared before the backend is destroyed below; the pumping
    // runs in between, while the backend and print server still exist.
    DocumentOutputSetPrintBackend(nullptr);
    if (main && main->IsAlive()) main->Destroy();
    main.reset();
    PumpUntilIdle();
    backend.reset();
    cups.reset();
    OutputFixture::TearDown();
}

bool CustomerOutputsFixture::OpenMain() {
    main = std::make_unique<MainDialog>();
    if (!main->StartUp() || !main->CreateAndShow()) return false;
    main->Show(true);
    PumpUntilIdle();
    business = main->GetProfile();
    return business != nullptr;
}

void CustomerOutputsFixture::PutCustomer(const char* name,
                                         std::initializer_list<std::pair<const char*, const char*>> values) {
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    LRecord r;
    customers.OpenOrCreateRecord(r, name);
    for (auto [key, value] : values) r.SetString(key, value);
    ASSERT_TRUE(customers.WriteRecord(r));
}

// Gives the same marker text for a missing record as for a missing key, which keeps both apart
// from a value stored empty.
std::string CustomerOutputsFixture::CustomerValue(const char* name, const char* key) {
    LRecordTable customers;
    customers.OpenFolder(business->dataFolder, "Customers");
    LRecord r;
    char value[260] = "<none>";
    if (customers.OpenRecord(r, name)) r.GetString(key, "<none>", value);
    return value;
}

void CustomerOutputsFixture::WriteMainInvoice(const char* id, const char* customer) {
    LRecord r;
    business->recordedInvoices->BindRecord(r, id);
    r.SetString("Customer", customer);
    r.SetString("Address", "大阪市北区梅田1-1");
    r.SetString("Date", "2026-11-20");
    testsupport::SetNumberedItemLines(r, 2);
    r.SetInt("TaxAmountCount", 1);
    r.SetString("TaxAmountName1", "消費税");
    r.SetInt64("TaxAmount1", 200);
    r.SetInt64("Total", 2200);
    r.SetInt64("Balance", 2200);
    ASSERT_TRUE(business->recordedInvoices->WriteRecord(r));
}

// The assertions leave only this method, so on a failed start no backend is installed.
// AnswerPrintDialog with OK relies on the queue named here.
void CustomerOutputsFixture::StartPrinting() {
    cups = std::make_unique<testfakes::CupsTestServer>();
    std::string error;
    ASSERT_TRUE(cups->Start(&error)) << error;
    ASSERT_TRUE(cups->AddFileQueue("customers", &printedFile, &error)) << error;
    backend = std::make_unique<LCupsPrintBackend>("customers");
    backend->SetJobWaitMs(kWaitMs);
    DocumentOutputSetPrintBackend(backend.get());
}

void CustomerOutputsFixture::AnswerPrintDialog(bool ok) {
    // ok is captured by value because this method returns before the dialog shows and the answer
    // runs.
    AnswerWhenShown(PrintDialogShown, [ok](GtkWindow*) {
        PumpUntilIdle();
        LPrintDialog* d = LPrintDialog::Current();
        if (!ok) {
            EXPECT_TRUE(PressControl(d, kCommandCancel));
            return;
        }
        d->SelectPullDownItemByTitle(LPrintDialog::kDestinationId, "customers");
        d->SetControlText(LPrintDialog::kCopiesId, "1");
        EXPECT_TRUE(PressControl(d, kCommandOK));
    });
}

void CustomerOutputsFixture::OpenListFromMenu(int command, std::function<void(LWindow*)> inspect) {
    GtkWidget* bar = reinterpret_cast<GtkWidget*>(main->GetMenuBar().GetMenu());
    GtkWidget* item = LCocoaMenuImpl::FindFirstItem(bar, command);
    ASSERT_NE(item, nullptr);
    bool done = false;
    AnswerModalWhenShown([&, inspect](LWindow* w) {
        // Rows may arrive after the window shows. The customer command 1304 fills list 101 and the
        // invoice command list 143; if no row comes within kWaitMs, inspect runs all the same.
        PumpUntil([&] { return w->GetListViewRowCount(command == 1304 ? 101 : 143) > 0; }, kWaitMs);
        inspect(w);
        if (w->IsAlive() && !w->IsDestroying()) w->EndDialog(kCommandCancel);
        done = true;
    });
    EXPECT_TRUE(ChooseMenuBarCommand(bar, command));
    EXPECT_TRUE(PumpUntil([&] { return done; }, kWaitMs));
    PumpUntilIdle();
}

namespace {

struct MenuWalk {
    std::string submenu, item;
    std::vector<std::string>* titles;
    bool done = false;
};

// Matches by prefix and the first match wins: the title Print finds Print... before a later Print
// all. The loop goes on after a match so titles holds the whole menu, and an empty title matches
// nothing.
GtkWidget* FindTitled(GtkWidget* menu, const std::string& title, std::vector<std::string>* titles) {
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    int index = 0;
    for (GList* c = children; c; c = c->next, index++) {
        char text[260] = "";
        LCocoaMenuImpl::GetItemTitleAtIndex(menu, index, text);
        if (titles) titles->push_back(text);
        if (!found && !title.empty() && std::string(text).rfind(title, 0) == 0) found = GTK_WIDGET(c->data);
    }
    g_list_free(children);
    return found;
}

// Runs every 20 ms until a popup menu is up, then acts once and removes itself. GLib does not
// dispatch a source again inside its own callback, so the pumping here cannot start a second walk.
gboolean WalkMenu(gpointer data) {
    auto* walk = static_cast<MenuWalk*>(data);
    GtkWidget* menu = ShownPopupMenu();
    if (!menu) return G_SOURCE_CONTINUE;
    PumpUntilIdle();
    GtkWidget* holder = walk->submenu.empty() ? nullptr : FindTitled(menu, walk->submenu, walk->titles);
    GtkWidget* target = nullptr;
    if (walk->submenu.empty()) {
        target = FindTitled(menu, walk->item, walk->titles);
    } else if (holder) {
        GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(holder));
        if (sub) target = FindTitled(sub, walk->item, nullptr);
    }
    // Set even when nothing was found, so the opener stops waiting. A missing or insensitive item
    // just closes the menu without a test failure; callers learn of it through titles or the lack
    // of effect.
    walk->done = true;
    if (target && gtk_widget_is_sensitive(target)) EXPECT_TRUE(ClickShownMenuItem(holder, target));
    else gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    return G_SOURCE_REMOVE;
}

}  // namespace

namespace {
// The menu that open shows walked as asked.
void WalkMenuOpenedBy(const std::function<void()>& open, const std::string& submenu, const std::string& item,
                      std::vector<std::string>* titles) {
    MenuWalk walk{submenu, item, titles};
    // The timer is started before open, which may not return until the menu closes. A finished
    // WalkMenu has removed its own source, so g_source_remove is called only when the walk never
    // completed.
    guint source = g_timeout_add(20, WalkMenu, &walk);
    open();
    // The walk lives on this stack: a menu that never showed must not reach it later.
    if (!PumpUntil([&] { return walk.done; }, kWaitMs)) g_source_remove(source);
}
}  // namespace

void ChooseFromContextMenu(LWindow* list, int listId, const std::string& submenu, const std::string& item,
                           std::vector<std::string>* titles) {
    int row = list->GetListViewFirstSelectedRow(listId), x = 0, y = 0;
    ASSERT_TRUE(listtest::PointerOnRow(list, listId, row, &x, &y)) << "row " << row << " never came on screen";
    WalkMenuOpenedBy([&] { EXPECT_TRUE(RightClickUntilMenu(list, x, y)); }, submenu, item, titles);
}

void ChooseFromToolbarMenu(LWindow* list, const char* label, bool arrow, const std::string& item,
                           std::vector<std::string>* titles) {
    // The empty submenu makes the walk look for item in the shown menu itself.
    WalkMenuOpenedBy([&] { EXPECT_TRUE(arrow ? PressToolbarItemArrow(list, label) : PressToolbarItem(list, label)); },
                     "", item, titles);
}

void ChooseFromMenuOf(LWindow* list, int command, const std::string& submenu, const std::string& item,
                      std::vector<std::string>* titles) {
    WalkMenuOpenedBy([&] { list->SendCommandToSelf(command); }, submenu, item, titles);
}

}  // namespace customeroutputs
