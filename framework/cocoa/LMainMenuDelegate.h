#pragma once
// Lets a window refresh the items of a menu just before the menu shows: when the menu
// opens, menuOpeningCommand (when above 0) goes to the window. Nothing is sent once
// the window has gone. Main thread only.
#include "framework/gui/LWindow.h"

typedef struct _GtkWidget GtkWidget;

class LMainMenuDelegate {
public:
    LMainMenuDelegate() = default;
    ~LMainMenuDelegate();
    LMainMenuDelegate(const LMainMenuDelegate&) = delete;
    LMainMenuDelegate& operator=(const LMainMenuDelegate&) = delete;

    void SetWindow(LWindow* window) { m_window = window ? window->GetViewHandle() : 0; }
    LWindow* GetWindow() const { return LWindow::FromViewHandle(m_window); }
    // Interface: the command sent as a menu of the menu bar opens.
    void SetMenuOpeningCommand(int command) { m_menuOpeningCommand = command; }

    // Becomes the delegate of menu (a GtkMenu); one menu at a time.
    void Attach(GtkWidget* menu);
    void Detach();
    void MenuWillOpen();

private:
    static void OnShow(GtkWidget* menu, void* self);

    LViewHandle m_window = 0;
    int m_menuOpeningCommand = 0;
    GtkWidget* m_menu = nullptr;
};
