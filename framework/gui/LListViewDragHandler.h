#pragma once
// Told about drags of a list's rows: the list id, the row a drop lands on (the row
// count below the last row, 0 above the first), positions in window pixels. Owned by
// the window; the list forgets it when either goes.
class LWindow;
class LListViewControl;
class LDragSource;

class LListViewDragHandler {
public:
    LListViewDragHandler() = default;
    virtual ~LListViewDragHandler();
    LListViewDragHandler(const LListViewDragHandler&) = delete;
    LListViewDragHandler& operator=(const LListViewDragHandler&) = delete;

    virtual void OnDrop(int listId, int dropRow) {}
    virtual void OnDragStart(int listId) {}
    virtual void OnDragEnd(int listId, int x, int y) {}
    virtual void OnDragMove(int listId, int x, int y) {}

    // Becomes the list's drag handler; a missing list leaves the id -1.
    void Attach(LWindow* window, int id);
    // The list forgets the handler and the handler the list (id -1).
    void Detach();

    int listId = -1;
    LListViewControl* manager = nullptr;
    LDragSource* dragSource = nullptr;
};
