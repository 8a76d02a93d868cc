#pragma once
// How a text is laid out in its box. Only the first four fields are read; the
// paint context fills the other three with 0, true and 0.

enum : int {
    kTextAlignLeft = 0,
    kTextAlignCentre = 1,
    kTextAlignRight = 2,  // any other value: natural (by the text's direction)
    kTextAlignTop = 0,
    kTextAlignMiddle = 1,
    kTextAlignBottom = 2,
    kTextBreakChar = 1,
    kTextBreakWord = 2,
    kTextBreakTruncateTail = 3,  // any other value: clip
};

struct LDrawTextFormat {
    int hAlign = 0;
    int vAlign = 0;
    int wrap = 0;       // non-zero: several lines
    int lineBreak = 0;  // see the kTextBreak values
    int reserved0 = 0;
    bool reserved1 = true;
    float reserved2 = 0;
};
