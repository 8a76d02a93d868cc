#pragma once
// One HTTPS GET of a whole address into a caller's buffer: the raw reply (status line,
// headers, body) as text of at most size - 1 bytes. The caller's thread.
#include <cstddef>

class LTaskMonitor;

constexpr unsigned kHttpGetUrlTimeoutMs = 22000;

// 0 when a reply (possibly cut short) was read, 1 when stopped, 2 when the address has
// no host, the connection or the TLS handshake failed. flags is not read.
int LHttpGetUrl(LTaskMonitor& monitor, const char* url, char* buffer, size_t size, int flags,
                unsigned timeoutMs = kHttpGetUrlTimeoutMs);
