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
    // Hyperlinks: the address opened on a click (empty: the click sends the id) and
    // whether the text is underlined.
    const char* url = "";
    bool dropDown = false;
    // Date-time pickers: bit 3 (8) alone the time, with bit 1 or 2 (2, 4) date and
    // time, without bit 3 the date.
    int dateTimeFlags = 0;
    const char* note = "";  // command-link buttons: the smaller text under the title  // a cool button with an arrow part at its right
    bool underline = true;
};

// A request of kind for id with text (null: "") at a rectangle.
inline LControlRequest LControlRequestMake(LControlKind kind, int id, const char* text, double x, double y, double w,
                                           double h) {
    LControlRequest request;
    request.kind = kind;
    request.id = id;
    request.text = text ? text : "";
    request.x = x;
    request.y = y;
    request.width = w;
    request.height = h;
    return request;
}

// The numbers a control keeps besides its state: sliders, up/down inputs, progress bars.
// Indeterminate: a progress bar that shows activity without a fraction (1 on, 0 off).
enum class LControlValue { Value, Minimum, Maximum, Step, Indeterminate };

// The commands a button sends: Up on a click (or, with a Down command, on every
// release), Down on the press, DropDown from the arrow part of a drop-down button.
// -1 is none.
enum class LButtonCommand { Up, Down, DropDown };
