#pragma once
// One row of a combo box's list: its text and a 64-bit data value (0 unless set).
#include <cstdint>
#include <string>

class LCocoaComboBoxItemModel {
public:
    virtual ~LCocoaComboBoxItemModel() = default;
    std::string text;
    uint64_t data = 0;
    // Rows of an extended combo box carry images (LCocoaComboBoxExtendedItemModel).
    virtual bool IsExtended() const { return false; }
};
