#pragma once
// The paper table (27 rows, the row id is the paper kind) and the mapping of the
// business's paper-size setting to a paper. Read-only data: safe from any thread.

enum : int {
    kPaperKindInvalid = 0,
    kPaperKindA4 = 5,
    kPaperKindA7 = 8,
    kPaperKindLetter = 18,
    kPaperKindLegal = 19,
    kPaperKindCount = 27,
    kPaperKindUnknown = 28,  // an id no row carries; canvases take A4 for it
};

enum : int {
    kPaperGroupNone = 0,
    kPaperGroupIsoA = 1,
    kPaperGroupIsoB = 2,
    kPaperGroupNorthAmerican = 3,
    kPaperGroupManual = 4,
    kPaperGroupThermalRoll = 5,
};

struct LPaperSizeRow {
    int id;
    double widthMm;
    double heightMm;
    int group;
    const char* key;
    const char* displayName;
};

// Row of a paper kind 0..26; null for any other value.
const LPaperSizeRow* LPaperSizeTableRow(int kind);

// Paper-size setting (0..29, see the table in the .cpp) to millimetres, swapped for
// the landscape settings. False, and 0 x 0, for a setting without a paper.
bool PaperSizeGetDimensions(int setting, double* widthMm, double* heightMm);
