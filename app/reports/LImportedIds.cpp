/*
 * Settles whether a line's id may be stored, refusing repeats before the table is asked; it does
 * not remember the id itself, so the caller calls Add once the line has passed.
 */
#include "app/reports/LImportedIds.h"

#include <cstdio>

#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

int LImportedIds::OpenOrBind(const LRecordTable& table, const char* id, const char* label, LRecord& record,
                             bool& existing, char* errorText) const {
    if (Contains(id)) {
        snprintf(errorText, kShortTextSize, "%s「%s」はこのファイルの前の行で読み込まれています", label, id);
        return 2;
    }
    existing = table.OpenRecord(record, id);
    if (!existing) table.BindRecord(record, id);
    // Covers both ways above: neither opening nor binding gave the record an id.
    if (!record.IsBound()) {
        snprintf(errorText, kShortTextSize, "%s「%s」は使えない名前です", label, id);
        return 2;
    }
    return 0;
}
