// Window operations the progress windows share with the application's windows.
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LWindow.h"

bool LWindow::CreateResourceImageControl(int id, int resourceId, int x, int y, int w, int h) {
    if (!CreateImageAtRect(id, x, y, w, h)) return false;
    if (resourceId > 0) SetImageResource(id, resourceId);
    return true;
}

void LWindow::MessageBoxCritical(const char* utf8Text) {
    LMessageBox box(GetViewHandle(), utf8Text, "Orvanta");
    box.style = kMessageBoxCritical;
    box.Run();
}
