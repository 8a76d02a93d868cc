#pragma once
// The MIME message written straight onto an open SMTP connection between the server's
// go-ahead for DATA and the end-of-data mark: headers, the text and HTML parts and the
// attachments, streamed without building the message in memory. Results: 0 all sent,
// 1 stopped, 2 failed (the first failing send's result). Runs on the sending thread.
#include <cstddef>
#include <cstdint>

#include "framework/core/LStringLongTemplate.h"

class LTaskMonitor;
struct LSocket;
struct LSmtpSendRequest;

constexpr unsigned kMimeHeaderSendMs = 20000;
constexpr unsigned kMimeTextSendMs = 30000;
constexpr unsigned kMimeBase64SendMs = 20000;
constexpr size_t kMimeTextLineLimit = 700;
constexpr size_t kMimeSubjectLimit = 259;
constexpr size_t kMimeBase64LineLength = 76;
// Room for a 259-byte text encoded as folded words (each byte may take three).
constexpr size_t kMimeEncodedHeaderSize = 2048;
constexpr char kMimeMixedBoundary[] = "gc0p4Jq0M2Yt08jU534c";
constexpr char kMimeAlternativeBoundary[] = "Bses3vkCxNEHyKdL6vcw%d";

int MimeWriteMessage(LTaskMonitor& monitor, const LSmtpSendRequest& request, LSocket* socket, const char* sender);
// Lengthens boundary with random characters until text does not contain it.
void MimeMakeBoundary(const char* text, LStringLongTemplate<char>& boundary);
// "prefix" + the smallest number 0..99 whose text does not occur in text (99 when all do).
void MimeNumberedBoundary(const char* format, const char* text, char out[260]);
// A header value as it may stand on the wire: unchanged when it is plain ASCII without
// control bytes, quotes or backslashes; otherwise "Q" encoded words of at most 75
// characters, each holding whole UTF-8 characters, joined by folds (CR LF blank). The
// output is cut between words to fit size - 1 bytes.
void MimeEncodeHeader(char* destination, const char* source, size_t size);
// A subject for a message written with LF line ends (sendmail, the mail API): cut to
// kMimeSubjectLimit bytes on a character boundary, encoded, folded with LF blank.
void MimeEncodeSubjectLf(char out[kMimeEncodedHeaderSize], const char* subject);
// The Base64 of bytes in lines of at most 76 characters, each followed by lineEnd.
void MimeBase64Lines(const void* bytes, size_t length, const char* lineEnd, LStringLongTemplate<char>& out);
// At most max bytes of text, cut before a partial UTF-8 character.
size_t MimeUtf8PrefixLength(const char* text, size_t max);
// Content type for an attachment by its extension (case-insensitive); every writer
// names a PDF as one, so a mail reader opens the document in its viewer.
const char* MimeAttachmentType(const char* path);
// True when every attachment can be opened and holds at least one byte; otherwise shows
// "添付（%s）がありません" with the first bad path.
bool MimeCheckAttachments(LTaskMonitor& monitor, const char* const* attachments, uint64_t count);
// The file name of an attachment as a header parameter value (encoded when needed).
void MimeAttachmentName(const char* path, char out[kMimeEncodedHeaderSize]);
// True when text holds a byte of 0x80 or more (the part then says 8bit).
bool MimeHasEightBit(const char* text);
// The RFC 5322 date of now, local time with its offset.
void MimeFormatDate(char out[64]);

int SmtpSendTextPart(LTaskMonitor& monitor, LSocket* socket, const char* text);
// Lines ended by CR LF, lone CR or lone LF all go out as CR LF; lines over 700 bytes are
// broken (on a blank when there is one, never inside a character); every line starting
// with '.' gets one more.
int SmtpSendText(LTaskMonitor& monitor, LSocket* socket, const char* text);
int SmtpSendBase64(LTaskMonitor& monitor, LSocket* socket, const void* bytes, size_t length);
// A file that cannot be read sends nothing and gives 0; a stop ends the file with 0
// (the caller sees the stop).
int SmtpSendFileBase64(LTaskMonitor& monitor, LSocket* socket, const char* path, double progressBase,
                       double progressSpan);

// Walks text as wire lines: line ends normalised, lines over 700 bytes broken as
// SmtpSendText does. sink gets each piece (without its line end) and whether a line end
// follows it; a result other than 0 ends the walk with that result.
using MimeLineSink = int (*)(void* context, const char* piece, size_t length, bool lineEnd);
int MimeForEachTextLine(const char* text, MimeLineSink sink, void* context);
