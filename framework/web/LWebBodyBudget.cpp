/*
 * Counts reserved bytes without a lock: a reservation adds by compare-exchange, so two threads
 * cannot both claim the same room.
 */
#include "framework/web/LWebBodyBudget.h"

#include <atomic>

namespace {

std::atomic<int64_t> g_limit{kWebBodyBudgetDefault};
std::atomic<int64_t> g_inUse{0};

}  // namespace

bool LWebBodyBudgetReserve(int64_t bytes) {
    int64_t now = g_inUse.load();
    do {
        // A failed exchange reloads now, so each retry checks the fresh total.
        if (now + bytes > g_limit.load()) return false;
    } while (!g_inUse.compare_exchange_weak(now, now + bytes));
    return true;
}

void LWebBodyBudgetRelease(int64_t bytes) { g_inUse.fetch_sub(bytes); }
void LWebBodyBudgetSetLimit(int64_t bytes) { g_limit.store(bytes > 0 ? bytes : kWebBodyBudgetDefault); }
int64_t LWebBodyBudgetInUse() { return g_inUse.load(); }
