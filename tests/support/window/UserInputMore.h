#pragma once
// More of what a user does, through the X server (UserInputMore.cpp): menu commands
// however deep their item sits, and the answers a user gives to message boxes.
#include <functional>
#include <string>

class LWindow;
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace windowtest {

// Opens the menu of a menu bar whose item (at any depth) runs command: a click on the
// bar's title, then the pointer moved onto each submenu's item in turn, and a click on
// the command's item. False (with a failure) when an item never showed.
bool ChooseMenuCommand(GtkWidget* bar, int command);

// Scrolls each scrolled window that holds widget until the widget lies wholly in its
// visible part (the pointer cannot reach what lies under an edge or a scroll bar).
// False when some part stays out of view.
bool ScrollIntoView(GtkWidget* widget);
// The same, then a press once the widget is pressable.
bool ScrollToAndPress(GtkWidget* widget);

// The toolbar item of window with that label pressed where the user finds it: on the
// toolbar, or (when the window is too narrow for it) in the menu of the toolbar's
// overflow arrow.
bool PressToolbarItemWherever(LWindow* window, const char* label);

// The entry titled title of window's pull-down list controlId chosen as a user does:
// the list scrolled into view and clicked, the entry clicked in the menu it opens.
bool ChooseInPullDown(LWindow* window, int controlId, const std::string& title);

// Types text into the focused editable of window as a user does: printable ASCII with
// real keys, and every other character (full-width digits, kana) committed at the cursor
// over the selection as an input method commits it, since no key gives one. False when a
// key found no keycode or no editable had the focus.
bool TypeTextWithInputMethod(GtkWindow* window, const char* text);

// Once a message box shows, its button for response is clicked (through PressResponse);
// with every, each box that shows later in the test too. seen runs with the box first.
void PressResponseWhenShown(int response, std::function<void(GtkWindow*)> seen = {}, bool every = false);

}  // namespace windowtest
