#pragma once
// A dialog the user may resize (the document editors, the options dialog): its layout
// is placed again whenever the client size changes. Main thread.
#include "framework/gui/LKeyDialog.h"
#include "framework/gui/LResizable.h"

class LResizableDialog : public LKeyDialog, public LResizable {
public:
    // The close box ends a panel with 'ok  ', any other resizable dialog with 'not!'.
    void Close() override { EndDialog(GetPanel() ? kCommandOK : kCommandCancel); }
    void OnResize(int clientWidth, int clientHeight) override;

    LResizable* GetResizablePart() override { return this; }
};
