/*
 * Delivers a message by running the sendmail program and writing a MIME message into its standard
 * input. The sender and attachments are checked before the program starts, then headers, text and
 * Base64 attachments go through a non-blocking pipe, so a stop request is noticed even when the
 * program reads slowly. A broken pipe isn't reported by the write helpers; the exit status,
 * collected after the pipe is closed, decides between success and failure. On a stop the child is
 * killed before the pipe closes.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framework/core/LFileOpen.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LEmailAddressCursor.h"
#include "framework/net/LMailConfig.h"
#include "framework/net/LSocketFd.h"
#include "framework/net/MailTransports.h"
#include "framework/net/MimeWriter.h"

// Passed to posix_spawn, so the program runs with this process's environment.
extern char** environ;

namespace {

constexpr unsigned kFileLockBudgetMs = 1000;
// 57 bytes encode to exactly 76 Base64 characters with no padding. A full read of 57 * 64 = 3648
// bytes therefore ends on a line boundary, and the separately encoded blocks join into one stream.
constexpr size_t kBase64ReadSize = 57;
constexpr size_t kBase64LinesPerRead = 64;
constexpr unsigned kWriteSliceMs = 200;
constexpr char kSendmailBoundary[] = "gc0p4Jq0M2Yt08jU534c%d";

// Writes everything unless the monitor asks to stop: 0 written (or the reader has gone,
// which its exit status will tell), 1 stopped.
int WriteAll(LTaskMonitor& monitor, int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n > 0) {
            data += n;
            length -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A full pipe gives EAGAIN. Waiting in slices of 200 ms brings the loop back to the stop
        // check even if the program reads nothing.
        if (n < 0 && errno == EAGAIN) {
            if (monitor.IsStopRequested()) return kWaitStopped;
            if (LSocketPollWritable(fd, kWriteSliceMs) < 0) return kWaitReady;
            continue;
        }
        return kWaitReady;
    }
    return kWaitReady;
}

int WriteText(LTaskMonitor& monitor, int fd, const LLongString& text) {
    return WriteAll(monitor, fd, text.GetText(), text.GetLength());
}

struct PipeLineContext {
    LTaskMonitor* monitor;
    int fd;
};

// sendmail takes LF line ends; "-oi" keeps lone dots as text.
int WritePipePiece(void* context, const char* piece, size_t length, bool lineEnd) {
    auto* c = static_cast<PipeLineContext*>(context);
    int r = WriteAll(*c->monitor, c->fd, piece, length);
    // Only the piece that finishes a line gets the newline, so a line split over several pieces
    // stays whole.
    if (r == kWaitReady && lineEnd) r = WriteAll(*c->monitor, c->fd, "\n", 1);
    return r;
}

bool SenderIsSafe(const char* sender) {
    // Empty is allowed: SendEmailViaSendmail then leaves out both "-f" and the From header.
    if (sender[0] == 0) return true;
    if (sender[0] == '-' || !LEmailIsValidAddress(sender)) return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(sender); *p; p++)
        if (*p < 0x20 || *p == 0x7f) return false;
    return true;
}

// Starts the program with its standard input on a pipe whose write end comes back
// non-blocking; its output goes nowhere.
bool Spawn(const char* const* argv, pid_t* pid, int* writeFd) {
    int fds[2];
    // Close-on-exec keeps the child from inheriting the write end; holding it, the child would
    // never see the end of its own input. The copy made on standard input doesn't carry the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Returns an error number directly and doesn't search PATH, so argv[0] has to be a path to the
    // program.
    int error = posix_spawn(pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the read end gone, writing after the child has ended fails at once
    // instead of filling the pipe.
    close(fds[0]);
    if (error != 0) {
        close(fds[1]);
        return false;
    }
    // Affects the write end only; the child still reads its input in blocking mode.
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    *writeFd = fds[1];
    return true;
}

int WaitExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A signal is reported the way shells do it: SIGKILL, number 9, becomes 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace

int SendmailWriteBase64(LTaskMonitor& monitor, int pipe, const void* bytes, size_t length) {
    LLongString lines;
    MimeBase64Lines(bytes, length, "\n", lines);
    return WriteText(monitor, pipe, lines);
}

int SendmailWriteFileBase64(LTaskMonitor& monitor, int pipe, const char* path, double progressBase,
                            double progressSpan) {
    int fd = LFileOpenRead(path, kStreamedFileMaxBytes, LFileTrust::Outside);
    if (fd < 0) return kWaitTimeout;
    struct stat st;
    // The shared lock is tried for up to a second. Empty files are refused too, which keeps the
    // size used as divisor in the progress sum above zero.
    if (LFileLockWithRetry(fd, LOCK_SH, kFileLockBudgetMs) != 0 || fstat(fd, &st) != 0 || st.st_size <= 0) {
        close(fd);
        return kWaitTimeout;
    }
    unsigned char buffer[kBase64ReadSize * kBase64LinesPerRead];
    uint64_t position = 0;
    int result = kWaitReady;
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        // WriteAll looks for a stop only when the pipe is full, so it is asked again after each
        // block.
        if (SendmailWriteBase64(monitor, pipe, buffer, static_cast<size_t>(n)) == kWaitStopped ||
            monitor.IsStopRequested()) {
            result = kWaitStopped;
            break;
        }
        position += static_cast<uint64_t>(n);
        monitor.SetProgress(progressBase + static_cast<double>(position) * progressSpan /
                                               static_cast<double>(st.st_size));
    }
    close(fd);
    return result;
}

// The recipient goes into the To header as given and "-t" makes sendmail read it from there, so
// the caller must have checked it, as SendEmail does.
int SendEmailViaSendmail(LTaskMonitor& monitor, const char* to, const char* sender, const char* subject,
                         const char* body, const char* const* attachments, uint64_t attachmentCount) {
    to = to ? to : "";
    sender = sender ? sender : "";
    monitor.SetStatusText("電子メールを送信中", 0);
    monitor.SetStatusText(to, 1);
    // sendmail reads an argument starting with '-' as an option of its own, and the
    // sender must be one address, nothing a shell or a header could read more into.
    if (!SenderIsSafe(sender)) {
        monitor.ShowMessageFormat("以下の送信先の電子メールアドレスが無効です：: %s", sender);
        return kWaitTimeout;
    }
    // Done before the program starts, so a bad attachment leaves no child to end and no
    // half-written message.
    if (!MimeCheckAttachments(monitor, attachments, attachmentCount)) return kWaitTimeout;
    // A sendmail that ends early must fail the write, not the program.
    LNetIgnoreSigPipe();
    const char* program = LMailGetConfig().sendmailProgram;
    const char* argvWithSender[] = {program, "-f", sender, "-oi", "-t", nullptr};
    const char* argvPlain[] = {program, "-oi", "-t", nullptr};
    pid_t pid = -1;
    int fd = -1;
    if (!Spawn(sender[0] ? argvWithSender : argvPlain, &pid, &fd)) {
        monitor.ShowMessage(
            "電子メール送信用のunix \"sendmail\"ツールを起動できません。電子メール設定でSMTP電子メールオプションを選択することを提案します。");
        return kWaitTimeout;
    }

    char encodedSubject[kMimeEncodedHeaderSize];
    MimeEncodeSubjectLf(encodedSubject, subject);
    bool hasAttachments = attachments && attachmentCount > 0;
    char boundary[260];
    MimeNumberedBoundary(kSendmailBoundary, body, boundary);
    LLongString head("Mime-Version: 1.0\n");
    if (sender[0]) head.AppendFormat("From: %s\n", sender);
    head.AppendFormat("To: %s\nSubject: %s\n", to, encodedSubject);
    // With attachments, the blank line ends the message headers and the first boundary opens the
    // text part, so the Content-Type written next belongs to that part. Without them, the same
    // line simply continues the message headers.
    if (hasAttachments) head.AppendFormat("Content-Type: multipart/mixed; boundary=%s\n\n--%s\n", boundary, boundary);
    head.AppendFormat("Content-Type: text/plain; charset=\"utf-8\"\n%s\n",
                      MimeHasEightBit(body) ? "Content-Transfer-Encoding: 8bit\n" : "");
    PipeLineContext context{&monitor, fd};
    int r = WriteText(monitor, fd, head);
    if (r == kWaitReady) r = MimeForEachTextLine(body, WritePipePiece, &context);
    for (uint64_t i = 0; r == kWaitReady && hasAttachments && i < attachmentCount; i++) {
        char name[kMimeEncodedHeaderSize];
        MimeAttachmentName(attachments[i], name);
        LLongString folded(name);
        // Long encoded names may be folded with CRLF, while everything written to this pipe uses
        // LF.
        folded.ReplaceAll("\r\n", "\n");
        LLongString part;
        // The newline before the boundary belongs to the delimiter, so it ends the preceding part
        // without adding a line to it.
        part.Format("\n--%s\nContent-Type: %s; name=\"%s\"\nContent-Transfer-Encoding: base64\n"
                    "Content-Disposition: attachment; filename=\"%s\"\n\n",
                    boundary, MimeAttachmentType(attachments[i]), folded.GetText(), folded.GetText());
        r = WriteText(monitor, fd, part);
        // Attachments share the range from 0.3 to 0.9 equally: with two, the first runs from 0.3
        // to 0.6 and the second from 0.6 to 0.9.
        double base = 0.3 + 0.6 * static_cast<double>(i) / static_cast<double>(attachmentCount);
        if (r == kWaitReady)
            r = SendmailWriteFileBase64(monitor, fd, attachments[i], base,
                                        0.6 / static_cast<double>(attachmentCount));
        if (r == kWaitTimeout) r = kWaitReady;  // checked above; a file that went away leaves its part empty
    }
    if (r == kWaitReady && hasAttachments) {
        LLongString end;
        // The trailing "--" marks the end of the multipart message.
        end.Format("\n--%s--\n", boundary);
        r = WriteText(monitor, fd, end);
    }
    if (r == kWaitStopped) {
        // With -t, closing the pipe would deliver what was written so far: the child
        // goes first.
        kill(pid, SIGKILL);
        close(fd);
        WaitExit(pid);
        return kWaitStopped;
    }
    // Closing the pipe is what tells sendmail that the message is complete. Waiting first would
    // hang, with each side waiting for the other.
    close(fd);
    int exitStatus = WaitExit(pid);
    if (exitStatus != 0) {
        monitor.ShowMessageFormat("sendmailがメールを受け付けませんでした（終了コード %d）。", exitStatus);
        return kWaitTimeout;
    }
    return kWaitReady;
}
