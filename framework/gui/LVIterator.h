#pragma once
// Walks all rows of a window's list in order:
//   for (LVIterator it(window, id); it.IsValid(); it.Next()) use(it.GetRow());
// A missing list gives no rows.
class LWindow;
class LListViewControl;

class LVIterator {
public:
    LVIterator(LWindow* window, int listId);
    virtual ~LVIterator() = default;
    LVIterator(const LVIterator&) = delete;
    LVIterator& operator=(const LVIterator&) = delete;

    virtual bool IsValid() const;
    virtual void Next();
    virtual int GetRow() const;

protected:
    LListViewControl* m_list = nullptr;
    int m_row = 0;
};
