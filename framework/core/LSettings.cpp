/*
 * Keeps settings as texts under full keys of the form section/key in a preferences store. Reads
 * and writes build the full key first; deleting a section and adding parent keys pass a callback
 * to the store's Update, and the two listings pass a visitor to VisitKeys. Callbacks receive their
 * parameters and hand back results through a context struct on the caller's stack.
 */
#include "framework/core/LSettings.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "framework/core/LPreferencesStore.h"
#include "framework/core/LStringTreeMap.h"
#include "framework/core/LUtf.h"

namespace {

constexpr char kMakerDomainPrefix[] = "com.solquen.";

// The user argument is ignored: all users share the application's own store.
LPreferencesStore& Store(LSettingsUser) { return LPreferencesStore::App(); }

void CopyShort(char out[260], const char* text) { LTextCopyUtf8(out, text ? text : "", 260); }

struct PrefixMatch {
    const char* prefix;
    size_t length;
};

// The result tells whether the tree was changed.
bool RemoveUnderPrefix(LStringTreeMap& values, void* context) {
    const PrefixMatch* match = static_cast<const PrefixMatch*>(context);
    bool removed = false;
    LStringTreeMap::Node* node = values.First();
    while (node) {
        LStringTreeMap::Node* next = LStringTreeMap::Next(node);
        if (strncasecmp(node->name.GetText(), match->prefix, match->length) == 0) {
            // Removal may move nodes about; start again from the key after this one.
            LStringLongTemplate<char> resume(next ? next->name.GetText() : nullptr);
            // Noted before the removal, because next may not be used after it.
            bool more = next != nullptr;
            values.Remove(node);
            removed = true;
            node = more ? values.Find(resume.GetText()) : nullptr;
        } else {
            node = next;
        }
    }
    return removed;
}

struct ParentKeys {
    const char* path;
};

// Adds an entry for each level above the last part, with the level's own name as its value.
// "/App/Window/Size" drops the leading slash and adds "App/" = "App" and "App/Window/" = "Window";
// "Size" has no slash after it and gets none.
bool AddParentKeys(LStringTreeMap& values, void* context) {
    const char* path = static_cast<ParentKeys*>(context)->path;
    while (*path == '/') path++;
    bool added = false;
    LStringLongTemplate<char> parent;
    char last[260];
    for (const char* p = path; *p; p++) {
        if (*p != '/' || p[1] == '/') continue;  // a run of '/' counts once, at its end
        parent.Empty();
        parent.Append(path, uint64_t(p - path + 1));
        // An existing level keeps its value.
        if (values.Find(parent.GetText())) continue;
        LSettingsKeyLastPart(last, parent.GetText());
        values.SetText(parent.GetText(), last);
        added = true;
    }
    return added;
}

// out serves as the best name so far, where "" means none yet.
struct SubkeySearch {
    const char* prefix;
    size_t prefixLength;
    const char* after;
    char* out;
};

// Finds the smallest name that sorts after the given one, whatever order the keys come in. With
// prefix "App/", keys "App/Beta/x" and "App/alpha" and an empty after, Beta is taken first and
// then replaced by alpha; a next call with after "alpha" gives Beta.
bool VisitSubkey(const char* key, uint64_t, void* context) {
    SubkeySearch* s = static_cast<SubkeySearch*>(context);
    char name[260];
    LTextCopyUtf8(name, key, sizeof name);
    if (strncasecmp(name, s->prefix, s->prefixLength) != 0) return true;
    char candidate[260];
    size_t n = 0;
    // The name runs to the next slash, so the prefix must bring its own: with "App", the key
    // "App/x" leaves an empty name and is skipped. candidate cannot overflow, being part of name.
    for (const char* p = name + s->prefixLength; *p && *p != '/'; p++) candidate[n++] = *p;
    candidate[n] = 0;
    if (n == 0 || strcasecmp(candidate, s->after) == 0) return true;
    if ((s->after[0] == 0 || strcasecmp(candidate, s->after) > 0) &&
        (s->out[0] == 0 || strcasecmp(candidate, s->out) < 0))
        strcpy(s->out, candidate);
    return true;
}

// position refers to the caller's variable, so the visitor's progress reaches the caller directly.
struct EnumSearch {
    const char* prefix;
    size_t prefixLength;
    uint64_t& position;
    char* out;
    bool found;
};

// Accepts only direct children of the prefix, with or without a closing slash. For "App", the key
// "App/" is passed over, "App/Window/" gives "Window", and "App/Window/Size" is passed over as a
// deeper level.
bool VisitEnum(const char* key, uint64_t index, void* context) {
    EnumSearch* s = static_cast<EnumSearch*>(context);
    if (index < s->position) return true;
    s->position = index + 1;
    // The slash test keeps "Apple/x" out of "App". Reading that byte is within the key because the
    // whole prefix matched before it.
    if (strncasecmp(key, s->prefix, s->prefixLength) != 0 || key[s->prefixLength] != '/') return true;
    const char* rest = key + s->prefixLength + 1;
    const char* slash = strchr(rest, '/');
    if (!rest[0] || (slash && slash[1] != 0) || slash == rest) return true;
    // Position stays on the match itself, so the caller must add one before asking for the next
    // key.
    s->position = index;
    size_t n = slash ? size_t(slash - rest) : strlen(rest);
    if (n > 259) n = 259;
    memcpy(s->out, rest, n);
    s->out[n] = 0;
    s->found = true;
    return false;
}

}  // namespace

