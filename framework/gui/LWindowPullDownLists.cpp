// Pull-down lists of a window, addressed by control id: each operation finds the list
// and hands the work to it; a wrong id does nothing and answers the neutral value.
#include <string>

#include "framework/core/LStringListTemplate.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LBackingAlignedRect.h"
#include "framework/gui/LPullDownList.h"
#include "framework/gui/LRecentEntries.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

namespace {
// The y a list is given when it is created without a position of its own.
constexpr int kUnplacedY = -300;
}  // namespace

// Answers null when there is no peer as well, so the methods below need to test only the list.
LPullDownList* LWindow::GetPullDownList(int id) const { return m_peer ? m_peer->GetPullDownList(id) : nullptr; }

bool LWindow::CreatePullDownList(int id) {
    if (!CreateControlFromRequest(LControlRequestMake(LControlKind::PullDownList, id, "", 0, kUnplacedY, 500, 30), false))
        return false;
    // The list sends its own id as the command until SetPullDownSelectionCommand gives it another.
    if (LPullDownList* list = GetPullDownList(id)) list->SetSelectionChangeCommand(id);
    return true;
}

// Answers null when the control could not be created, and otherwise whatever the lookup by id
// finds.
LPullDownList* LWindow::CreatePullDownListAtRect(int id, int x, int y, int width, int height) {
    // The alignment works on these doubles in place, so they are copies of the arguments. The
    // three extra units go on before it: a height of 24 is aligned as 27.
    double fx = x, fy = y, fw = width, fh = height + 3;
    LBackingAlignedRect(GetBackingScale(), fx, fy, fw, fh);
    if (!CreateControlFromRequest(LControlRequestMake(LControlKind::PullDownList, id, "", fx, fy, fw, fh), false))
        return nullptr;
    LPullDownList* list = GetPullDownList(id);
    if (list) list->SetSelectionChangeCommand(id);
    return list;
}

// Answers -1 when the id has no list.
int LWindow::AddPullDownItem(int id, const char* utf8Text) {
    LPullDownList* list = GetPullDownList(id);
    return list ? list->AddItem(utf8Text) : -1;
}

// The array ends with a null pointer: {"A", "B", nullptr} adds two items. A null array adds none.
void LWindow::AddPullDownItems(int id, const char* const* texts) {
    for (const char* const* text = texts; text && *text; ++text) AddPullDownItem(id, *text);
}

// The index comes before the text here but after it in the list's own method.
int LWindow::InsertPullDownItem(int id, int index, const char* utf8Text) {
    LPullDownList* list = GetPullDownList(id);
    return list ? list->InsertItem(utf8Text, index) : -1;
}

void LWindow::DeletePullDownItem(int id, int index) {
    if (LPullDownList* list = GetPullDownList(id)) list->DeleteItemAtIndex(index);
}

void LWindow::ClearPullDown(int id) {
    if (LPullDownList* list = GetPullDownList(id)) list->DeleteAllItems();
}

// A missing list answers -1, which keeps it apart from an empty one.
int LWindow::GetPullDownItemCount(int id) const {
    LPullDownList* list = GetPullDownList(id);
    return list ? list->GetItemCount() : -1;
}

// An empty list is left alone. The index itself is not checked here, so a caller keeps it below
// the item count.
void LWindow::SetPullDownItemData(int id, int index, int64_t data) {
    LPullDownList* list = GetPullDownList(id);
    if (list && list->GetItemCount() > 0) list->SetItemDataAtIndex(data, index);
}

// Zero is the answer for a missing or empty list and also for an item whose data is 0, so a caller
// that must tell these apart asks for the count first.
int64_t LWindow::GetPullDownItemData(int id, int index) const {
    LPullDownList* list = GetPullDownList(id);
    return list && list->GetItemCount() > 0 ? list->GetItemDataAtIndex(index) : 0;
}

// Answers -1 when the id has no list, as the search by text below does.
int LWindow::FindPullDownItemByData(int id, int64_t data) const {
    LPullDownList* list = GetPullDownList(id);
    return list ? list->FindItemWithData(data) : -1;
}

int LWindow::FindPullDownItem(int id, const char* utf8Text) const {
    LPullDownList* list = GetPullDownList(id);
    return list ? list->FindItem(utf8Text) : -1;
}

// Selecting in an empty list is skipped before the list is asked; the index is passed on as given.
void LWindow::SelectPullDownItem(int id, int index) {
    LPullDownList* list = GetPullDownList(id);
    if (list && list->GetItemCount() > 0) list->SelectAtIndex(index);
}

void LWindow::SelectPullDownItemByTitle(int id, const char* utf8Text) {
    if (LPullDownList* list = GetPullDownList(id)) list->SelectWithTitle(utf8Text);
}

// A negative answer means there is nothing to read: GetPullDownText and SavePullDownRecent test
// for it before they ask for a title.
int LWindow::GetPullDownSelection(int id) const {
    LPullDownList* list = GetPullDownList(id);
    return list ? list->GetSelectedItem() : -1;
}

void LWindow::GetPullDownText(int id, char (&text)[260]) const {
    // Ended at once, so that a missing list or no selection leaves an empty text rather than old
    // contents of the buffer.
    text[0] = 0;
    // The whole title: a caller reads the choice, which the shortened display title is not.
    LPullDownList* list = GetPullDownList(id);
    if (list && list->GetSelectedItem() >= 0)
        LTextCopyUtf8(text, list->GetItemTitleAtIndex(list->GetSelectedItem()).c_str(), sizeof text);
}

// Replaces the command the list was given at creation, which was its own id.
void LWindow::SetPullDownSelectionCommand(int id, int command) {
    if (LPullDownList* list = GetPullDownList(id)) list->SetSelectionChangeCommand(command);
}

// Opening the menu has a command of its own, kept by the peer, so setting it leaves the selection
// command alone.
void LWindow::SetPullDownOpenCommand(int id, int command) {
    if (HasControl(id)) m_peer->SetControlCommand(id, kControlCommandMenuOpen, command);
}

void LWindow::FillFontList(int id) {
    // A list that is found also proves the peer is there, since the lookup answers null without
    // one.
    if (GetPullDownList(id)) m_peer->FillFontList(id);
}

void LWindow::LoadPullDownRecent(int id, const char* section) {
    if (!GetPullDownList(id)) return;
    // Cleared before loading, so a section without entries leaves an empty list and not the
    // previous items.
    ClearPullDown(id);
    LStringListTemplate<char> entries;
    LRecentEntriesLoad(section, entries, nullptr);
    if (entries.GetCount() == 0) return;
    for (uint64_t i = 0; i < entries.GetCount(); ++i) AddPullDownItem(id, entries.Get(i));
    // The first entry can be selected only once the items are in, as SelectPullDownItem ignores an
    // empty list.
    SelectPullDownItem(id, 0);
}

void LWindow::SavePullDownRecent(int id, const char* section) {
    LPullDownList* list = GetPullDownList(id);
    // Without a selection nothing is saved, and the stored entries stay as they were.
    if (!list || list->GetSelectedItem() < 0) return;
    // The whole title, not the one shortened for the control's width.
    LRecentEntriesSave(section, list->GetItemTitleAtIndex(list->GetSelectedItem()).c_str(), false);
}
