#pragma once
// SHA-256 of a byte range (PKCE challenges, content checks). Any thread.
#include <cstddef>

constexpr size_t kSha256Size = 32;
void LSha256(const void* data, size_t length, unsigned char out[kSha256Size]);
