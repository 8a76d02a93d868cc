/*
 * Sends one e-mail by HTTP POST to a mail API instead of SMTP. GmailSendViaApi checks the host,
 * recipient and attachments, writes the message as MIME text with bare LF line ends, encodes it as
 * base64 inside a small JSON object and posts it with the stored access token. ReadWholeFile
 * supplies the bytes of each attachment. The result is kWaitReady only when the reply confirms the
 * sending.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "framework/core/LFileOpen.h"
#include "framework/core/LBase64.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LSettingsProtected.h"
#include "framework/core/LSubProgress.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LOAuthProviders.h"
#include "framework/net/LSmtpSendRequest.h"
#include "framework/net/MimeWriter.h"
#include "framework/net/OAuthTokens.h"

namespace {

constexpr unsigned kMailApiSendTimeoutMs = 240000;
constexpr unsigned kFileLockBudgetMs = 1000;

// The whole file, or false when it cannot be opened, locked or read whole, or is empty.
bool ReadWholeFile(const char* path, LLongString& out) {
    int fd = LFileOpenRead(path, kOutsideFileMaxBytes, LFileTrust::Outside);
    if (fd < 0) return false;
    struct stat st;
    // The shared lock is retried within its time budget, and the size is taken only once it is
    // held.
    bool ok = LFileLockWithRetry(fd, LOCK_SH, kFileLockBudgetMs) == 0 && fstat(fd, &st) == 0 && st.st_size > 0;
    if (ok) {
        out.Empty();
        out.Reserve(static_cast<uint64_t>(st.st_size) + 1);
        char buffer[65536];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) out.Append(buffer, static_cast<uint64_t>(n));
        // A last read of 0 means end of file rather than an error; the length must also match the
        // size seen above, so a file that grew or shrank meanwhile is refused.
        ok = n == 0 && out.GetLength() == static_cast<uint64_t>(st.st_size);
    }
    close(fd);
    return ok;
}

}  // namespace

int GmailSendViaApi(LTaskMonitor& monitor, const LSmtpSendRequest& request) {
    if (!LEmailIsMailApiHost(request.host)) return kWaitTimeout;
    monitor.BeginIndeterminateProgress();
    monitor.SetStatusText("ログイン情報を認証中", 1);
    if (!request.to || request.to[0] == 0) {
        monitor.ShowMessage("メールの受信人が入力されていません。");
        return kWaitTimeout;
    }
    if (!MimeCheckAttachments(monitor, request.attachments, request.attachmentCount)) return kWaitTimeout;
    monitor.SetStatusText("メールを作成中", 1);
    LLongString token;
    LSettingsGetSecretLong(kOAuthMailApiSection, "AccessToken", token);

    char subject[kMimeEncodedHeaderSize];
    MimeEncodeSubjectLf(subject, request.subject);
    const char* html = request.htmlBody ? request.htmlBody : "";
    // HTML wins over the plain body when both are given; with neither, the text part is empty.
    const char* text = html[0] ? html : (request.body ? request.body : "");
    bool hasAttachments = request.attachments && request.attachmentCount > 0;
    LLongString message;
    message.Format("To: %s\nSubject: %s\n", request.to, subject);
    if (hasAttachments)
        message.Append("MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"boundarymixed\"\n\n--boundarymixed\n");
    // With attachments this is the first part after the opening boundary; without them these lines
    // continue the main header. The 8bit line appears only when the text has bytes above ASCII.
    message.AppendFormat("Content-Type: text/%s; charset=\"utf-8\"\n%s\n%s", html[0] ? "html" : "plain",
                         MimeHasEightBit(text) ? "Content-Transfer-Encoding: 8bit\n" : "", text);
    for (uint64_t i = 0; hasAttachments && i < request.attachmentCount; i++) {
        const char* path = request.attachments[i];
        LLongString content;
        if (!ReadWholeFile(path, content)) continue;
        char name[kMimeEncodedHeaderSize];
        MimeAttachmentName(path, name);
        // Folds in a long name become bare LF like the other line ends of the message.
        LLongString folded(name);
        folded.ReplaceAll("\r\n", "\n");
        LLongString encoded;
        MimeBase64Lines(content.GetText(), content.GetLength(), "\n", encoded);
        message.AppendFormat("\n\n--boundarymixed\nContent-Type: %s\nContent-Disposition: attachment; filename=\"%s\"\n"
                             "Content-Transfer-Encoding: base64\n\n%s\n\n",
                             MimeAttachmentType(path), folded.GetText(), encoded.GetText());
    }
    if (hasAttachments) message.Append("--boundarymixed--");

    // The API takes the message in the URL-safe alphabet, without fill.
    LLongString raw;
    // For example the bytes FB FF encode to "+/8", which the loop below turns into "-_8".
    Base64EncodeToString(message.GetText(), message.GetLength(), raw, kBase64NoPadding | kBase64NoLineBreaks);
    for (uint64_t i = 0; i < raw.GetLength(); i++) {
        if (raw.data[i] == '+') raw.data[i] = '-';
        else if (raw.data[i] == '/') raw.data[i] = '_';
    }
    LLongString json;
    // The base64 alphabet has no quote or backslash, so the text needs no JSON escaping.
    json.Format("{\"raw\":\"%s\"}", raw.GetText());
    LLongString header;
    header.Format("Authorization: Bearer %s", token.GetText());

    monitor.SetStatusText("電子メールを送信中", 1);
    LLongString reply;
    int status = 0;
    int r;
    {
        LSubProgress post(&monitor, 0, 0.1);
        r = LHttpPost(post, LOAuthGetProviders().mailApiSendUrl, json.GetText(), reply, kMailApiSendTimeoutMs,
                      "application/json", header.GetText(), &status);
    }
    // Handed back unchanged, so a stop stays distinct from a failure.
    if (r != kWaitReady) return r;
    // Only an accepted message counts as sent: an error page, or nothing, is a failure.
    return status >= 200 && status <= 299 && strstr(reply.GetText(), "SENT") ? kWaitReady : kWaitTimeout;
}
