/*
 * Makes random letters from two sources: rand(), seeded once per process, and the kernel's
 * getrandom. The secure letters draw blocks from LRandomSecureBytes and give up with an empty text
 * when it fails.
 */
#include "framework/core/LRandom.h"

#include <sys/random.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
std::atomic<bool> g_randomSeeded{false};
}

void LRandomSeed() {
    timeval now{};
    gettimeofday(&now, nullptr);
    unsigned seconds = unsigned(now.tv_sec);
    // Unsigned arithmetic wraps here, which does no harm to a seed.
    unsigned milliseconds = seconds * 1000u + unsigned(now.tv_usec / 1000);
    srand(unsigned(getpid()) ^ seconds ^ milliseconds);
    g_randomSeeded = true;
}

void LRandomSeedOnce() {
    if (!g_randomSeeded) LRandomSeed();
}

void LRandomLetters(char* buffer, int n) {
    LRandomSeedOnce();
    int i = 0;
    for (; i < n; i++) buffer[i] = char('a' + rand() % 26);
    // A negative n skips the loop and writes the NUL at index 0.
    buffer[i < 0 ? 0 : i] = 0;
}

bool LRandomSecureBytes(void* buffer, size_t n) {
    auto out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < n) {
        // getrandom may return fewer bytes than asked, so the loop continues from what is done.
        ssize_t got = getrandom(out + done, n - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            memset(buffer, 0, n);
            return false;
        }
        done += size_t(got);
    }
    return true;
}

bool LRandomSecureLetters(char* buffer, int n) {
    if (n < 0) n = 0;
    int i = 0;
    // One block often serves a whole call. Byte 27 gives 'b' (27 % 26 = 1) and 233, the largest
    // accepted, gives 'z'.
    unsigned char pool[64];
    while (i < n) {
        if (!LRandomSecureBytes(pool, sizeof pool)) {
            buffer[0] = 0;
            return false;
        }
        // Bytes at or above 234 (9 x 26) are skipped so every letter is equally likely.
        for (size_t k = 0; k < sizeof pool && i < n; k++)
            if (pool[k] < 234) buffer[i++] = char('a' + pool[k] % 26);
    }
    buffer[i] = 0;
    return true;
}
