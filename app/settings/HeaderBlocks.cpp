/*
 * Loads and stores which block of text stands at each place of the invoice header. The Name in the
 * business's InvoiceStyle record decides the source: the table's defaults, the style record itself
 * for the custom template, or a template found by name. Storing works for the custom template only
 * and keeps two copies in step, the style record and the custom template's record.
 */
#include "app/settings/HeaderBlocks.h"

#include <cstring>

#include "app/records/LProfile.h"
#include "app/render/CustomTemplate.h"
#include "app/render/TemplateRecord.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// The keys and codes are what records hold, so changing them would orphan stored choices. The last
// number of a row must match the count of codes listed before it.
const HeaderBlockPlace kPlaces[kHeaderBlockPlaces] = {
    {10006, "TextBlockLeftHeader", 0, {0, 1, 2, 3, 4}, 5},
    {10007, "TextBlockMiddleHeader", 0, {0, 1, 2, 3, 4}, 5},
    {10008, "TextBlockRightHeader", 1, {0, 1, 2, 3, 4}, 5},
    {10010, "TextBlockTopLeft", 0, {0, 2, 3, 4}, 4},
    {10011, "TextBlockTopMiddle", 0, {0, 2, 3, 4}, 4},
    {10012, "TextBlockTopRight", 0, {0, 2, 3, 4}, 4},
    {10014, "TextBlockMiddleLeft", 2, {0, 2, 3, 4}, 4},
    {10015, "TextBlockCenter", 0, {0, 2, 3, 4}, 4},
    {10016, "TextBlockMiddleRight", 3, {0, 2, 3, 4}, 4},
    {10018, "TextBlockBottomLeft", 5, {0, 5, 6}, 3},
    {10019, "TextBlockBottomRight", 6, {0, 5, 6}, 3},
};

// Indexed by the stored code, 4 being "会社ロゴ"; new texts belong at the end.
const char* const kBlockTexts[] = {"なし", "請求書の名称", "会社情報", "請求書情報", "会社ロゴ", "請求先", "送付先"};

bool OpenStyle(const LProfile* business, LRecordTable& misc, LRecord& style) {
    if (!business) return false;
    misc.OpenFolder(business->dataFolder, "Misc");
    misc.OpenOrCreateRecord(style, "InvoiceStyle");
    return true;
}

void StyleName(const LRecord& style, char (&name)[260]) { style.GetString("Name", kDefaultTemplateName, name); }

// A negative code leaves its place alone, and an equal value is not set again, so an unchanged
// record needs no write.
void Put(LRecord& record, const int (&codes)[kHeaderBlockPlaces]) {
    for (int i = 0; i < kHeaderBlockPlaces; i++)
        if (codes[i] >= 0 && (!record.HasValue(kPlaces[i].key) || record.GetInt(kPlaces[i].key, -1) != codes[i]))
            record.SetInt(kPlaces[i].key, codes[i]);
}

}  // namespace

const HeaderBlockPlace* HeaderBlockPlaceTable() { return kPlaces; }

// Codes outside 0 to 6 give an empty text.
const char* HeaderBlockText(int code) {
    return code >= 0 && code < int(sizeof kBlockTexts / sizeof *kBlockTexts) ? kBlockTexts[code] : "";
}

bool HeaderBlocksLoad(const LProfile* business, int (&codes)[kHeaderBlockPlaces]) {
    if (!business) return false;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord style;
    misc.OpenRecord(style, "InvoiceStyle");  // none: "デフォルト"
    char name[260];
    StyleName(style, name);
    if (strcmp(name, kDefaultTemplateName) == 0) {
        for (int i = 0; i < kHeaderBlockPlaces; i++) codes[i] = kPlaces[i].defaultCode;
        return true;
    }
    const LRecord* source = &style;
    LRecordTable templates;
    LRecord found;
    if (strcmp(name, kCustomTemplateName) != 0) {
        OpenTemplatesTable(templates);
        // The name matches no template: codes is left untouched.
        if (!TemplateFindByName(templates, found, name)) return false;
        source = &found;
    }
    for (int i = 0; i < kHeaderBlockPlaces; i++) codes[i] = source->GetInt(kPlaces[i].key, kPlaces[i].defaultCode);
    return true;
}

bool HeaderBlocksStore(const LProfile* business, const int (&codes)[kHeaderBlockPlaces]) {
    LRecordTable misc;
    LRecord style;
    if (!OpenStyle(business, misc, style)) return false;
    char name[260];
    StyleName(style, name);
    if (strcmp(name, kCustomTemplateName) != 0) return false;
    Put(style, codes);
    // A failed write is remembered, not returned, so the custom template is still updated; the
    // result is true only if both copies succeed.
    bool ok = !style.IsDirty() || misc.WriteRecord(style);
    LRecordTable templates;
    OpenTemplatesTable(templates);
    LRecord custom;
    if (!templates.OpenRecord(custom, kCustomTemplateName)) return false;
    Put(custom, codes);
    return (!custom.IsDirty() || templates.WriteRecord(custom)) && ok;
}
