/*
 * Runs the writer over a list of statements, either on worker threads or one by one inside Wait.
 * Workers take job numbers in order from a shared counter, write without holding the lock and
 * record the result. Wait raises the hand-out mark, which opens the window for further jobs, then
 * sleeps until its own job has a result. The destructor stops and joins the workers before it
 * discards leftovers.
 */
#include "app/render/StatementBatch.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "app/records/LProfile.h"

namespace {

enum JobState : char { kPending, kWritten, kFailed };

}  // namespace

struct StatementBatch::Shared {
    LProfile* business = nullptr;
    std::vector<StatementRef> refs;
    Writer writer;
    Discard discard;
    size_t ahead = 1;
    // A business context per thread: LProfile is used by one thread at a time.
    std::vector<std::unique_ptr<LProfile>> contexts;
    std::vector<std::thread> threads;

    std::mutex lock;  // guards next, handedOut, stopped and states
    // Both workers waiting for room and Wait waiting for a result sleep on this, so notify_all is
    // needed: notify_one could wake the wrong waiter.
    std::condition_variable changed;
    size_t next = 0;       // the first job no thread has taken
    size_t handedOut = 0;  // jobs 0..handedOut-1 were handed out by Wait
    bool stopped = false;
    std::vector<JobState> states;

    void Work(LProfile* context) {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            // With ahead 2, jobs 0 and 1 start at once; Wait(0) sets handedOut to 1, which lets
            // job 2 start.
            changed.wait(guard, [&] { return stopped || next >= refs.size() || next < handedOut + ahead; });
            if (stopped || next >= refs.size()) return;
            size_t k = next++;
            guard.unlock();
            StatementRef ref = refs[k];
            ref.business = context;
            bool ok = writer(ref, k);
            guard.lock();
            states[k] = ok ? kWritten : kFailed;
            changed.notify_all();
        }
    }
};

StatementBatch::StatementBatch(LProfile& business, std::vector<StatementRef> refs, Writer writer, Discard discard,
                               int threads, size_t ahead)
    : m_shared(new Shared) {
    Shared& s = *m_shared;
    s.business = &business;
    s.refs = std::move(refs);
    s.writer = std::move(writer);
    s.discard = std::move(discard);
    s.ahead = std::max<size_t>(ahead, 1);
    s.states.assign(s.refs.size(), kPending);
    if (threads < 2) return;
    for (int t = 0; t < threads; t++) {
        auto context = std::make_unique<LProfile>();
        snprintf(context->dataFolder, sizeof context->dataFolder, "%s", business.dataFolder);
        context->OpenTables();
        context->currencyFormat = business.currencyFormat;
        context->dateOrder = business.dateOrder;
        context->measurementUnits = business.measurementUnits;
        s.contexts.push_back(std::move(context));
    }
    // Started last, once states and the contexts are in place, since a worker uses them at once.
    for (auto& context : s.contexts) s.threads.emplace_back([&s, c = context.get()] { s.Work(c); });
}

StatementBatch::~StatementBatch() {
    Stop();
    Shared& s = *m_shared;
    for (std::thread& thread : s.threads) thread.join();
    if (!s.discard) return;
    // The workers are joined by now, so states is read without the lock. Failed and never started
    // jobs are skipped.
    for (size_t k = s.handedOut; k < s.refs.size(); k++)
        if (s.states[k] == kWritten) s.discard(k);
}

bool StatementBatch::Wait(size_t k) {
    Shared& s = *m_shared;
    if (k >= s.refs.size()) return false;
    if (s.threads.empty()) {
        // One thread: written here, as a plain loop would.
        if (s.stopped) return false;
        if (s.states[k] == kPending) s.states[k] = s.writer(s.refs[k], k) ? kWritten : kFailed;
        s.handedOut = std::max(s.handedOut, k + 1);
        return s.states[k] == kWritten;
    }
    std::unique_lock<std::mutex> guard(s.lock);
    // Handing out k lets the threads take the jobs up to k + ahead.
    s.handedOut = std::max(s.handedOut, k + 1);
    s.changed.notify_all();
    // After a stop, a job no thread has taken would stay pending forever, so it ends the wait; one
    // already taken is still waited for.
    s.changed.wait(guard, [&] { return s.states[k] != kPending || (s.stopped && k >= s.next); });
    return s.states[k] == kWritten;
}

void StatementBatch::Stop() {
    Shared& s = *m_shared;
    std::lock_guard<std::mutex> guard(s.lock);
    s.stopped = true;
    s.changed.notify_all();
}

// hardware_concurrency may return 0, hence the floor of 1. With 16 processors, 3 statements get 3
// threads and 20 get 8.
int StatementBatch::ThreadsFor(size_t count) {
    size_t processors = std::max(1u, std::thread::hardware_concurrency());
    return int(std::min<size_t>({processors, 8, std::max<size_t>(count, 1)}));
}
