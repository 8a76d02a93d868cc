#pragma once
// The paper sizes the program prints and renders on: ISO A and B, US sizes, the manual
// size and thermal receipt rolls. Read-only; any thread.

struct LPaperSize {
    enum Kind { kNone = 0, kIsoA = 1, kIsoB = 2, kUs = 3, kManual = 4, kThermalRoll = 5 };
    int id;
    double widthMm;
    double heightMm;
    int kind;
    const char* key;
    const char* displayName;
};

enum {
    kPaperSizeInvalid = 0,
    kPaperSizeA4 = 5,
    kPaperSizeUsLetter = 18,
    kPaperSizeMax = 27,
    kPaperSizeRowCount = 28,
    kPaperSizeUnknown = 28,  // the id of a name no row has
};

// The row of an id (rows 0..27, ordered by id); null outside the table.
const LPaperSize* LPaperSizeGet(int id);
// "A0".."A7", "B0".."B7", "Letter"/"US Letter", "Legal", "Ledger", "Tabloid",
// "Statement" (exact, case-sensitive); any other name gives kPaperSizeUnknown.
// Interface: a paper's id from its name.
int LPaperSizeFromName(const char* name);
// Millimetres of ids 1..26; 0 x 0 for any other id.
// Interface: a paper's size in millimetres.
void LPaperSizeGetMm(int id, double& width, double& height);
// The size in device units at the given resolution, truncated; the outputs are written
// only when both are non-zero.
// Interface: a paper's size in device units.
void LPaperSizeGetDeviceUnits(int id, unsigned unitsPerInch, unsigned& width, unsigned& height);
