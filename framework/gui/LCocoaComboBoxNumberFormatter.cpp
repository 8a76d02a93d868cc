/*
 * Accepts a proposed text only if every byte is '0' to '9', so signs, spaces, decimal marks and
 * full-width digits are refused, while empty text passes so the field can be cleared.
 */
#include "framework/gui/LCocoaComboBoxNumberFormatter.h"

const char LCocoaComboBoxNumberFormatter::kDigitsOnlyMessage[] = "ここには数字のみ入力できます。";

bool LCocoaComboBoxNumberFormatter::IsPartialStringValid(const char* proposed, const char** errorText) {
    if (errorText) *errorText = nullptr;
    if (!proposed || !*proposed) return true;
    for (const char* p = proposed; *p; ++p) {
        if (*p < '0' || *p > '9') {
            if (errorText) *errorText = kDigitsOnlyMessage;
            return false;
        }
    }
    return true;
}
