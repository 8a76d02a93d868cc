/*
 * Moves the graphic settings between the business's InvoiceStyle record and a TemplateLook.
 * Reading derives the border kind from three stored numbers; storing writes zeros for what the
 * chosen kind does not use, so that the next read finds the same kind. A store goes to the style
 * first and then, with the same values, to the shared custom template.
 */
#include "app/settings/TemplateLook.h"

#include <algorithm>
#include <cstring>

#include "app/records/LProfile.h"
#include "app/render/CustomTemplate.h"
#include "app/render/TemplateRecord.h"
#include "app/settings/InvoiceTitles.h"
#include "framework/store/LRecordTable.h"

namespace {

// The position here is the index into TemplateLook::blocks for reading and storing alike, so both
// orders must change together.
const char* const kBlockKeys[] = {"InvoiceTitleHeaderStyle", "InvoiceDetailsHeaderStyle", "CompanyInfoHeaderStyle",
                                  "BillToShipToHeaderStyle", "TableHeadingTextColor",     "RemittanceSlipHeaderStyle"};

// Colours count from 1 in the record and from 0 in the look: k = 3 stores colors[2]. The caller
// keeps colours within both the look's count and its array.
void StoreInto(TemplateRecord& record, const TemplateLook& look, int colours) {
    for (int k = 1; k <= colours; k++) TemplateSaveColors(record, k, look.colors[k - 1]);
    // A shorter table's count grows with it, or the colours written past it stay unread.
    if (record.HasValue("Colors") && record.GetInt("Colors", 0) < colours) record.SetInt("Colors", colours);
    record.SetInt("BorderStyle", look.kind == kBorderPage ? look.pageBorder : 0);
    record.SetInt("HeaderBorderStyle", look.kind == kBorderRules ? look.headerRule : 0);
    record.SetInt("FooterBorderStyle", look.kind == kBorderRules ? look.footerRule : 0);
    // The stored flag is the reverse of rulesAboveText and is "1" only with rules; for another
    // kind the next read gives rulesAboveText as true.
    record.SetString("HeaderBorderStyleInline", look.kind == kBorderRules && !look.rulesAboveText ? "1" : "0");
    record.SetString("CompanyInfoIncludesLogo", look.logoInCompany ? "1" : "0");
    record.SetString("UseGlobalHeaderStyle", look.oneStyle ? "1" : "0");
    record.SetInt("GlobalHeaderStyle", look.oneStyle ? look.globalStyle : 0);
    for (int i = 0; i < 6; i++) record.SetInt(kBlockKeys[i], look.oneStyle ? 0 : look.blocks[i]);
    record.SetString("ShadeAlternateLines", look.shadeLines ? "1" : "0");
}

}  // namespace

void TemplateLookRead(const LProfile* business, TemplateLook& out) {
    TemplateRecord style;
    InvoiceStyleRead(business, style);
    out.colorCount = std::min(style.colorCount, kTemplateLookColors);
    for (int k = 1; k <= out.colorCount; k++) TemplateGetColorRgb(&style, k, out.colors[k - 1]);
    out.pageBorder = style.GetInt("BorderStyle", 0);
    out.headerRule = style.GetInt("HeaderBorderStyle", 0);
    out.footerRule = style.GetInt("FooterBorderStyle", 0);
    // A page border wins over rules: 2, 1, 0 gives kBorderPage, while 0, 0, 4 gives kBorderRules.
    out.kind = out.pageBorder ? kBorderPage : out.headerRule || out.footerRule ? kBorderRules : kBorderNone;
    out.rulesAboveText = style.GetInt("HeaderBorderStyleInline", 0) == 0;
    out.oneStyle = style.GetInt("UseGlobalHeaderStyle", 1) != 0;
    out.globalStyle = style.GetInt("GlobalHeaderStyle", 0);
    for (int i = 0; i < 6; i++) out.blocks[i] = style.GetInt(kBlockKeys[i], 0);
    out.logoInCompany = style.GetInt("CompanyInfoIncludesLogo", 1) != 0;
    out.shadeLines = style.GetInt("ShadeAlternateLines", 0) != 0;
}

bool TemplateLookStore(const LProfile* business, const TemplateLook& look) {
    if (!business) return false;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    TemplateRecord style;
    misc.OpenOrCreateRecord(style, "InvoiceStyle");
    char name[260];
    style.GetString("Name", kDefaultTemplateName, name);
    // A style without a Name counts as the default template and is refused here too, before any
    // value is set.
    if (strcmp(name, kCustomTemplateName) != 0) return false;
    InvoiceStyleLoadColors(style);
    // With 5 colours in the style and 3 in the look, 3 are stored and the last two stay. The
    // shared template gets the same number.
    int colours = std::min(style.colorCount, look.colorCount);
    StoreInto(style, look, colours);
    // An unchanged style counts as stored. A failed write is only remembered, so the shared
    // template still gets its turn.
    bool ok = !style.IsDirty() || misc.WriteRecord(style);
    LRecordTable templates;
    OpenTemplatesTable(templates);
    TemplateRecord custom;
    // The custom template is opened with its name as the record id. The style has been dealt with
    // by now, so false from here on does not mean that it is unchanged.
    if (!templates.OpenRecord(custom, kCustomTemplateName)) return false;
    InvoiceStyleLoadColors(custom);
    StoreInto(custom, look, colours);
    return (!custom.IsDirty() || templates.WriteRecord(custom)) && ok;
}
