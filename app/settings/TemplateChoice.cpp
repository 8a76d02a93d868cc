/*
 * Replaces the business's InvoiceStyle record in Misc with the values of a shared template, and
 * reads or changes the name that record carries. A template is looked up by name or by record id,
 * and both ways end in the same copy, which is reached only once a template was found. Nothing is
 * held between calls: each one opens its tables anew.
 */
#include "app/settings/TemplateChoice.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/records/LProfile.h"
#include "app/render/TemplateRecord.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/store/LRecordValue.h"

namespace {

bool CopyOverStyle(const LProfile* business, const LRecord& chosen) {
    if (!business) return false;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord style;
    misc.OpenOrCreateRecord(style, "InvoiceStyle");
    // A save merges with the file: keys of the old style that the template lacks are
    // removed, so that none of them outlives the choice.
    std::vector<std::string> gone;
    // With A and B in the style and B and C in the template, only A is listed. The names are
    // copied out first because the record changes below.
    for (const LRecordValue* v = style.GetValues(); v; v = v->next)
        if (v->IsLive() && !chosen.HasValue(v->name)) gone.emplace_back(v->name);
    // Name is copied like the other values, so TemplateStyleName gives the template's name from
    // then on.
    style.CopyValuesFrom(chosen);
    for (const std::string& key : gone) {
        style.SetString(key.c_str(), "");
        style.RemoveValue(key.c_str());
    }
    return misc.WriteRecord(style);
}

}  // namespace

void TemplateStyleName(const LProfile* business, char* out260) {
    // The default goes in first, so the caller has a terminated string even without a business or
    // a style record.
    snprintf(out260, 260, "%s", kDefaultTemplateName);
    if (!business) return;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord style;
    if (misc.OpenRecord(style, "InvoiceStyle")) style.GetString("Name", kDefaultTemplateName, out260);
}

bool TemplateApplyByName(const LProfile* business, const char* name) {
    LRecordTable templates;
    OpenTemplatesTable(templates);
    LRecord chosen;
    return name && *name && TemplateFindByName(templates, chosen, name) && CopyOverStyle(business, chosen);
}

bool TemplateApplyById(const LProfile* business, const char* id) {
    LRecordTable templates;
    OpenTemplatesTable(templates);
    LRecord chosen;
    return id && *id && templates.OpenRecord(chosen, id) && CopyOverStyle(business, chosen);
}

bool TemplateStyleMakeCustom(const LProfile* business) {
    if (!business) return false;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord style;
    misc.OpenOrCreateRecord(style, "InvoiceStyle");
    char name[260];
    style.GetString("Name", "", name);
    // Already the user's own: success without a write.
    if (strcmp(name, kCustomTemplateName) == 0) return true;
    style.SetString("Name", kCustomTemplateName);
    return misc.WriteRecord(style);
}
