/*
 * Builds a mail message and writes it to an SMTP connection part by part, without holding it whole
 * in memory. MimeWriteMessage leads: headers first, then either a single text part or a multipart
 * body with an optional HTML alternative and base64 attachments. Text runs through
 * MimeForEachTextLine, which breaks long lines, into SendSmtpPiece, which adds line ends and
 * doubles leading dots. The first send that does not return kWaitReady ends the message with that
 * result. The lone dot that closes SMTP data is not written here.
 */
#include "framework/core/LFileOpen.h"
#include "framework/net/MimeWriter.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "framework/core/LBase64.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LPath.h"
#include "framework/core/LRandom.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/net/LMailConfig.h"
#include "framework/net/LSmtpSendRequest.h"
#include "framework/net/LSocket.h"
#include "framework/net/LSocketFd.h"

namespace {

constexpr size_t kMaxEncodedWord = 75;
constexpr char kWordOpen[] = "=?utf-8?q?";
constexpr char kWordClose[] = "?=";
constexpr size_t kMaxBoundary = 70;
constexpr unsigned kFileLockBudgetMs = 1000;
// 57 bytes become exactly 76 base64 characters without padding.
constexpr size_t kBase64ReadSize = 57;
// Reads of this many full lines go out in one send; the wire is the same as line by line.
constexpr size_t kBase64LinesPerRead = 64;
constexpr uint64_t kProgressIntervalMs = 501;

int Send(LTaskMonitor& monitor, LSocket* socket, const char* text, size_t length, unsigned timeoutMs) {
    if (length == 0) return kWaitReady;
    return LSocketSendAll(monitor, socket, text, length, timeoutMs);
}

int SendString(LTaskMonitor& monitor, LSocket* socket, const LLongString& text, unsigned timeoutMs) {
    return Send(monitor, socket, text.GetText(), text.GetLength(), timeoutMs);
}

// A stray continuation byte counts as a character of its own, so malformed text still moves
// forward by at least one byte.
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// Everything else is written as =XX. That includes "=", "?" and "_", which have a meaning of their
// own inside an encoded word, and the blank, which may not stand there.
bool IsQPlain(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '!' || c == '*' ||
           c == '+' || c == '-' || c == '/';
}

// Besides eight-bit text, control characters force encoding, since a line break would end the
// header early, and so do the quote and backslash, since attachment names are placed between
// double quotes.
bool NeedsEncoding(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++)
        if (*p >= 0x80 || *p < 0x20 || *p == 0x7f || *p == '"' || *p == '\\') return true;
    return false;
}

// Bytes of text that belong to the character starting at text[0] (never past the NUL).
size_t CharacterLength(const char* text) {
    size_t n = Utf8SequenceLength(static_cast<unsigned char>(text[0]));
    for (size_t i = 1; i < n; i++)
        if (text[i] == 0) return i;
    return n;
}

struct SmtpLineContext {
    LTaskMonitor* monitor;
    LSocket* socket;
};

int SendSmtpPiece(void* context, const char* piece, size_t length, bool lineEnd) {
    auto* c = static_cast<SmtpLineContext*>(context);
    // One buffer per piece keeps sends few: the stuffed dot, the piece and its line end.
    char buffer[kMimeTextLineLimit + 4];
    size_t n = 0;
    // A line of one dot would end the SMTP data, so a leading dot is doubled: ".sig" goes out as
    // "..sig". Every piece begins a line on the wire, because only the last piece of a text can
    // come without a line end.
    if (length > 0 && piece[0] == '.') buffer[n++] = '.';
    // Fits as long as a piece has at most kMimeTextLineLimit bytes, which MimeForEachTextLine
    // ensures; the dot and line end add three at most.
    memcpy(buffer + n, piece, length);
    n += length;
    if (lineEnd) {
        buffer[n++] = '\r';
        buffer[n++] = '\n';
    }
    return Send(*c->monitor, c->socket, buffer, n, kMimeTextSendMs);
}

}  // namespace

// Returns the longest prefix of at most max bytes that cuts no character: for "aéé" (1+2+2 bytes)
// and a max of 4 it gives 3. The text must not be null.
size_t MimeUtf8PrefixLength(const char* text, size_t max) {
    size_t n = 0;
    while (text[n] != 0) {
        size_t c = CharacterLength(text + n);
        if (n + c > max) break;
        n += c;
    }
    return n;
}

// A null text counts as having none.
bool MimeHasEightBit(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; p++)
        if (*p >= 0x80) return true;
    return false;
}

