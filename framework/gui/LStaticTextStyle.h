#pragma once
// Options of a static text: lineBreak 1 truncates in the middle, 2 at the end;
// alignment 0 left, 1 centre, 2 right. Other values keep the control's default.
struct LStaticTextStyle {
    int lineBreak = 0;
    int alignment = -1;
};
