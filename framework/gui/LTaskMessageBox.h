#pragma once
// A modal question over a window with one or two buttons, for the progress windows
// and LWindow::MessageBoxCritical: the message text above the informative text. The
// message-box layer replaces the stand-in with LSetTaskMessageBox. Main thread only.
class LWindow;

// 1 when the first button ended it, 2 for the second (also Escape and the close box).
// second may be null (one button). style: 0 question, 2 critical.
int LTaskMessageBox(LWindow* owner, const char* informative, const char* message, int style, const char* first,
                    const char* second);

using LTaskMessageBoxFn = int (*)(LWindow* owner, const char* informative, const char* message, int style,
                                  const char* first, const char* second);
// Null brings back the stand-in.
void LSetTaskMessageBox(LTaskMessageBoxFn fn);
