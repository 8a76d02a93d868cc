#pragma once
// Row colours of a window's list by control id, and the search a list window's find
// field runs; a missing list does nothing.
struct LRGBColor;
class LWindow;

class LListView {
public:
};

// Interface: the row holding a text found and selected.
// Looks for text (case-blind, the cell beginning with it) from startRow in each column
// in turn (the list ends with a negative number). Found: the row becomes the only
// selected row and is scrolled to, nextRow is the row + 1, true. Otherwise nextRow is
// 0, the selection is cleared and the answer false.
bool ListFindAndSelect(LWindow* window, int id, const int* columns, const char* utf8, int startRow, int* nextRow);
