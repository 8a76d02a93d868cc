#pragma once
// One item of a window's toolbar: a GtkToolItem holding the item view, which holds the
// button (48, 58 or 65 x 42 points: a plain button, or a drop-down button) over a
// 14-point label; the view widens to the label's width + 8 when that is larger. When
// the toolbar overflows, the item shows as a menu item with its label. Flexible spaces
// have neither button nor label. A click on the label is a click on the item (its own
// command, also for a drop-down). The button's accessible name is the label. Main
// thread only.
#include <memory>
#include <string>

#include "framework/gui/LToolBar.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkToolItem GtkToolItem;
class LCocoaDropDownButton;
class LCocoaToolbarImpl;

class LCocoaToolbarItemImpl {
public:
    LCocoaToolbarItemImpl(const LToolBarItem* item, const std::string& identifier, LCocoaToolbarImpl* toolbar);
    ~LCocoaToolbarItemImpl();
    LCocoaToolbarItemImpl(const LCocoaToolbarItemImpl&) = delete;
    LCocoaToolbarItemImpl& operator=(const LCocoaToolbarItemImpl&) = delete;

    GtkToolItem* ToolItem() const { return m_toolItem; }
    // The plain button or the drop-down button's widget (null for a space).
    GtkWidget* Button() const { return m_button; }
    LCocoaDropDownButton* DropDown() const { return m_dropDown.get(); }
    GtkWidget* ItemView() const { return m_view; }
    GtkWidget* Label() const { return m_label; }
    const LToolBarItem* Item() const { return m_item; }
    const std::string& Identifier() const { return m_identifier; }
    bool IsDropDown() const { return m_dropDownKind; }
    // Test seam: the tests read the kind of drop-down and its label through these.
    bool IsDropDownWhole() const { return m_dropDownWhole; }

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    // 0 is ignored.
    void SetIconID(int id);
    // The label text; the item widens to fit it.
    void SetItemString(const char* text);
    // Test seam: the tests read the label text through it.
    const std::string& GetItemString() const { return m_itemString; }
    void SetToolTip(const char* text);
    int GetCommandID() const { return m_commandId; }
    // The button's on state (selected items, check items).
    void SetOn(bool on);
    bool IsOn() const { return m_on; }
    // The width the item takes, in points.
    int GetWidth() const { return m_width; }

private:
    static void OnClicked(GtkWidget* button, void* self);
    static int OnLabelButton(GtkWidget* box, void* event, void* self);
    static void OnMenuActivate(GtkWidget* menuItem, void* self);
    static int OnCreateMenuProxy(GtkToolItem* item, void* self);

    const LToolBarItem* m_item;
    std::string m_identifier;
    LCocoaToolbarImpl* m_toolbar;
    GtkToolItem* m_toolItem = nullptr;
    GtkWidget* m_view = nullptr;
    GtkWidget* m_button = nullptr;
    GtkWidget* m_label = nullptr;
    GtkWidget* m_labelBox = nullptr;  // takes the clicks on the label
    bool m_labelPressed = false;
    GtkWidget* m_image = nullptr;
    GtkWidget* m_menuItem = nullptr;
    std::unique_ptr<LCocoaDropDownButton> m_dropDown;
    bool m_dropDownKind = false;
    bool m_dropDownWhole = false;
    bool m_enabled = true;
    bool m_on = false;
    int m_commandId = -1;
    int m_iconId = -1;
    int m_width = 48;
    std::string m_itemString;
};
