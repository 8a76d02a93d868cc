#pragma once
// The page variables the editor script (editor.js) reads: the account's privileges,
// the catalogue (code, description, price text, tax choice, warning and stock
// quantities), the tax choices and the business's money format. Every text is
// script-escaped. Connection thread only.
#include "framework/core/LStringLongTemplate.h"

class LProfile;
struct LCurrencyFormat;
class LWebDialog;

void WebEditorAppendScriptData(LWebDialog& page, LProfile& business, LStringLongTemplate<char>& out);
// Only the money format variables that editor.js's money functions read.
void WebEditorAppendMoneyFormat(const LCurrencyFormat& format, LStringLongTemplate<char>& out);
// The row deletion with its question, chosen by the editor's path.
void WebEditorAppendDeleteRowScript(const char* path, LStringLongTemplate<char>& out);
