/*
 * Walks a list's rows by position, either all of them or those of a selection walk that the list
 * keeps under a handle; the constructor opens that walk and the destructor closes it.
 */
#include "framework/gui/LVIterator.h"

#include "framework/gui/LListViewControl.h"
#include "framework/gui/LVSelectedRowsIterator.h"
#include "framework/gui/LWindow.h"

LVIterator::LVIterator(LWindow* window, int listId) : m_list(window ? window->GetListView(listId) : nullptr) {}

bool LVIterator::IsValid() const { return m_list && m_list->rowCount() > 0 && m_row >= 0; }

void LVIterator::Next() {
    // The count is read again at each step, so rows added or removed meanwhile change where the
    // walk ends. Once m_row is -1 it stays there.
    if (m_list && m_row >= 0 && uint64_t(m_row) + 1 < m_list->rowCount()) m_row++;
    else m_row = -1;
}

int LVIterator::GetRow() const { return m_list && m_row >= -1 ? m_row : -1; }

LVSelectedRowsIterator::LVSelectedRowsIterator(LWindow* window, int listId) : LVIterator(window, listId) {
    if (m_list) m_handle = m_list->beginSelectedRowsIteration();
}

LVSelectedRowsIterator::~LVSelectedRowsIterator() {
    // Handle 0 means no walk was opened, so there is nothing to close.
    if (m_list && m_handle) m_list->endSelectedRowsIteration(m_handle);
}

bool LVSelectedRowsIterator::IsValid() const {
    return m_handle && m_row >= 0 && m_row < m_list->selectedRowsIterationCount(m_handle);
}

void LVSelectedRowsIterator::Next() {
    if (m_handle && m_row >= 0 && m_row + 1 < m_list->selectedRowsIterationCount(m_handle)) m_row++;
    else m_row = -1;
}

int LVSelectedRowsIterator::GetRow() const {
    return m_list && m_handle && m_row >= 0 ? m_list->selectedRowsIterationRow(m_handle, m_row) : -1;
}
