#pragma once
// Salted slow hashes of passwords, kept as one self-describing text so the cost can rise
// later without breaking stored values: "$pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (salt and hash in Base64). Any thread.
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

constexpr uint32_t kPasswordHashDefaultIterations = 600000;
constexpr const char* kPasswordHashPrefix = "$pbkdf2-sha256$";

// A new hash of password with a fresh random salt; false when no random salt could be had.
bool LPasswordHashMake(const char* password, LStringLongTemplate<char>& out);
// True when stored is a hash made by LPasswordHashMake and password matches it.
bool LPasswordHashVerify(const char* password, const char* stored);
// True when stored has the hash form (anything else is a legacy clear value).
bool LPasswordHashIsHash(const char* stored);
// Test seam: the tests lower the iteration count of new hashes (0 restores the default).
void LPasswordHashSetIterations(uint32_t iterations);
// Compares two byte ranges in time that does not depend on where they differ.
bool LConstantTimeEquals(const void* a, const void* b, uint64_t length);
