/*
 * Delivers mail requests over SMTP and tests mail settings with a dialogue that stops before any
 * message is sent. Both paths use the same steps in the protocol's order: connect, read the 220
 * greeting, say hello, upgrade to TLS if asked, log in, then name sender and recipient. One reply
 * parser serves them all and zeroes the code first, so a caller can check the wait result just for
 * a stop and let its code test catch a time-out. Sending tries the configured host first;
 * recipients' exchangers are used when there is no host, or when it cannot be reached and direct
 * delivery is allowed.
 */
#include "framework/net/SmtpClient.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "framework/core/LBase64.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LTextUtils.h"
#include "framework/net/LDnsMx.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/net/LMailConfig.h"
#include "framework/net/LNetHostAddresses.h"
#include "framework/net/LSmtpSendRequest.h"
#include "framework/net/LSocket.h"
#include "framework/net/MimeWriter.h"
#include "framework/net/OAuthTokens.h"

// The extern declaration in the header gives this array external linkage. A const at namespace
// scope would otherwise be local to this source and the other users of the text would not link.
const char kSmtpTlsFailedMessage[] =
    "メールサーバーと暗号化された接続を確立できませんでした。電子メール設定を確認してください。";

namespace {

constexpr size_t kReplyChunk = 512;
// Leaves room for the terminator in the 260-byte line buffer. A longer line loses its tail, but
// the code and its separator are the first four characters and are kept.
constexpr size_t kReplyLineKeep = 258;
// Bounds the text that is searched again from its start after each chunk. The limit is tested
// before appending, so the text can reach 16383 + 512 = 16895 bytes.
constexpr size_t kEhloScanLimit = 16384;
constexpr char kInvalidAddressMessage[] = "以下の送信先の電子メールアドレスが無効です：: %s";
constexpr char kEncryptionRequiredMessage[] =
    "要求した電子メールサーバには暗号化が必要です。電子メール設定を確認してください。";
// Shown as it stands by the settings check, but used as the start of a format string when sending,
// so it must not contain a percent sign.
constexpr char kNoRecipientAcceptedMessage[] =
    "電子メールを送信中にエラーが発生しました。アドレスが間違っているか、SMTPサーバーがユーザー名とパスワードを要求している可能性があります。電子メール設定を確認してください。";

bool IsEmpty(const char* text) { return !text || text[0] == 0; }

// Receives chunks until a line ends the reply. A hyphen as fourth character means more lines
// follow: "250-SIZE" is skipped, "250 OK" ends the reply with code 250. A stop or time-out returns
// the wait result instead, with the code still 0 unless codeFromPartialLine picked one up. Bytes
// after the final line in the same chunk are dropped, which fits a dialogue where each command
// waits for its reply.
int ReadReplyCore(LTaskMonitor& monitor, LSocket* socket, int* code, char* text260, unsigned timeoutMs,
                  bool codeFromPartialLine, bool* offersStartTls) {
    *code = 0;
    if (text260) text260[0] = 0;
    if (offersStartTls) *offersStartTls = false;
    size_t textLength = 0;
    char line[260];
    size_t lineLength = 0;
    LLongString seen;
    for (;;) {
        char chunk[kReplyChunk];
        size_t count = 0;
        int r = LSocketReceive(monitor, socket, chunk, sizeof chunk, &count, timeoutMs);
        if (r != kWaitReady) return r;
        // The chunks are joined before searching because the keyword can be split between two of
        // them, such as "START" at the end of one and "TLS" at the start of the next.
        if (offersStartTls && seen.GetLength() < kEhloScanLimit) {
            seen.Append(chunk, count);
            if (strstr(seen.GetText(), "STARTTLS")) *offersStartTls = true;
        }
        if (text260) {
            // The colon is looked for afresh in each chunk, and a chunk without one adds nothing.
            // Line breaks are left out so the text fits into a one-line message; at most 259
            // characters are kept.
            const char* colon = static_cast<const char*>(memchr(chunk, ':', count));
            for (const char* p = colon ? colon + 1 : chunk + count; p < chunk + count; p++)
                if (*p != '\r' && *p != '\n' && textLength < 259) text260[textLength++] = *p;
            text260[textLength] = 0;
        }
        for (size_t i = 0; i < count; i++) {
            char c = chunk[i];
            if (c == '\n') {
                line[lineLength] = 0;
                // The carriage return is still in the line here, so a bare "250" arrives as four
                // characters with '\r' in the hyphen's place and ends the reply. A shorter line
                // ends it too; an empty one gives code 0.
                if (lineLength < 4 || line[3] != '-') {
                    *code = atoi(line);
                    return kWaitReady;
                }
                lineLength = 0;
            } else if (lineLength < kReplyLineKeep) {
                line[lineLength++] = c;
            }
        }
        line[lineLength] = 0;
        // Accepts a server that never finishes its line. After "220 ready" without a newline the
        // next receive times out, yet the code is already 220, and callers that test just for a
        // stop and the code carry on. The first code found stays until a final line replaces it.
        if (codeFromPartialLine && lineLength > 3 && *code == 0) *code = atoi(line);
    }
}

// The command must bring its own CR LF; nothing is added here. The result tells only how the
// sending went, so the reply has to be read separately.
int SendCommand(LTaskMonitor& monitor, LSocket* socket, const LLongString& command) {
    return LSocketSendAll(monitor, socket, command.GetText(), command.GetLength(), kSmtpCommandMs);
}

int SendCommand(LTaskMonitor& monitor, LSocket* socket, const char* command) {
    return LSocketSendAll(monitor, socket, command, strlen(command), kSmtpCommandMs);
}

// "EHLO name" or "HELO name".
void HelloCommand(LLongString& out, bool extended) {
    char name[260];
    const char* configured = LMailGetConfig().helloName;
    // The configured name wins and is cut to 259 characters; the computer name is used only when
    // no name is configured at all, since an empty configured name is not null.
    if (configured) snprintf(name, sizeof name, "%s", configured);
    else LNetGetComputerName(name);
    out.Format("%s %s\r\n", extended ? "EHLO" : "HELO", name);
}

// The host part of "host[:port]", for a made-up sender address.
void HostWithoutPort(const char* hostSpec, char out[260]) { LTextCopyUntilAny(hostSpec, ":", out); }

// Connects to the configured host: its port (submission by default), then the relay
// port when a submission attempt failed. implicitTls tells whether TLS comes first.
int ConnectToHost(LTaskMonitor& monitor, LSocket* socket, const char* hostSpec, bool* implicitTls) {
    const LMailConfig& config = LMailGetConfig();
    char host[260];
    uint16_t port = 0;
    // The submission port is passed as the default for a host given without one. The resulting
    // port, not a setting, decides on implicit TLS.
    LNetSplitHostPort(hostSpec, host, config.submissionPort, &port);
    LNetHostAddresses addresses;
    LNetResolveHost(&addresses, host);
    addresses.port = port;
    *implicitTls = port == config.implicitTlsPort;
    int r = LNetConnectWithTimeout(monitor, socket, host, &addresses, kSmtpConnectMs);
    // Only a failed attempt on the submission port is repeated; a stop, or a host with another
    // port, keeps its first result. The second attempt starts in clear, so TLS can then come only
    // through STARTTLS.
    if (r == kWaitTimeout && port == config.submissionPort) {
        LNetSplitHostPort(hostSpec, host, config.relayPort, &port);
        LNetResolveHost(&addresses, host);
        addresses.port = port;
        *implicitTls = false;
        r = LNetConnectWithTimeout(monitor, socket, host, &addresses, kSmtpConnectMs);
    }
    return r;
}

// Fills in the exchanger's address; callers take a zero IP address as not found. A configured
// lookup replaces the DNS query completely and must set the port itself. After the DNS query the
// relay port is set, unless the domain holds a colon, in which case the port stays as the query
// left it.
void LookUpExchanger(struct sockaddr_in* address, const char* domain) {
    const LMailConfig& config = LMailGetConfig();
    if (config.exchangerLookup) {
        config.exchangerLookup(address, domain);
        return;
    }
    LDnsLookupMx(address, domain);
    if (!strchr(domain, ':')) address->sin_port = htons(config.relayPort);
}

int ConnectToExchanger(LTaskMonitor& monitor, LSocket* socket, const LSmtpSendRequest& request,
                       const char* address) {
    // The last '@' is the separator, because a quoted local part may contain one as well. An
    // address without a domain is reported at once, before any lookup.
    const char* at = strrchr(address, '@');
    char domain[260] = {};
    if (at) snprintf(domain, sizeof domain, "%s", at + 1);
    if (!at || domain[0] == 0) {
        monitor.ShowMessageFormat(kInvalidAddressMessage, address);
        return kWaitTimeout;
    }
    int r = kWaitTimeout;
    for (int attempt = 0; attempt < 2; attempt++) {
        // The pause comes before the second attempt only, and a stop during it ends the delivery.
        // The exchanger is looked up again each time, so a failed lookup gets a second chance just
        // like a failed connection.
        if (attempt > 0 && monitor.Sleep(LMailGetConfig().exchangerRetryPauseMs)) return kWaitStopped;
        struct sockaddr_in exchanger = {};
        LookUpExchanger(&exchanger, domain);
        char host[260];
        HostWithoutPort(domain, host);
        r = exchanger.sin_addr.s_addr != 0 ? LSocketConnectAddress(monitor, socket, host, exchanger, kSmtpConnectMs)
                                           : kWaitTimeout;
        // Both success and a stop leave the loop here; only a time-out or failure is tried again.
        if (r != kWaitTimeout) return r;
    }
    if (!IsEmpty(request.host))
        monitor.ShowMessageFormat("メールサーバー「%s」または「%s」のメールサーバーに接続できません。", request.host,
                                  domain);
    else
        monitor.ShowMessageFormat("メールサーバー「%s」に接続できません。", domain);
    return kWaitTimeout;
}

// kWaitReady means the dialogue can go on, not that the greeting was accepted: a reply that timed
// out also ends here, so callers must test the code. An EHLO answered with 502, for example, is
// followed by HELO, and the code returned is the one HELO got. The older greeting lists no
// extensions, so offersStartTls is false after it and a required STARTTLS will fail.
int Hello(LTaskMonitor& monitor, LSocket* socket, bool extended, bool readEhlo, bool* offersStartTls, int* code) {
    LLongString hello;
    HelloCommand(hello, extended);
    int r = SendCommand(monitor, socket, hello);
    if (r != kWaitReady) return r;
    *offersStartTls = false;
    r = readEhlo ? SmtpReadEhloReply(monitor, socket, offersStartTls, code)
                 : SmtpReadReply(monitor, socket, code);
    if (r == kWaitStopped) return r;
    if (extended && *code >= 500 && *code <= 599) {
        // A server that does not speak ESMTP may still take the older greeting.
        HelloCommand(hello, false);
        if ((r = SendCommand(monitor, socket, hello)) != kWaitReady) return r;
        *offersStartTls = false;
        r = SmtpReadReply(monitor, socket, code);
        if (r == kWaitStopped) return r;
    }
    return kWaitReady;
}

// STARTTLS and the handshake; every way it can fail ends the conversation, so nothing
// (least of all a password) is ever sent in clear when encryption was asked for.
int StartTls(LTaskMonitor& monitor, LSocket* socket, bool offered, bool extended) {
    if (!offered) {
        monitor.ShowMessage(kSmtpTlsFailedMessage);
        return kWaitTimeout;
    }
    int r = SendCommand(monitor, socket, "STARTTLS\r\n");
    if (r != kWaitReady) {
        if (r == kWaitTimeout) monitor.ShowMessage(kSmtpTlsFailedMessage);
        return r;
    }
    int code = 0;
    r = SmtpReadReply(monitor, socket, &code);
    if (r == kWaitStopped) return r;
    // The handshake must not start before the server's 220, as the peer would still be reading
    // plain commands. Its bool result does not tell a stop from a failure, so the monitor is asked
    // before a message is shown.
    if (code != 220 || !socket->StartTls(monitor, kSmtpHandshakeMs)) {
        if (monitor.IsStopRequested()) return kWaitStopped;
        monitor.ShowMessage(kSmtpTlsFailedMessage);
        return kWaitTimeout;
    }
    // A server forgets the earlier greeting once TLS is up, so the client has to introduce itself
    // again before it logs in.
    LLongString hello;
    HelloCommand(hello, extended);
    if ((r = SendCommand(monitor, socket, hello)) != kWaitReady) return r;
    return SmtpReadReply(monitor, socket, &code);
}

// Sends the user name and token in a single command; only 235 counts as success. Unlike the
// password login it shows no message of its own when the server refuses.
int AuthXOAuth2(LTaskMonitor& monitor, LSocket* socket, const char* userName, const LLongString& token) {
    LLongString sasl;
    // The \001 bytes are the field separators of the XOAUTH2 format, with two at the end. They are
    // part of the encoded data.
    sasl.Format("user=%s\001auth=Bearer %s\001\001", userName, token.GetText());
    LLongString encoded;
    // Line breaks in the encoded text would end the command early, so they are switched off.
    Base64EncodeToString(sasl.GetText(), sasl.GetLength(), encoded, kBase64NoLineBreaks);
    LLongString command;
    command.Format("AUTH XOAUTH2 %s\r\n", encoded.GetText());
    int r = SendCommand(monitor, socket, command);
    if (r != kWaitReady) return r;
    int code = 0;
    r = SmtpReadReply(monitor, socket, &code);
    if (r != kWaitReady) return r;
    return code == 235 ? kWaitReady : kWaitTimeout;
}

// AUTH LOGIN; 0 also when the server lets the client go on without it.
int AuthLogin(LTaskMonitor& monitor, LSocket* socket, const LSmtpSendRequest& request, bool extended,
              bool isCheck) {
    int r = SendCommand(monitor, socket, "AUTH LOGIN\r\n");
    if (r != kWaitReady) return r;
    int code = 0;
    if (SmtpReadReply(monitor, socket, &code) == kWaitStopped) return kWaitStopped;
    // 503 means a command out of sequence, so when sending, the greeting is repeated and the login
    // tried once more. The settings check skips this.
    if (code == 503 && !isCheck) {
        LLongString hello;
        HelloCommand(hello, extended);
        if ((r = SendCommand(monitor, socket, hello)) != kWaitReady) return r;
        if (SmtpReadReply(monitor, socket, &code) == kWaitStopped) return kWaitStopped;
        if (code == 250) {
            if ((r = SendCommand(monitor, socket, "AUTH LOGIN\r\n")) != kWaitReady) return r;
            if (SmtpReadReply(monitor, socket, &code) == kWaitStopped) return kWaitStopped;
        }
    }
    if (code == 530) {
        monitor.ShowMessage(kEncryptionRequiredMessage);
        return kWaitTimeout;
    }
    // Any other answer than a prompt means going on without a login; a server that insists on one
    // can still refuse the sender or recipient later.
    if (code != 334) return kWaitReady;
    if ((r = SmtpSendBase64(monitor, socket, request.userName, strlen(request.userName))) != kWaitReady) return r;
    if (SmtpReadReply(monitor, socket, &code) == kWaitStopped) return kWaitStopped;
    // The password is sent only after a second 334 prompt. A complete login gives the codes 334,
    // 334, 235.
    if (code != 334) return kWaitReady;
    if ((r = SmtpSendBase64(monitor, socket, request.password, strlen(request.password))) != kWaitReady) return r;
    if (SmtpReadReply(monitor, socket, &code) == kWaitStopped) return kWaitStopped;
    if (code != 235) {
        if (isCheck) monitor.ShowMessage("電子メールの認証用ユーザー名またはパスワードが承認されません");
        else monitor.ShowMessageFormat("電子メールの認証用ユーザー名またはパスワードが承認されません (%d): %s", code, request.to);
        return kWaitTimeout;
    }
    return kWaitReady;
}

// Runs the dialogue from the greeting to QUIT on a connected socket, which the caller closes.
// configuredHost is false for direct delivery: no login is attempted then, since the credentials
// belong to the user's own host, but request.useTls still applies to the exchanger.
int SendOnConnection(LTaskMonitor& monitor, LSocket* socket, const LSmtpSendRequest& request, bool configuredHost,
                     bool implicitTls) {
    monitor.SetProgress(0.1);
    monitor.SetStatusText("サーバーに接続されました", 1);
    // With implicit TLS the server sends even its greeting encrypted, so the handshake has to
    // precede the first read.
    if (implicitTls && !socket->StartTls(monitor, kSmtpHandshakeMs)) {
        if (monitor.IsStopRequested()) return kWaitStopped;
        monitor.ShowMessage(kSmtpTlsFailedMessage);
        return kWaitTimeout;
    }
    int code = 0;
    if (SmtpReadReply(monitor, socket, &code) == kWaitStopped) return kWaitStopped;
    if (code != 220) {
        monitor.ShowMessageFormat("メールサーバーの応答がありません: %s (%d)", request.to, code);
        return kWaitTimeout;
    }
    // Login and STARTTLS are ESMTP extensions, so EHLO is used when either is wanted and plain
    // HELO otherwise.
    bool extended = !IsEmpty(request.userName) || request.useTls;
    bool offersStartTls = false;
    int r = Hello(monitor, socket, extended, implicitTls || request.useTls, &offersStartTls, &code);
    if (r != kWaitReady) return r;
    if (code == 504) {
        monitor.ShowMessageFormat(
            "電子メール「%s」の送信先メールホストサーバーのエラー（HELOが受け付けられません、エラーコード504） - 通常、電子メールアドレスが正しくない場合にこのエラーが発生します。",
            request.to);
        return kWaitTimeout;
    }
    if (code != 250) {
        monitor.ShowMessageFormat("メールホストサーバーエラー （HELOが承認されません）: %d emailto: %s", code, request.to);
        return kWaitTimeout;
    }
    if (request.useTls && !implicitTls) {
        if ((r = StartTls(monitor, socket, offersStartTls, extended)) != kWaitReady) return r;
    }
    if (configuredHost && LEmailIsOAuthHost(request.host)) {
        if ((r = OAuthEnsureAccessToken(monitor, request.host)) != kWaitReady) return r;
        LLongString token;
        OAuthGetAccessToken(request.host, token);
        if (token.IsEmpty()) return kWaitTimeout;
        // For such a host the message goes out through the mail API, whose result is final; the
        // rest of the SMTP dialogue is not used.
        if (LEmailIsMailApiHost(request.host)) return GmailSendViaApi(monitor, request);
        if ((r = AuthXOAuth2(monitor, socket, request.userName, token)) != kWaitReady) return r;
    } else if (configuredHost && !IsEmpty(request.userName)) {
        if ((r = AuthLogin(monitor, socket, request, extended, false)) != kWaitReady) return r;
    }

    char sender[300];
    // Without a sender address one is made up from the host without its port, or from the
    // recipient's domain when there is no host. A host "mail:587" gives the domain "mail".
    if (!IsEmpty(request.from)) {
        snprintf(sender, sizeof sender, "%s", request.from);
    } else {
        char domain[260] = {};
        if (!IsEmpty(request.host)) {
            HostWithoutPort(request.host, domain);
        } else if (const char* at = strrchr(request.to, '@')) {
            snprintf(domain, sizeof domain, "%s", at + 1);
        }
        if (domain[0] == 0) {
            monitor.ShowMessageFormat(kInvalidAddressMessage, request.to);
            return kWaitTimeout;
        }
        snprintf(sender, sizeof sender, "Orvanta@%s", domain);
    }
    // The sender is placed between angle brackets in a command line. A bracket would end the
    // address early, and a line break would turn the rest into a separate SMTP command.
    if (strpbrk(sender, "\r\n<>")) {
        monitor.ShowMessageFormat(kInvalidAddressMessage, sender);
        return kWaitTimeout;
    }
    LLongString command;
    command.Format("MAIL FROM:<%s>\r\n", sender);
    if ((r = SendCommand(monitor, socket, command)) != kWaitReady) return r;
    char text[260];
    if (SmtpReadReply(monitor, socket, &code, text) == kWaitStopped) return kWaitStopped;
    if (code != 250) {
        monitor.ShowMessageFormat(
            "メールホストサーバーエラー（MAIL FROMが承認されません）。電子メール設定を確認してください。 %s - (%d - %s)",
            sender, code, text);
        return kWaitTimeout;
    }

    // One accepted recipient is enough to go on. With the replies 250, 550 and 251 two are
    // accepted; lastCode is needed only for the message when none is.
    int accepted = 0;
    int lastCode = 0;
    LEmailAddressCursor cursor;
    cursor.Begin(request.to);
    for (bool more = cursor.address[0] != 0; more; more = cursor.Next()) {
        command.Format("RCPT TO:<%s>\r\n", cursor.address);
        if ((r = SendCommand(monitor, socket, command)) != kWaitReady) return r;
        if ((r = SmtpReadReply(monitor, socket, &lastCode)) != kWaitReady) return r;
        if (lastCode == 250 || lastCode == 251) accepted++;
    }
    if (accepted == 0) {
        if (monitor.IsStopRequested()) return kWaitStopped;
        LLongString message(kNoRecipientAcceptedMessage);
        message.Append(" (%d): %s");
        monitor.ShowMessageFormat(message.GetText(), lastCode, request.to);
        return kWaitTimeout;
    }

    // Ends the indeterminate progress begun by SmtpSendMessage, as the message itself is about to
    // be written.
    monitor.EndIndeterminateProgress();
    if ((r = SendCommand(monitor, socket, "DATA\r\n")) != kWaitReady) return r;
    if (SmtpReadReply(monitor, socket, &code) == kWaitStopped) return kWaitStopped;
    if (code != 354) {
        monitor.ShowMessage("メールホストサーバーエラー（データが承認されません）");
        return kWaitTimeout;
    }
    if ((r = MimeWriteMessage(monitor, request, socket, sender)) != kWaitReady) return r;
    // Checked before the terminator on purpose: until the final dot arrives the server has no
    // complete message, so a stop here keeps a partial mail from being accepted.
    if (monitor.IsStopRequested()) return kWaitStopped;
    // The leading CR LF closes the last body line, so that the dot stands alone on its line and
    // ends the data.
    if ((r = SendCommand(monitor, socket, "\r\n.\r\n")) != kWaitReady) return r;
    if (SmtpReadReply(monitor, socket, &code, text) == kWaitStopped) return kWaitStopped;
    // From this 250 on, the server has taken charge of the mail. The reply to QUIT is therefore
    // read without looking at its code, and its time-out still counts as sent.
    if (code == 250) {
        monitor.SetProgress(0.95);
        monitor.SetStatusText("電子メールが送信されました", 1);
        if ((r = SendCommand(monitor, socket, "QUIT\r\n")) != kWaitReady) return r;
        return SmtpReadReply(monitor, socket, &code) == kWaitStopped ? kWaitStopped : kWaitReady;
    }
    if (monitor.IsStopRequested()) return kWaitStopped;
    if (code == 554) {
        monitor.ShowMessage(
            "受信者の電子メールサーバーが指定されていないため、このメールは拒否されました。 このアドレスに電子メールを送信するには、SMTPアカウントを使用してください。");
    } else if (code == 552) {
        monitor.ShowMessageFormat("この電子メールはアカウントに設定されているサイズの上限を超えています。（件名 %s）",
                                  request.subject);
    } else if (code == 550) {
        monitor.ShowMessageFormat(
            "受信者の電子メールサーバーは、この方法で受信する電子メールを許可しません。このアドレスに電子メールを送信するには、SMTPアカウントを使用してください。 emailto: %s mailhost: %s error: %s",
            request.to, request.host, text);
    } else {
        monitor.ShowMessageFormat("メールホストサーバーエラー（データ終了が承認されません） emailto: %s mailhost: %s error: %d",
                                  request.to, request.host, code);
    }
    return kWaitTimeout;
}

}  // namespace

