/*
 * Ties the program log's error notices to a mail transport. ErrorEmailInstall stores the transport
 * before it hands over the hooks, so a hook never runs ahead of it, and SendNotice loads it afresh
 * for each notice. The settings are asked for again at each call and not kept here.
 */
#include "framework/web/ErrorEmailSender.h"

#include <atomic>

#include "framework/core/LErrorEmailQueue.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/net/LEmailDefaults.h"
#include "framework/net/LEmailMessage.h"

namespace {

std::atomic<LBackgroundEmailSend> g_send{nullptr};

bool IsEnabled() {
    char on[260];
    LUserSettingsGetString("EmailErrors", "On", "", on);
    // Only an empty text or one that begins with 0 means off; a word such as "no" counts as on.
    return on[0] && on[0] != '0';
}

int DelaySeconds() {
    return int(LUserSettingsGetInt64("EmailErrors", "DelayAfterError", kErrorEmailDefaultDelaySeconds));
}

int SendNotice(LTaskMonitor& monitor, const char* lines) {
    LBackgroundEmailSend send = g_send.load();
    // The same result the background sender uses when it has no transport.
    if (!send) return kWaitTimeout;
    LEmailInitDefaults();
    char to[260];
    LUserSettingsGetString("EmailErrors", "Email", "", to);
    LStringLongTemplate<char> body;
    body.AppendFormat("Orvanta 請求書作成ソフト以下のエラーメッセージを記録しました：\r\n\r\n%s\r\n"
                      "何時/誰にこれらのメッセージを送信するかを調節するにはオプションダイアログからサービス設定を開きます"
                      "Orvanta 請求書作成ソフト.",
                      lines);
    LEmailMessage message;
    message.to = to;
    message.subject = "Orvanta 請求書作成ソフト エラー";
    message.body = body.GetText();
    LUserSettingsGetString("Email", "ReplyToEmail", "", message.from);
    return send(monitor, message);
}

}  // namespace

void ErrorEmailInstall(LBackgroundEmailSend send) {
    g_send.store(send);
    LErrorEmailHooks hooks;
    // With a null transport the hooks keep their defaults and replace those set earlier.
    if (send) {
        hooks.isEnabled = IsEnabled;
        hooks.delayAfterErrorSeconds = DelaySeconds;
        hooks.send = SendNotice;
    }
    LErrorEmailSetHooks(hooks);
}
