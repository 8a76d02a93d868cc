#pragma once
// Told about drags of a list's rows: the list id, the row a drop lands on (the row
// count below the last row, 0 above the first), positions in window pixels. Owned by
// the window.
class LListViewDragHandler {
public:
    virtual ~LListViewDragHandler() = default;
    virtual void OnDrop(int listId, int dropRow) {}
    virtual void OnDragStart(int listId) {}
    virtual void OnDragEnd(int listId, int x, int y) {}
    virtual void OnDragMove(int listId, int x, int y) {}
};
