/*
 * Runs work on the main thread through GLib's default context. Posted calls wait in a
 * mutex-guarded list that one GLib source empties, and nested runs form a chain of stack records
 * of which a quit ends the innermost. The descriptor wait adds a temporary source that only wakes
 * the loop; the waiting code then checks its own conditions.
 */
#include "framework/core/LMainLoop.h"

#include <glib.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "framework/core/LPollSet.h"
#include "framework/core/LSignalObject.h"

namespace {

// One posted call; the queue is first-in first-out so posts keep their order.
struct PostedCall {
    PostedCall* next;
    LMainThreadFunction fn;
    void* data;
};

// The mutex guards all the other fields; head and tail are null together when the queue is empty.
struct PostQueue {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    PostedCall* head = nullptr;
    PostedCall* tail = nullptr;
    GSource* source = nullptr;
};

PostQueue g_posts;

gboolean DispatchPosts(GSource* source, GSourceFunc, gpointer) {
    for (;;) {
        pthread_mutex_lock(&g_posts.mutex);
        PostedCall* call = g_posts.head;
        if (call) {
            g_posts.head = call->next;
            if (!g_posts.head) g_posts.tail = nullptr;
        } else {
            // Put to sleep under the same mutex that found the queue empty; otherwise a post
            // arriving in between could lose its wake-up.
            g_source_set_ready_time(source, -1);
        }
        pthread_mutex_unlock(&g_posts.mutex);
        if (!call) return G_SOURCE_CONTINUE;
        // Runs without the mutex and already off the list, so the function may post more work or
        // iterate the loop without being run twice.
        call->fn(call->data);
        delete call;
    }
}

// With no prepare or check function, the source becomes due by its ready time alone.
GSourceFuncs g_postFuncs = {nullptr, nullptr, DispatchPosts, nullptr, nullptr, nullptr};

// Called with g_posts.mutex held.
GSource* PostSource() {
    if (!g_posts.source) {
        g_posts.source = g_source_new(&g_postFuncs, sizeof(GSource));
        g_source_set_name(g_posts.source, "LMainThreadPost");
        // A posted call may open a modal wait that iterates the loop again; later
        // posts must still run inside it.
        g_source_set_can_recurse(g_posts.source, TRUE);
        g_source_set_ready_time(g_posts.source, -1);
        g_source_attach(g_posts.source, g_main_context_default());
    }
    return g_posts.source;
}

struct RunLevel {
    RunLevel* outer;
    bool quit;
};
// Points into the stack frame of the running LMainLoopRun and is used on the main thread only, so
// it needs no lock.
RunLevel* g_innermostRun = nullptr;

// Wakes the waiting loop once: a loop run inside the wait (a box a timer opens, a
// test's pump) would otherwise find a ready descriptor nobody reads ready at every
// turn, and never go idle. The waiting loop arms it again before it blocks.
struct WaitSource {
    GSource base;
    bool woke;
    gint64 deadline;
    uint64_t count;
    gpointer* tags;
};

constexpr GIOCondition kWaitConditions = static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR);

// Disarming clears the watched conditions and the ready time but keeps the descriptors registered.
// Entries with a negative descriptor have no tag and are skipped.
void ArmWait(WaitSource* wait, bool armed) {
    for (uint64_t i = 0; i < wait->count; i++)
        if (wait->tags[i]) g_source_modify_unix_fd(&wait->base, wait->tags[i], armed ? kWaitConditions : GIOCondition(0));
    g_source_set_ready_time(&wait->base, armed ? wait->deadline : -1);
}

gboolean DispatchWait(GSource* source, GSourceFunc, gpointer) {
    auto* wait = reinterpret_cast<WaitSource*>(source);
    wait->woke = true;
    ArmWait(wait, false);
    // The source stays attached, silent until the waiting loop arms it again.
    return G_SOURCE_CONTINUE;
}

GSourceFuncs g_waitFuncs = {nullptr, nullptr, DispatchWait, nullptr, nullptr, nullptr};

}  // namespace

// On Linux the initial thread's id equals the process id.
bool LMainLoopIsMainThread() { return syscall(SYS_gettid) == getpid(); }

void LMainThreadPost(LMainThreadFunction fn, void* data) {
    PostedCall* call = new PostedCall{nullptr, fn, data};
    pthread_mutex_lock(&g_posts.mutex);
    if (g_posts.tail) g_posts.tail->next = call;
    else g_posts.head = call;
    g_posts.tail = call;
    // A ready time of 0 is already due, so this also wakes a main loop blocked in another thread.
    g_source_set_ready_time(PostSource(), 0);
    pthread_mutex_unlock(&g_posts.mutex);
}

bool LMainLoopIterate(bool mayBlock) { return g_main_context_iteration(g_main_context_default(), mayBlock); }

void LMainLoopRun() {
    RunLevel level = {g_innermostRun, false};
    g_innermostRun = &level;
    while (!level.quit) g_main_context_iteration(g_main_context_default(), TRUE);
    // The outer run has its own quit flag, so ending a nested run leaves it going.
    g_innermostRun = level.outer;
}

namespace {
void QuitOnMainThread(void*) {
    // Without a run in progress the request is dropped, not remembered for the next one.
    if (g_innermostRun) g_innermostRun->quit = true;
}
}  // namespace

void LMainLoopQuit() {
    if (LMainLoopIsMainThread()) QuitOnMainThread(nullptr);
    else LMainThreadPost(QuitOnMainThread, nullptr);
}

int LMainLoopWaitForDescriptorsOrStop(LPollSet* set, int timeoutMs, bool (*stop)(void* data), void* data) {
    GMainContext* context = g_main_context_default();
    // GLib counts in microseconds: 250 ms puts the deadline 250000 ahead, and -1 means none.
    gint64 deadline = timeoutMs >= 0 ? g_get_monotonic_time() + static_cast<gint64>(timeoutMs) * 1000 : -1;
    GSource* source = g_source_new(&g_waitFuncs, sizeof(WaitSource));
    g_source_set_name(source, "LMainLoopWaitForDescriptorsOrStop");
    auto* wait = reinterpret_cast<WaitSource*>(source);
    uint64_t count = set ? set->count : 0;
    wait->woke = false;
    wait->deadline = deadline;
    wait->count = count;
    wait->tags = count ? g_new0(gpointer, count) : nullptr;
    for (uint64_t i = 0; i < count; i++)
        if (set->fds[i].fd >= 0) wait->tags[i] = g_source_add_unix_fd(source, set->fds[i].fd, kWaitConditions);
    g_source_set_ready_time(source, deadline);
    g_source_attach(source, context);
    // Stands unless stop or a descriptor changes it. Both are tested before the deadline, so a
    // descriptor ready at the last moment still gives 0.
    int result = 2;
    for (;;) {
        if (stop && stop(data)) {
            result = 1;
            break;
        }
        if (count > 0 && LPollRetry(set->fds, count, 0) > 0) {
            result = 0;
            break;
        }
        if (deadline >= 0 && g_get_monotonic_time() >= deadline) break;
        // Armed again only after the checks found nothing, just before the loop may block.
        if (wait->woke) {
            wait->woke = false;
            ArmWait(wait, true);
        }
        g_main_context_iteration(context, TRUE);
    }
    g_source_destroy(source);
    // wait lies inside the source's own memory, so its tags must be freed before the last
    // reference goes.
    g_free(wait->tags);
    g_source_unref(source);
    return result;
}
