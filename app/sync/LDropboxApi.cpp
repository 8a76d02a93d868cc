/*
 * Builds the ASCII JSON arguments that requests to the storage provider carry, and reads its
 * replies back. A path goes through DropboxApiPath first and is then written into an argument by
 * DropboxJsonAppendString. A reply has to pass JsonIsComplete before the parser sees it, and
 * DropboxJsonText then picks out single texts. For uploads, DropboxNextUpload chooses the next
 * request's kind and length from the bytes already sent, and DropboxUploadArgument words that
 * request. The chunk size is the only changeable state kept here.
 */
#include "app/sync/LDropboxApi.h"

#include <cstdio>
#include <cstring>

#include "framework/core/LJson.h"
#include "framework/core/LLog.h"

bool DropboxApiPath(const char* path, char out[260]) {
    out[0] = 0;
    if (!path || !path[0] || strcmp(path, "/") == 0) return true;
    // n is the length the whole path needs, added slash included, not the length that fitted, so
    // anything above 259 means a cut. "docs/a" becomes "/docs/a" with n = 7; 259 bytes without a
    // slash need 260 and are refused.
    int n = snprintf(out, 260, path[0] == '/' ? "%s" : "/%s", path);
    if (n < 0 || n > 259) {
        out[0] = 0;
        return false;
    }
    return true;
}

namespace {

// unit is one UTF-16 code unit, at most 0xFFFF, so six characters and the terminator fit in text.
void AppendEscape(LStringLongTemplate<char>& out, unsigned unit) {
    char text[8];
    snprintf(text, sizeof text, "\\u%04x", unit);
    out.Append(text);
}

}  // namespace

// Null is written as an empty string. On false, out keeps the opening quote and whatever was
// appended before the bad byte, so the caller has to drop it.
bool DropboxJsonAppendString(LStringLongTemplate<char>& out, const char* text) {
    out.AppendChar('"');
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p) {
        unsigned c = *p;
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out.AppendChar('\\');
                out.AppendChar(static_cast<char>(c));
            } else if (c < 0x20 || c == 0x7F) {
                AppendEscape(out, c);
            } else {
                out.AppendChar(static_cast<char>(c));
            }
            p++;
            continue;
        }
        int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : -1;
        if (extra < 0) return false;
        // The lead byte keeps 5, 4 or 3 payload bits for one, two or three following bytes. For E3
        // 81 82 the mask 0x0F leaves 3, and two steps of six bits give 0x3042.
        unsigned code = c & (0x3F >> extra);
        for (int i = 1; i <= extra; i++) {
            // The terminating zero is no continuation byte either, so a sequence cut by the end of
            // the text stops here before anything past it is read.
            if ((p[i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // The smallest code point that needs each length; a lower one is an overlong form, such as
        // E0 80 80 for zero.
        static const unsigned kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, whose top ten bits give D83D and whose low ten give DE00.
            code -= 0x10000;
            AppendEscape(out, 0xD800 + (code >> 10));
            AppendEscape(out, 0xDC00 + (code & 0x3FF));
        } else {
            AppendEscape(out, code);
        }
        p += extra + 1;
    }
    out.AppendChar('"');
    return true;
}

bool DropboxEntryPathIsSafe(const char* path) {
    size_t length = strlen(path);
    if (length == 0 || length > 259) return false;
    // One leading slash is skipped. A second one, or one at the end, leaves an empty component,
    // which is refused below.
    const char* component = path[0] == '/' ? path + 1 : path;
    for (;;) {
        const char* end = strchr(component, '/');
        size_t n = end ? static_cast<size_t>(end - component) : strlen(component);
        if (n == 0 || (n == 1 && component[0] == '.') || (n == 2 && component[0] == '.' && component[1] == '.'))
            return false;
        for (size_t i = 0; i < n; i++) {
            unsigned char c = static_cast<unsigned char>(component[i]);
            if (c < 0x20 || c == 0x7F || c == '\\') return false;
        }
        if (!end) return true;
        component = end + 1;
    }
}

// Replaces what out held. tail goes in verbatim, so it must be ready JSON that starts with a
// comma. Name "path" and path "a.txt" give {"path":"/a.txt"}.
bool DropboxPathArgument(LStringLongTemplate<char>& out, const char* name, const char* path, const char* tail) {
    char apiPath[260];
    if (!DropboxApiPath(path, apiPath)) return false;
    out.SetText("{");
    DropboxJsonAppendString(out, name);
    out.AppendChar(':');
    if (!DropboxJsonAppendString(out, apiPath)) return false;
    out.Append(tail);
    out.AppendChar('}');
    return true;
}

void DropboxLogSkippedEntry(const char* path) {
    char shown[300];
    // At most 290 bytes are shown. The cast below keeps bytes of multi-byte characters, negative
    // where char is signed, from being taken for controls.
    snprintf(shown, sizeof shown, "%.290s", path);
    for (char* p = shown; *p; p++)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) *p = '?';
    LLogProgram().WriteWithParam("クラウドの一覧で使えない名前を飛ばしました: ", shown, kLogWarning);
}

