/*
 * Holds the entries of a pull-down menu and the current selection. Item 0 is a title item, so
 * callers' indexes, which count only real entries, differ from positions in m_items, which also
 * count the title and separators. PositionOfIndex translates, and Renumber restores the tags after
 * entries come or go. Insertions and deletions also shift m_selected, which is a position.
 * MenuChanged and TitleChanged announce changes.
 */
#include "framework/gui/LPullDownList.h"



// Returns 0 for "not found", which is free for that use because position 0 is the title item. With
// the title, "A", a separator and "B", index 1 gives position 3.
size_t LPullDownList::PositionOfIndex(int index) const {
    if (index < 0) return 0;
    for (size_t i = 1; i < m_items.size(); ++i)
        if (!m_items[i].separator && m_items[i].tag == index) return i;
    return 0;
}

void LPullDownList::Renumber() {
    int tag = 0;
    // Separators are passed over without using up a number, so the tags of the entries run 0, 1, 2
    // without gaps.
    for (size_t i = 1; i < m_items.size(); ++i)
        if (!m_items[i].separator) m_items[i].tag = tag++;
}

int LPullDownList::AddItem(const char* utf8) {
    if (!utf8 || !*utf8) return -1;
    if (m_items.empty()) m_items.push_back(Item());  // the title item
    Item entry;
    entry.title = utf8;
    m_items.push_back(entry);
    Renumber();
    MenuChanged();
    return m_items.back().tag;
}

int LPullDownList::AddItemWithData(const char* utf8, int64_t data) {
    int index = AddItem(utf8);
    size_t position = PositionOfIndex(index);
    // Position 0 means AddItem refused an empty or null text and returned -1.
    if (position == 0) return -1;
    m_items[position].data = data;
    return index;
}

int LPullDownList::AddItemWithImage(const char* utf8, const void* image, int64_t data) {
    int index = AddItemWithData(utf8, data);
    if (size_t position = PositionOfIndex(index)) {
        m_items[position].image = image;
        // AddItem announced the entry before its image was set, so the menu is told once more.
        MenuChanged();
    }
    return index;
}

int LPullDownList::AddItemWithFont(const char* utf8, const char* family) {
    int index = AddItem(utf8);
    size_t position = PositionOfIndex(index);
    // The font is used only if it can show the text's first character; otherwise the entry stays
    // as added, and its index is returned either way.
    if (position && family && *family && CoversFirstCharacter(family, utf8)) {
        m_items[position].fontName = family;
        MenuChanged();
    }
    return index;
}

int LPullDownList::InsertItem(const char* utf8, int index) {
    size_t position = PositionOfIndex(index);
    // An index without an entry appends instead, so the returned index can differ from the one
    // asked for.
    if (position == 0) return AddItem(utf8);
    if (!utf8 || !*utf8) return -1;
    Item entry;
    entry.title = utf8;
    m_items.insert(m_items.begin() + long(position), entry);
    // The entry at position itself moves down, hence >=: a selection at 3 becomes 4 after an
    // insertion at 2 or 3.
    if (m_selected != kNone && m_selected >= position) ++m_selected;
    Renumber();
    MenuChanged();
    return index;
}

void LPullDownList::AddItemSeparator() {
    if (m_items.empty()) m_items.push_back(Item());
    Item separator;
    separator.separator = true;
    m_items.push_back(separator);
    MenuChanged();
}

void LPullDownList::InsertItemSeparatorAtIndex(int index) {
    size_t position = PositionOfIndex(index);
    if (position == 0) return;
    Item separator;
    separator.separator = true;
    // The separator goes after the entry, so that entry keeps its position and only a selection
    // beyond it shifts. No renumbering is needed, as separators have no index.
    m_items.insert(m_items.begin() + long(position) + 1, separator);
    if (m_selected != kNone && m_selected > position) ++m_selected;
    MenuChanged();
}

void LPullDownList::DeleteItemAtIndex(int index) {
    size_t position = PositionOfIndex(index);
    if (position == 0) return;
    // Noted before the erase, after which the same position would name the following item.
    bool wasSelected = m_selected == position;
    m_items.erase(m_items.begin() + long(position));
    if (m_selected != kNone && m_selected > position) --m_selected;
    if (wasSelected) m_selected = kNone;
    Renumber();
    if (m_items.size() > 1 && m_selected == kNone) {
        // The entry before the deleted one takes its place (the first when it was first);
        // chosen after renumbering, so that the index names an entry that still exists.
        SelectAtIndex(index - 1 > 0 ? index - 1 : 0);
    }
    MenuChanged();
}

