/*
 * Stores a combo box's rows in a vector and has the view reload after each change to them. The
 * adding calls first look for the text and answer the existing row's position, so only a new text
 * reaches the vector. The separator is an ordinary row recognised by its text, which is why calls
 * that take an item index translate it through PositionOfIndex first. In the other direction the
 * view reports pop-ups, selection changes and the end of editing, which become commands to the
 * window or a new row. The view is used without a null check and is not owned, so it must outlive
 * its use here.
 */
#include "framework/gui/LCocoaComboBoxManager.h"

#include "framework/core/LUtf.h"
#include "framework/gui/LCocoaComboBoxExtendedItemModel.h"
#include "framework/gui/LComboBoxView.h"
#include "framework/gui/LSendCommandToWindow.h"
#include "framework/gui/LWindow.h"

const char LCocoaComboBoxManager::kSeparatorText[] = "------------------------------";

LCocoaComboBoxManager::LCocoaComboBoxManager(LComboBoxView* comboBox, LWindow* window)
    : m_comboBox(comboBox), m_window(window) {}

int LCocoaComboBoxManager::GetItemWithText(const char* utf8) const {
    if (!utf8) return -1;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->text == utf8) return int(i);
    return -1;
}

// Tests neither for null nor for a duplicate; callers must have done both. The new row is always
// last, so its position is the new size minus 1.
int LCocoaComboBoxManager::Append(const char* utf8, uint64_t data, bool extended) {
    std::unique_ptr<LCocoaComboBoxItemModel> item;
    if (extended) item = std::make_unique<LCocoaComboBoxExtendedItemModel>();
    else item = std::make_unique<LCocoaComboBoxItemModel>();
    item->text = utf8;
    item->data = data;
    m_items.push_back(std::move(item));
    m_comboBox->ReloadData();
    return int(m_items.size()) - 1;
}

int LCocoaComboBoxManager::AddItem(const char* utf8) { return AddItemWithData(utf8, 0); }

int LCocoaComboBoxManager::AddItemWithData(const char* utf8, uint64_t data) {
    if (!utf8) return -1;
    int existing = GetItemWithText(utf8);
    // The row found keeps its own data; the data passed in is dropped.
    if (existing >= 0) return existing;
    return Append(utf8, data, m_comboBox->IsExtended());
}

int LCocoaComboBoxManager::AddItemWithImage(const char* utf8, uint64_t data, int image, int selectedImage) {
    if (!utf8) return -1;
    int existing = GetItemWithText(utf8);
    if (existing >= 0) return existing;
    bool extended = m_comboBox->IsExtended();
    // This test follows the lookup, so a text already in the list answers its position even when
    // an image was asked for on a plain combo box.
    if (image > 0 && !extended) return -1;
    int position = Append(utf8, data, extended);
    if (extended) SetImageForItem(m_items[size_t(position)].get(), image, selectedImage);
    return position;
}

int LCocoaComboBoxManager::InsertItem(const char* utf8, int position) {
    if (!utf8) return -1;
    int existing = GetItemWithText(utf8);
    if (existing >= 0) return existing;
    if (position < 0) return -1;
    // Unlike a real insertion, this path never selects the new row.
    if (position >= int(m_items.size())) return AddItem(utf8);
    auto item = std::make_unique<LCocoaComboBoxItemModel>();
    item->text = utf8;
    m_items.insert(m_items.begin() + position, std::move(item));
    ReloadAndSelectItem(position);
    return position;
}

void LCocoaComboBoxManager::SetImageForItem(LCocoaComboBoxItemModel*, int, int) {
    // Images come from an image list, and no operation gives the manager one.
    if (!m_imageList) return;
}

// A selection that already exists wins: the row at position is taken only when nothing is
// selected.
void LCocoaComboBoxManager::ReloadAndSelectItem(int position) {
    m_comboBox->ReloadData();
    if (m_comboBox->GetSelectedRow() >= 0 || position < 0 || position >= int(m_items.size())) return;
    m_comboBox->SelectRow(position);
    m_comboBox->SetText(m_items[size_t(position)]->text.c_str());
}

void LCocoaComboBoxManager::AddSeparator() {
    // AddItem answers a position for a new row and an existing one alike, so only a grown list
    // tells that a separator was really added. A second call leaves the count at 1.
    size_t before = m_items.size();
    AddItem(kSeparatorText);
    if (m_items.size() > before) m_separators = 1;
}

