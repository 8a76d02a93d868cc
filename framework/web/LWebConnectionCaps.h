#pragma once
// How many connections the server holds open at once, in all and per client (its
// address, and on this machine its address and user: LWebPeer). A connection over
// either cap is closed at accept, before it costs a thread, so slow clients from one
// address cannot take every descriptor of the process. The listener counts a connection
// in at accept and the connection counts itself out when it ends. Any thread.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "framework/web/LWebPeer.h"

// What one connection may cost in descriptors (its socket, a file or session being
// read, the thread's stop signal, the log), and what the rest of the process keeps.
constexpr uint64_t kWebDescriptorsPerConnection = 8;
constexpr uint64_t kWebDescriptorReserve = 64;
constexpr size_t kWebMaxConnectionsPerAddress = 32;
// Connections over their client's rate limit that are still read, one request head
// each, to serve the session the request names: few per client, so a flood costs no
// more than them, and each client's own, so one client's flood cannot hold the slots
// another client's signed-in browser needs.
constexpr int kWebSessionOnlySlots = 8;
// And at most this many such connections a second per client (as many at once after a
// quiet second): a flood is refused at the cost of a close, not of a thread per connection.
constexpr uint64_t kWebSessionOnlyPerSecond = 50;

// The total cap for an open-file limit, and the per-address cap that goes with it.
size_t LWebConnectionCapForFileLimit(uint64_t openFileLimit);
size_t LWebPerAddressCapFor(size_t totalCap);
// Raises the process's open-file limit to its hard limit; returns the limit now in force.
uint64_t LWebRaiseFileLimit();
// The soft open-file limit now in force.
uint64_t LWebCurrentFileLimit();

class LWebConnectionCaps {
public:
    // Both 0: derived from the open-file limit at each SetLimits(0, 0).
    void SetLimits(size_t total, size_t perAddress);
    // Counts the connection in; false (nothing counted) when a cap is reached.
    bool TryAdd(const LWebPeer& peer);
    void Remove(const LWebPeer& peer);
    size_t Open();
    size_t OpenFrom(const LWebPeer& peer);
    size_t PerAddressCap();
    // The clients other than the one given holding more connections than it would after
    // one more, those holding most first: who may be made to give one up for it when the
    // total is reached.
    std::vector<LWebPeer> HeavierThan(const LWebPeer& peer);
    // A slot of the client's for a connection served only with a session that loads;
    // false when all of its slots are taken, or its second's share is spent. Released
    // once its request head was read (or the connection ended).
    bool TryTakeSessionOnly(const LWebPeer& peer);
    void ReleaseSessionOnly(const LWebPeer& peer);

private:
    struct Entry {
        LWebPeer peer;
        uint32_t count = 0;
        int sessionOnly = 0;
        uint64_t sessionOnlyTokens = kWebSessionOnlyPerSecond;
        uint64_t sessionOnlyRefilledMs = 0;
    };
    // The client's entry; made when absent and make is set, else null.
    Entry* Find(const LWebPeer& peer, bool make);
    // Drops the entry once it holds nothing.
    void Forget(Entry* entry);
    std::mutex lock;  // guards everything below
    std::vector<Entry> entries;
    size_t open = 0;
    size_t totalCap = 0;
    size_t perAddressCap = 0;
};
