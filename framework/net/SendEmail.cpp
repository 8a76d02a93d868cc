/*
 * Checks an outgoing message and hands it to one of three transports, picked from the "Email"
 * preferences. SendEmail looks at Apple Mail first, then sendmail, and falls back to SMTP.
 * SendEmailViaSmtp can also be called directly, so it repeats the check before it fills an
 * LSmtpSendRequest from the message and the stored server settings. Failed checks are shown
 * through the monitor and return kWaitTimeout.
 */
#include <cstdio>
#include <cstring>

#include "framework/core/LSettings.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/net/LEmailMessage.h"
#include "framework/net/LSmtpSendRequest.h"
#include "framework/net/MailTransports.h"
#include "framework/net/SmtpClient.h"

namespace {

constexpr char kSection[] = "Email";

// Flags count as on when non-empty and not starting with '0'; emptyIsOn for the keys
// whose absence means yes.
bool Flag(const char* key, bool emptyIsOn) {
    char value[260];
    LUserSettingsGetString(kSection, key, "", value);
    if (value[0] == 0) return emptyIsOn;
    return value[0] != '0';
}

bool HasControlByte(const char* text) {
    // Bytes are compared as unsigned: with a signed char, every UTF-8 byte from 0x80 up would be
    // negative and count as a control byte. Null is treated as empty text, and a tab is refused as
    // well.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; p++)
        if (*p < 0x20) return true;
    return false;
}

// Outside text never reaches a transport unchecked: a recipient, sender or subject
// holding a line break would add commands or headers of its own.
bool CheckMessage(LTaskMonitor& monitor, const LEmailMessage& message) {
    const char* to = message.to ? message.to : "";
    if (!LEmailIsValidAddressList(to)) {
        monitor.ShowMessageFormat("以下の送信先の電子メールアドレスが無効です：: %s", to);
        return false;
    }
    // An empty sender passes; only one that is filled in has to be a valid address.
    if (message.from[0] != 0 && !LEmailIsValidAddress(message.from)) {
        monitor.ShowMessageFormat("以下の送信先の電子メールアドレスが無効です：: %s", message.from);
        return false;
    }
    if (HasControlByte(message.subject)) {
        monitor.ShowMessage("件名に改行などの制御文字を含めることはできません。");
        return false;
    }
    return true;
}

}  // namespace

int SendEmail(LTaskMonitor& monitor, const LEmailMessage& message) {
    char line[260];
    snprintf(line, sizeof line, "送信先: %s", message.to ? message.to : "");
    monitor.SetStatusText(line, 0);
    monitor.SetStatusText("メッセージを準備中", 1);
    if (!CheckMessage(monitor, message)) return kWaitTimeout;

    // A missing setting means Apple Mail, so sendmail and SMTP are reached only once UseAppleMail
    // starts with '0'. Neither Apple Mail nor sendmail is given htmlBody, and Apple Mail isn't
    // given the sender either.
    if (Flag("UseAppleMail", true))
        return SendEmailViaAppleMail(monitor, message.to, message.subject, message.body, message.attachments,
                                     message.attachmentCount, true);
    if (Flag("UseSendMail", false))
        return SendEmailViaSendmail(monitor, message.to, message.from, message.subject, message.body,
                                    message.attachments, message.attachmentCount);

    return SendEmailViaSmtp(monitor, message);
}

int SendEmailViaSmtp(LTaskMonitor& monitor, const LEmailMessage& message) {
    if (!CheckMessage(monitor, message)) return kWaitTimeout;
    LSmtpSendRequest request;
    request.to = message.to;
    request.from = message.from;
    request.subject = message.subject ? message.subject : "";
    request.body = message.body ? message.body : "";
    request.htmlBody = message.htmlBody ? message.htmlBody : "";
    request.attachments = message.attachments;
    request.attachmentCount = message.attachmentCount;
    // Declared outside the branch so that the buffers outlive the SmtpSendMessage call that uses
    // them.
    char host[260] = {}, userName[260] = {}, password[260] = {};
    // Without an SMTP host, no host, login or TLS setting is put in the request, and direct
    // delivery is the only route chosen.
    if (!Flag("UseSMTPHost", true)) {
        request.directDelivery = true;
    } else {
        LUserSettingsGetString(kSection, "MailSMTPHost", "", host);
        LUserSettingsGetString(kSection, "SMTPUserName", "", userName);
        LSettingsGetSecret(kSection, "SMTPPassword", "", password);
        request.host = host;
        request.userName = userName;
        request.password = password;
        // The settings page keeps the fall-back under SMTPDownSend; an older or
        // hand-made setting only has SendDirect.
        char downSend[260];
        LUserSettingsGetString(kSection, "SMTPDownSend", "", downSend);
        // SMTPDownSend wins whenever it is present: "0" turns direct delivery off even if
        // SendDirect is "1". When both are missing, it is on.
        request.directDelivery = downSend[0] != 0 ? downSend[0] != '0' : Flag("SendDirect", true);
        request.useTls = Flag("UseSSL", false);
    }
    int r = SmtpSendMessage(monitor, request);
    memset(password, 0, sizeof password);
    return r;
}