// Puts exactly one slash between the parts when the section ends in none or one: "App" and "App/"
// with "Size" both give "App/Size". An empty section gives "/Size". Longer results are cut to the
// buffer.
void LSettingsMakeKey(char out[kSettingsKeySize], const char* section, const char* key) {
    section = section ? section : "";
    key = key ? key : "";
    size_t n = strlen(section);
    snprintf(out, kSettingsKeySize, n > 0 && section[n - 1] == '/' ? "%s%s" : "%s/%s", section, key);
}

// False means that out holds the default, so callers can use out either way.
bool LSettingsGetLongString(LSettingsUser user, const char* section, const char* key, const char* defaultText,
                            LStringLongTemplate<char>& out) {
    char fullKey[kSettingsKeySize];
    LSettingsMakeKey(fullKey, section, key);
    if (Store(user).Get(fullKey, out)) return true;
    out.SetText(defaultText ? defaultText : "");
    return false;
}

bool LSettingsGetString(LSettingsUser user, const char* section, const char* key, const char* defaultText,
                        char out[260]) {
    LStringLongTemplate<char> value;
    bool found = LSettingsGetLongString(user, section, key, defaultText, value);
    CopyShort(out, value.GetText());
    return found;
}

bool LUserSettingsGetString(const char* section, const char* key, const char* defaultText, char out[260]) {
    return LSettingsGetString(kSettingsCurrentUser, section, key, defaultText, out);
}

int64_t LUserSettingsGetInt64(const char* section, const char* key, int64_t defaultValue) {
    char text[260];
    // A stored empty text counts as missing and gives the default, but a text without a leading
    // number gives 0.
    if (!LUserSettingsGetString(section, key, "", text) || !text[0]) return defaultValue;
    return LTextToInt64(text);
}

bool LSettingsSetString(LSettingsUser user, const char* section, const char* key, const char* text) {
    char fullKey[kSettingsKeySize];
    LSettingsMakeKey(fullKey, section, key);
    return Store(user).Set(fullKey, text ? text : "");
}

bool LSettingsSetUserString(const char* section, const char* key, const char* text) {
    return LSettingsSetString(kSettingsCurrentUser, section, key, text);
}

bool LSettingsDelete(LSettingsUser user, const char* section, const char* key) {
    char fullKey[kSettingsKeySize];
    LSettingsMakeKey(fullKey, section, key);
    return Store(user).Delete(fullKey);
}

bool LSettingsDeleteSection(LSettingsUser user, const char* section) {
    char prefix[kSettingsKeySize];
    // The empty key gives the prefix its closing slash: "App" becomes "App/", so neither "Apple/x"
    // nor a plain "App" entry is removed.
    LSettingsMakeKey(prefix, section, "");
    PrefixMatch match{prefix, strlen(prefix)};
    return Store(user).Update(RemoveUnderPrefix, &match);
}

bool LSettingsDeleteWithShadow(const char* section, const char* key) {
    char shadow[260];
    snprintf(shadow, sizeof shadow, "__%s", key ? key : "");
    bool plain = LSettingsDelete(kSettingsCurrentUser, section, key);
    // The second deletion stands before && so that it runs even when the first one failed. For key
    // "Size" the second name is "__Size".
    return LSettingsDelete(kSettingsCurrentUser, section, shadow) && plain;
}

