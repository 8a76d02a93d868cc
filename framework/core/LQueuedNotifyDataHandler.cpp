/*
 * Carries notifications from any thread to the main thread through a small shared Impl that is
 * counted by references. The handler holds one reference and each queued message another, so a
 * late message still finds a valid Impl, whose null handler tells it to do nothing.
 */
#include "framework/core/LQueuedNotifyDataHandler.h"

#include <pthread.h>

#include <cstring>

#include "framework/core/LMainLoop.h"

// Outlives the handler while notifications for it are queued; a detached Impl drops
// them on arrival.
struct LQueuedNotifyDataHandler::Impl {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    LQueuedNotifyDataHandler* handler;
    int references = 1;

    void Release() {
        pthread_mutex_lock(&mutex);
        // The result is kept in a local because the mutex must be unlocked before the Impl holding
        // it is deleted.
        bool last = --references == 0;
        pthread_mutex_unlock(&mutex);
        if (last) delete this;
    }
};

namespace {
struct Message {
    LQueuedNotifyDataHandler::Impl* impl;
    uint32_t code;
    uint64_t lengthOrInt;
    char* bytes;  // null when an integer was posted
};
}  // namespace

LQueuedNotifyDataHandler::LQueuedNotifyDataHandler() : m_impl(new Impl) { m_impl->handler = this; }

LQueuedNotifyDataHandler::~LQueuedNotifyDataHandler() {
    Destroy();
    m_impl->Release();
}

void LQueuedNotifyDataHandler::Destroy() {
    pthread_mutex_lock(&m_impl->mutex);
    m_impl->handler = nullptr;
    pthread_mutex_unlock(&m_impl->mutex);
}

void LQueuedNotifyDataHandler::PostData(uint32_t code, const void* bytes, uint64_t lengthOrInt) {
    pthread_mutex_lock(&m_impl->mutex);
    bool attached = m_impl->handler != nullptr;
    // Taken under the same lock as the check, so the Impl cannot be freed before the message is
    // queued.
    if (attached) m_impl->references++;
    pthread_mutex_unlock(&m_impl->mutex);
    if (!attached) return;
    Message* m = new Message{m_impl, code, lengthOrInt, nullptr};
    // A non-null pointer with length 0 also arrives as null with 0.
    if (bytes && lengthOrInt) {
        m->bytes = new char[lengthOrInt];
        memcpy(m->bytes, bytes, lengthOrInt);
    }
    LMainThreadPost(Deliver, m);
}

void LQueuedNotifyDataHandler::Deliver(void* message) {
    Message* m = static_cast<Message*>(message);
    // Destroy runs on this same thread, so the handler cannot go away during OnNotify.
    pthread_mutex_lock(&m->impl->mutex);
    LQueuedNotifyDataHandler* handler = m->impl->handler;
    pthread_mutex_unlock(&m->impl->mutex);
    // Called without the mutex, so OnNotifyData may itself call PostData or Destroy.
    if (handler) handler->OnNotifyData(m->code, m->bytes, m->lengthOrInt);
    m->impl->Release();
    delete[] m->bytes;
    delete m;
}
