#pragma once
// The user's own template "カスタム" in the shared Templates store: the pages that turn
// a business's style into it make it, once, from "デフォルト". Any thread (one at a time
// per store).
inline constexpr const char* kCustomTemplateName = "カスタム";

// When the store has no record "カスタム", copies every value of the template named
// "デフォルト" into a new record "カスタム" named so. True when "カスタム" exists
// afterwards; false (nothing made) when there is no "デフォルト" to copy or the record
// cannot be written.
bool TemplateEnsureCustom();
