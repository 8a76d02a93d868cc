#pragma once
// The paper kinds pages are drawn on (the first 27 rows of the core's paper table)
// and the mapping of the business's paper-size setting to a paper. Read-only data:
// safe from any thread.
#include "framework/core/LPaperSize.h"

enum : int {
    kPaperKindInvalid = 0,
    kPaperKindA4 = 5,
    kPaperKindA5 = 6,
    kPaperKindA6 = 7,
    kPaperKindA7 = 8,
    kPaperKindLetter = 18,
    kPaperKindLegal = 19,
    kPaperKindCount = 27,
    kPaperKindUnknown = 28,  // an id no row carries; canvases take A4 for it
};

// The rows are the core's paper table; a paper kind is a row id.
using LPaperSizeRow = LPaperSize;

// Row of a paper kind 0..26; null for any other value.
const LPaperSizeRow* LPaperSizeTableRow(int kind);

// Paper-size setting (0..29, see the table in the .cpp) to millimetres, swapped for
// the landscape settings. False, and 0 x 0, for a setting without a paper.
bool PaperSizeGetDimensions(int setting, double* widthMm, double* heightMm);