namespace {

// The reader forgives a text that simply stops; a reply cut short must not pass as a
// shorter listing. True when one object or array opens the text, closes at depth 0 with
// its strings closed, and only blanks follow.
bool JsonIsComplete(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') p++;
    if (*p != '{' && *p != '[') return false;
    int depth = 0;
    bool inString = false;
    for (; *p; p++) {
        char c = *p;
        if (inString) {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string.
            if (c == '\\' && p[1]) {
                p++;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            depth++;
        } else if (c == '}' || c == ']') {
            // Leaves p on the closing bracket. When the text runs out first, *p is zero and the
            // test after the loop refuses it, as for {"a":[1] which stops at depth 1.
            if (--depth == 0) break;
        }
    }
    if (depth != 0 || !*p) return false;
    for (p++; *p; p++)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return false;
    return true;
}

}  // namespace

// An incomplete reply gives 2 without a message and leaves root untouched.
int DropboxParseReply(LTaskMonitor& monitor, const char* reply, LJsonMember& root) {
    if (!JsonIsComplete(reply)) return 2;
    LJsonParseState state;
    return LJsonParse(state, monitor, root, reply);
}

// The text belongs to the member's node, so root has to stay alive while the pointer is in use.
const char* DropboxJsonText(const LJsonMember& root, const char* name) {
    LJsonMember* member = root.node.FindMember(name);
    return member && member->node.type == kJsonString ? member->node.GetText() : "";
}

bool DropboxParseUtcStamp(const char* text, time_t* out) {
    int year, month, day, hour, minute, second;
    char zone = 0;
    // The zone letter is the seventh field, so a stamp ending after its seconds fails. Second 60
    // is let through for leap seconds; timegm carries it into the next minute.
    if (sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &zone) != 7 ||
        zone != 'Z' || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return false;
    struct tm fields = {};
    // struct tm counts years from 1900 and months from 0: 2024-03 becomes 124 and 2.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    *out = timegm(&fields);
    return true;
}

namespace {
uint64_t g_chunkSize = kDropboxChunkSize;

// overwrite wins over a revision; without either, the file is only added.
void AppendMode(LStringLongTemplate<char>& out, bool overwrite, const char* revision) {
    if (overwrite) {
        out.Append("\"overwrite\"");
    } else if (revision && revision[0]) {
        out.Append("{\".tag\":\"update\",\"update\":");
        DropboxJsonAppendString(out, revision);
        out.AppendChar('}');
    } else {
        out.Append("\"add\"");
    }
}
}  // namespace

uint64_t DropboxChunkSize() { return g_chunkSize; }
void DropboxSetChunkSize(uint64_t bytes) { g_chunkSize = bytes ? bytes : kDropboxChunkSize; }

// sent must not exceed size, or the subtraction wraps. Size 10 with chunk 4 goes as start 4,
// append 4, finish 2; size 8 as start 4, finish 4, so a finish always has bytes to carry.
void DropboxNextUpload(uint64_t size, uint64_t sent, uint64_t chunk, int* kind, uint64_t* length) {
    uint64_t remaining = size - sent;
    if (size <= chunk) {
        *kind = kUploadWhole;
        *length = size;
    } else if (sent == 0) {
        *kind = kUploadStart;
        *length = chunk;
    } else if (remaining > chunk) {
        *kind = kUploadAppend;
        *length = chunk;
    } else {
        *kind = kUploadFinish;
        *length = remaining;
    }
}

bool DropboxUploadArgument(LStringLongTemplate<char>& out, int kind, const char* apiPath, bool overwrite,
                           const char* revision, const char* sessionId, uint64_t offset) {
    out.Empty();
    // A start names no path yet: path and mode travel in the commit of the finish.
    if (kind == kUploadStart) {
        out.SetText("{\"close\":false}");
        return true;
    }
    if (kind == kUploadAppend || kind == kUploadFinish) {
        char number[32];
        snprintf(number, sizeof number, "%llu", static_cast<unsigned long long>(offset));
        out.SetText("{\"cursor\":{\"session_id\":");
        if (!DropboxJsonAppendString(out, sessionId)) return false;
        out.Append(",\"offset\":");
        out.Append(number);
        out.AppendChar('}');
        if (kind == kUploadAppend) {
            out.Append(",\"close\":false}");
            return true;
        }
        out.Append(",\"commit\":{\"path\":");
        if (!DropboxJsonAppendString(out, apiPath)) return false;
        out.Append(",\"mode\":");
        AppendMode(out, overwrite, revision);
        out.Append(",\"autorename\":false,\"mute\":false}}");
        return true;
    }
    out.SetText("{\"path\":");
    if (!DropboxJsonAppendString(out, apiPath)) return false;
    out.Append(",\"mode\":");
    AppendMode(out, overwrite, revision);
    if (!overwrite) out.Append(",\"autorename\":false");
    out.AppendChar('}');
    return true;
}