bool LSettingsKeyExists(LSettingsUser user, const char* fullKey) { return Store(user).Exists(fullKey ? fullKey : ""); }

bool LUserSettingsKeyExists(const char* section, const char* key) {
    char fullKey[kSettingsKeySize];
    LSettingsMakeKey(fullKey, section, key);
    return LSettingsKeyExists(kSettingsCurrentUser, fullKey);
}

// Ignores one closing slash: "App/Window/" gives "Window", "Size" gives itself, and "" or "/"
// gives "". Names over 259 bytes are cut.
void LSettingsKeyLastPart(char out[260], const char* key) {
    key = key ? key : "";
    size_t end = strlen(key);
    if (end > 0 && key[end - 1] == '/') end--;
    size_t start = end;
    while (start > 0 && key[start - 1] != '/') start--;
    size_t n = end - start;
    if (n > 259) n = 259;
    memcpy(out, key + start, n);
    out[n] = 0;
}

bool LSettingsCreateParentKeys(LSettingsUser user, const char* path) {
    ParentKeys keys{path ? path : ""};
    Store(user).Update(AddParentKeys, &keys);
    return true;
}

bool LSettingsNextSubkey(LSettingsUser user, const char* prefix, const char* after, char out[260]) {
    // Emptied before after is read, so after must not point into out, or the listing would start
    // over.
    out[0] = 0;
    SubkeySearch search{prefix ? prefix : "", strlen(prefix ? prefix : ""), after ? after : "", out};
    Store(user).VisitKeys(VisitSubkey, &search);
    return out[0] != 0;
}

bool LSettingsEnumKeys(LSettingsUser user, char out[260], uint64_t& position, const char* section, const char* sub) {
    out[0] = 0;
    char prefix[kSettingsKeySize];
    if (sub && sub[0]) LSettingsMakeKey(prefix, section, sub);
    else snprintf(prefix, sizeof prefix, "%s", section ? section : "");
    // Without a section there is nothing to list, and position stays as it was.
    if (!prefix[0]) return false;
    EnumSearch search{prefix, strlen(prefix), position, out, false};
    Store(user).VisitKeys(VisitEnum, &search);
    return search.found;
}

void LSettingsOtherDomainName(char out[260], const char* programName) {
    snprintf(out, 260, "%s%s", kMakerDomainPrefix, programName ? programName : "");
    // The cast keeps bytes above 127 from reaching tolower as negative values.
    for (char* p = out; *p; p++) *p = char(tolower(static_cast<unsigned char>(*p)));
}

bool LSettingsSetStringInDomain(LSettingsUser, const char* programName, const char* section, const char* key,
                                const char* text) {
    char domain[260];
    LSettingsOtherDomainName(domain, programName);
    char fullKey[kSettingsKeySize];
    LSettingsMakeKey(fullKey, section, key);
    // A store for the other program's domain, used for this one write; the application's own store
    // is not touched.
    LPreferencesStore other(domain);
    return other.Set(fullKey, text ? text : "");
}

// Reads an optional sign and the digits after any leading blanks or control bytes, and stops at
// the first other byte: " -12px" gives -12, and a text without digits gives 0. Numbers out of
// range stop at plus or minus kMax, so the negation at the end cannot overflow.
int64_t LTextToInt64(const char* text) {
    if (!text) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p >= 0x01 && *p <= 0x20) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    constexpr uint64_t kMax = 9223372036854775807ull;
    uint64_t value = 0;
    // Eighteen digits never pass the largest value: only a longer number is checked
    // digit by digit.
    for (int digits = 0; digits < 18 && *p >= '0' && *p <= '9'; digits++, p++) value = value * 10 + (*p - '0');
    for (; *p >= '0' && *p <= '9'; p++) {
        uint64_t digit = *p - '0';
        // Tests before multiplying, so value never passes kMax. After 922337203685477580 a 7 still
        // fits exactly, while an 8 makes the limit 922337203685477579 and the result becomes kMax.
        if (value > (kMax - digit) / 10) {
            value = kMax;
            break;
        }
        value = value * 10 + digit;
    }
    return negative ? -int64_t(value) : int64_t(value);
}
