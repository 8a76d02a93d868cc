/*
 * Posts a heap record with the view handle and the id to the main loop; the callback looks the
 * window up again by handle, as a kept pointer could dangle by then, and frees the record whether
 * or not the window is found.
 */
#include "framework/gui/LFocusLater.h"

#include "framework/core/LMainLoop.h"
#include "framework/gui/LWindow.h"

void FocusControlLater(LWindow& window, int id) {
    struct Focus {
        LViewHandle view;
        int id;
    };
    LMainThreadPost(
        [](void* data) {
            Focus* focus = static_cast<Focus*>(data);
            LWindow* window = LWindow::FromViewHandle(focus->view);
            if (window && window->IsAlive() && window->IsVisible()) window->SetDefaultControl(focus->id);
            delete focus;
        },
        new Focus{window.GetViewHandle(), id});
}
