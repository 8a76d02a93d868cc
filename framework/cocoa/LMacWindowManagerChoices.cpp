// The pull-down lists, combo boxes and up/down inputs of one window: made from their
// descriptions and found by id for the window layer.
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <strings.h>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaComboBoxImpl.h"
#include "framework/cocoa/LCocoaInputUpDownImpl.h"
#include "framework/cocoa/LCocoaPullDownListImpl.h"
#include "framework/cocoa/LCocoaPullDownListMenuDelegate.h"
#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LCocoaComboBoxManager.h"

// Makes the pull-down lists, combo boxes and up/down inputs of a window from their requests and
// finds them again by id. CreateListControl returns a control that is not yet in any view, or null
// for another kind; CreateControl relies on that null to try its other kinds, and adds the result
// to the content view. The getters search the content view anew on each call and let FromView
// settle whether the view is of the wanted type. FillFontList uses the same lookup to fill a list
// with the installed font families.
LCocoaControlImpl* LMacWindowManager::CreateListControl(const LControlRequest& request) {
    switch (request.kind) {
    case LControlKind::PullDownList: {
        LCocoaPullDownListImpl* list = LCocoaPullDownListImpl::Create(request, m_window);
        list->SetMenuDelegate(new LCocoaPullDownListMenuDelegate(list, m_window));
        return list;
    }
    case LControlKind::ComboBox: {
        LCocoaComboBoxImpl* box = LCocoaComboBoxImpl::Create(request, m_window);
        box->SetManager(new LCocoaComboBoxManager(box, m_window));
        return box;
    }
    case LControlKind::UpDownInput: {
        LCocoaInputUpDownImpl* input = LCocoaInputUpDownImpl::Create(request, m_window);
        input->SetReadOnly(request.edit.readOnly);
        return input;
    }
    default:
        return nullptr;
    }
}

LPullDownList* LMacWindowManager::GetPullDownList(int id) const {
    return LCocoaPullDownListImpl::FromView(LCocoaFindControlView(m_contentView, id));
}

LComboBoxView* LMacWindowManager::GetComboBoxView(int id) const {
    return LCocoaComboBoxImpl::FromView(LCocoaFindControlView(m_contentView, id));
}

LCocoaComboBoxManager* LMacWindowManager::GetComboBoxManager(int id) const {
    LCocoaComboBoxImpl* box = LCocoaComboBoxImpl::FromView(LCocoaFindControlView(m_contentView, id));
    return box ? box->GetManager() : nullptr;
}

LUpDownInputView* LMacWindowManager::GetUpDownInputView(int id) const {
    return LCocoaInputUpDownImpl::FromView(LCocoaFindControlView(m_contentView, id));
}

void LMacWindowManager::FillFontList(int id) {
    LCocoaPullDownListImpl* list = LCocoaPullDownListImpl::FromView(LCocoaFindControlView(m_contentView, id));
    if (!list) return;
    PangoFontFamily** families = nullptr;
    int count = 0;
    // Pango allocates the array but keeps the families themselves, so g_free releases only the
    // array, after the names have been copied.
    pango_context_list_families(gtk_widget_get_pango_context(list->Widget()), &families, &count);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(pango_font_family_get_name(families[i]));
    g_free(families);
    // Ignoring case puts "arial" before "Courier"; plain string order would place every capital
    // first.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    // Nothing is removed here first, so the families are added to the items the list has.
    for (const std::string& name : names) list->AddItemWithFont(name.c_str(), name.c_str());
}
