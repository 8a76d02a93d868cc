#pragma once
// Reading the desktop clipboard (the X CLIPBOARD selection) as text. Without a display
// there is no clipboard: nothing is found and the text is empty. Main thread.
#include "framework/core/LStringLongTemplate.h"

// True when the clipboard offers the target (a MIME type or an X target name).
bool LClipboardHasFlavor(const char* type);
// True when the clipboard offers text in any form.
bool LClipboardHasText();
// The clipboard's text as UTF-8, up to its first NUL; empty when there is none. The
// UTF-8 forms are taken first, then whatever other text form is offered.
void LClipboardGetText(LLongString& out);
