// Menu bars: a popup menu whose submenus show as a row of titles in a window.
#include "framework/gui/LMenuMakeTitle.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/gui/LPopupMenuBackend.h"

bool LPopupMenu::CreateBar(LWindow* owner, const char* title) {
    LPopupMenuBackend* backend = LPopupMenuBackend::Get();
    if (!backend) return false;
    // The bar is made before the old menu is released, so a back-end without menu bars leaves this
    // object unchanged.
    LMenuRef bar = backend->CreateMenuBar(title, owner);
    if (!bar) return false;
    if (m_menu && m_ownsMenu) backend->ReleaseMenu(m_menu);
    m_menu = bar;
    m_owner = owner;
    m_ownsMenu = true;
    return true;
}

bool LPopupMenu::RemoveSubmenu(const char* title) {
    LPopupMenuBackend* backend = LPopupMenuBackend::Get();
    if (!m_menu || !backend || !title) return false;
    char clean[kMenuTitleSize];
    // GetSubmenu compares cleaned titles, so the caller's caption is cleaned the same way first.
    // One call removes at most one submenu.
    LMenuMakeTitle(clean, title);
    LMenuRef submenu = backend->GetSubmenu(m_menu, clean);
    if (!submenu) return false;
    backend->RemoveSubmenu(m_menu, submenu);
    return true;
}
