// Combo boxes of a window, addressed by control id: each operation finds the combo box's
// manager and hands the work to it; a wrong id does nothing and answers the neutral
// value.
#include <cstring>

#include "framework/core/LStringListTemplate.h"
#include "framework/gui/LBackingAlignedRect.h"
#include "framework/gui/LCocoaComboBoxManager.h"
#include "framework/gui/LComboBoxView.h"
#include "framework/gui/LRecentEntries.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

namespace {
constexpr int kUnplacedY = -300;
// Callers give only a width; this height completes the rectangle before it is aligned.
constexpr double kComboHeight = 24;
}  // namespace

bool LWindow::CreateComboBoxAtRect(int id, int x, int y, int width) {
    double fx = x, fy = y, fw = width, fh = kComboHeight;
    LBackingAlignedRect(GetBackingScale(), fx, fy, fw, fh);
    return CreateControlFromRequest(LControlRequestMake(LControlKind::ComboBox, id, "", fx, fy, fw, fh), false);
}

void LWindow::SetComboBoxExtended(int id, bool on) {
    // Goes to the view itself, not to the manager as most calls here do.
    if (LComboBoxView* view = m_peer ? m_peer->GetComboBoxView(id) : nullptr) view->SetExtended(on);
}

int LWindow::AddComboBoxItem(int id, const char* utf8Text, int image, int selectedImage, uint64_t data) {
    LCocoaComboBoxManager* manager = m_peer ? m_peer->GetComboBoxManager(id) : nullptr;
    // The manager takes the data before the two images, the reverse of this method's own order.
    return manager ? manager->AddItemWithImage(utf8Text, data, image, selectedImage) : -1;
}

int LWindow::InsertComboBoxItem(int id, int position, const char* utf8Text) {
    LCocoaComboBoxManager* manager = m_peer ? m_peer->GetComboBoxManager(id) : nullptr;
    return manager ? manager->InsertItem(utf8Text, position) : -1;
}

void LWindow::DeleteAllComboBoxItems(int id) {
    if (LCocoaComboBoxManager* manager = m_peer ? m_peer->GetComboBoxManager(id) : nullptr) manager->DeleteAllItems();
}

void LWindow::SelectComboBoxItemByText(int id, const char* utf8Text) {
    if (LCocoaComboBoxManager* manager = m_peer ? m_peer->GetComboBoxManager(id) : nullptr)
        manager->SelectItemWithText(utf8Text);
}

void LWindow::SetComboBoxFocus(int id) {
    // The kind check matters: for a push button SetDefaultControl would assign the Return key
    // instead of moving the focus.
    if (GetControlKind(id) == LControlKind::ComboBox) SetDefaultControl(id);
}

void LWindow::SetComboBoxDropdownCommand(int id, int command) {
    if (LCocoaComboBoxManager* manager = m_peer ? m_peer->GetComboBoxManager(id) : nullptr)
        manager->SetDropdownCommand(command);
}

void LWindow::SetComboBoxTextChangeCommand(int id, int command) {
    // Only checks that the id exists, so a control of another kind gets the call too.
    if (HasControl(id)) m_peer->SetControlChangeCommand(id, command);
}

int LWindow::AddComboItem(int id, const char* utf8Text) {
    LCocoaComboBoxManager* manager = m_peer ? m_peer->GetComboBoxManager(id) : nullptr;
    return manager ? manager->AddItem(utf8Text) : -1;
}

void LWindow::AddComboItems(int id, const char* const* texts) {
    // The array must end with a null pointer; a null array adds nothing.
    for (const char* const* text = texts; text && *text; ++text) AddComboItem(id, *text);
}

void LWindow::SelectComboItem(int id, int index) {
    if (LCocoaComboBoxManager* manager = m_peer ? m_peer->GetComboBoxManager(id) : nullptr)
        manager->SelectItemAtIndex(index);
}

