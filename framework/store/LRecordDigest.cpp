/*
 * Gathers a record's live values that are not skipped, sorts them by name and feeds each one's
 * name, length and bytes into one running MD5.
 */
#include "framework/store/LRecordDigest.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/core/LMD5.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordValue.h"

namespace {

// Names match whole and by case; a null skipNames ends the loop at once, so nothing is skipped.
bool Skipped(const char* name, const char* const* skipNames) {
    for (const char* const* skip = skipNames; skip && *skip; skip++)
        if (strcmp(*skip, name) == 0) return true;
    return false;
}

}  // namespace

void LRecordDigest(const LRecord& record, const char* const* skipNames, char out[33]) {
    // Borrowed pointers into the record's own list, which must stay unchanged until the last
    // update.
    std::vector<const LRecordValue*> values;
    for (const LRecordValue* value = record.GetValues(); value; value = value->next)
        if (value->IsLive() && !Skipped(value->name, skipNames)) values.push_back(value);
    std::sort(values.begin(), values.end(),
              [](const LRecordValue* a, const LRecordValue* b) { return strcmp(a->name, b->name) < 0; });
    LMd5Context context;
    for (const LRecordValue* value : values) {
        // Name and length go in before the bytes, so no two value lists feed alike.
        LMd5Update(context, value->name, strlen(value->name) + 1);
        // Fed as eight bytes in the machine's byte order: text "ab" named "x" adds 2 + 8 + 2 = 12
        // bytes.
        uint64_t length = value->isBinary ? value->binary.size : value->text.GetLength();
        LMd5Update(context, &length, sizeof length);
        if (value->isBinary) LMd5Update(context, value->binary.data, value->binary.size);
        else LMd5Update(context, value->text.GetText(), length);
    }
    LMd5FinalHex(context, out);
}
