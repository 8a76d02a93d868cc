#pragma once
// A window's order for a list's rows when the user clicks a column header. The list
// stores the two compared cells' 64-bit values in dataA and dataB just before each
// Compare; rows end up in increasing order of Compare. The default Compare is the
// natural order of the texts, turned over while the list sorts descending. Owned by the
// window, never by the list; the list forgets it when either goes.
#include <cstdint>
#include <string>

class LWindow;
class LListViewControl;

class LListViewSorter {
public:
    LListViewSorter() = default;
    explicit LListViewSorter(int initialColumn) : column(initialColumn) {}
    virtual ~LListViewSorter();
    LListViewSorter(const LListViewSorter&) = delete;
    LListViewSorter& operator=(const LListViewSorter&) = delete;

    virtual int Compare(const char* textA, const char* textB);
    // Run before every sort.
    virtual void PrepareSort() {}
    // The key of a cell's text for a sort by column, when this sorter orders such cells
    // as the bytes of their keys compare (ascending); false when only Compare can. A
    // large list then makes each row's key once instead of comparing through Compare.
    virtual bool SortKey(int column, const char* text, std::string& key) const { return false; }

    // Attaches and, unless the column is -1, sorts by it ascending. With a key the
    // column and direction the user last chose by a column title ("Column",
    // "Ascending" of the user settings section key) come back instead, and each later
    // choice is kept there.
    void AttachAndSort(LWindow* window, int listId, const char* key);
    // The sort of AttachAndSort on the list attached already.
    void SortAsRemembered(const char* key);
    // The user sorted by a column title: kept under the key when there is one.
    void OnUserSorted(int sortColumn, bool ascending);
    // Becomes the list's sorter (its header sorts from now on) without sorting.
    void Attach(LWindow* window, int listId);
    // Interface: the rows sorted by a column, on a header click or asked.
    void SortByColumn(int sortColumn);
    void SortByColumnAscending(int sortColumn, bool ascending);
    void Resort();
    int GetSortColumn() const;
    bool IsSortAscending() const;
    uint64_t GetDataA() const { return dataA; }
    uint64_t GetDataB() const { return dataB; }

    LListViewControl* manager = nullptr;
    int column = 0;
    uint64_t dataA = 0;
    uint64_t dataB = 0;
    char settingsKey[260] = {};
};
