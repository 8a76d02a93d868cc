#pragma once
// The e-mail sending page ("電子メール"): how mail leaves the program (the desktop mail
// client, sendmail, direct delivery or an SMTP host), the SMTP host, account and TLS
// wish, the fall-back to direct delivery and the default reply address, all in the
// user's "Email" preferences. Changed SMTP settings are tested against the server
// before they are stored; the webmail hosts sign in first. Shown as a page of the
// Options dialog and alone (ShowEmailSettingsDialog). Main thread.
#include "app/settings/LOptionsPage.h"
#include "framework/gui/LProgressTask.h"

struct SmtpSettings;

enum : int {
    kEmailMethodGroupId = 10001,
    kEmailAppleMailId = 10004,
    kEmailSendmailId = 10005,
    kEmailDirectId = 10007,
    kEmailSmtpId = 10008,
    kEmailHostId = 10010,
    kEmailHostLabelId = 10011,
    kEmailUserId = 10013,
    kEmailUserLabelId = 10014,
    kEmailPasswordId = 10015,
    kEmailPasswordLabelId = 10016,
    kEmailTlsId = 10017,
    kEmailDownSendId = 10018,
    kEmailReplyGroupId = 10022,
    kEmailReplyId = 10023,
    kEmailReplyLabelId = 10024,
    // A pick in the host list (both commands are handled alike).
    kEmailHostPickedCommand = 9000,
    kEmailHostPickedCommand2 = 9001,
};

class LEmailSettingsPage : public LOptionsPage {
public:
    using LOptionsPage::LOptionsPage;
    void OnInit() override;
    // Apply: true when the settings were valid and stored.
    bool OnOK() override;
    void UpdateControls() override;
    void OnCommand(int id, int extraDetail) override;
};

// The settings check in a progress window ("電子メール送信テスト"); result is the check's.
class LEmailSendTestTask : public LProgressTask {
public:
    explicit LEmailSendTestTask(const SmtpSettings* settings)
        : LProgressTask("電子メール送信テスト"), settings(settings) {}
    int Run() override;

    const SmtpSettings* settings;
    int result = 2;
};

// The host the page stores for the host box's text: trimmed; the part in "[...]" (to
// the end without "]"); "" for the heading (selection 0) or an empty text.
void EmailSettingsHostFromText(const char* text, int selection, char* host260);
// True when the settings may be stored: unchanged ones at once, changed ones when the
// check in a progress window over page passed (webmail hosts sign in first).
bool EmailSendTest(LWindow* page, const char* host, const char* userName, const char* password,
                   const char* replyAddress);
// The page alone, titled "電子メール", its frame kept under "EmailSendSettingsPage";
// true for OK.
bool ShowEmailSettingsDialog(LWindow* parent);
