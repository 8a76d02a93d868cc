#pragma once
// The business's invoice style and the shared templates it is copied from: the user's
// own template "カスタム" made from "デフォルト" when missing, a template copied over
// the style by name or by record id, and the style's name. A template that is not
// found never empties the style. Main thread.
class LProfile;

#include "app/render/CustomTemplate.h"
// The style's Name, "デフォルト" when it has none (260 bytes).
void TemplateStyleName(const LProfile* business, char* out260);
// Copies the template of that name (ignoring ASCII case) over the style; false, the
// style untouched, when none matches.
bool TemplateApplyByName(const LProfile* business, const char* name);
// The same for the template whose record id is id.
bool TemplateApplyById(const LProfile* business, const char* id);
// The style becomes the user's own template "カスタム" (written at once); its values stay.
bool TemplateStyleMakeCustom(const LProfile* business);
