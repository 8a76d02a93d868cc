#include "framework/gui/LListViewSorter.h"

#include "framework/gui/LListViewControl.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/NaturalCompare.h"

LListViewSorter::~LListViewSorter() {
    if (manager && manager->lvSorter() == this) manager->setLvSorter(nullptr);
}

int LListViewSorter::Compare(const char* textA, const char* textB) {
    int c = NaturalCompare(textA, textB);
    return IsSortAscending() ? c : -c;
}

void LListViewSorter::Attach(LWindow* window, int listId) {
    if (manager && manager->lvSorter() == this) manager->setLvSorter(nullptr);
    manager = window ? window->GetListView(listId) : nullptr;
    if (manager) manager->setLvSorter(this);
}

void LListViewSorter::AttachAndSort(LWindow* window, int listId, const char*) {
    Attach(window, listId);
    if (!manager) return;
    PrepareSort();
    if (column != -1) manager->sortRowsUsingColumn(column, true);
}

void LListViewSorter::SortByColumn(int sortColumn) {
    if (!manager) return;
    PrepareSort();
    if (sortColumn != -1) manager->sortRowsUsingColumn(sortColumn, manager->isColumnSortAscending(sortColumn));
}

void LListViewSorter::SortByColumnAscending(int sortColumn, bool ascending) {
    if (!manager) return;
    PrepareSort();
    if (sortColumn != -1) manager->sortRowsUsingColumn(sortColumn, ascending);
}

void LListViewSorter::Resort() {
    if (!manager) return;
    PrepareSort();
    manager->sortRows();
}

int LListViewSorter::GetSortColumn() const { return manager ? manager->getSortColumn() : 0; }

bool LListViewSorter::IsSortAscending() const { return manager && manager->isSortAscending(); }
