#pragma once
// Memory for what one pass writes once and keeps until the arena goes, such as the
// index of every document of a business: taken in blocks, the first one small, the
// later ones of 2 MiB, aligned and offered to the system as huge pages. Filling a large
// index then costs one page fault per 2 MiB instead of one per 4 KiB, and in the
// virtual machines this program runs in a fault costs tens of microseconds (a 4 KiB
// page first written costs more than reading a record). Nothing is freed before the
// arena. One thread.
#include <cstddef>
#include <vector>

class LFillArena {
public:
    LFillArena() = default;
    ~LFillArena();
    LFillArena(const LFillArena&) = delete;
    LFillArena& operator=(const LFillArena&) = delete;

    // bytes aligned to align (a power of two, at most 4096), kept until the arena goes.
    void* Take(size_t bytes, size_t align = alignof(std::max_align_t));

private:
    struct Block {
        char* start = nullptr;
        size_t size = 0;
        bool mapped = false;  // from the system whole, else from the heap
    };
    void NewBlock(size_t need);

    std::vector<Block> m_blocks;
    char* m_next = nullptr;
    size_t m_left = 0;
};