// Writes the source unchanged when it is plain, else as a run of encoded words, one per folded
// line. Whenever size is not 0 the result is terminated. Encoded text that does not fit loses
// whole words at its end, whereas plain text is cut at the byte.
void MimeEncodeHeader(char* destination, const char* source, size_t size) {
    if (size == 0) return;
    destination[0] = 0;
    if (!source) return;
    if (!NeedsEncoding(source)) {
        snprintf(destination, size, "%s", source);
        return;
    }
    LLongString out;
    LLongString word;
    // Builds the longer text aside and takes it over only if it fits with its NUL, so out never
    // holds a broken word. False tells the loop that the destination is full.
    auto flush = [&]() {
        if (word.IsEmpty()) return true;
        LLongString next;
        next.AppendString(out);
        // A reader drops the folding between two encoded words, so the pieces join again without
        // an added blank.
        if (!out.IsEmpty()) next.Append("\r\n ");
        next.Append(kWordOpen);
        next.AppendString(word);
        next.Append(kWordClose);
        if (next.GetLength() + 1 > size) return false;
        next.MoveTo(out);
        word.Empty();
        return true;
    };
    // 75 less the 10 characters of the opening and the 2 of the closing leaves 63, room for seven
    // three-byte characters at 9 each.
    const size_t payloadLimit = kMaxEncodedWord - strlen(kWordOpen) - strlen(kWordClose);
    for (const char* p = source; *p;) {
        size_t n = CharacterLength(p);
        // Four bytes at three characters each make 12, plus the NUL of snprintf.
        char encoded[16];
        size_t e = 0;
        for (size_t i = 0; i < n; i++) {
            unsigned char c = static_cast<unsigned char>(p[i]);
            if (IsQPlain(c)) encoded[e++] = static_cast<char>(c);
            else e += static_cast<size_t>(snprintf(encoded + e, sizeof encoded - e, "=%02X", c));
        }
        // Tested per character, not per byte, so that no encoded word ends in the middle of a
        // UTF-8 sequence.
        if (word.GetLength() + e > payloadLimit && !flush()) break;
        word.Append(encoded, e);
        p += n;
    }
    // Adds the last, partly filled word. After a break the same word is tried again, fails again
    // and is left out.
    flush();
    snprintf(destination, size, "%s", out.GetText());
}

// Lengthens the boundary with random characters until the text does not contain it. A null text,
// or a boundary already at the length limit, leaves it as it is.
void MimeMakeBoundary(const char* text, LLongString& boundary) {
    if (!text || boundary.GetLength() >= kMaxBoundary) return;
    LRandomSeed();
    while (strstr(text, boundary.GetText())) {
        // Kept so that an attempt which reaches the limit and still occurs in the text can start
        // over from the same beginning.
        LLongString remembered(boundary);
        while (strstr(text, boundary.GetText()) && boundary.GetLength() < kMaxBoundary)
            boundary.AppendChar(static_cast<char>(rand() % 80 + 46));
        if (!strstr(text, boundary.GetText())) return;
        boundary = remembered;
    }
}

// The format has to take one int. The first number whose result is absent from the text wins; 99
// is taken without that test, so out is set in every case.
void MimeNumberedBoundary(const char* format, const char* text, char out[260]) {
    for (int i = 0; i < 100; i++) {
        snprintf(out, 260, format, i);
        if (i == 99 || !strstr(text ? text : "", out)) return;
    }
}

// Extensions are compared with their dot and without regard to case, so "A.PDF" is a PDF too; an
// unknown one is sent as plain bytes.
const char* MimeAttachmentType(const char* path) {
    LStringShortTemplate<char> extension;
    LPathGetExtension(extension, path);
    if (strcasecmp(extension.GetText(), ".wav") == 0) return "audio/wav";
    if (strcasecmp(extension.GetText(), ".mp3") == 0) return "audio/mpeg";
    if (strcasecmp(extension.GetText(), ".pdf") == 0) return "application/pdf";
    return "application/octet-stream";
}

void MimeAttachmentName(const char* path, char out[kMimeEncodedHeaderSize]) {
    LStringShortTemplate<char> name;
    LPathGetFileName(name, path);
    char cut[260];
    // At most 259 bytes, ending at a whole character, leave room for the NUL in cut.
    size_t n = MimeUtf8PrefixLength(name.GetText(), 259);
    memcpy(cut, name.GetText(), n);
    cut[n] = 0;
    MimeEncodeHeader(out, cut, kMimeEncodedHeaderSize);
}

