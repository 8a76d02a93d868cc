#pragma once
// Two kinds of random text. The standard generator (rand) serves where nothing is
// guarded; anything that guards access (session ids, reset passwords, tokens) must use
// the LRandomSecure* functions, which read the kernel's generator.
#include <cstddef>

// Seeds rand() from the process id and the time; sets the process-wide seeded flag.
void LRandomSeed();
// LRandomSeed unless the process has seeded already.
void LRandomSeedOnce();
// n letters 'a'..'z' from rand(), then NUL (buffer holds n + 1). Seeds first if needed.
// Interface: quick random letters for names that need not be secret (sessions and passwords use LRandomSecureLetters).
void LRandomLetters(char* buffer, int n);

// Fills n bytes from getrandom(2); false when the kernel gave none (buffer then zeroed).
bool LRandomSecureBytes(void* buffer, size_t n);
// n letters 'a'..'z' without bias from getrandom(2), then NUL; false on failure
// (buffer then holds "").
bool LRandomSecureLetters(char* buffer, int n);
