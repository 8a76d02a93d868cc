/*
 * Orders a list's rows and brings back the order the user last chose. The sorting calls run
 * PrepareSort first and then leave the work to the list, which asks this object to compare rows.
 * SortAsRemembered sets the settings key that OnUserSorted writes under, so a choice is stored
 * only once a key has been given.
 */
#include "framework/gui/LListViewSorter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/core/LSettings.h"

#include "framework/gui/LListViewControl.h"
#include "framework/gui/LWindow.h"
#include "framework/gui/NaturalCompare.h"

LListViewSorter::~LListViewSorter() {
    if (manager && manager->lvSorter() == this) manager->setLvSorter(nullptr);
}

// Descending order comes from the sign alone: -1 becomes 1 and equal texts stay 0. An override
// replaces this too and has to see to the direction itself.
int LListViewSorter::Compare(const char* textA, const char* textB) {
    int c = NaturalCompare(textA, textB);
    return IsSortAscending() ? c : -c;
}

void LListViewSorter::Attach(LWindow* window, int listId) {
    // The old list is released only if it still uses this sorter; another one installed since then
    // stays.
    if (manager && manager->lvSorter() == this) manager->setLvSorter(nullptr);
    manager = window ? window->GetListView(listId) : nullptr;
    if (manager) manager->setLvSorter(this);
}

void LListViewSorter::AttachAndSort(LWindow* window, int listId, const char* key) {
    Attach(window, listId);
    SortAsRemembered(key);
}

void LListViewSorter::SortAsRemembered(const char* key) {
    snprintf(settingsKey, sizeof settingsKey, "%s", key ? key : "");
    if (!manager) return;
    PrepareSort();
    // Checked after PrepareSort, which may still change the column; at -1 even a stored choice is
    // not read.
    if (column == -1) return;
    int sortColumn = column;
    bool ascending = true;
    char stored[260] = "", direction[260] = "";
    if (settingsKey[0] && LUserSettingsGetString(settingsKey, "Column", "", stored) && stored[0]) {
        char* end = nullptr;
        // The whole text must be a number: in a list of 4 columns "3" is taken, while "3x", "4"
        // and "-1" fall back to the initial column, ascending.
        long chosen = strtol(stored, &end, 10);
        // A column the list no longer has leaves the list's own order.
        if (end && !*end && chosen >= 0 && chosen < manager->ColumnCount()) {
            sortColumn = int(chosen);
            LUserSettingsGetString(settingsKey, "Ascending", "1", direction);
            ascending = strcmp(direction, "0") != 0;
        }
    }
    manager->sortRowsUsingColumn(sortColumn, ascending);
}

void LListViewSorter::OnUserSorted(int sortColumn, bool ascending) {
    if (!settingsKey[0] || sortColumn < 0) return;
    char text[16];
    snprintf(text, sizeof text, "%d", sortColumn);
    LSettingsSetUserString(settingsKey, "Column", text);
    LSettingsSetUserString(settingsKey, "Ascending", ascending ? "1" : "0");
}

void LListViewSorter::SortByColumn(int sortColumn) {
    if (!manager) return;
    PrepareSort();
    // Keeps the direction the list holds for that column.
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
