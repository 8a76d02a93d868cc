#include "app/settings/MailClientSetup.h"

#include "framework/gui/LMessageBox.h"
#include "framework/net/MailTransports.h"

bool AccessibilityNoticeBox(const char* message, const char* informative) {
    LMessageBox box(0, informative, message);
    box.style = kMessageBoxWarning;
    box.showCheckBox = true;
    LMessageBox::SetText(box.checkBoxText, "今後この通知を表示しない");
    box.Run();
    return box.checkBoxState;
}

void MailClientInstall() {
    LMailAppSetScriptRunner(LMailAppRunShippedScript);
    // The permission always holds here, so sending never shows this; a settings pane to
    // open for it does not exist either.
    LMailAppSetAccessibilityNoticeBox(AccessibilityNoticeBox);
}