void LPullDownList::DeleteAllItems() {
    // The title item goes too; the next AddItem or AddItemSeparator puts one back.
    m_items.clear();
    m_selected = kNone;
    MenuChanged();
}

int LPullDownList::GetItemCount() const {
    if (m_items.size() < 2) return 0;
    int count = 0;
    for (size_t i = 1; i < m_items.size(); ++i) count += m_items[i].separator ? 0 : 1;
    return count;
}

std::string LPullDownList::GetItemTitleAtIndex(int index) const {
    size_t position = PositionOfIndex(index);
    return position ? m_items[position].title : std::string();
}

void LPullDownList::SetItemDataAtIndex(int64_t data, int index) {
    if (size_t position = PositionOfIndex(index)) m_items[position].data = data;
}

int64_t LPullDownList::GetItemDataAtIndex(int index) const {
    size_t position = PositionOfIndex(index);
    // A result of 0 can mean either no such entry or a stored 0.
    return position ? m_items[position].data : 0;
}

void LPullDownList::SetItemKeyAtIndex(uint32_t key, int index) {
    if (size_t position = PositionOfIndex(index)) {
        m_items[position].key = key;
        MenuChanged();
    }
}

// Compares the full text exactly and returns the first match, so later duplicates are not found
// this way.
int LPullDownList::FindItem(const char* utf8) const {
    if (!utf8) return -1;
    for (size_t i = 1; i < m_items.size(); ++i)
        if (!m_items[i].separator && m_items[i].tag != -1 && m_items[i].title == utf8) return m_items[i].tag;
    return -1;
}

int LPullDownList::FindItemWithData(int64_t data) const {
    for (size_t i = 1; i < m_items.size(); ++i)
        if (!m_items[i].separator && m_items[i].data == data) return m_items[i].tag;
    return -1;
}

void LPullDownList::SelectAtIndex(int index) {
    for (Item& item : m_items) item.checked = false;
    // Both -1 and an index without an entry clear the selection.
    size_t position = index == -1 ? 0 : PositionOfIndex(index);
    m_selected = position ? position : kNone;
    UpdateTitle();
    CheckSelection();
}

void LPullDownList::SelectWithTitle(const char* utf8) {
    int index = FindItem(utf8);
    // An unknown title falls back to the first entry rather than to no selection.
    SelectAtIndex(index >= 0 ? index : 0);
}

int LPullDownList::GetSelectedItem() const {
    return m_selected != kNone && m_selected < m_items.size() ? m_items[m_selected].tag : -1;
}

std::string LPullDownList::GetSelectedItemTitle() const {
    // This test also ensures that m_selected is a valid position for the next line.
    if (GetSelectedItem() < 0) return std::string();
    return GetTruncatedItemTitle(m_items[m_selected].title, ControlWidth());
}

std::string LPullDownList::GetTruncatedItemTitle(const std::string& title, double width) const {
    // Keeps 30 units of the width free. At width 130, 100 remain; if the ellipsis takes 12, the
    // text is shortened until it measures 88 or less.
    double available = width - 30;
    if (available <= 0 || MeasureMenuText(title) <= available) return title;
    static const char kEllipsis[] = "...";
    double ellipsis = MeasureMenuText(kEllipsis);
    std::string rest = title;
    while (!rest.empty()) {
        // Remove one whole character from the end.
        size_t cut = rest.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) --cut;
        rest.erase(cut);
        if (MeasureMenuText(rest) + ellipsis <= available) break;
    }
    return rest + kEllipsis;
}

void LPullDownList::UpdateTitle() {
    int selected = GetSelectedItem();
    // Stores the full title; shortening happens in GetSelectedItemTitle.
    m_title = selected >= 0 ? m_items[m_selected].title : std::string();
    TitleChanged();
}

// Takes a position, not an index, and changes only m_selected: the title and check marks follow
// once UpdateTitle and CheckSelection are called.
void LPullDownList::SelectPosition(size_t position) {
    if (position == 0 || position >= m_items.size() || m_items[position].separator) return;
    m_selected = position;
}

void LPullDownList::CheckSelection() {
    // Leaves at most one item checked; with kNone no position matches and all marks are cleared.
    for (size_t i = 0; i < m_items.size(); ++i) m_items[i].checked = i == m_selected;
    MenuChanged();
}
