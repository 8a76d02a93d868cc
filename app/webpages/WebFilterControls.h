#pragma once
// The filter controls of the document list pages, written inline (not as dialog rows).
// A control's value is the request parameter named by its id in decimal. Connection
// thread only.
class LWebPage;

// options end with null; each option's value is "<index>$<URL-encoded text>".
void WebWriteSelect(LWebPage& page, int id, const char* label, const char* const* options, const char* attributes,
                    int selectedIndex);
void WebWriteDateInput(LWebPage& page, int id, const char* label, const char* attributes, bool enabled, int size);
void WebWriteInlineButton(LWebPage& page, int id, const char* caption, const char* attributes);
void WebWriteDateButtonsEnableScript(LWebPage& page, const char* name, bool enabled);
