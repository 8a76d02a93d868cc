#pragma once
// One preferences page shown on its own with OK, Cancel and help. Main thread.
#include "framework/gui/LPreferencesDialog.h"

class LPreferencesPageHost : public LPreferencesDialog {
public:
    LPreferencesPageHost(LPreferencesPage* page, const LDialogGenData& description, const char* name);

    // Runs the page modally over the window of ownerView at its size and minimum in
    // characters, its frame remembered under section; true when it ended with OK.
    bool Run(LViewHandle ownerView, const char* section);

    void OnInit() override;
    void OnSize(int width, int height) override;

    // Size and minimum size in character units.
    float widthChars = 136, heightChars = 40;
    float minWidthChars = 136, minHeightChars = 40;
};