bool LCocoaComboBoxManager::IsSeparatorRow(int position) const {
    return position >= 0 && position < int(m_items.size()) && m_items[size_t(position)]->text == kSeparatorText;
}

// Turns an item index into a position by counting the rows that are not separators. With rows A,
// separator, B, index 1 skips position 1 and gives 2; index 2 gives -1.
int LCocoaComboBoxManager::PositionOfIndex(int index) const {
    if (index < 0) return -1;
    int count = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (IsSeparatorRow(int(i))) continue;
        if (count++ == index) return int(i);
    }
    return -1;
}

void LCocoaComboBoxManager::DeleteItemAtIndex(int index) {
    // PositionOfIndex never answers a separator's position, so this call cannot remove one.
    int position = PositionOfIndex(index);
    if (position < 0) return;
    m_items.erase(m_items.begin() + position);
    m_comboBox->ReloadData();
}

void LCocoaComboBoxManager::DeleteAllItems() {
    m_items.clear();
    m_separators = 0;
    m_comboBox->ReloadData();
}

// Moves the selection only; the text in the field stays as it is, unlike in SelectItemAtIndex.
void LCocoaComboBoxManager::SelectItemWithText(const char* utf8) {
    int position = GetItemWithText(utf8);
    if (position >= 0) m_comboBox->SelectRow(position);
}

void LCocoaComboBoxManager::SelectItemAtIndex(int index) {
    int position = PositionOfIndex(index);
    if (position < 0) return;
    m_comboBox->SelectRow(position);
    // SelectRow leaves the text alone, so the field has to be given the row's text separately.
    m_comboBox->SetText(m_items[size_t(position)]->text.c_str());
    m_comboBox->ReloadData();
}

// The reverse of PositionOfIndex: with rows A, separator, B, a selected position 2 has one
// ordinary row before it and gives index 1.
int LCocoaComboBoxManager::GetSelecteditem() const {
    int position = m_comboBox->GetSelectedRow();
    if (position < 0 || position >= int(m_items.size()) || IsSeparatorRow(position)) return -1;
    int index = 0;
    for (int i = 0; i < position; ++i) index += IsSeparatorRow(i) ? 0 : 1;
    return index;
}

void LCocoaComboBoxManager::GetCurrentText(char (&text)[260]) const {
    std::string current = m_comboBox->GetText();
    LTextCopyUtf8(text, current.c_str(), sizeof text);
}

void LCocoaComboBoxManager::SetCurrentText(const char* utf8) { m_comboBox->SetText(utf8 ? utf8 : ""); }

void LCocoaComboBoxManager::GetItemText(char (&text)[260], int index, bool skipSeparators) const {
    int position = skipSeparators ? PositionOfIndex(index) : index;
    text[0] = 0;
    if (position < 0 || position >= int(m_items.size())) return;
    LTextCopyUtf8(text, m_items[size_t(position)]->text.c_str(), sizeof text);
}

// A result of 0 can mean an absent item or a row whose data is 0; callers cannot tell them apart.
uint64_t LCocoaComboBoxManager::GetItemDataAtIndex(int index) const {
    int position = PositionOfIndex(index);
    return position >= 0 ? m_items[size_t(position)]->data : 0;
}

int LCocoaComboBoxManager::GetItemCount() const { return int(m_items.size() - m_separators); }

std::string LCocoaComboBoxManager::ObjectValueForItemAtIndex(int position) const {
    if (position < 0 || position >= int(m_items.size())) return std::string();
    return m_items[size_t(position)]->text;
}

void LCocoaComboBoxManager::ComboBoxWillPopUp() {
    // The command goes out before the flag is set, so code that runs during the send still sees
    // the list as closed.
    LSendCommandToWindow(m_window, m_dropdownCommand);
    m_popupMenuOpen = true;
}

void LCocoaComboBoxManager::ComboBoxSelectionDidChange() { LSendCommandToWindow(m_window, m_selectionChangeCommand); }

void LCocoaComboBoxManager::DidFailToValidatePartialString(const char* error) {
    // A refusal without a message, null or empty, shows no tip.
    if (error && *error && m_window) m_window->ShowBubbleTip(m_comboBox->GetControlId(), error);
}

void LCocoaComboBoxManager::HandleEndEditing() {
    std::string text = m_comboBox->GetText();
    // AddItem ignores a text already listed, so ending an edit repeatedly on the same text adds
    // one row at most.
    if (!text.empty()) AddItem(text.c_str());
}
