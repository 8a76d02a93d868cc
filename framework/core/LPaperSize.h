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
