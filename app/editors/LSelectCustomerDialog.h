#pragma once
// "取引先を選択": asks for one customer name, offering the names of the documents the
// user wants to make one document of. The name need not be one offered, nor a customer
// of the business yet. Main thread.
#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LDialog.h"

class LSelectCustomerDialog : public LDialog {
public:
    static constexpr int kNameId = 101;
    static constexpr int kLabelId = 102;

    // name260: the proposed name in, the chosen name out (on OK only); names: the
    // offered names as comma-separated fields, quoted where a name holds a comma.
    LSelectCustomerDialog(char* name260, const char* names) : m_name(name260) { m_names.Append(names ? names : ""); }

    void OnInit() override;
    bool OnOK() override;
    void OnHelp() override;

private:
    char* m_name;
    LStringLongTemplate<char> m_names;
};

// Runs the dialog over parent; true for OK with the chosen name in name260.
bool ShowSelectCustomerDialog(LViewHandle parent, char* name260, const char* names);
