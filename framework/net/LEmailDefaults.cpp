/*
 * Sets up the e-mail settings on first use. The mark is stored before the system's settings are
 * looked up, so the work is not repeated even when nothing is found. With both texts left empty,
 * LEmailGetSystemMailSettings answers false and LEmailInitDefaults stops there.
 */
#include "framework/net/LEmailDefaults.h"

#include "framework/core/LSettings.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/net/SmtpClient.h"
#include "framework/net/LSmtpSendRequest.h"

namespace {
constexpr char kSection[] = "Email";

void Store(const char* key, const char* value) { LSettingsSetUserString(kSection, key, value); }
}  // namespace

bool LEmailGetSystemMailSettings(char* host260, char* account260) {
    host260[0] = 0;
    account260[0] = 0;
    // No desktop of this system publishes a default mail host or account to programs.
    return host260[0] != 0 && account260[0] != 0;
}

void LEmailInitDefaults() {
    char set[260];
    LUserSettingsGetString(kSection, "DefaultsSet", "", set);
    // A value starting with '0' counts as not yet set, like an empty one.
    if (set[0] && set[0] != '0') return;
    Store("DefaultsSet", "1");
    char host[260], account[260];
    if (!LEmailGetSystemMailSettings(host, account)) return;
    Store("MailSMTPHost", host);
    Store("ReplyToEmail", account);
    SmtpSettings settings;
    settings.host = host;
    LPlainTaskMonitor monitor;
    Store("UseSMTPHost", SmtpCheckSettings(monitor, settings) == 0 ? "1" : "0");
}
