#pragma once
// The digits-only formatter of a numeric combo box: the empty text and texts made only
// of decimal digits are taken (a number too large for 64 bits still reads as one);
// anything else is refused with "ここには数字のみ入力できます。". Deletions are judged by
// the combo box itself (they are always taken).
#include "framework/gui/LTextFormatter.h"

class LCocoaComboBoxNumberFormatter : public LTextFormatter {
public:
    static const char kDigitsOnlyMessage[];
    bool IsPartialStringValid(const char* proposed, const char** errorText) override;
};
