/*
 * Decides whether a large allocation may go ahead and then makes it, taking its figures from
 * /proc, sysinfo and the process data limit. Both allocators compare the size with the threshold
 * first, so a small request reads no system file. For a larger one LMemoryAvailable takes the
 * lower of what the machine and the data limit leave, and LMemoryRefuses judges the size against
 * it. Nothing is cached or reserved, so an answer holds for the moment of the call.
 */
#include "framework/core/LMemory.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Reads "<key>: <n> kB" from a /proc text file; -1 when the key is missing.
int64_t ReadProcKilobytes(const char* path, const char* key) {
    FILE* file = fopen(path, "re");
    if (!file) return -1;
    char line[256];
    size_t keyLength = strlen(key);
    // Counted in bytes, the kB figure times 1024; it also stays -1 when the number is unreadable
    // or negative.
    int64_t result = -1;
    while (fgets(line, sizeof line, file)) {
        // The colon has to follow the key directly, otherwise "Inactive" would also match the
        // "Inactive(anon)" line.
        if (strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
            long long kilobytes = 0;
            if (sscanf(line + keyLength + 1, "%lld", &kilobytes) == 1 && kilobytes >= 0)
                result = static_cast<int64_t>(kilobytes) * 1024;
            break;
        }
    }
    fclose(file);
    return result;
}

}  // namespace

bool LMemoryRefuses(uint64_t size, int64_t available) {
    if (size <= kMemoryGuardThreshold) return false;
    if (available < 0) return false;
    // With 3,000,000 bytes available, 1,500,000 pass and 1,500,001 are refused.
    return size > static_cast<uint64_t>(available) / 2;
}

void* LAllocChecked(size_t size) {
    if (size > kMemoryGuardThreshold && LMemoryRefuses(size, LMemoryAvailable())) return nullptr;
    return new (std::nothrow) unsigned char[size];
}

uint32_t* LAllocChecked32(size_t n) {
    // Tested before the multiplication, because a wrapped product would look small and pass the
    // guard.
    if (n > SIZE_MAX / sizeof(uint32_t)) return nullptr;
    size_t size = n * sizeof(uint32_t);
    if (size > kMemoryGuardThreshold && LMemoryRefuses(size, LMemoryAvailable())) return nullptr;
    return new (std::nothrow) uint32_t[n];
}

void LFreeChecked(void* block) { delete[] static_cast<unsigned char*>(block); }

int64_t LMemoryFreeAndInactive() {
    // MemAvailable is the kernel's own estimate of free plus reclaimable memory.
    int64_t available = ReadProcKilobytes("/proc/meminfo", "MemAvailable");
    if (available >= 0) return available;
    int64_t freeBytes = ReadProcKilobytes("/proc/meminfo", "MemFree");
    int64_t inactive = ReadProcKilobytes("/proc/meminfo", "Inactive");
    if (freeBytes >= 0 && inactive >= 0) return freeBytes + inactive;
    struct sysinfo info;
    if (sysinfo(&info) != 0) return 0;
    return static_cast<int64_t>(info.freeram + info.bufferram) * info.mem_unit;
}

int64_t LMemoryFreePhysical() {
    struct sysinfo info;
    if (sysinfo(&info) != 0) return 0;
    return static_cast<int64_t>(info.freeram) * info.mem_unit;
}

int64_t LMemoryAvailable() {
    struct rlimit limit;
    if (getrlimit(RLIMIT_DATA, &limit) != 0) return -1;
    // A machine whose free memory cannot be read counts as unknown rather than as
    // empty, so that the guard refuses nothing instead of everything.
    int64_t machine = LMemoryFreeAndInactive();
    if (machine <= 0) return -1;
    if (limit.rlim_cur == RLIM_INFINITY) return machine;
    int64_t used = ReadProcKilobytes("/proc/self/status", "VmData");
    if (used < 0) return machine;
    int64_t left = static_cast<int64_t>(limit.rlim_cur) - used;
    // A process already over its limit has 0 left, not a negative number, which LMemoryRefuses
    // would take as unknown and let through.
    if (left < 0) left = 0;
    return left < machine ? left : machine;
}
