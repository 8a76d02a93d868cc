#pragma once
// Asks for one line of text under a label, with an optional placeholder and help topic.
// Main thread.
#include "framework/gui/LDialog.h"

class LTextEntryDialog : public LDialog {
public:
    // buffer holds 260 bytes: the initial text in, the entered text out (on OK only).
    // A null label shows the title followed by ":"; without a help topic the help
    // button is hidden and help opens "index"; okCaption null keeps "OK".
    LTextEntryDialog(char* buffer, const char* title, const char* label, const char* helpTopic, const char* prompt,
                     const char* okCaption);

    void OnInit() override;
    bool OnOK() override;
    void OnHelp() override;
    // Return in the text confirms, as the default button does.
    bool OnUnhandledKey(const LKey& key) override;
    // Hides the help button when there is no topic, then places the layout at the size.
    virtual void ArrangeToSize(int width, int height);

    static constexpr int kLabelId = 101;
    static constexpr int kTextId = 102;

private:
    char* m_buffer;
    const char* m_title;
    const char* m_label;
    const char* m_helpTopic;
    const char* m_prompt;
    const char* m_okCaption;
};

// Runs the text-entry dialog over the window of parentView; true when confirmed, and
// then buffer (260 bytes) holds the text, cut on a character boundary.
bool LDialogAskText(char* buffer, const char* title, LViewHandle parentView, const char* label, const char* helpTopic,
                    const char* prompt, const char* okCaption);
