#pragma once
// The editors' keys on their grid: the delete menu command, F2 and Return in the quick
// item-code input. Main thread.
#include <cstdint>

class LItemGrid;

// The standard delete menu command (Command-D).
constexpr uint32_t kGridDeleteKey = 0x10000 + 'D';

// True when the key was the grid's: 65604 deletes the selected lines (after the
// question), F2 edits the selected line, Return in input 6511 takes its trimmed text as
// an item code (one more of a line that has it, else a new line of that item).
bool HandleGridKey(LItemGrid& grid, uint32_t key);
