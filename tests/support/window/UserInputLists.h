#pragma once
// What a user does to a message box's check box, a pull-down list, a drop-down button,
// a right click and the menus they open, through the X server (the pointer and
// clicks), as UserInput does for buttons and keys.
#include <functional>
#include <string>

class LWindow;
typedef struct _GtkWindow GtkWindow;
typedef struct _GtkWidget GtkWidget;

namespace windowtest {

// The check box a message box shows under its text; null when it shows none.
GtkWidget* MessageBoxCheckButton(GtkWindow* box);
// Clicks check until it reads active; false when it never does.
bool ClickCheckButtonTo(GtkWidget* check, bool active);
// Once the next message box is on screen, read (when given) sees it, then the button
// that gives response is clicked. A box that does not take the click fails the test.
void AnswerNextMessageBox(int response, std::function<void(GtkWindow*)> read = {});
// In a menu on screen, a click on item; when item lies in the submenu of holder,
// holder is clicked first and item once its submenu shows.
bool ClickShownMenuItem(GtkWidget* holder, GtkWidget* item);
// Opens pull-down list controlId of window with a click and clicks its item at index
// (as SelectPullDownItem counts); true once the list shows that item chosen.
bool ChoosePullDownItem(LWindow* window, int controlId, int index);
// The same for its item titled title; true once the list shows that title.
bool ChoosePullDownItemTitled(LWindow* window, int controlId, const std::string& title);
// A right click as a user gives it at (x, y) of window's client area (points, as ClickAt
// takes them), then a wait until the menu it asked for is on screen. False when no
// menu showed.
bool RightClickUntilMenu(LWindow* window, int x, int y);
// Arms the choice of the item titled title (without its "(&S)" key) in the next popup
// menu, runs open (the user's input that shows the menu) and waits until the item took
// a click. A menu still open after a while (its item was disabled, say) is put away
// with a failure: the menu tracks in a loop of its own, which would never end.
bool ChooseFromMenuOpenedBy(const std::string& title, const std::function<bool()>& open);
// A click on the arrow of window's split toolbar item with that label (a whole
// drop-down item opens its menu with PressToolbarItem).
bool PressToolbarItemArrow(LWindow* window, const char* label);
// A click on the drop-down arrow (the right end) of button controlId of window.
bool PressDropDownArrow(LWindow* window, int controlId);
// The same, and in the menu it opens the item titled title clicked, as above.
bool ChooseFromDropDownButton(LWindow* window, int controlId, const std::string& title);

}  // namespace windowtest
