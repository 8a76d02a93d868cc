#include "app/install/InstallId.h"

#include <sys/time.h>

#include <cstdint>

#include "framework/core/LBase64.h"
#include "framework/core/LRandom.h"
#include "framework/core/LSettings.h"

void CreateInstallId() {
    // Six bytes from the kernel where the hardware address used to go: the identifier is
    // sent with every link, and a hardware address would let anyone track the machine.
    uint8_t m[6] = {};
    LRandomSecureBytes(m, sizeof m);
    struct timeval now;
    gettimeofday(&now, nullptr);
    uint32_t ms = (uint32_t)now.tv_sec * 1000u + (uint32_t)(now.tv_usec / 1000);
    uint64_t t = (ms >> 8) & 0xFFFF;
    uint64_t value = (uint64_t)m[0] << 56 | (uint64_t)m[1] << 48 | (uint64_t)m[2] << 40 | (uint64_t)m[3] << 32 |
                     (uint64_t)m[4] << 24 | (uint64_t)m[5] << 16 | t;
    uint8_t bytes[8];
    for (int i = 0; i < 8; i++) bytes[i] = (uint8_t)(value >> (8 * i));
    char id[260];
    LBase64EncodeToBuffer(bytes, sizeof bytes, id, kBase64NoPadding | kBase64NoLineBreaks);
    for (char* p = id; *p; p++)
        if (*p == '+' || *p == '/') *p = '0';
    LSettingsSetUserString("Software", "IID", id);
}

bool GetInstallId(char* out) {
    if (LSettingsGetString(kSettingsCurrentUser, "Software", "IID", "", out) && out[0]) return true;
    CreateInstallId();
    return LSettingsGetString(kSettingsCurrentUser, "Software", "IID", "", out);
}
