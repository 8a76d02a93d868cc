#pragma once
// The keeper of a combo box's rows, and the combo box's data source and delegate: the
// rows live here and the toolkit's list only mirrors them. Texts are matched whole and
// exactly, and a text is never added twice, so the separator row (30 hyphen-minus)
// exists at most once.
//
// Two ways of counting: a position counts every row, an item index skips the separator.
// Adding, inserting and looking up by text answer positions; deleting, data, reading a
// text with separators skipped, selecting by index and the selected entry use item
// indexes. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/gui/LCocoaComboBoxItemModel.h"

class LComboBoxView;
class LGuiImageList;
class LWindow;

class LCocoaComboBoxManager {
public:
    static const char kSeparatorText[];

    // initWithComboBox:llibWindow: an empty list; both commands -1.
    LCocoaComboBoxManager(LComboBoxView* comboBox, LWindow* window);
    LCocoaComboBoxManager(const LCocoaComboBoxManager&) = delete;
    LCocoaComboBoxManager& operator=(const LCocoaComboBoxManager&) = delete;

    int AddItem(const char* utf8);
    int AddItemWithData(const char* utf8, uint64_t data);
    // An image index above 0 on a combo box that is not extended refuses the add (-1).
    int AddItemWithImage(const char* utf8, uint64_t data, int image, int selectedImage);
    // Existing text: its position; negative position: -1; at or past the end: an add.
    int InsertItem(const char* utf8, int position);
    // Reloads; when no row is selected, selects the row at position and shows its text.
    void ReloadAndSelectItem(int position);
    void AddSeparator();
    // Separators are never removed.
    void DeleteItemAtIndex(int index);
    void DeleteAllItems();
    void SelectItemWithText(const char* utf8);
    void SelectItemAtIndex(int index);
    // -1 when nothing is selected or the separator is.
    int GetSelecteditem() const;
    // The field's text cut to 259 bytes on a character boundary.
    void GetCurrentText(char (&text)[260]) const;
    void SetCurrentText(const char* utf8);
    // skipSeparators: index is an item index, else a position. "" when absent.
    void GetItemText(char (&text)[260], int index, bool skipSeparators) const;
    uint64_t GetItemDataAtIndex(int index) const;
    int GetItemWithText(const char* utf8) const;
    // Rows without the separator.
    int GetItemCount() const;

    bool IsPopupMenuOpen() const { return m_popupMenuOpen; }
    void SetDropdownCommand(int command) { m_dropdownCommand = command; }
    int GetSelectionChangeCommand() const { return m_selectionChangeCommand; }
    void SetSelectionChangeCommand(int command) { m_selectionChangeCommand = command; }

    // --- data source and delegate answers (the toolkit side calls these)
    int NumberOfItems() const { return int(m_items.size()); }
    std::string ObjectValueForItemAtIndex(int position) const;
    bool IsSeparatorRow(int position) const;
    // Sends the drop-down command, then marks the list as dropped down.
    void ComboBoxWillPopUp();
    void ComboBoxWillDismiss() { m_popupMenuOpen = false; }
    void ComboBoxSelectionDidChange();
    // A formatter refused a keystroke: its message as the window's bubble tip.
    void DidFailToValidatePartialString(const char* error);
    // Editing ended: a new, non-empty text joins the list.
    void HandleEndEditing();

private:
    int Append(const char* utf8, uint64_t data, bool extended);
    int PositionOfIndex(int index) const;
    void SetImageForItem(LCocoaComboBoxItemModel* item, int image, int selectedImage);

    LComboBoxView* m_comboBox;
    LWindow* m_window;
    std::vector<std::unique_ptr<LCocoaComboBoxItemModel>> m_items;
    LGuiImageList* m_imageList = nullptr;  // nothing sets one: extended rows show no images
    uint64_t m_separators = 0;
    bool m_popupMenuOpen = false;
    int m_dropdownCommand = -1;
    int m_selectionChangeCommand = -1;
};
