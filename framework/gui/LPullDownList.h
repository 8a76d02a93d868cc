#pragma once
// The entries of a pull-down list as the window layer addresses them. Position 0 of the
// menu holds the title item (tag -1), made by the first add and removed only with
// DeleteAllItems; every later item is an entry whose tag is its item index (entries
// counted from 0, in menu order) or a separator, which has no index. Adding, inserting
// and deleting keep the indexes consecutive. Each entry carries a 64-bit data value
// (-1 when new). The selection and the check mark are kept apart: the check mark
// follows the selection when the program selects and when the menu closes.
//
// The toolkit side derives from this class and shows it (TitleChanged, MenuChanged);
// the model stays usable without a window.
#include <cstdint>
#include <string>
#include <vector>

class LPullDownList {
public:
    struct Item {
        std::string title;
        int tag = -1;
        int64_t data = -1;
        bool separator = false;
        bool enabled = true;
        bool checked = false;
        uint32_t key = 0;       // an LKey value shown as the entry's shortcut (0: none)
        std::string fontName;   // the entry's own font family ("": the menu font)
        const void* image = nullptr;  // an LGuiCocoaImage the entry shows (not owned)
    };

    virtual ~LPullDownList() = default;

    // -1 for an empty or null text. The selection stays as it was.
    int AddItem(const char* utf8);
    int AddItemWithData(const char* utf8, int64_t data);
    int AddItemWithImage(const char* utf8, const void* image, int64_t data);
    // The entry is drawn in family at the menu's size; a family that has no glyph for
    // the title's first character keeps the menu font (CoversFirstCharacter).
    int AddItemWithFont(const char* utf8, const char* family);
    // Before the entry with index (which then moves up by one); appends when no entry
    // has that index.
    int InsertItem(const char* utf8, int index);
    // Interface: separators added or put in at an index.
    void AddItemSeparator();
    // Interface: a separator put in after an entry.
    // Right after the entry with index; nothing when there is none.
    void InsertItemSeparatorAtIndex(int index);
    void DeleteItemAtIndex(int index);
    void DeleteAllItems();
    int GetItemCount() const;
    // "" when no entry has index.
    std::string GetItemTitleAtIndex(int index) const;
    void SetItemDataAtIndex(int64_t data, int index);
    int64_t GetItemDataAtIndex(int index) const;
    // Interface: the key kept with an entry.
    void SetItemKeyAtIndex(uint32_t key, int index);
    // The first entry with exactly this title; -1 when none.
    int FindItem(const char* utf8) const;
    int FindItemWithData(int64_t data) const;

    // -1 clears the selection. The check mark moves along and the title follows.
    void SelectAtIndex(int index);
    // The first entry with exactly this title, else the entry with index 0.
    void SelectWithTitle(const char* utf8);
    int GetSelectedItem() const;
    // Interface: the title of the entry chosen.
    // The selected title shortened to the control's width; "" without a selection.
    std::string GetSelectedItemTitle() const;
    // title as shown in a control width points wide: unchanged when it fits into
    // width - 30 points or that is 0 or less, else cut character by character until
    // the rest and "..." fit.
    std::string GetTruncatedItemTitle(const std::string& title, double width) const;
    void UpdateTitle();
    const std::string& GetTitle() const { return m_title; }

    // The user picked the entry at menu position: it becomes the selection (the check
    // mark stays until the menu closes).
    void SelectPosition(size_t position);
    // Moves the check mark to the selection.
    void CheckSelection();
    size_t GetSelectedPosition() const { return m_selected; }
    const std::vector<Item>& Items() const { return m_items; }
    // The command a pick by the user sends (-1: only a refresh).
    int GetSelectionChangeCommand() const { return m_selectionChangeCommand; }
    void SetSelectionChangeCommand(int command) { m_selectionChangeCommand = command; }
    // The menu position of the entry with index; 0 when none.
    size_t PositionOfIndex(int index) const;

protected:
    // The shown title changed.
    virtual void TitleChanged() {}
    // Items were added, removed or changed.
    virtual void MenuChanged() {}
    // Width in points of text in the menu font; the control's width in points.
    virtual double MeasureMenuText(const std::string& text) const { return double(text.size()) * 7; }
    virtual double ControlWidth() const { return 0; }
    virtual bool CoversFirstCharacter(const char* family, const char* utf8) const { return true; }

private:
    void Renumber();
    static constexpr size_t kNone = size_t(-1);
    std::vector<Item> m_items;
    size_t m_selected = kNone;
    std::string m_title;
    int m_selectionChangeCommand = -1;
};
