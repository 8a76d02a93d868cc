#pragma once
// A pull-down list on screen: a button showing the chosen entry's title that opens a
// menu of check items built from the entry model (LPullDownList) each time it opens,
// so entries a window adds in its menu-open command are in the menu. Pressing the
// button first ends editing elsewhere in the window; a chosen entry becomes the
// selection and sends the selection command; losing the focus sends the end-edit
// command. Usable outside a window's content view (list cells): commands go to the
// window given at creation, else to the window the view sits in. Main thread.
#include <memory>

#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/gui/LPullDownList.h"

class LCocoaPullDownListMenuDelegate;
class LWindow;

class LCocoaPullDownListImpl : public LCocoaControlImpl, public LPullDownList {
public:
    // The frame in points from request; the selection command starts at -1.
    static LCocoaPullDownListImpl* Create(const LControlRequest& request, LWindow* window);
    static LCocoaPullDownListImpl* FromView(LCocoaView* view);
    ~LCocoaPullDownListImpl() override;

    // The tag; the control handles its own picks.
    void SetID(int id) { SetTag(id); }
    // Takes ownership.
    void SetMenuDelegate(LCocoaPullDownListMenuDelegate* delegate);
    bool IsMenuOpen() const;
    // The menu last opened (null before the first opening).
    GtkWidget* GetMenu() const { return m_menu; }
    // What a press does: ends editing elsewhere, then opens the menu.
    void MouseDown(const void* triggerEvent);
    // A pick of the entry at a menu position: the title, then the selection command.
    void HandleSelection(size_t position);
    LWindow* GetWindow() const;

protected:
    void TitleChanged() override;
    void MenuChanged() override {}
    double MeasureMenuText(const std::string& text) const override;
    double ControlWidth() const override { return Frame().width; }
    bool CoversFirstCharacter(const char* family, const char* utf8) const override;

private:
    LCocoaPullDownListImpl(GtkWidget* button, LWindow* window);
    GtkWidget* BuildMenu();
    static int OnPress(GtkWidget*, void* event, void* self);
    static void OnClicked(GtkWidget*, void* self);
    static int OnFocusOut(GtkWidget*, void* event, void* self);
    static void OnItemActivate(GtkWidget* item, void* self);
    static void OnMenuDeactivate(GtkWidget*, void* self);
    static int CloseMenu(void* self);

    LWindow* m_window;
    GtkWidget* m_label = nullptr;
    GtkWidget* m_menu = nullptr;
    unsigned m_closeSource = 0;
    std::unique_ptr<LCocoaPullDownListMenuDelegate> m_menuDelegate;
};
