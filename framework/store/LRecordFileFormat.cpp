#include "framework/store/LRecordFileFormat.h"

#include <cstring>

#include "framework/store/LRecordValue.h"
#include "framework/core/LBoundedTextBuffer.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LTextEscape.h"

namespace {
constexpr char kHex[] = "0123456789ABCDEF";
constexpr uint64_t kSerialiseReserve = 16384;
}  // namespace

uint64_t LRecordEscapeId(const char* id, char* out) {
    LBoundedTextBuffer buffer(out, kShortTextSize);
    uint64_t whole = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(id ? id : ""); *p; p++) {
        if (LUrlIsUnreserved(*p)) {
            buffer.Put(char(*p));
            whole += 1;
        } else {
            buffer.Put('%');
            buffer.Put(kHex[*p >> 4]);
            buffer.Put(kHex[*p & 15]);
            whole += 3;
        }
    }
    buffer.Terminate();
    return whole;
}

void LRecordUnescapeFileName(const char* name, char* out) {
    LBoundedTextBuffer buffer(out, kShortTextSize);
    LUrlDecodeToBuffer(buffer, name);
    buffer.Terminate();
}

void LRecordAppendEncoded(LStringLongTemplate<char>& out, const char* text, uint64_t length) {
    for (uint64_t i = 0; i < length; i++) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (LUrlIsUnreserved(byte)) {
            out.Append(reinterpret_cast<const char*>(&byte), 1);
        } else {
            const char escape[3] = {'%', kHex[byte >> 4], kHex[byte & 15]};
            out.Append(escape, 3);
        }
    }
}

namespace {
// One decoding buffer per thread, grown to the largest record text seen.
thread_local LStringLongTemplate<char> t_scratch;
}  // namespace

LRecordValue* LRecordParseText(const char* text, LRecordValue*& head, LRecordValue* tail) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    if (!*p) return tail;
    uint64_t total = strlen(reinterpret_cast<const char*>(p));
    t_scratch.Reserve(total + 1);
    char* scratch = t_scratch.data;
    while (*p) {
        uint64_t length = 0;
        p += LUrlDecodeToRaw(reinterpret_cast<const char*>(p), "=&", scratch, length);
        LRecordValue* value = nullptr;
        if (length) {
            value = LRecordValueAcquire();
            value->SetName(scratch);
        }
        if (*p == '=') {
            p++;
            if (value) {
                p += LUrlDecodeToRaw(reinterpret_cast<const char*>(p), "&", scratch, length);
                value->text.Empty();
                value->text.Append(scratch, length);
            } else {
                // The value of a nameless pair is skipped unread.
                while (*p && *p != '&') p++;
            }
        }
        if (*p == '&') p++;
        if (!value) continue;
        if (!value->text.data) value->text.SetText("");
        value->dirty = false;
        value->deleted = false;
        if (tail)
            tail->next = value;
        else
            head = value;
        tail = value;
    }
    return tail;
}

void LRecordSerialise(const LRecordValue* head, LStringLongTemplate<char>& out) {
    out.Empty();
    out.Reserve(kSerialiseReserve);
    bool first = true;
    for (const LRecordValue* v = head; v; v = v->next) {
        if (v->deleted) continue;
        if (!first) out.Append("&", 1);
        first = false;
        LRecordAppendEncoded(out, v->name, strlen(v->name));
        out.Append("=", 1);
        // A binary value has no text form in a record file.
        if (!v->isBinary) LRecordAppendEncoded(out, v->text.GetText(), v->text.GetLength());
    }
    if (!out.data) out.SetText("");
}
