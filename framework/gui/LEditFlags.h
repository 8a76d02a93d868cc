#pragma once
// Options of a text input and of the multi-line edit view: twelve one-byte flags and
// the alignment. The two controls read some bytes under different names (a text
// input's second byte is its password flag, the edit view's its lower-case filter),
// so each byte carries both names.
struct LEditFlags {
    union { bool bAutoResize = false; bool editFlag1; };  // edit view resizes with its scroll view
    union { bool bLowercase = false; bool password; };    // typed text lower case / a secure input
    union { bool bUppercase = false; bool editFlag3; };   // typed text upper case (wins over lower)
    union { bool bNumber = false; bool editFlag4; };      // only decimal digits stay
    union { bool bReadOnly = false; bool numberOnly; };   // edit view not editable / input digits only
    union { bool bBorder = false; bool readOnly; };       // edit view bezel / input not editable
    union { bool bHScroll = false; bool editFlag7; };     // multi-line: horizontal scroller, no wrapping
    union { bool bVScroll = false; bool editFlag8; };     // multi-line: vertical scroller
    union { bool bSingleLine = false; bool editFlag9; };
    union { bool bRichText = false; bool editFlag10; };
    union { bool bDetectLinks = false; bool editFlag11; };
    union { bool bReserved = false; bool editFlag12; };
    int alignment = 0;  // 0 left, 1 centre, 2 right (nAlignment)
};
