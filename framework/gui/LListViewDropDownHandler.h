#pragma once
// Told when a pull-down cell of a list opens (its items were removed: fill them) and
// when one of its items was chosen. Owned by the window.
class LWindow;
class LListViewControl;
struct LVDropDownCol;

class LListViewDropDownHandler {
public:
    LListViewDropDownHandler() = default;
    virtual ~LListViewDropDownHandler();
    LListViewDropDownHandler(const LListViewDropDownHandler&) = delete;
    LListViewDropDownHandler& operator=(const LListViewDropDownHandler&) = delete;

    virtual void OnFillList(int listId, int column, int row) {}
    virtual void OnItemChosen(int listId, int row, int column, int index, const char* title) {}

    // Becomes the list's drop-down handler for the listed columns (they show pull-downs).
    static void Attach(LListViewDropDownHandler* handler, LWindow* window, int id, const LVDropDownCol* columns);
    // Interface: the list the drop-down opened is forgotten.
    // Removes the items of the pull-down cell that is open in the handler's list.
    void ClearOpenedList();

    LListViewControl* manager = nullptr;
};