bool MimeCheckAttachments(LTaskMonitor& monitor, const char* const* attachments, uint64_t count) {
    for (uint64_t i = 0; attachments && i < count; i++) {
        const char* path = attachments[i] ? attachments[i] : "";
        struct stat st;
        // Uses the same limit and trust as SmtpSendFileBase64. That function passes over a file it
        // cannot open or finds empty without a word, so it is here that the user hears of it.
        int fd = LFileOpenRead(path, kStreamedFileMaxBytes, LFileTrust::Outside, &st);
        bool ok = fd >= 0 && st.st_size > 0;
        if (fd >= 0) close(fd);
        if (!ok) {
            monitor.ShowMessageFormat("添付（%s）がありません", path);
            return false;
        }
    }
    return true;
}

void MimeFormatDate(char out[64]) {
    // Spelled out because mail dates need the English names whatever the locale is.
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    long offset = local.tm_gmtoff;
    // The sign is taken before the offset is made positive, so that hours and minutes divide
    // cleanly: 19800 seconds give +0530 and -12600 give -0330.
    char sign = offset >= 0 ? '+' : '-';
    if (offset < 0) offset = -offset;
    snprintf(out, 64, "%s, %.2d %s %.4d %.2d:%.2d:%.2d %c%.2ld%.2ld", kDays[local.tm_wday], local.tm_mday,
             kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, sign,
             offset / 3600, (offset / 60) % 60);
}

// Hands the text to the sink line by line, without the line breaks, in pieces of at most
// kMimeTextLineLimit bytes. "\r\n", "\r" and "\n" each count as one break. A nonzero result of the
// sink stops the walk and is returned; a null text is treated as empty.
int MimeForEachTextLine(const char* text, MimeLineSink sink, void* context) {
    const char* p = text ? text : "";
    while (*p) {
        size_t lineLength = strcspn(p, "\r\n");
        // False only for a last line without a break, so the sink does not add one the text did
        // not have.
        bool lineEnd = p[lineLength] != 0;
        const char* line = p;
        size_t rest = lineLength;
        while (rest > kMimeTextLineLimit) {
            size_t piece = 0;
            // Looks backwards for the last blank within the limit. The blank stays at the end of
            // the piece, so no byte of the text is lost.
            for (size_t i = kMimeTextLineLimit; i > 1; i--)
                if (line[i - 1] == ' ') {
                    piece = i;
                    break;
                }
            if (piece == 0) {
                // No blank to break on: cut before the character that would cross the limit.
                piece = kMimeTextLineLimit;
                while (piece > 1 && (static_cast<unsigned char>(line[piece]) & 0xC0) == 0x80) piece--;
            }
            // A forced break is a real line end for the sink, which is what keeps the lines sent
            // within the limit.
            int r = sink(context, line, piece, true);
            if (r != 0) return r;
            line += piece;
            rest -= piece;
        }
        // An empty line has nothing left but still has its end, and must reach the sink for blank
        // lines to survive: "a\r\n\r\nb" gives "a", "" and "b".
        if (rest > 0 || lineEnd) {
            int r = sink(context, line, rest, lineEnd);
            if (r != 0) return r;
        }
        p += lineLength;
        if (p[0] == '\r' && p[1] == '\n') p += 2;
        else if (*p) p++;
    }
    return 0;
}

int SmtpSendText(LTaskMonitor& monitor, LSocket* socket, const char* text) {
    // May live on the stack, since the sink is called only before MimeForEachTextLine returns.
    SmtpLineContext context{&monitor, socket};
    return MimeForEachTextLine(text, SendSmtpPiece, &context);
}

int SmtpSendTextPart(LTaskMonitor& monitor, LSocket* socket, const char* text) {
    LLongString head("Content-Type: text/plain; charset=\"utf-8\"\r\n");
    // The text goes out unencoded, so bytes above 0x7F have to be declared.
    if (MimeHasEightBit(text)) head.Append("Content-Transfer-Encoding: 8bit\r\n");
    head.Append("\r\n");
    int r = SendString(monitor, socket, head, kMimeHeaderSendMs);
    if (r != kWaitReady) return r;
    return SmtpSendText(monitor, socket, text);
}

