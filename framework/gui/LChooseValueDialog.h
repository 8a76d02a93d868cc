#pragma once
// Lets the user pick a value from a pull-down list (103), or type or pick it in a combo
// box (104) when the value is editable, optionally offering the recent entries kept in
// the preferences under a section and putting the chosen value first there on OK.
// Main thread.
#include "framework/gui/LDialog.h"

class LChooseValueDialog : public LDialog {
public:
    static constexpr int kLabelId = 101;
    static constexpr int kPullDownId = 103;
    static constexpr int kComboBoxId = 104;

    // Interface: the choices, the preselected one and the caption, before the run.
    // buffer holds 260 bytes: the value to preselect in, the chosen value out (on OK).
    // items and defaultItems are null-terminated arrays (or null); defaultItems serve
    // when neither a section nor items are given. A null label shows the title; a null
    // help topic opens "index".
    void SetParameters(char* buffer, const char* recentSection, const char* const* items, const char* title,
                       const char* label, bool editable, const char* helpTopic);
    // Runs the dialog over the window of parentView; true when confirmed.
    bool DoModal(LViewHandle parentView);

    void OnInit() override;
    bool OnOK() override;
    void OnHelp() override;

private:
    bool m_editable = false;
    char* m_buffer = nullptr;
    const char* m_recentSection = nullptr;
    const char* m_title = "";
    const char* m_label = nullptr;
    const char* m_helpTopic = nullptr;
    const char* const* m_items = nullptr;
    const char* const* m_defaultItems = nullptr;
};
