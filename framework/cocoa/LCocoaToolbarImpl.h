#pragma once
// A window's toolbar on GTK: a GtkToolbar in the band above the content view, its
// items made from the LToolBar's item vector (separators are kept in the table but not
// shown). Lookups by command go over the items now in the toolbar, the first match
// winning. A click sends the item's command (a drop-down arrow its drop-down command)
// to the window. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "framework/gui/LToolBarBackend.h"
#include "framework/gui/LWindow.h"

typedef struct _GtkWidget GtkWidget;
class LCocoaToolbarItemImpl;
class LMacWindowManager;

class LCocoaToolbarImpl : public LToolBarPeer {
public:
    LCocoaToolbarImpl(LWindow* window, const char* identifier);
    // Takes the toolbar off its window and frees its items.
    ~LCocoaToolbarImpl() override;

    // Test seam: the tests reach the toolkit's toolbar through it.
    GtkWidget* Toolbar() const { return m_toolbar; }
    // The item for table index (null for a separator or a missing entry).
    std::unique_ptr<LCocoaToolbarItemImpl> CreateItem(size_t index);
    // The flexible-space or separator name for kinds 5 and 6, else
    // "<identifier>_<label>_<command>".
    std::string GetItemIdentifier(size_t index) const;
    // The first item now in the toolbar with command, or null.
    LCocoaToolbarItemImpl* FindItem(int command) const;
    // The items now in the toolbar, in order.
    std::vector<LCocoaToolbarItemImpl*> ShownItems() const;
    // From a button of item; ownCommand for its menu item (overflowing) and its label,
    // which send the item's command even where the button has an arrow part.
    void HandleItemClick(LCocoaToolbarItemImpl* item, bool ownCommand);

    void SetItems(const std::vector<const LToolBarItem*>* items) override { m_items = items; }
    void ResetItems() override;
    void CreateItems() override;
    void ShowToolbar(bool show) override;
    bool IsToolbarVisible() const override;
    void EnableItem(int command, bool enable) override;
    bool IsItemEnabled(int command) const override;
    void ShowItem(int command, bool visible) override;
    bool IsItemVisible(int command) const override { return FindItem(command) != nullptr; }
    void SetDropDownCommand(int command, int dropDownCommand) override;
    bool GetDropDownItemBounds(int command, float* x, float* y, float* width, float* height) const override;
    void SelectItem(int command, bool selected) override;
    bool IsItemSelected(int command) const override;

private:
    // The window's manager while the window is alive and not being destroyed.
    LMacWindowManager* LiveManager() const;
    void Remove(LCocoaToolbarItemImpl* item);

    GtkWidget* m_toolbar = nullptr;
    LViewHandle m_view = 0;
    std::string m_identifier;
    const std::vector<const LToolBarItem*>* m_items = nullptr;
    std::vector<std::unique_ptr<LCocoaToolbarItemImpl>> m_arrItems;
    std::string m_selected;
};

// Registers the toolbar back-end; called once by LCocoaInitialize.
void LCocoaToolbarInstall();

typedef struct _GtkWindow GtkWindow;
typedef struct _GObject GObject;
class LCocoaView;
