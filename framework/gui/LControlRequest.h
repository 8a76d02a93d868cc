#pragma once
// A request to the back-end for one new control: its kind, id, title and rectangle in
// points of the content view (top left, y down), and the options of its kind. New
// control kinds add their options here, so the creation path stays one call.
#include "framework/gui/LButtonOptions.h"
#include "framework/gui/LControlKind.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"

struct LControlRequest {
    LControlKind kind = LControlKind::Missing;
    int id = 0;
    const char* text = "";
    double x = 0, y = 0, width = 0, height = 0;  // points
    LButtonImagePosition imagePosition = LButtonImagePosition::NoImage;
    bool textLeftAligned = false;
    LEditFlags edit;
    LStaticTextStyle staticStyle;
    bool vertical = false;  // track bars
    bool behindOthers = false;  // group boxes sit behind the other controls
};

// The numbers a control keeps besides its state: sliders, up/down inputs, progress bars.
// Indeterminate: a progress bar that shows activity without a fraction (1 on, 0 off).
enum class LControlValue { Value, Minimum, Maximum, Step, Indeterminate };
