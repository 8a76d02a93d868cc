#pragma once
// The running main window of "テスト商事" with the customer "山田商店" and two more, an
// invoice of his, the test's own cupsd queue and SMTP server, and the answers a user
// would give to the prompts: the shared fixture of the customer output window tests.
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/MainDialog.h"
#include "app/install/AgentChecks.h"
#include "app/output/DocumentOutput.h"
#include "app/output/OutputFixture.h"
#include "app/outputwindows/LPrintDialog.h"
#include "app/outputwindows/PreviewSeams.h"
#include "app/records/LProfile.h"
#include "fakes/CupsTestServer.h"
#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LDesktopServices.h"
#include "framework/platform/LCupsPrintBackend.h"
#include "framework/platform/LEngineAgent.h"
#include "support/SourceDir.h"
#include "support/window/UserInputLists.h"
#include "support/window/WindowTestSupport.h"

namespace customeroutputs {

using namespace windowtest;
using namespace outputtest;

constexpr int kWaitMs = 30000;

// What the prompts answer; the last message typed and box state seen.
struct Answers {
    std::string address = "yamada@customer.test";
    std::string message;
    bool keepBox = true;
    bool cancel = false;
    std::string faxNumber = "0312345678";
    std::string saveFolder;
    std::string folder;  // the chosen folder of several files
    std::string csvPath;
    int emailPrompts = 0;
};
inline Answers& TheAnswers() {
    static Answers answers;
    return answers;
}

inline GtkWindow* PrintDialogShown() {
    LPrintDialog* d = LPrintDialog::Current();
    return d && d->IsVisible() ? GtkWindowOf(d) : nullptr;
}

// The innermost modal window when its title is title.
inline LWindow* ModalTitled(const char* title) {
    LMacWindowManager* modal = LMacWindowManager::CurrentModal();
    if (!modal || !modal->GetGtkWindow()) return nullptr;
    const char* shown = gtk_window_get_title(modal->GetGtkWindow());
    return shown && std::string(shown) == title ? modal->GetLWindow() : nullptr;
}

struct CustomerOutputsFixture : OutputFixture {
    std::unique_ptr<MainDialog> main;
    std::unique_ptr<testfakes::CupsTestServer> cups;
    std::unique_ptr<LCupsPrintBackend> backend;
    std::string printedFile;
    LProfile* business = nullptr;

    void SetUp() override;
    void TearDown() override;
    bool OpenMain();
    void PutCustomer(const char* name, std::initializer_list<std::pair<const char*, const char*>> values);
    std::string CustomerValue(const char* name, const char* key);
    void WriteMainInvoice(const char* id, const char* customer);
    // Starts the queue "customers" that the print dialog is answered with.
    void StartPrinting();
    // Once the print dialog shows, chooses the queue and OK (or Cancel).
    void AnswerPrintDialog(bool ok = true);
    // Opens the main menu's command (1304 the customers, 1301 the invoices); inspect
    // runs on the list once it holds rows, which then closes.
    void OpenListFromMenu(int command, std::function<void(LWindow*)> inspect);
};

// Shows the list's context menu by a right click on its first selected row, opens the
// submenu titled submenu (none: the menu itself) and clicks the item titled item; the
// titles of the menu shown are returned through titles when given.
void ChooseFromContextMenu(LWindow* list, int listId, const std::string& submenu, const std::string& item,
                           std::vector<std::string>* titles = nullptr);

// The same for the menu of window's toolbar item with that label: a click on the item
// (a whole drop-down) or on its arrow (a split item).
void ChooseFromToolbarMenu(LWindow* list, const char* label, bool arrow, const std::string& item,
                           std::vector<std::string>* titles = nullptr);

// The same for the menu that command shows (a toolbar item's drop-down menu).
void ChooseFromMenuOf(LWindow* list, int command, const std::string& submenu, const std::string& item,
                      std::vector<std::string>* titles = nullptr);

}  // namespace customeroutputs
