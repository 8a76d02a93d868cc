/*
 * Turns preference texts into Base64 cipher text and back, and keeps them in the settings store
 * under shadow keys. A write goes from LSettingsSetSecret through LSettingsEncryptValue to
 * LSettingsSetUserString; a read fetches the stored text and passes it through
 * LSettingsDecryptValue to Decipher. No cipher key is held between calls, so a value reads back
 * correctly only while the key text is the one it was written with.
 */
#include "framework/core/LSettingsProtected.h"

#include <cstdio>
#include <cstring>

#include "framework/core/LFileOpen.h"
#include "framework/core/LBase64.h"
#include "framework/core/LBlowfish.h"
#include "framework/core/LByteBuffer.h"
#include "framework/core/LPreferencesStore.h"
#include "framework/core/LSettings.h"
#include "framework/core/LUtf.h"

namespace {

// Works the same on any byte order: 01 02 00 00 gives 0x201. Each byte is widened before its
// shift, since a promoted int could overflow at 24 bits.
uint32_t LoadLittleEndian(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void StoreLittleEndian(uint8_t* bytes, uint32_t word) {
    for (int i = 0; i < 4; i++) bytes[i] = uint8_t(word >> (8 * i));
}

// Runs once for each value, so a changed key file takes effect at the next call.
void MakeKey(LBlowfishKey& key) {
    char text[260];
    LSettingsProtectedKey(text);
    LBlowfishSetKey(key, text);
}

// Deciphers Base64 text; the result ends at the first NUL of the deciphered bytes.
void Decipher(const char* text, uint64_t length, LStringLongTemplate<char>& out) {
    out.Empty();
    LByteBuffer decoded;
    uint64_t n = LBase64Decode(text, length, decoded);
    if (n == 0) return;
    // Rounds up to whole blocks: 16 bytes give 2, 17 give 3, the missing bytes being zeros.
    uint64_t blocks = (n + 7) / 8;
    LStringLongTemplate<char> plain;
    // The extra byte lies past the last block and stays zero, so SetText finds an end even when
    // the deciphered bytes hold no NUL.
    plain.Reserve(blocks * 8 + 1);
    memset(plain.data, 0, blocks * 8 + 1);
    memcpy(plain.data, decoded.data, n);
    LBlowfishKey key;
    MakeKey(key);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(plain.data);
    for (uint64_t b = 0; b < blocks; b++) {
        uint32_t left = LoadLittleEndian(bytes + b * 8), right = LoadLittleEndian(bytes + b * 8 + 4);
        LBlowfishDecryptBlock(key, left, right);
        StoreLittleEndian(bytes + b * 8, left);
        StoreLittleEndian(bytes + b * 8 + 4, right);
    }
    out.SetText(plain.data);
}

}  // namespace

void LSettingsProtectedKey(char out[260]) {
    // The default goes in first, so each early return below leaves a usable key.
    snprintf(out, 260, "%s", kSettingsDefaultProtectedKey);
    LStringLongTemplate<char> path;
    if (!LPreferencesFolder(path)) return;
    path.AppendChar('/');
    path.Append(kPreferencesAppDomain);
    path.Append(".key");
    LStringLongTemplate<char> text;
    if (!LFileReadWhole(path.GetText(), kOwnSmallFileMaxBytes, LFileTrust::Outside, text)) return;
    // Without a line break strcspn stops at the NUL, which is then overwritten by itself.
    text.data[strcspn(text.data, "\r\n")] = 0;
    if (text.data[0]) snprintf(out, 260, "%s", text.data);
}

// text must not point into out, which is emptied before text is read.
void LSettingsEncryptValue(LStringLongTemplate<char>& out, const char* text) {
    out.Empty();
    if (!text || !text[0]) return;
    uint64_t n = strlen(text);
    // 7 bytes give 8, while 8 give 16: a full last block gets a further block of padding.
    uint64_t size = (n + 8) & ~uint64_t(7);  // always at least one NUL after the text
    LStringLongTemplate<char> buffer;
    buffer.Reserve(size + 1);
    memset(buffer.data, 0, size + 1);
    memcpy(buffer.data, text, n);
    LBlowfishKey key;
    MakeKey(key);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(buffer.data);
    for (uint64_t at = 0; at < size; at += 8) {
        uint32_t left = LoadLittleEndian(bytes + at), right = LoadLittleEndian(bytes + at + 4);
        LBlowfishEncryptBlock(key, left, right);
        StoreLittleEndian(bytes + at, left);
        StoreLittleEndian(bytes + at + 4, right);
    }
    Base64EncodeToString(bytes, size, out, 0);
}

// Decipher empties its output before it reads the input, so the two need separate buffers.
void LSettingsDecryptValue(LStringLongTemplate<char>& value) {
    LStringLongTemplate<char> plain;
    Decipher(value.GetText(), value.length, plain);
    value = plain;
}

// The result fits: 259 Base64 characters carry at most 194 bytes, rounded up to 200.
void LSettingsDecryptValueInPlace(char value[260]) {
    LStringLongTemplate<char> plain;
    Decipher(value, strlen(value), plain);
    LTextCopyUtf8(value, plain.GetText(), 260);
}

bool LSettingsSetSecret(const char* section, const char* key, const char* text) {
    char shadow[260];
    snprintf(shadow, sizeof shadow, "__%s", key ? key : "");
    LStringLongTemplate<char> value;
    LSettingsEncryptValue(value, text);
    return LSettingsSetUserString(section, shadow, value.GetText());
}

// The return value tells only whether the shadow key holds a value, not that deciphering gave any
// text.
bool LSettingsGetSecret(const char* section, const char* key, const char*, char out[260]) {
    char shadow[260];
    snprintf(shadow, sizeof shadow, "__%s", key ? key : "");
    LStringLongTemplate<char> value;
    bool found = LSettingsGetLongString(kSettingsCurrentUser, section, shadow, "", value);
    if (!value.IsEmpty()) LSettingsDecryptValue(value);
    LTextCopyUtf8(out, value.GetText(), 260);
    return found;
}

// LSettingsSetSecret already enciphers into a growing buffer, so long texts need no path of their
// own.
bool LSettingsSetSecretLong(const char* section, const char* key, const char* text) {
    return LSettingsSetSecret(section, key, text);
}

bool LSettingsGetSecretLong(const char* section, const char* key, LStringLongTemplate<char>& out) {
    char shadow[260];
    snprintf(shadow, sizeof shadow, "__%s", key ? key : "");
    out.Empty();
    bool found = LSettingsGetLongString(kSettingsCurrentUser, section, shadow, "", out);
    if (!out.IsEmpty()) LSettingsDecryptValue(out);
    return found;
}
