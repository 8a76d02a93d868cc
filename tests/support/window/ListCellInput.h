#pragma once
// A list's pull-down cell used with the pointer, as a user does: a click on the row,
// a click on the cell (its pop-up opens), a click on the item. Under the Xvfb of the
// window tests.
#include <string>
#include <vector>

class LWindow;

namespace windowtest {

// A click (button 1 left, 3 right) in the middle of a cell of list listId of page (a
// window, or a page embedded in window); column counts the list's shown columns.
bool ClickListCell(LWindow* window, LWindow* page, int listId, int row, int column, unsigned button = 1);

// In list listId of page (a window, or a page embedded in window), the pull-down cell
// at row and data column column is opened by clicks and item clicked in its pop-up.
// The texts the pop-up offered go to offered (when given). The cell's text afterwards;
// "<not offered>" when the pop-up had no such item, "<no pop-up>" when none opened.
std::string ChooseInListCell(LWindow* window, LWindow* page, int listId, int row, int column, const std::string& item,
                             std::vector<std::string>* offered = nullptr);

// A picker list showing one row: the row clicked and Return pressed, as a user picks it.
// False, with the picker cancelled so that the test goes on, when the row never showed or
// the picker did not close.
bool PickTheOnlyRow(LWindow* list, int listId);

}  // namespace windowtest
