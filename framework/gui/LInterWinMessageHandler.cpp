/*
 * Carries a message to the handler of a window, on the main thread, through a linked list of
 * records that pair windows with handlers. LInterWinDispatchMessage sends id -1 off as a window
 * command and passes other ids to LIOSEventHandlerPost, which delivers at once on the main thread
 * or queues a PendingMessage. Both ways end in DeliverNow, which looks up the record at the moment
 * of delivery. Attach must have made a record by then, or the message is dropped.
 */
#include "framework/gui/LInterWinMessageHandler.h"

#include <pthread.h>

#include "framework/core/LMainLoop.h"

struct LIOSEventHandlerRecord {
    LIOSEventHandlerRecord* next;
    LWindow* window;
    LInterWinMessageHandler* handler;
};

namespace {
LIOSEventHandlerRecord* g_records = nullptr;  // main thread only

LIOSEventHandlerRecord* FindRecord(LWindow* window) {
    for (LIOSEventHandlerRecord* r = g_records; r; r = r->next)
        if (r->window == window) return r;
    return nullptr;
}

// One message from a worker; the worker waits on it until the main thread is done.
struct PendingMessage {
    LViewHandle view;
    int id;
    int64_t data1;
    int64_t data2;
    bool found = false;
    // Guarded by mutex, like found, since the main thread writes both and the worker reads them.
    bool done = false;
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t doneCond = PTHREAD_COND_INITIALIZER;
};

// Main thread: finds the record again by the view's live window.
bool DeliverNow(LViewHandle view, int id, int64_t data1, int64_t data2) {
    LWindow* window = LWindow::FromViewHandle(view);
    LIOSEventHandlerRecord* record = window ? FindRecord(window) : nullptr;
    if (!record) return false;
    LIOSEventHandlerDeliver(record, id, data1, data2);
    return true;
}

void DeliverPending(void* data) {
    PendingMessage* m = static_cast<PendingMessage*>(data);
    // The handler runs before the mutex is taken, so the lock covers just the result.
    bool found = DeliverNow(m->view, m->id, m->data1, m->data2);
    pthread_mutex_lock(&m->mutex);
    m->found = found;
    m->done = true;
    // Signalled with the mutex held, because the message lives on the worker's stack and may be
    // gone as soon as the worker gets the lock. Nothing may touch m after the unlock.
    pthread_cond_signal(&m->doneCond);
    pthread_mutex_unlock(&m->mutex);
}
}  // namespace

LInterWinMessageHandler::~LInterWinMessageHandler() { Detach(); }

void LInterWinMessageHandler::Attach(LWindow* window) {
    if (m_window || !window) return;
    // Cannot be null here, as a null window has already returned.
    LIOSEventHandlerRecord* record = LIOSEventHandlerAddWindow(window);
    record->handler = this;
    m_window = window;
}

void LInterWinMessageHandler::Detach() {
    if (!m_window) return;
    LIOSEventHandlerRemoveWindow(m_window);
    m_window = nullptr;
}

LIOSEventHandlerRecord* LIOSEventHandlerAddWindow(LWindow* window) {
    if (!window) return nullptr;
    if (LIOSEventHandlerRecord* existing = FindRecord(window)) return existing;
    g_records = new LIOSEventHandlerRecord{g_records, window, nullptr};
    return g_records;
}

bool LIOSEventHandlerRemoveWindow(LWindow* window) {
    // link points at the pointer that leads to the record, so removing the head needs no special
    // case.
    for (LIOSEventHandlerRecord** link = &g_records; *link; link = &(*link)->next) {
        if ((*link)->window != window) continue;
        LIOSEventHandlerRecord* gone = *link;
        *link = gone->next;
        delete gone;
        // Stopping is required: after the last record went, *link is null and the loop step would
        // follow it.
        break;
    }
    return true;
}

void LIOSEventHandlerDeliver(LIOSEventHandlerRecord* record, int id, int64_t data1, int64_t data2) {
    if (record->window->IsAlive() && id != -1 && record->handler) record->handler->OnInterWinMessage(id, data1, data2);
}

bool LInterWinDispatchMessage(LViewHandle view, int id, int64_t data1, int64_t data2) {
    if (id == -1) {
        if (!LMainLoopIsMainThread()) {
            // On a worker the window is not looked up, so true says no more than that view is not
            // 0. The int casts keep the low 32 bits of the data.
            LWindow::LWindowPostCommand(view, int(data1), int(data2));
            return view != 0;
        }
        LWindow* window = LWindow::FromViewHandle(view);
        if (!window) return false;
        LWindow::LWindowSendCommand(window, int(data1), int(data2));
        return true;
    }
    return LIOSEventHandlerPost(view, id, data1, data2, true, false);
}

bool LIOSEventHandlerPost(LViewHandle view, int id, int64_t data1, int64_t data2, bool wait, bool forceAsync) {
    bool onMain = LMainLoopIsMainThread();
    if (onMain && !forceAsync) return DeliverNow(view, id, data1, data2);
    // The main thread takes this branch even with wait set, because it would otherwise wait for
    // itself forever.
    if (!wait || onMain) {
        // Nobody waits: the message owns itself until the main thread has run it.
        PendingMessage* m = new PendingMessage;
        m->view = view;
        m->id = id;
        m->data1 = data1;
        m->data2 = data2;
        LMainThreadPost([](void* data) {
            PendingMessage* pending = static_cast<PendingMessage*>(data);
            DeliverNow(pending->view, pending->id, pending->data1, pending->data2);
            delete pending;
        }, m);
        return true;
    }
    PendingMessage m;
    m.view = view;
    m.id = id;
    m.data1 = data1;
    m.data2 = data2;
    LMainThreadPost(DeliverPending, &m);
    // The message may be done before this lock is taken, so done is tested before waiting. The
    // loop also covers spurious wakeups.
    pthread_mutex_lock(&m.mutex);
    while (!m.done) pthread_cond_wait(&m.doneCond, &m.mutex);
    bool found = m.found;
    pthread_mutex_unlock(&m.mutex);
    return found;
}
