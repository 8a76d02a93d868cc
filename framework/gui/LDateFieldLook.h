#pragma once
// The look every date field of the windows shows and reads: the business's, set by the
// application when a business opens and when its options change. Main thread.
#include "framework/core/LDateLook.h"

void LDateFieldSetLook(const LDateLook& look);
const LDateLook& LDateFieldGetLook();
