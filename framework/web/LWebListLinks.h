#pragma once
// Icon link cells written short. In a long list most of the page is the icon links every
// row repeats with its own number: the same address but for a few parameter values, the
// same picture and title; and a browser takes many times longer over a row of links and
// pictures than over its text. When a column holds enough such links and nothing else,
// the table writes the column's shape once, before the table (for table.js, and a style
// rule that draws the icon as the cell's background), and each cell only the parts of its
// address that differ, its "holes"; the script makes from them the very link the cell
// would have carried when the mouse comes over it or a click reaches it. Connection
// thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/LStringLongTemplate.h"

class LWebListRow;

struct LWebListLinkShape {
    bool active = false;
    // The address is split at its "&"; each part keeps a common head and tail, and the
    // hole between them differs from row to row.
    std::vector<uint32_t> heads, tails;
    // For the script: the address text around the holes (one more than the holes).
    std::vector<std::string> pieces;
    std::string icon, title;
    // Where the parts of each row's address lie (rows in the order the search was given
    // them): rowParts[row] is the place in parts of its pairs of start and length, one per
    // part, from the address's start; kWebListNoParts for a row without them. So the write
    // that follows the search cuts the holes without splitting the addresses again.
    std::vector<uint32_t> rowParts;
    std::vector<uint16_t> parts;
};
constexpr uint32_t kWebListNoParts = 0xFFFFFFFFu;

// Fills shapes[i] from cell index i of every row (in list order) and makes it
// active when at least minLinks cells there are icon links of one picture and title,
// every other cell there is empty, the addresses have the same number of parts and no
// blank, and the picture's name is a plain file name (it goes into the style sheet).
void WebListFindLinkShapes(const std::vector<const LWebListRow*>& rows, int minLinks,
                           const std::vector<LWebListLinkShape*>& shapes);
// Appends the cell's holes joined by blanks, as HTML; false (nothing appended) when its
// address does not fit the shape.
bool WebListAppendLinkHoles(const LWebListLinkShape& shape, const LWebListRow& row, int index,
                            LStringLongTemplate<char>& out);
// The same for the row at place rowAt of the rows the search was given (row is that
// row), from the parts the search kept.
bool WebListAppendLinkHolesAt(const LWebListLinkShape& shape, const LWebListRow& row, int index, size_t rowAt,
                              LStringLongTemplate<char>& out);
// What goes before a table whose short cells table.js serves: the style rules drawing
// each active column's icon and the script call handing the columns' shapes to table.js,
// for the table written with data-links=number. Nothing when no column of shapes is
// active. shapes[i] is cell index i's.
bool WebListAppendLinkHead(LStringLongTemplate<char>& out, int number,
                           const std::vector<const LWebListLinkShape*>& shapes);