// Allows the code of an unfinished line, so the caller may find a usable code even when the result
// is kWaitTimeout.
int SmtpReadReply(LTaskMonitor& monitor, LSocket* socket, int* code, char* text260) {
    return ReadReplyCore(monitor, socket, code, text260, kSmtpReplyMs, true, nullptr);
}

// Takes the code from a complete final line only. A partial "250-" line would otherwise look like
// success while the list of extensions, and perhaps STARTTLS, was still to come. On a time-out the
// code stays 0.
int SmtpReadEhloReply(LTaskMonitor& monitor, LSocket* socket, bool* offersStartTls, int* code) {
    return ReadReplyCore(monitor, socket, code, nullptr, kSmtpEhloReplyMs, false, offersStartTls);
}

// Checks recipient and attachments before any connection is opened. Direct delivery is a fallback
// for a failed connection only: once the configured host has answered the connect, the outcome of
// that dialogue is final.
int SmtpSendMessage(LTaskMonitor& monitor, const LSmtpSendRequest& request) {
    monitor.BeginIndeterminateProgress();
    if (IsEmpty(request.to)) {
        monitor.ShowMessage("メールの受信人が入力されていません。");
        return kWaitTimeout;
    }
    // A missing invoice must fail the send, not go out as a mail without it.
    if (!MimeCheckAttachments(monitor, request.attachments, request.attachmentCount)) return kWaitTimeout;
    ProgressSetTextF(monitor, 0, "送信先: %s", request.to);
    monitor.SetStatusText("サーバーに接続しています", 1);
    monitor.SetProgress(0);

    LSocket socket;
    if (!IsEmpty(request.host)) {
        bool implicitTls = false;
        int r = ConnectToHost(monitor, &socket, request.host, &implicitTls);
        if (r == kWaitStopped) return r;
        if (r == kWaitReady) {
            r = SendOnConnection(monitor, &socket, request, true, implicitTls);
            socket.Close();
            return r;
        }
        if (!request.directDelivery) {
            monitor.ShowMessageFormat("メールサーバー「%s」へ接続できません（電子メールを「%s」に送信中）。", request.host,
                                      request.to);
            return kWaitTimeout;
        }
    }

    LEmailAddressCursor cursor;
    cursor.Begin(request.to);
    // Moving a copy tells whether there is a second recipient and leaves the real cursor on the
    // first.
    LEmailAddressCursor probe = cursor;
    if (probe.Next()) {
        // Each recipient gets its own connection to its own exchanger.
        int result = kWaitTimeout;
        for (bool more = cursor.address[0] != 0; more; more = cursor.Next()) {
            // The copy keeps the host as well, so each recursive call tries the configured host
            // again before the exchanger. Its recipient is the cursor's current address, so the
            // call must finish before the cursor moves on. A failed recipient does not keep the
            // next from being tried; a stop does.
            LSmtpSendRequest single = request;
            single.to = cursor.address;
            result = SmtpSendMessage(monitor, single);
            if (result == kWaitStopped) return result;
        }
        return result;
    }
    // When the cursor finds no address, the raw recipient text is passed on so that the message
    // about an invalid address can show what was entered.
    int r = ConnectToExchanger(monitor, &socket, request, cursor.address[0] ? cursor.address : request.to);
    if (r != kWaitReady) return r;
    r = SendOnConnection(monitor, &socket, request, false, false);
    socket.Close();
    return r;
}

