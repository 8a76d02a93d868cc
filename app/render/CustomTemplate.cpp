/*
 * Makes the user's own template from the standard one unless it is already stored.
 */
#include "app/render/CustomTemplate.h"

#include "app/render/TemplateRecord.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

bool TemplateEnsureCustom() {
    LRecordTable templates;
    OpenTemplatesTable(templates);
    LRecord custom;
    if (templates.OpenRecord(custom, kCustomTemplateName)) return true;
    LRecord standard;
    if (!TemplateFindByName(templates, standard, kDefaultTemplateName)) return false;
    templates.BindRecord(custom, kCustomTemplateName);
    custom.CopyValuesFrom(standard);
    // Must follow the copy, which brings the standard template's name along with its other values.
    custom.SetString("Name", kCustomTemplateName);
    return templates.WriteRecord(custom);
}
