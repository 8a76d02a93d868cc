#include "framework/core/LFillArena.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace {
// A small index stays on the heap: a huge page for it would hold 2 MiB for a few pages.
constexpr size_t kFirstBlock = 64 * 1024;
constexpr size_t kHugePage = 2 * 1024 * 1024;

// size bytes (a multiple of kHugePage) aligned to a huge page, or null.
char* MapHuge(size_t size) {
    void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = start + size + kHugePage;
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    // Only advice: without huge pages the block fills page by page as any other.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}
}  // namespace

LFillArena::~LFillArena() {
    for (const Block& block : m_blocks) {
        if (block.mapped) munmap(block.start, block.size);
        else ::operator delete(block.start);
    }
}

void* LFillArena::Take(size_t bytes, size_t align) {
    size_t pad = (align - reinterpret_cast<uintptr_t>(m_next) % align) % align;
    if (!m_next || pad + bytes > m_left) {
        NewBlock(bytes + align);
        pad = (align - reinterpret_cast<uintptr_t>(m_next) % align) % align;
    }
    char* taken = m_next + pad;
    m_next = taken + bytes;
    m_left -= pad + bytes;
    return taken;
}

void LFillArena::NewBlock(size_t need) {
    Block block;
    if (m_blocks.empty() && need <= kFirstBlock) {
        block.size = kFirstBlock;
    } else {
        block.size = (need + kHugePage - 1) / kHugePage * kHugePage;
        block.start = MapHuge(block.size);
        block.mapped = block.start != nullptr;
    }
    if (!block.start) block.start = static_cast<char*>(::operator new(block.size));
    m_blocks.push_back(block);
    m_next = block.start;
    m_left = block.size;
}
