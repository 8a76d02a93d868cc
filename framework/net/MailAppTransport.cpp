#include <atomic>

#include "framework/core/LPath.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/MailTransports.h"

namespace {
std::atomic<LMailAppScriptRunner> gRunner{nullptr};

bool IsEmpty(const char* text) { return !text || text[0] == 0; }
}  // namespace

void LMailAppSetScriptRunner(LMailAppScriptRunner runner) { gRunner.store(runner); }

// The Accessibility permission the original platform asks for has no counterpart
// here: it always holds, so no notice is ever due.
int SendEmailViaAppleMail(LTaskMonitor& monitor, const char* to, const char* subject, const char* body,
                          const char* const* attachments, uint64_t attachmentCount, bool sendNow) {
    if (IsEmpty(subject)) {
        monitor.ShowMessage("Subject must not be empty");
        return kWaitTimeout;
    }
    LMailAppScriptCall call;
    call.to = to ? to : "";
    call.subject = subject;
    call.body = IsEmpty(body) ? " " : body;
    call.sendNow = sendNow;
    if (attachments && attachmentCount > 0) {
        for (uint64_t i = 0; i < attachmentCount; i++) {
            if (!attachments[i] || !FileExists(attachments[i])) {
                monitor.ShowMessageFormat("添付（%s）がありません", attachments[i] ? attachments[i] : "");
                return kWaitTimeout;
            }
        }
        call.handler = "send_email_attach";
        call.attachments = attachments;
        call.attachmentCount = attachmentCount;
        if (IsEmpty(to)) {
            monitor.ShowMessage("Email address must not be empty");
            return kWaitTimeout;
        }
    } else {
        call.handler = "create_email";
        if (sendNow && IsEmpty(to)) {
            monitor.ShowMessage("Email address must not be empty when we are using the send action");
            return kWaitTimeout;
        }
    }
    LMailAppScriptRunner runner = gRunner.load();
    int r = runner ? runner(call) : -1;
    if (r == kMailAppCannotSendNow) {
        // Nothing is stored on a fresh install, which picks this transport: the user
        // learns why the mail stayed here and what to choose instead.
        monitor.ShowMessage(
            "デスクトップのメールソフトでは、メッセージをすぐに送信することはできません。電子メール設定でSMTP電子メールオプションを選択することを提案します。");
        return kWaitTimeout;
    }
    if (r < 0) {
        monitor.ShowMessage("電子メールを送信するためのスクリプトが、プログラムバンドル内に見つかりませんでした");
        return kWaitTimeout;
    }
    if (r == 0) {
        monitor.ShowMessage("スクリプトを実行中に問題が発生");
        return kWaitTimeout;
    }
    return kWaitReady;
}
