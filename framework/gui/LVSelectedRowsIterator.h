#pragma once
// Walks the rows that were selected when it was made, following each row by identity,
// so the caller may delete or move rows while it walks. At its end the list sends one
// selection command when the selection differs from the one at the start.
#include "framework/gui/LVIterator.h"

class LVSelectedRowsIterator : public LVIterator {
public:
    LVSelectedRowsIterator(LWindow* window, int listId);
    ~LVSelectedRowsIterator() override;

    bool IsValid() const override;
    void Next() override;
    int GetRow() const override;

private:
    int m_handle = 0;  // the list's walk (0: nothing was selected)
};
