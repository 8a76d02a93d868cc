#include "framework/cocoa/LCocoaInputUpDownImpl.h"
#include "framework/cocoa/LMacWindowManager.h"

void LMacWindowManager::SetControlDecimalFormat(int id, bool decimal) {
    // An up/down input reads its text as whole numbers or as decimals when editing ends;
    // decimal mode without places of its own reads up to three, as a decimal input shows.
    LCocoaInputUpDownImpl* input = LCocoaInputUpDownImpl::FromView(FindControl(id));
    if (input) input->SetDecimalPlaces(!decimal ? 0 : input->DecimalPlaces() ? input->DecimalPlaces() : 3);
}
