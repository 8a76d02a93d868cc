#pragma once
// The server-wide budget for request bodies in flight: every connection reserves what
// its body buffer holds before it grows, and gives it back when the request ends, so
// many slow clients announcing large bodies cannot take the process's memory between
// them. Any thread.
#include <cstdint>

// Room for about ten bodies of the largest size a form may have.
constexpr int64_t kWebBodyBudgetDefault = 32 * 1024 * 1024;

// Takes bytes from the budget; false (nothing taken) when they do not fit.
bool LWebBodyBudgetReserve(int64_t bytes);
void LWebBodyBudgetRelease(int64_t bytes);
// Test seam: the tests shrink the budget (0 restores the default) to see a body that
// does not fit refused, and read what is reserved to see every connection give back
// what it took.
void LWebBodyBudgetSetLimit(int64_t bytes);
int64_t LWebBodyBudgetInUse();
