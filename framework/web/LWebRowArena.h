#pragma once
// Memory of the rows of web list tables. A long list makes tens of thousands of rows and
// frees them all at its end. From the allocator each row took blocks of its own, and on
// a server of eight busy clients the freed blocks were either kept by every thread's
// heap (hundreds of megabytes) or given back and faulted in again, 4 KiB at a time, by
// the next page: under load a page spent most of its time in the allocator and in page
// faults. Here the rows of a thread take their memory one piece after the other from
// large blocks, and the thread's blocks are emptied at once when its last row is gone.
// Emptied blocks wait in a pool the whole process shares, up to kWebRowPoolBytes, for
// the next page on any thread: they are reused already in memory. A block is mapped
// aligned to a large page and asked to be one, so a new block costs one fault.
// A row is made and freed on one thread (tables are connection-thread only): each
// thread has its own arena and nothing in it is locked but the pool.
#include <cstddef>
#include <cstdint>

// A block the rows take their pieces from; a larger piece has a block of its own, never
// kept in the pool.
constexpr size_t kWebRowBlockBytes = 2u * 1024 * 1024;
// Emptied blocks the process keeps for the next pages (eight pages of ten thousand
// rows in flight take about 110 MB at once; more is given back to the system).
constexpr size_t kWebRowPoolBytes = 64u * 1024 * 1024;

struct LWebRowBlock;

class LWebRowArena {
public:
    // The calling thread's arena.
    static LWebRowArena& OfThread();

    // bytes of memory aligned to 16, valid while the arena is held; null when there is
    // no memory.
    void* Take(size_t bytes);
    // Widens the piece at to wanted bytes in place: false when it is not the last piece
    // taken or its block has no room, and then nothing changed.
    bool Widen(void* at, size_t wanted);
    // A row's hold on the pieces it took: the arena empties when the last hold is let go.
    void Hold() { holds++; }
    void Let();

    int Holds() const { return holds; }
    // Test seam: the tests see through it that an arena gives its blocks back once its
    // last row is gone.
    size_t BlockBytes() const { return blockBytes; }

    LWebRowArena() = default;
    ~LWebRowArena();
    LWebRowArena(const LWebRowArena&) = delete;
    LWebRowArena& operator=(const LWebRowArena&) = delete;

private:
    LWebRowBlock* blocks = nullptr;  // the one pieces are taken from first
    char* next = nullptr;     // the free room of the first block
    char* end = nullptr;
    char* last = nullptr;  // the last piece taken
    int holds = 0;
    size_t blockBytes = 0;

    bool AddBlock(size_t bytes);
    void Empty();
};
