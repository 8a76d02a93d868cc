#pragma once
// State of single views, as window code asks for it. Every helper takes a null view
// and then does nothing (or answers false). Main thread.
class LCocoaView;
class LGuiFont;
struct LRGBColor;

// Hides or shows the view; showing a radio button shows its group too.
void LCocoaViewShow(LCocoaView* view, bool show);
// In a superview, and neither the view nor an ancestor hidden.
bool LCocoaViewIsShown(LCocoaView* view);
// Views that cannot be disabled count as enabled.
bool LCocoaViewIsEnabled(LCocoaView* view);
void LCocoaViewSetEnabled(LCocoaView* view, bool enabled);
// Applies font to the view's title or text at its point size divided by the view's
// backing scale; a static text keeps a third of the size between lines.
void LCocoaViewSetFont(LCocoaView* view, const LGuiFont& font);
// The colour of the view's text (the high byte of each channel).
void LCocoaViewSetTextColor(LCocoaView* view, const LRGBColor& color);
// The colour painted behind the control's own widget.
void LCocoaViewSetBackgroundColor(LCocoaView* view, const LRGBColor& color);
// A top-most panel drops to the normal level; then the window is made key and front.
void LCocoaBringWindowToFront(LCocoaView* view);
// The control of the key window that has the keyboard focus (null when none).
LCocoaView* LCocoaGetFocusedView();
// The keyboard focus is in the view and edits text there (an editable one-line field
// or text view).
bool LCocoaFocusedViewIsEditableText(LCocoaView* view);
