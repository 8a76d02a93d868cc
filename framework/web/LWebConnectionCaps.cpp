#include "framework/web/LWebConnectionCaps.h"

#include <sys/resource.h>

#include <algorithm>

#include "framework/net/LSocketFd.h"

size_t LWebConnectionCapForFileLimit(uint64_t openFileLimit) {
    uint64_t usable = openFileLimit > kWebDescriptorReserve ? openFileLimit - kWebDescriptorReserve : 0;
    uint64_t cap = usable / kWebDescriptorsPerConnection;
    if (cap < 4) cap = 4;
    if (cap > 100000) cap = 100000;
    return (size_t)cap;
}

size_t LWebPerAddressCapFor(size_t totalCap) {
    size_t cap = totalCap / 4;
    if (cap > kWebMaxConnectionsPerAddress) cap = kWebMaxConnectionsPerAddress;
    return cap < 2 ? 2 : cap;
}

uint64_t LWebCurrentFileLimit() {
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1024;
    return (uint64_t)limit.rlim_cur;
}

uint64_t LWebRaiseFileLimit() {
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    return LWebCurrentFileLimit();
}

void LWebConnectionCaps::SetLimits(size_t total, size_t perAddress) {
    if (total == 0) total = LWebConnectionCapForFileLimit(LWebCurrentFileLimit());
    if (perAddress == 0) perAddress = LWebPerAddressCapFor(total);
    std::lock_guard<std::mutex> guard(lock);
    totalCap = total;
    perAddressCap = perAddress;
}

bool LWebConnectionCaps::TryAdd(uint32_t address) {
    std::lock_guard<std::mutex> guard(lock);
    if (totalCap == 0) {
        totalCap = LWebConnectionCapForFileLimit(LWebCurrentFileLimit());
        perAddressCap = LWebPerAddressCapFor(totalCap);
    }
    if (open >= totalCap) return false;
    for (Entry& entry : entries) {
        if (entry.address != address) continue;
        if (entry.count >= perAddressCap) return false;
        entry.count++;
        open++;
        return true;
    }
    entries.push_back({address, 1});
    open++;
    return true;
}

bool LWebConnectionCaps::TryTakeSessionOnly() {
    std::lock_guard<std::mutex> guard(lock);
    if (sessionOnly >= kWebSessionOnlySlots) return false;
    uint64_t now = LSocketNowMs();
    uint64_t earned = (now - sessionOnlyRefilledMs) * kWebSessionOnlyPerSecond / 1000;
    if (earned > 0) {
        sessionOnlyTokens = std::min(kWebSessionOnlyPerSecond, sessionOnlyTokens + earned);
        sessionOnlyRefilledMs = now;
    }
    if (sessionOnlyTokens == 0) return false;
    sessionOnlyTokens--;
    sessionOnly++;
    return true;
}

void LWebConnectionCaps::ReleaseSessionOnly() {
    std::lock_guard<std::mutex> guard(lock);
    if (sessionOnly > 0) sessionOnly--;
}

void LWebConnectionCaps::Remove(uint32_t address) {
    std::lock_guard<std::mutex> guard(lock);
    for (size_t i = 0; i < entries.size(); i++) {
        if (entries[i].address != address) continue;
        if (--entries[i].count == 0) {
            entries[i] = entries.back();
            entries.pop_back();
        }
        if (open) open--;
        return;
    }
}

size_t LWebConnectionCaps::Open() {
    std::lock_guard<std::mutex> guard(lock);
    return open;
}

size_t LWebConnectionCaps::OpenFrom(uint32_t address) {
    std::lock_guard<std::mutex> guard(lock);
    for (const Entry& entry : entries)
        if (entry.address == address) return entry.count;
    return 0;
}

size_t LWebConnectionCaps::PerAddressCap() {
    std::lock_guard<std::mutex> guard(lock);
    return perAddressCap;
}