void MimeBase64Lines(const void* bytes, size_t length, const char* lineEnd, LLongString& out) {
    LLongString encoded;
    Base64EncodeToString(bytes, length, encoded, kBase64NoLineBreaks);
    out.Empty();
    // Room for two characters of line end per full line, and three more for the last line's end
    // and the NUL.
    out.Reserve(encoded.GetLength() + encoded.GetLength() / kMimeBase64LineLength * 2 + 3);
    for (uint64_t at = 0; at < encoded.GetLength(); at += kMimeBase64LineLength) {
        uint64_t n = encoded.GetLength() - at;
        if (n > kMimeBase64LineLength) n = kMimeBase64LineLength;
        out.Append(encoded.GetText() + at, n);
        out.Append(lineEnd);
    }
}

// The subject as MimeEncodeHeader makes it, but folded with "\n" alone.
void MimeEncodeSubjectLf(char out[kMimeEncodedHeaderSize], const char* subject) {
    if (!subject) subject = "";
    char cut[kMimeSubjectLimit + 1];
    size_t n = MimeUtf8PrefixLength(subject, kMimeSubjectLimit);
    memcpy(cut, subject, n);
    cut[n] = 0;
    MimeEncodeHeader(out, cut, kMimeEncodedHeaderSize);
    LLongString folded(out);
    folded.ReplaceAll("\r\n", "\n");
    // Fits, since replacing "\r\n" by "\n" can only shorten the text; the added 1 copies the NUL.
    memcpy(out, folded.GetText(), folded.GetLength() + 1);
}

// Each call pads its own end, so data sent over several calls has to be split at multiples of 57
// bytes, or "=" and short lines would appear in the middle.
int SmtpSendBase64(LTaskMonitor& monitor, LSocket* socket, const void* bytes, size_t length) {
    LLongString lines;
    MimeBase64Lines(bytes, length, "\r\n", lines);
    return SendString(monitor, socket, lines, kMimeBase64SendMs);
}

int SmtpSendFileBase64(LTaskMonitor& monitor, LSocket* socket, const char* path, double progressBase,
                       double progressSpan) {
    int fd = LFileOpenRead(path, kStreamedFileMaxBytes, LFileTrust::Outside);
    // Reported as ready: the message goes on, and this part stays without content. The same holds
    // below for a file that is empty or cannot be locked.
    if (fd < 0) return kWaitReady;
    struct stat st;
    // The shared lock is tried for up to a second and held until the descriptor is closed.
    if (LFileLockWithRetry(fd, LOCK_SH, kFileLockBudgetMs) != 0 || fstat(fd, &st) != 0 || st.st_size <= 0) {
        close(fd);
        return kWaitReady;
    }
    monitor.SetProgress(progressBase);
    uint64_t lastReport = LSocketNowMs();
    uint64_t position = 0;
    // 57 times 64 is 3648 bytes, a multiple of three, so a full buffer encodes without padding.
    unsigned char buffer[kBase64ReadSize * kBase64LinesPerRead];
    int result = kWaitReady;
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        result = SmtpSendBase64(monitor, socket, buffer, static_cast<size_t>(n));
        // A stop seen here leaves result at kWaitReady, which is why MimeWriteMessage asks for the
        // stop again after each file.
        if (result != kWaitReady || monitor.IsStopRequested()) break;
        position += static_cast<uint64_t>(n);
        uint64_t now = LSocketNowMs();
        if (now - lastReport >= kProgressIntervalMs) {
            lastReport = now;
            // The share of the file sent is scaled into the caller's span: half a file with base
            // 0.3 and span 0.6 shows 0.6.
            monitor.SetProgress(progressBase + static_cast<double>(position) * progressSpan /
                                                   static_cast<double>(st.st_size));
        }
    }
    close(fd);
    return result;
}