// The result counts items without separators, so it is not a row position once a separator comes
// before the item. With the rows Alpha, separator, Beta, a search for Beta skips position 1
// without counting it and returns 1, not 2. The first match wins among duplicates, and -1 stands
// for no match, null text or a wrong id.
int LWindow::FindComboItem(int id, const char* utf8Text) const {
    LCocoaComboBoxManager* manager = m_peer ? m_peer->GetComboBoxManager(id) : nullptr;
    if (!manager || !utf8Text) return -1;
    int index = 0;
    for (int position = 0; position < manager->NumberOfItems(); ++position) {
        if (manager->IsSeparatorRow(position)) continue;
        if (manager->ObjectValueForItemAtIndex(position) == utf8Text) return index;
        ++index;
    }
    return -1;
}

void LWindow::GetComboText(int id, char (&text)[260]) const {
    // Cleared before the lookup, so a wrong id leaves an empty string and not the caller's old
    // content.
    text[0] = 0;
    if (LCocoaComboBoxManager* manager = m_peer ? m_peer->GetComboBoxManager(id) : nullptr)
        manager->GetCurrentText(text);
}

void LWindow::SetComboText(int id, const char* utf8Text) {
    LCocoaComboBoxManager* manager = m_peer ? m_peer->GetComboBoxManager(id) : nullptr;
    if (!manager) return;
    const char* text = utf8Text ? utf8Text : "";
    char current[260];
    manager->GetCurrentText(current);
    // Setting the text that is already there ends here and leaves the selection alone. A text of
    // 260 bytes or more cannot equal what the buffer holds, so it is set again each time.
    if (strcmp(current, text) == 0) return;
    manager->SetCurrentText(text);
    manager->SelectItemWithText(text);
}

int LWindow::GetComboItemCount(int id) const {
    LCocoaComboBoxManager* manager = m_peer ? m_peer->GetComboBoxManager(id) : nullptr;
    return manager ? manager->GetItemCount() : 0;
}

void LWindow::SetComboPrompt(int id, const char* utf8Text) {
    // The check for the kind also proves that there is a peer, since GetControlKind answers
    // Missing without one.
    if (GetControlKind(id) == LControlKind::ComboBox) m_peer->SetControlPlaceholder(id, utf8Text ? utf8Text : "");
}

void LWindow::SetComboSelectionChangeCommand(int id, int command) {
    if (LCocoaComboBoxManager* manager = m_peer ? m_peer->GetComboBoxManager(id) : nullptr)
        manager->SetSelectionChangeCommand(command);
}

void LWindow::AddComboSeparator(int id) {
    if (LCocoaComboBoxManager* manager = m_peer ? m_peer->GetComboBoxManager(id) : nullptr) manager->AddSeparator();
}

void LWindow::GetComboItemText(int id, int index, char (&text)[260]) const {
    text[0] = 0;
    if (LCocoaComboBoxManager* manager = m_peer ? m_peer->GetComboBoxManager(id) : nullptr)
        manager->GetItemText(text, index, true);
}

int LWindow::GetComboSelection(int id) const {
    LCocoaComboBoxManager* manager = m_peer ? m_peer->GetComboBoxManager(id) : nullptr;
    return manager ? manager->GetSelecteditem() : -1;
}

void LWindow::LoadComboRecent(int id, const char* section) {
    if (GetControlKind(id) != LControlKind::ComboBox) return;
    // Emptied first, or loading a second time would list the entries twice.
    DeleteAllComboBoxItems(id);
    LStringListTemplate<char> entries;
    // Starts empty so that the selection below has a valid string even if the load writes nothing
    // into it.
    char entryZero[260] = "";
    LRecentEntriesLoad(section, entries, &entryZero);
    for (uint64_t i = 0; i < entries.GetCount(); ++i) AddComboItem(id, entries.Get(i));
    // Selection is by text, so it has to wait until the items are in the list.
    SelectComboBoxItemByText(id, entryZero);
}

void LWindow::SaveComboRecent(int id, const char* section) {
    // Without this check a wrong id would read as empty text, and that would be handed to the save
    // as an entry of the section.
    if (GetControlKind(id) != LControlKind::ComboBox) return;
    char text[260];
    // The buffer is not initialised above; GetComboText terminates it even when it finds no
    // manager.
    GetComboText(id, text);
    LRecentEntriesSave(section, text, true);
}
