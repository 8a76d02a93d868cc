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
        bool last = --references == 0;
        pthread_mutex_unlock(&mutex);
        if (last) delete this;
    }
};

namespace {
struct Message {
    LQueuedNotifyDataHandler::Impl* impl;
    int id;
    size_t length;
    char* bytes;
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

void LQueuedNotifyDataHandler::PostData(int id, const void* bytes, size_t length) {
    pthread_mutex_lock(&m_impl->mutex);
    bool attached = m_impl->handler != nullptr;
    if (attached) m_impl->references++;
    pthread_mutex_unlock(&m_impl->mutex);
    if (!attached) return;
    Message* m = new Message{m_impl, id, length, nullptr};
    if (length) {
        m->bytes = new char[length];
        memcpy(m->bytes, bytes, length);
    }
    LMainThreadPost(Deliver, m);
}

void LQueuedNotifyDataHandler::Deliver(void* message) {
    Message* m = static_cast<Message*>(message);
    // Destroy runs on this same thread, so the handler cannot go away during OnNotify.
    pthread_mutex_lock(&m->impl->mutex);
    LQueuedNotifyDataHandler* handler = m->impl->handler;
    pthread_mutex_unlock(&m->impl->mutex);
    if (handler) handler->OnNotify(m->id, m->bytes, m->length);
    m->impl->Release();
    delete[] m->bytes;
    delete m;
}