// Goes through the dialogue as far as one test recipient and never sends DATA, so no mail results
// from a check.
int SmtpCheckSettings(LTaskMonitor& monitor, const SmtpSettings& settings) {
    monitor.SetStatusText("SMTP設定を確認しています", 0);
    monitor.SetStatusText("サーバーに接続しています", 1);
    monitor.SetProgress(0);
    const LMailConfig& config = LMailGetConfig();
    LSocket socket;
    char host[260];
    uint16_t port = 0;
    int r = kWaitTimeout;
    // The relay port gets its turn only if the first pass used the submission port and failed. A
    // host with, say, port 2525 leaves the loop after one attempt. A name that does not resolve
    // leaves r at kWaitTimeout and is treated like a failed connection.
    for (uint16_t defaultPort : {config.submissionPort, config.relayPort}) {
        LNetSplitHostPort(settings.host, host, defaultPort, &port);
        LNetHostAddresses addresses;
        LNetResolveHost(&addresses, host);
        struct sockaddr_in address = {};
        if (addresses.count > 0) {
            addresses.port = port;
            address = LNetHostSocketAddress(addresses, 0);
            r = LSocketConnectAddress(monitor, &socket, host, address, kSmtpConnectMs);
        }
        if (r != kWaitTimeout || port != config.submissionPort) break;
    }
    if (r == kWaitStopped) return r;
    if (r != kWaitReady) {
        monitor.ShowMessageFormat("メールサーバー「%s」に接続できません。", settings.host);
        return kWaitTimeout;
    }
    monitor.SetProgress(0.3);
    monitor.SetStatusText("サーバーに接続されました", 1);
    int code = 0;
    // The result can be ignored because a stop or time-out without any text leaves the code at 0;
    // the monitor then tells which of the two it was.
    SmtpReadReply(monitor, &socket, &code);
    if (code != 220) {
        if (monitor.IsStopRequested()) return kWaitStopped;
        monitor.ShowMessage("メールサーバーの応答がありません");
        return kWaitTimeout;
    }
    bool extended = !IsEmpty(settings.userName) || settings.useTls;
    bool offersStartTls = false;
    if ((r = Hello(monitor, &socket, extended, settings.useTls, &offersStartTls, &code)) != kWaitReady) return r;
    if (code != 250) {
        if (monitor.IsStopRequested()) return kWaitStopped;
        monitor.ShowMessageFormat("メールホストサーバーエラー （HELOが承認されません）: %d", code);
        return kWaitTimeout;
    }
    if (settings.useTls && (r = StartTls(monitor, &socket, offersStartTls, extended)) != kWaitReady) return r;
    // Only carries the credentials to AuthLogin, which takes the length of both strings; null
    // settings therefore become empty strings.
    LSmtpSendRequest login;
    login.to = "";
    login.userName = settings.userName ? settings.userName : "";
    login.password = settings.password ? settings.password : "";
    if (LEmailIsOAuthHost(settings.host)) {
        if ((r = OAuthEnsureAccessToken(monitor, settings.host)) != kWaitReady) return r;
        LLongString token;
        OAuthGetAccessToken(settings.host, token);
        if (token.IsEmpty()) return kWaitTimeout;
        // Mail for this host does not go through the SMTP login, so having an access token is all
        // the check needs.
        if (LEmailIsMailApiHost(settings.host)) return kWaitReady;
        if ((r = AuthXOAuth2(monitor, &socket, login.userName, token)) != kWaitReady) return r;
    } else if (!IsEmpty(settings.userName) && (r = AuthLogin(monitor, &socket, login, extended, true)) != kWaitReady) {
        return r;
    }
    monitor.SetProgress(0.6);
    monitor.SetStatusText("テストコマンドをサーバーに送信しています", 1);
    char sender[300];
    if (!IsEmpty(settings.replyAddress)) snprintf(sender, sizeof sender, "%s", settings.replyAddress);
    else {
        char bare[260];
        HostWithoutPort(settings.host, bare);
        snprintf(sender, sizeof sender, "Orvanta@%s", bare);
    }
    // The same rule for the sender as when sending, but here the check fails without a message.
    if (strpbrk(sender, "\r\n<>")) return kWaitTimeout;
    LLongString command;
    command.Format("MAIL FROM:<%s>\r\n", sender);
    if ((r = SendCommand(monitor, &socket, command)) != kWaitReady) return r;
    if (SmtpReadReply(monitor, &socket, &code) == kWaitStopped) return kWaitStopped;
    if (code != 250) {
        monitor.ShowMessageFormat(
            "メールホストサーバーエラー（MAIL FROMが承認されません）。電子メール設定を確認してください。 (%d)", code);
        return kWaitTimeout;
    }
    command.Format("RCPT TO:<%s>\r\n", config.checkRecipient);
    if ((r = SendCommand(monitor, &socket, command)) != kWaitReady) return r;
    char text[260];
    if (SmtpReadReply(monitor, &socket, &code, text) == kWaitStopped) return kWaitStopped;
    if (code == 250 || code == 251) {
        monitor.SetProgress(0.95);
        monitor.SetStatusText("サーバーの接続を中止しています", 1);
        if ((r = SendCommand(monitor, &socket, "QUIT\r\n")) != kWaitReady) return r;
        return SmtpReadReply(monitor, &socket, &code) == kWaitStopped ? kWaitStopped : kWaitReady;
    }
    // The text is what followed a colon in the server's reply. If nothing but blanks is left, the
    // general message is shown instead of empty brackets.
    LStringTrim(text);
    if (text[0] != 0)
        monitor.ShowMessageFormat(
            "電子メールを送信中にエラーが発生しました:\r\n[%s]\r\n\r\n電子メールアドレスが間違っているか、SMTPサーバーにパスワードまたはユーザー名の入力が必要な可能性があります。\r\n電子メール設定を確認してください。",
            text);
    else
        monitor.ShowMessage(kNoRecipientAcceptedMessage);
    return kWaitTimeout;
}
