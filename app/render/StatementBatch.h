#pragma once
// Many statements of one business drawn on several threads ahead of their use. Most
// of a statement's time is the PDF writer building the file's font subsets, which
// cannot be shared between files, so a run of statements is spread over threads
// instead. Each thread draws with a business context and font map of its own, so a
// file is byte for byte the file one thread writes. Jobs start in order, at most
// `ahead` beyond the last one handed out, and are handed out in order by Wait.
// Made, waited on and destroyed on one thread (the caller's); the writer runs on the
// batch's threads, or on the caller's thread inside Wait when the batch has one thread.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "app/render/StatementRef.h"

class LProfile;

class StatementBatch {
public:
    // Writes the statement of ref (whose business is the calling thread's context of
    // the batch's business); true when its output is complete.
    using Writer = std::function<bool(const StatementRef& ref, size_t k)>;
    // Undoes the output of job k that was written but never handed out (after Stop).
    using Discard = std::function<void(size_t k)>;

    // refs' customer texts and index must outlive the batch. threads below 2 writes
    // each statement inside Wait on the caller's thread with the caller's business.
    StatementBatch(LProfile& business, std::vector<StatementRef> refs, Writer writer, Discard discard, int threads,
                   size_t ahead);
    // Stops, waits for the threads and discards what was written but not handed out.
    ~StatementBatch();
    StatementBatch(const StatementBatch&) = delete;
    StatementBatch& operator=(const StatementBatch&) = delete;

    // Blocks until job k (k at most one beyond the last handed out) is written; its
    // writer's result. Hands out k. False for a job that a stop kept from starting.
    bool Wait(size_t k);
    // No job starts any more; jobs being written finish.
    void Stop();

    // The threads a batch of count statements gets on this machine: one per
    // processor, at most 8 and at most count.
    static int ThreadsFor(size_t count);

private:
    struct Shared;
    std::unique_ptr<Shared> m_shared;
};
