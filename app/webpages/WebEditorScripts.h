#pragma once
// The page variables the editor script (editor.js) reads: the account's privileges,
// the catalogue (code, description, price text, tax choice, warning and stock
// quantities), the tax choices and the business's money format. Every text is
// script-escaped. Connection thread only.
#include "framework/core/LStringLongTemplate.h"

class LProfile;
class LWebDialog;

// text as the inside of a quoted script string that is safe in an inline script
// element and in an eval'd reply: quotes, backslashes, "<", ">", "&" and line breaks are
// escaped, so "</script>" or a quote in a name ends nothing.
void WebAppendScriptString(LStringLongTemplate<char>& out, const char* text);

void WebEditorAppendScriptData(LWebDialog& page, LProfile& business, LStringLongTemplate<char>& out);
// The row deletion with its question, chosen by the editor's path.
void WebEditorAppendDeleteRowScript(const char* path, LStringLongTemplate<char>& out);
