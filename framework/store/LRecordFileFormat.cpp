/*
 * Converts lists of record values to '&'-joined, percent-encoded text and back, and record ids to
 * file names and back. Reading goes through LRecordDecodePairs, which decodes each pair into a
 * per-thread buffer and passes it to a callback; LRecordParseText supplies one that copies pairs
 * into list nodes. Writing goes through LRecordSerialise, which escapes names and texts with
 * LRecordAppendEncoded but adds '=' and '&' raw as separators.
 */
#include "framework/store/LRecordFileFormat.h"

#include <cstring>

#include "framework/store/LRecordFileDecode.h"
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
    // Counts what the full escape needs, even past the point where buffer is full: "a b" becomes
    // "a%20b" and gives 5.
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

using recordfile::kKinds;
using recordfile::kPlain;

void LRecordAppendEncoded(LStringLongTemplate<char>& out, const char* text, uint64_t length) {
    uint64_t at = out.GetLength();
    // Worst case, three characters per byte plus the NUL: 5 bytes appended at 10 need 26. The loop
    // below writes unchecked and relies on this.
    uint64_t need = at + 3 * length + 1;
    // At least doubling keeps a run of small appends from reallocating each time.
    if (need > out.GetCapacity()) out.Reserve(need > 2 * out.GetCapacity() ? need : 2 * out.GetCapacity());
    char* o = out.data + at;
    for (uint64_t i = 0; i < length; i++) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (kKinds.encode[byte] == kPlain) {
            *o++ = char(byte);
        } else {
            o[0] = '%';
            o[1] = kHex[byte >> 4];
            o[2] = kHex[byte & 15];
            o += 3;
        }
    }
    out.length = uint64_t(o - out.data);
    *o = 0;
}

namespace {
// One decoding buffer per thread, grown to the largest record text seen.
thread_local LStringLongTemplate<char> t_scratch;
}  // namespace

void LRecordDecodePairs(const char* text, LRecordPairFunction pair, void* context) {
    const char* p = text ? text : "";
    if (!*p) return;
    uint64_t total = strlen(p);
    // Decoding never lengthens text, so each half holds a whole name or value with its NUL. For
    // "a=b%20c" (7 bytes) the value starts at offset 8 of 16. A callback that decodes another
    // record on this thread would overwrite both.
    t_scratch.Reserve(2 * (total + 1));
    // The name's bytes, then the text's: both stay put while pair looks at them.
    char* name = t_scratch.data;
    char* value = t_scratch.data + total + 1;
    uint64_t nameLength, valueLength;
    while (LRecordDecodeNextPair(p, name, nameLength, value, valueLength))
        if (nameLength) pair(context, name, nameLength, value, valueLength);
}

LRecordValue* LRecordParseText(const char* text, LRecordValue*& head, LRecordValue* tail) {
    struct List {
        LRecordValue*& head;
        LRecordValue* tail;
    } list{head, tail};
    LRecordDecodePairs(
        text,
        [](void* context, const char* name, uint64_t, const char* text, uint64_t length) {
            auto& list = *static_cast<List*>(context);
            LRecordValue* value = LRecordValueAcquire();
            value->SetName(name);
            value->text.Empty();
            value->text.Append(text, length);
            if (!value->text.data) value->text.SetText("");
            value->dirty = false;
            value->deleted = false;
            // A null tail must mean an empty list: otherwise head is overwritten and its nodes are
            // lost.
            if (list.tail)
                list.tail->next = value;
            else
                list.head = value;
            list.tail = value;
        },
        &list);
    return list.tail;
}

void LRecordSerialise(const LRecordValue* head, LStringLongTemplate<char>& out) {
    out.Empty();
    out.Reserve(kSerialiseReserve);
    bool first = true;
    for (const LRecordValue* v = head; v; v = v->next) {
        if (v->deleted) continue;
        // Tied to the first value written, not the first node, so a deleted head leaves no leading
        // '&'.
        if (!first) out.Append("&", 1);
        first = false;
        LRecordAppendEncoded(out, v->name, strlen(v->name));
        out.Append("=", 1);
        // A binary value has no text form in a record file.
        if (!v->isBinary) LRecordAppendEncoded(out, v->text.GetText(), v->text.GetLength());
    }
    if (!out.data) out.SetText("");
}
