#pragma once
// Messages that worker threads hand to a window: an id and two 64-bit values, handled
// on the main thread by the LInterWinMessageHandler attached to the window.
//
// The list of handler records is touched on the main thread only. A message posted
// from a worker carries the window's view handle; the main thread looks the record up
// when it delivers, so a window closed or a handler detached meanwhile gets nothing.
#include <cstdint>

#include "framework/gui/LWindow.h"

class LInterWinMessageHandler {
public:
    LInterWinMessageHandler() = default;
    // Detaches (main thread).
    virtual ~LInterWinMessageHandler();
    LInterWinMessageHandler(const LInterWinMessageHandler&) = delete;
    LInterWinMessageHandler& operator=(const LInterWinMessageHandler&) = delete;

    // Main thread, only while the window is alive.
    virtual void OnInterWinMessage(int id, int64_t data1, int64_t data2) = 0;

    // Serves window from now on (main thread); nothing when already attached.
    void Attach(LWindow* window);
    void Detach();
    LWindow* GetWindow() const { return m_window; }

private:
    LWindow* m_window = nullptr;
};

struct LIOSEventHandlerRecord;

// Main thread. The record of window (made when it has none; null for no window).
LIOSEventHandlerRecord* LIOSEventHandlerAddWindow(LWindow* window);
bool LIOSEventHandlerRemoveWindow(LWindow* window);
// Calls the record's handler when its window is alive, id is not -1 and a handler is
// attached.
void LIOSEventHandlerDeliver(LIOSEventHandlerRecord* record, int id, int64_t data1, int64_t data2);

// Any thread. Hands (id, data1, data2) to the handler of the view's window. On the
// main thread without forceAsync it is delivered at once; otherwise it is queued for
// the main thread, and with wait the call returns once it was delivered or dropped.
// True when a record was found (always true for a queued message without wait).
bool LIOSEventHandlerPost(LViewHandle view, int id, int64_t data1, int64_t data2, bool wait, bool forceAsync);

// Any thread. Id -1 sends the command data1 (extra detail data2) to the view's window.
// Any other id goes to the handler of the view's window; from a worker the call waits
// until the main thread has delivered or dropped the message. False when the view has
// no window (for -1) or no record. Do not call it with wait from a worker while the
// main thread waits for that worker.
bool LInterWinDispatchMessage(LViewHandle view, int id, int64_t data1, int64_t data2);
inline bool LInterWinSendMessage(LViewHandle view, int id, int64_t data1, int64_t data2) {
    return LInterWinDispatchMessage(view, id, data1, data2);
}
