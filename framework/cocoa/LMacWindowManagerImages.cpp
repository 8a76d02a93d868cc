// The window peer's image operations: images of buttons and image controls.
#include "framework/cocoa/LCocoaButtonImpl.h"
#include "framework/cocoa/LCocoaImageControlImpl.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/gui/LControlKind.h"

// The control's reported kind alone decides the cast, so a control must report a kind that matches
// its real class. An unknown id or a control of another kind is ignored without notice.
void LMacWindowManager::SetControlImage(int id, const LGuiCocoaImage& image) {
    LCocoaControlImpl* control = FindControl(id);
    if (!control) return;
    if (LControlKindIsButton(control->ControlKind()))
        static_cast<LCocoaButtonImpl*>(control)->SetImage(image);
    else if (control->ControlKind() == LControlKind::Image)
        static_cast<LCocoaImageControlImpl*>(control)->SetImageWithResourceImage(image);
}
