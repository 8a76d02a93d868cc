#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/cocoa/LCocoaInputUpDownImpl.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LNumberValueFormatter.h"

void LMacWindowManager::SetControlDecimalFormat(int id, bool decimal) {
    LCocoaControlImpl* control = FindControl(id);
    // An up/down input's number formatter belongs to its text part.
    LCocoaInputUpDownImpl* input = LCocoaInputUpDownImpl::FromView(control);
    // Its text part is made with a number formatter.
    if (input && input->GetTextField()->GetFormatter())
        static_cast<LNumberValueFormatter*>(input->GetTextField()->GetFormatter())->SetDecimalFormat(decimal);
}
