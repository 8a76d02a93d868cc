// Commands reach windows here: sent at once on the main thread, or posted from any
// thread as (view handle, command, extra detail) and delivered in posting order.
#include "framework/core/LMainLoop.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowRegistry.h"

namespace {
struct PostedCommand {
    LViewHandle view;
    int command;
    int extraDetail;
};

void DeliverPostedCommand(void* data) {
    PostedCommand* posted = static_cast<PostedCommand*>(data);
    if (LWindow* window = LWindowRegistry::Find(posted->view)) LWindow::LWindowSendCommand(window, posted->command, posted->extraDetail);
    delete posted;
}
}  // namespace

LWindow* LWindow::FromViewHandle(LViewHandle view) { return view ? LWindowRegistry::Find(view) : nullptr; }

void LWindow::LWindowPostCommand(LViewHandle view, int command, int extraDetail) {
    if (!view) return;
    LMainThreadPost(DeliverPostedCommand, new PostedCommand{view, command, extraDetail});
}

void LWindow::LWindowSendCommand(LWindow* window, int command, int extraDetail) {
    if (!window || !window->IsAlive()) return;
    window->OnCommand(command, extraDetail);
    if (window->IsAlive() && window->IsVisible()) window->UpdateControls();
}
