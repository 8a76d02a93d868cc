#pragma once
// The account dialog ("ユーザーアカウント"): a web account's name, address, password,
// state, privileges and businesses. A refusal is shown as a tip at its control and the
// dialog stays open with nothing stored. Main thread.
#include "app/settings/WebAccountEditor.h"
#include "framework/gui/LDialog.h"

// Controls at their places in points from (x, y); the button row with withButtons.
void WebAccountDialogLayout(LWindow* window, int x, int y, int withButtons);

class LWebAccountDialog : public LDialog {
public:
    // editId: the account to edit, null or empty for a new one.
    explicit LWebAccountDialog(const char* editId) : m_editor(editId) {}
    ~LWebAccountDialog() override;

    // True when the account was stored.
    bool Run(LViewHandle ownerView);

    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;

    // The dialog being run (null when none), for tests that answer it.
    static LWebAccountDialog* Current();

private:
    void UpdateBusinessStates();

    WebAccountEditor m_editor;
};
