#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LNumberValueFormatter.h"

void LMacWindowManager::SetControlDecimalFormat(int id, bool decimal) {
    LCocoaControlImpl* control = FindControl(id);
    // Up/down inputs are made with a number formatter (LCocoaControlImpl::Create).
    if (control && control->ControlKind() == LControlKind::UpDownInput && control->GetFormatter())
        static_cast<LNumberValueFormatter*>(control->GetFormatter())->SetDecimalFormat(decimal);
}
