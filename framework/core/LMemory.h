#pragma once
// Memory guard for large allocations: a request above kMemoryGuardThreshold bytes is
// refused (null) when it exceeds half of the memory the process may still use, so a
// bad size read from a file fails the operation instead of the whole program.
// Callers treat null as lack of memory and fail their operation.
#include <cstddef>
#include <cstdint>

// Requests at or below this many bytes are never refused.
constexpr uint64_t kMemoryGuardThreshold = 1000000;

// Bytes from the nothrow allocator, released with LFreeChecked; null when refused.
void* LAllocChecked(size_t size);
// n 4-byte elements, released with delete[]; null when refused or when n x 4 overflows.
uint32_t* LAllocChecked32(size_t n);
void LFreeChecked(void* block);

// The guard's rule alone: whether `size` bytes are refused when `available` bytes can
// still be used (negative: unknown, nothing is refused).
bool LMemoryRefuses(uint64_t size, int64_t available);

// min(data limit - data in use, free and reclaimable memory); -1 when it cannot be read.
int64_t LMemoryAvailable();
// Free plus reclaimable memory of the machine in bytes; 0 on failure.
int64_t LMemoryFreeAndInactive();
// Free physical memory in bytes; 0 on failure.
int64_t LMemoryFreePhysical();
