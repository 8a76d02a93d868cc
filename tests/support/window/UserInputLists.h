#pragma once
// What a user does to a message box's check box and to a menu's items, through the X
// server (the pointer and clicks), as UserInput does for buttons and keys.
#include <functional>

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

}  // namespace windowtest
