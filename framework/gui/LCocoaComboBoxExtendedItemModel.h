#pragma once
// A row of an extended combo box: a row with an image for the list and one for the
// selected row (not owned; null when the box has no image list).
#include "framework/gui/LCocoaComboBoxItemModel.h"

class LCocoaComboBoxExtendedItemModel : public LCocoaComboBoxItemModel {
public:
    const void* image = nullptr;
    const void* imageSelected = nullptr;
    bool IsExtended() const override { return true; }
};
