#pragma once
// The Options dialog's frame: the preferences dialog whose OK button saves ("保存").
// The pages are added by OpenOptionsDialog. Main thread.
#include "framework/gui/LPreferencesDialog.h"

class LOptionsDialog : public LPreferencesDialog {
public:
    void OnInit() override;
};