int MimeWriteMessage(LTaskMonitor& monitor, const LSmtpSendRequest& request, LSocket* socket, const char* sender) {
    monitor.SetProgress(0.2);
    monitor.SetStatusText("メッセージを送っています", 1);
    char date[64];
    MimeFormatDate(date);
    const char* fullSubject = request.subject ? request.subject : "";
    char subject[kMimeSubjectLimit + 1];
    // Cut at a whole character before encoding, so that shortening cannot leave half a UTF-8
    // sequence in the header.
    size_t cut = MimeUtf8PrefixLength(fullSubject, kMimeSubjectLimit);
    memcpy(subject, fullSubject, cut);
    subject[cut] = 0;
    char encodedSubject[kMimeEncodedHeaderSize];
    MimeEncodeHeader(encodedSubject, subject, sizeof encodedSubject);

    LLongString head;
    head.Format("MIME-Version: 1.0\r\nFrom: %s\r\nTo: %s\r\nSubject: %s\r\nDate: %s\r\nX-Mailer: Orvanta %s\r\n",
                sender, request.to, encodedSubject, date, LMailGetConfig().mailerHost);
    bool hasAttachments = request.attachments && request.attachmentCount > 0;
    const char* html = request.htmlBody ? request.htmlBody : "";
    // The head has no blank line yet, so the Content-Type that SmtpSendTextPart writes first joins
    // the message's own headers, and no boundary is needed.
    if (!hasAttachments && html[0] == 0) {
        int r = SendString(monitor, socket, head, kMimeHeaderSendMs);
        if (r != kWaitReady) return r;
        return SmtpSendTextPart(monitor, socket, request.body);
    }
    LLongString mixed(kMimeMixedBoundary);
    MimeMakeBoundary(request.body, mixed);
    // Growing only appends, so a boundary already absent from the plain body stays absent while it
    // is fitted to the HTML.
    if (html[0] != 0) MimeMakeBoundary(html, mixed);
    // The blank line ends the message headers, and the first boundary line opens the text part.
    head.AppendFormat("Content-Type: multipart/mixed; boundary=%s\r\n\r\n--%s\r\n", mixed.GetText(), mixed.GetText());
    int r = SendString(monitor, socket, head, kMimeHeaderSendMs);
    if (r != kWaitReady) return r;

    if (html[0] != 0) {
        char alternative[260];
        MimeNumberedBoundary(kMimeAlternativeBoundary, request.body, alternative);
        LLongString part;
        part.Format("Content-Type: multipart/alternative; boundary=%s\r\n\r\n--%s\r\n", alternative, alternative);
        if ((r = SendString(monitor, socket, part, kMimeHeaderSendMs)) != kWaitReady) return r;
        if ((r = SmtpSendTextPart(monitor, socket, request.body)) != kWaitReady) return r;
        // The line break before the dashes belongs to the boundary and is needed because the body
        // may end without one.
        part.Format("\r\n--%s\r\nContent-type: text/html; charset=\"utf-8\"\r\n%s\r\n", alternative,
                    MimeHasEightBit(html) ? "Content-Transfer-Encoding: 8bit\r\n" : "");
        if ((r = SendString(monitor, socket, part, kMimeHeaderSendMs)) != kWaitReady) return r;
        if ((r = SmtpSendText(monitor, socket, html)) != kWaitReady) return r;
        // The two trailing dashes close the inner multipart, which has to happen before the next
        // outer boundary.
        part.Format("\r\n--%s--\r\n", alternative);
        if ((r = SendString(monitor, socket, part, kMimeHeaderSendMs)) != kWaitReady) return r;
        monitor.SetProgress(0.25);
    } else if ((r = SmtpSendTextPart(monitor, socket, request.body)) != kWaitReady) {
        return r;
    }

    monitor.SetProgress(0.3);
    monitor.SetStatusText("添付を送信中", 1);
    uint64_t n = hasAttachments ? request.attachmentCount : 0;
    for (uint64_t i = 0; i < n; i++) {
        const char* path = request.attachments[i];
        char name[kMimeEncodedHeaderSize];
        MimeAttachmentName(path, name);
        LLongString part;
        part.Format("\r\n--%s\r\nContent-Type: %s; name=\"%s\"\r\nContent-Transfer-Encoding: base64\r\n"
                    "Content-Disposition: attachment; filename=\"%s\"\r\n\r\n",
                    mixed.GetText(), MimeAttachmentType(path), name, name);
        if ((r = SendString(monitor, socket, part, kMimeHeaderSendMs)) != kWaitReady) return r;
        // The files share the range from 0.3 to 0.9 equally: the second of three starts at 0.5 and
        // spans 0.2. Without files the loop is not entered, so n is never 0 in the division.
        double base = 0.3 + 0.6 * static_cast<double>(i) / static_cast<double>(n);
        if ((r = SmtpSendFileBase64(monitor, socket, path, base, 0.6 / static_cast<double>(n))) != kWaitReady)
            return r;
        // A stop inside a file must not close the message as if it were whole.
        if (monitor.IsStopRequested()) return kWaitStopped;
    }
    // Closes the outer multipart; a failure or stop above returns before this, so a message cut
    // short is not marked as complete.
    LLongString end;
    end.Format("\r\n--%s--\r\n", mixed.GetText());
    return SendString(monitor, socket, end, kMimeHeaderSendMs);
}
