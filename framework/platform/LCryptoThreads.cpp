#include "framework/platform/LCryptoThreads.h"

#include <openssl/crypto.h>
#include <openssl/ssl.h>

#include <mutex>

#include "framework/core/LThread.h"

namespace {
std::once_flag g_hookOnce;
}  // namespace

void LCryptoThreadRelease() { OPENSSL_thread_stop(); }

void LCryptoThreadUse() {
    std::call_once(g_hookOnce, [] { LThreadAddEndHook(LCryptoThreadRelease); });
}

void LCryptoStartUp() {
    // Registers the library's exit handler now: exit handlers run last registered first.
    OPENSSL_init_ssl(0, nullptr);
    LCryptoThreadUse();
}
