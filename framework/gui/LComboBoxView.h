#pragma once
// What a combo box's manager needs of the combo box that shows its rows: the toolkit
// side implements it (LCocoaComboBoxImpl), tests may fake it.
#include <string>

class LWindow;

class LComboBoxView {
public:
    virtual ~LComboBoxView() = default;
    // The rows changed: show them again from the manager.
    virtual void ReloadData() = 0;
    // The selected row's position (-1: none).
    virtual int GetSelectedRow() const = 0;
    // Selects the row at position (-1: none) without touching the text.
    virtual void SelectRow(int position) = 0;
    virtual void SetText(const char* utf8) = 0;
    virtual std::string GetText() const = 0;
    virtual bool IsExtended() const = 0;
    // An extended combo box takes image indexes for its rows.
    virtual void SetExtended(bool extended) = 0;
    // The control id (bubble tips point at it).
    virtual int GetControlId() const = 0;
};
