#pragma once
// Icon link cells written short. In a long list most bytes are the icon links every row
// repeats with its own number: the same address but for a few parameter values, the
// same picture and title. When every non-empty cell of a column is such a link, the
// table writes the column's shape once (for table.js) and each cell only the parts of
// its address that differ, its "holes"; the script builds from them the very link the
// cell would have carried. Connection thread only.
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
};

// Fills shapes[i] from cell index i of every row (in list order) and makes it
// active when at least minLinks cells there are icon links of one picture and title,
// every other cell there is empty, and the addresses have the same number of parts and
// no blank.
void WebListFindLinkShapes(const std::vector<const LWebListRow*>& rows, int minLinks,
                           const std::vector<LWebListLinkShape*>& shapes);
// Appends the cell's holes joined by blanks, as HTML; false (nothing appended) when its
// address does not fit the shape.
bool WebListAppendLinkHoles(const LWebListLinkShape& shape, const LWebListRow& row, int index,
                            LStringLongTemplate<char>& out);
// The script call after a table that fills its short link cells: nothing when no column
// of shapes is active. shapes[i] is cell index i's.
void WebListAppendLinkScript(LStringLongTemplate<char>& out, const std::vector<const LWebListLinkShape*>& shapes);
