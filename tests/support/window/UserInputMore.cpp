// Menus reached through their bar and message boxes answered, with real clicks.
#include "support/window/UserInputMore.h"

#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "framework/cocoa/LCocoaMenuImpl.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "support/window/WindowTestSupport.h"

namespace windowtest {

namespace {
// Long enough for a menu to map on a busy machine.
constexpr int kMenuMs = 20000;
}  // namespace

bool ChooseMenuCommand(GtkWidget* bar, int command) {
    GtkWidget* item = bar ? LCocoaMenuImpl::FindFirstItem(bar, command) : nullptr;
    if (!item) {
        ADD_FAILURE() << "no menu item for command " << command;
        return false;
    }
    // The items from the bar's title down to the command's own.
    std::vector<GtkWidget*> path{item};
    for (GtkWidget* at = item; gtk_widget_get_parent(at) != bar;) {
        GtkWidget* menu = gtk_widget_get_parent(at);
        at = menu && GTK_IS_MENU(menu) ? gtk_menu_get_attach_widget(GTK_MENU(menu)) : nullptr;
        if (!at) {
            ADD_FAILURE() << "the item for command " << command << " hangs from no menu bar";
            return false;
        }
        path.insert(path.begin(), at);
    }
    if (!PressWidget(path[0])) {
        ADD_FAILURE() << "the menu bar's title for command " << command << " took no click";
        return false;
    }
    for (size_t i = 1; i < path.size(); i++) {
        GtkWidget* next = path[i];
        if (!PumpUntil([next] { return gtk_widget_get_mapped(next); }, kMenuMs)) {
            ADD_FAILURE() << "the menu holding command " << command << " did not open";
            return false;
        }
        PumpUntilIdle();
        // A submenu opens when its item is entered; the command's item takes the click.
        if (!HoverAndClickWidget(next)) return false;
    }
    return true;
}

void PressResponseWhenShown(int response, std::function<void(GtkWindow*)> seen, bool every) {
    // Each waiting answer holds the arming function; the function holds itself weakly,
    // so an answer dropped at the test's end takes it along.
    auto arm = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = arm;
    *arm = [self, response, seen, every] {
        std::shared_ptr<std::function<void()>> again = every ? self.lock() : nullptr;
        AnswerWhenShown(LCocoaCurrentMessageBox, [again, response, seen](GtkWindow* box) {
            if (seen) seen(box);
            EXPECT_TRUE(PressResponse(box, response));
            if (again) (*again)();
        });
    };
    (*arm)();
}

}  // namespace windowtest
