/*
 * Keeps a fixed table in which a registered thread finds its own entry by kernel id. Registration
 * picks a slot under the mutex, fills it and publishes the id last, while lookups scan the ids
 * without the lock. Naming and tagging do nothing until the calling thread has registered.
 */
#include "framework/core/LThreadNames.h"

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "framework/core/LThread.h"

namespace {
LThreadNameEntry g_entries[kThreadNameTableSize];
std::atomic<int> g_ids[kThreadNameTableSize];
std::atomic<int> g_count{0};
pthread_mutex_t g_tableMutex = PTHREAD_MUTEX_INITIALIZER;

void CopyName(char* out, const char* name) {
    size_t n = strnlen(name, kThreadNameLength);
    memcpy(out, name, n);
    out[n] = 0;
}

LThreadNameEntry* FindById(int id) {
    int count = g_count.load(std::memory_order_acquire);
    for (int i = 0; i < count; i++)
        if (g_ids[i].load(std::memory_order_acquire) == id) return &g_entries[i];
    return nullptr;
}
}  // namespace

void LThreadRegisterName(const char* name) {
    int id = LThreadCurrentId();
    pthread_mutex_lock(&g_tableMutex);
    int count = g_count.load();
    int slot = -1;
    for (int i = 0; i < count && slot < 0; i++)
        if (g_ids[i].load() == kThreadNameFree) slot = i;
    if (slot < 0 && count < kThreadNameTableSize) {
        slot = count;
        // Marked before the count grows, so a scan does not meet the array's initial 0.
        g_ids[slot].store(kThreadNameFilling);
        g_count.store(count + 1, std::memory_order_release);
    }
    if (slot >= 0) {
        g_ids[slot].store(kThreadNameFilling);
        LThreadNameEntry& e = g_entries[slot];
        if (name) CopyName(e.name, name);
        else snprintf(e.name, sizeof e.name, "%.4d", id % 10000);
        e.tag[0] = 0;
        e.machThreadId = id;
        // Stored last with release: a lookup that matches the id also sees the filled entry.
        g_ids[slot].store(id, std::memory_order_release);
    }
    pthread_mutex_unlock(&g_tableMutex);
}

void LThreadSetName(const char* name) {
    LThreadNameEntry* e = FindById(LThreadCurrentId());
    if (e && name) CopyName(e->name, name);
}

LThreadNameEntry* LThreadFindNameEntry() { return FindById(LThreadCurrentId()); }

void SetCurrentThreadTag(const char* prefix) {
    LThreadNameEntry* e = LThreadFindNameEntry();
    if (!e) return;
    int id = LThreadCurrentId();
    const char digits[4] = {char('0' + id % 10), char('0' + id / 10 % 10), char('0' + id / 100 % 10), 0};
    // Id 12345 gives the digits 543; 28 prefix characters, 3 digits and the NUL fill the 32 bytes.
    snprintf(e->tag, sizeof e->tag, "%.28s%s", prefix ? prefix : "", digits);
}
