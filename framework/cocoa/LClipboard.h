#pragma once
// Reading the desktop clipboard (the X CLIPBOARD selection) as text. Without a display
// there is no clipboard: nothing is found and the text is empty. Main thread.
#include "framework/core/LStringLongTemplate.h"

// Interface: whether the clipboard offers a kind of data, for enabling a paste.
// True when the clipboard offers the target (a MIME type or an X target name).
bool LClipboardHasFlavor(const char* type);
// Interface: whether the clipboard holds text, for enabling a paste.
// True when the clipboard offers text in any form.
bool LClipboardHasText();
// Interface: the clipboard's text, for a paste a window handles itself.
// The clipboard's text as UTF-8, up to its first NUL; empty when there is none. The
// UTF-8 forms are taken first, then whatever other text form is offered.
void LClipboardGetText(LLongString& out);
