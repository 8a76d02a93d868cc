#pragma once
// Options of a text input. The flags without a name here belong to the multi-line
// edit view, which reads them itself.
struct LEditFlags {
    bool editFlag1 = false;
    bool password = false;  // a secure input whose text is not shown
    bool editFlag3 = false;
    bool editFlag4 = false;
    bool numberOnly = false;  // digits only
    bool readOnly = false;
    bool editFlag7 = false;
    bool editFlag8 = false;
    bool editFlag9 = false;
    bool editFlag10 = false;
    bool editFlag11 = false;
    bool editFlag12 = false;
    int alignment = 0;  // 0 left, 1 centre, 2 right
};
