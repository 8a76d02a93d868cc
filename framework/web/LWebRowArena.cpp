/*
 * Hands out memory by moving a pointer through 2 MiB blocks and frees it all together, with no way
 * to free a single piece. Take carves from the front block and calls AddBlock when that is short;
 * AddBlock tries the shared pool before mapping a standard block. Let drops a hold, and the last
 * one sends the thread's blocks through GiveBack to the pool or the system. A hold must therefore
 * cover every piece still in use. Under AddressSanitizer, room not handed out is poisoned.
 */
#include "framework/web/LWebRowArena.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ROW_ARENA_POISON(at, bytes) ASAN_POISON_MEMORY_REGION(at, bytes)
#define ROW_ARENA_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION(at, bytes)
#else
#define ROW_ARENA_POISON(at, bytes) ((void)(at), (void)(bytes))
#define ROW_ARENA_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace {

constexpr size_t kAlign = 16;
constexpr size_t Rounded(size_t bytes, size_t to) { return (bytes + to - 1) / to * to; }

}  // namespace

struct LWebRowBlock {
    LWebRowBlock* following;
    size_t bytes;  // the whole mapping, this head included
    char* Room() { return reinterpret_cast<char*>(this) + Rounded(sizeof(LWebRowBlock), 64); }
    char* End() { return reinterpret_cast<char*>(this) + bytes; }
};

namespace {

using Block = LWebRowBlock;

// The emptied standard blocks; trivially destroyed, so a thread ending after the
// process's statics are gone still finds it.
struct Pool {
    std::mutex lock;
    Block* blocks = nullptr;
    size_t bytes = 0;
};
Pool g_pool;

void Unmap(Block* block) {
    size_t bytes = block->bytes;
    // Poison marks belong to addresses, so they are cleared before a later mapping can land on the
    // same range.
    ROW_ARENA_UNPOISON(block, bytes);
    munmap(block, bytes);
}

// A standard block aligned to its own size, so that it can be one large page.
Block* MapStandard() {
    size_t bytes = kWebRowBlockBytes;
    // Twice the size is sure to contain an aligned block: with start at 5 MiB, aligned is 6 MiB,
    // so 1 MiB is cut off in front and 1 MiB behind.
    void* mapped = mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    uintptr_t aligned = Rounded(start, bytes);
    if (aligned > start) munmap(mapped, aligned - start);
    if (aligned + bytes < start + 2 * bytes) munmap(reinterpret_cast<void*>(aligned + bytes), start + bytes - aligned);
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    Block* block = reinterpret_cast<Block*>(aligned);
    block->bytes = bytes;
    return block;
}

Block* MapLarge(size_t bytes) {
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    Block* block = static_cast<Block*>(mapped);
    block->bytes = bytes;
    return block;
}

Block* TakeFromPool() {
    std::lock_guard<std::mutex> hold(g_pool.lock);
    Block* block = g_pool.blocks;
    if (block) {
        g_pool.blocks = block->following;
        g_pool.bytes -= block->bytes;
    }
    return block;
}

void GiveBack(Block* block) {
    if (block->bytes == kWebRowBlockBytes) {
        // Only the room is poisoned, because the pool still uses following and bytes in the head.
        ROW_ARENA_POISON(block->Room(), size_t(block->End() - block->Room()));
        std::lock_guard<std::mutex> hold(g_pool.lock);
        if (g_pool.bytes + block->bytes <= kWebRowPoolBytes) {
            block->following = g_pool.blocks;
            g_pool.blocks = block;
            g_pool.bytes += block->bytes;
            return;
        }
    }
    Unmap(block);
}

}  // namespace

LWebRowArena& LWebRowArena::OfThread() {
    thread_local LWebRowArena arena;
    return arena;
}

LWebRowArena::~LWebRowArena() {
    // Rows still held when their thread ends are left where they are.
    if (holds == 0) Empty();
}

bool LWebRowArena::AddBlock(size_t bytes) {
    size_t whole = Rounded(sizeof(LWebRowBlock), 64) + bytes;
    LWebRowBlock* block = nullptr;
    if (whole <= kWebRowBlockBytes) {
        block = TakeFromPool();
        if (!block) block = MapStandard();
    } else {
        block = MapLarge(Rounded(whole, size_t(sysconf(_SC_PAGESIZE))));
    }
    if (!block) return false;
    ROW_ARENA_POISON(block->Room(), size_t(block->End() - block->Room()));
    // The former front block keeps its unused tail until Empty; further pieces come from the new
    // block only.
    block->following = blocks;
    blocks = block;
    blockBytes += block->bytes;
    next = block->Room();
    end = block->End();
    return true;
}

void* LWebRowArena::Take(size_t bytes) {
    size_t size = Rounded(bytes ? bytes : 1, kAlign);
    // Before the first block next and end are both null, so the room is 0 and Take adds a block.
    if (size > size_t(end - next) && !AddBlock(size)) return nullptr;
    char* piece = next;
    next += size;
    last = piece;
    ROW_ARENA_UNPOISON(piece, size);
    return piece;
}

bool LWebRowArena::Widen(void* at, size_t wanted) {
    char* piece = static_cast<char*>(at);
    if (!piece || piece != last) return false;
    size_t size = Rounded(wanted ? wanted : 1, kAlign);
    if (size > size_t(end - piece)) return false;
    // A smaller wish leaves next alone, so a piece never shrinks.
    if (piece + size > next) {
        ROW_ARENA_UNPOISON(next, size_t(piece + size - next));
        next = piece + size;
    }
    return true;
}

void LWebRowArena::Let() {
    // A Let at zero holds is ignored, so the count cannot go negative.
    if (holds > 0 && --holds == 0) Empty();
}

void LWebRowArena::Empty() {
    while (blocks) {
        LWebRowBlock* block = blocks;
        blocks = block->following;
        GiveBack(block);
    }
    // Cleared so that the next Take adds a block and Widen refuses a piece from before.
    next = end = last = nullptr;
    blockBytes = 0;
}

