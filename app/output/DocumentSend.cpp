/*
 * Renders a document into a PDF of its own, attaches it to an e-mail and sends that to a person's
 * address or to one made from a fax number and a gateway host. The functions that take a request
 * set two status lines, honour a stop request, get the PDF from DocumentPdfRenderPrivate unless it
 * is HTML or already made, and pass an LEmailMessage to Send, where the transport is chosen.
 * Whoever holds the PDF's path must end with DocumentPdfRemove, which deletes both file and
 * folder. The SMTP switch is the one variable that outlives a call.
 */
#include "app/output/DocumentSend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "app/records/TypedNumbers.h"
#include "framework/core/LPath.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/net/LEmailMessage.h"
#include "framework/platform/LPdfPageCanvas.h"

namespace {

// Atomic because sends on several threads may read it; Send looks at it anew for each message.
std::atomic<bool> g_smtpOnly{false};

int Send(LTaskMonitor* monitor, const LEmailMessage& message) {
    return g_smtpOnly ? SendEmailViaSmtp(*monitor, message) : SendEmail(*monitor, message);
}

void ReplyTo(LEmailMessage& message) { LUserSettingsGetString("Email", "ReplyToEmail", "", message.from); }

// The last path component, for removing the private folder after its file.
void ParentOf(const char* path, char* out4096) {
    snprintf(out4096, 4096, "%s", path);
    // "/c/send-Ab12Cd/Name.pdf" becomes "/c/send-Ab12Cd". With no slash the result is empty, which
    // DocumentPdfRemove takes as no folder to remove.
    char* slash = strrchr(out4096, '/');
    if (slash) *slash = 0;
    else out4096[0] = 0;
}

}  // namespace

void DocumentSendSetSmtpOnly(bool smtpOnly) { g_smtpOnly = smtpOnly; }

bool UseSpecialPdfFileNames() {
    char value[260];
    LUserSettingsGetString("Settings", "UseSpecialPDFFileNames", "1", value);
    // Just the first character counts: "0" turns the names off, while "1", "no" or an empty value
    // leave them on.
    return value[0] != '0';
}

bool DocumentPdfRenderPrivate(const char* name, int paperSize, DocumentPdfRenderer render, const void* document,
                              char* path4096) {
    // Emptied first, so the early false returns below hand back an empty path and not stale text.
    path4096[0] = 0;
    LStringShortTemplate<char> cleaned;
    LFileNameFromText(name, cleaned);
    if (!*cleaned.GetText()) cleaned.Set("document");
    LStringShortTemplate<char> caches;
    LCachesFolderPath(caches);
    // The result is not needed: the folder usually exists already, and if it could not be made,
    // mkdtemp below fails.
    mkdir(caches.GetText(), 0700);
    char folder[4096];
    snprintf(folder, sizeof folder, "%s/send-XXXXXX", caches.GetText());
    // mkdtemp replaces the six X in place, so from here on folder holds the real name.
    if (!mkdtemp(folder)) return false;
    char path[4096];
    // snprintf returns the length it wanted without the terminator, so 4096 or more means a cut
    // path. Nothing is in the folder yet, hence rmdir alone.
    if (snprintf(path, sizeof path, "%s/%s.pdf", folder, cleaned.GetText()) >= int(sizeof path)) {
        rmdir(folder);
        return false;
    }
    // The name is new in a folder only this process can reach: refuse anything already there.
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        rmdir(folder);
        return false;
    }
    // The canvas takes a path and not a descriptor, so the new empty file is closed here and then
    // written by name.
    close(fd);
    bool made = false;
    {
        // The canvas lives in this block alone, so its destructor has run before the file is
        // examined or unlinked below.
        LPdfPageCanvas canvas(path, paperSize);
        if (canvas.IsValid()) {
            render(&canvas, document);
            made = canvas.Close();
        }
    }
    struct stat st;
    // lstat does not follow a link, so a symbolic link at this path fails the regular-file test.
    // An empty file counts as a failed render even when Close reported success.
    if (!made || lstat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
        unlink(path);
        rmdir(folder);
        return false;
    }
    snprintf(path4096, 4096, "%s", path);
    return true;
}

void DocumentPdfRemove(const char* path) {
    // Accepts null and "", so SendWithAttachment can call it after an HTML mail, which has no
    // file.
    if (!path || !*path) return;
    unlink(path);
    char folder[4096];
    ParentOf(path, folder);
    // rmdir takes only an empty folder, so the file has to go first; a folder holding something
    // else stays.
    if (*folder) rmdir(folder);
}

namespace {

// The message with the file at path attached (none when path is empty), sent; the file
// and its folder are removed either way.
int SendWithAttachment(LTaskMonitor* monitor, const DocumentEmailRequest* request, const char* path) {
    bool html = request->htmlBody && *request->htmlBody;
    LEmailMessage message;
    message.to = request->to;
    message.subject = request->subject;
    message.body = request->body;
    message.htmlBody = html ? request->htmlBody : "";
    // Declared outside the if block, so that it is still alive when Send reads the message.
    const char* attachments[1] = {path};
    if (*path) {
        message.attachment = path;
        message.attachments = attachments;
        message.attachmentCount = 1;
    }
    ReplyTo(message);
    int result = Send(monitor, message);
    // The message names the file by path, so it may go only after Send has returned.
    DocumentPdfRemove(path);
    return result;
}

}  // namespace

int DocumentEmailSend(LTaskMonitor* monitor, const DocumentEmailRequest* request, DocumentPdfRenderer render) {
    monitor->SetStatusText("電子メールを送信中", 0);
    monitor->SetStatusText(request->to, 1);
    if (monitor->IsStopRequested()) return 1;

    char path[4096] = "";
    bool html = request->htmlBody && *request->htmlBody;
    if (!html) {
        char name[260];
        // Without a caller's name, thread 4711 gets "Orvanta4711".
        if (request->fileName && *request->fileName) snprintf(name, sizeof name, "%s", request->fileName);
        else snprintf(name, sizeof name, "Orvanta%ld", long(syscall(SYS_gettid)));
        // Sending without the document the mail announces would be a failure reported
        // as success.
        if (!DocumentPdfRenderPrivate(name, request->paperSize, render, request->document, path)) {
            monitor->ShowMessage(kNoPdfForMail);
            return 2;
        }
    }
    return SendWithAttachment(monitor, request, path);
}

int DocumentEmailSendRendered(LTaskMonitor* monitor, const DocumentEmailRequest* request, const char* pdfPath) {
    monitor->SetStatusText("電子メールを送信中", 0);
    monitor->SetStatusText(request->to, 1);
    if (monitor->IsStopRequested()) {
        // The PDF belongs to this call from the start, so a stop has to remove it as well.
        DocumentPdfRemove(pdfPath);
        return 1;
    }
    if (!pdfPath || !*pdfPath) {
        monitor->ShowMessage(kNoPdfForMail);
        return 2;
    }
    return SendWithAttachment(monitor, request, pdfPath);
}

bool FaxCleanNumber(const char* number, char* out260) {
    size_t n = 0;
    out260[0] = 0;
    // A number stored full-width (typed through an input method) dials the same digits.
    char half[260];
    TypedTextToHalfWidth(number ? number : "", half);
    for (const char* p = half; *p; p++) {
        char c = *p;
        // "(03) 1234-5678" comes out as "031234-5678": brackets and blank are dropped, the hyphen
        // stays.
        if (c == ' ' || c == '\t' || c == '(' || c == ')' || c == ',' || c == '.') continue;
        bool allowed = (c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#' || c == '-';
        // At most 259 characters are kept, leaving room for the terminator.
        if (!allowed || n >= 259) {
            out260[0] = 0;
            return false;
        }
        out260[n++] = c;
    }
    out260[n] = 0;
    return n > 0;
}

bool FaxGatewayIsHostName(const char* gateway) {
    if (!gateway) return false;
    size_t length = strlen(gateway), label = 0;
    if (length == 0 || length > 253) return false;
    char previous = '.';
    for (const char* p = gateway; *p; p++) {
        char c = *p;
        if (c == '.') {
            // "a..b" fails at its second dot because the label is empty, and "a-.b" at the dot
            // because a hyphen came before it.
            if (label == 0 || previous == '-') return false;
            label = 0;
        } else {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
            // The order matters: label is still 0 at a label's first character, which catches a
            // leading hyphen, and it is raised only afterwards, so a 64th character fails.
            if (!ok || (c == '-' && label == 0) || ++label > 63) return false;
        }
        previous = c;
    }
    return previous != '.' && previous != '-';
}

int FaxSendThroughGateway(LTaskMonitor* monitor, const FaxGatewayArgs* args) {
    monitor->SetStatusText("Faxを送信中...", 0);
    monitor->SetStatusText(args->number, 1);
    char gateway[260];
    LUserSettingsGetString("Fax", "Gateway", "", gateway);
    if (!*gateway) {
        monitor->ShowMessage(kNoFaxGateway);
        return 2;
    }
    // Both go into the recipient's address: anything else would send the document to
    // whoever the text names.
    char number[260];
    if (!FaxCleanNumber(args->number, number)) {
        monitor->ShowMessage(kBadFaxNumber);
        return 2;
    }
    if (!FaxGatewayIsHostName(gateway)) {
        monitor->ShowMessage(kBadFaxGateway);
        return 2;
    }
    char to[260];
    snprintf(to, sizeof to, "%s@%s", number, gateway);
    LEmailMessage message;
    message.to = to;
    message.subject = "Orvanta 請求書作成ソフト AutoFax";
    message.body = "で自動Fax：Orvanta 請求書作成ソフト";
    const char* attachments[1] = {args->pdfPath};
    if (args->pdfPath) {
        message.attachment = args->pdfPath;
        message.attachments = attachments;
        message.attachmentCount = 1;
    }
    ReplyTo(message);
    // The PDF is left in place here; DocumentFaxSend, which made it, removes it.
    return Send(monitor, message);
}

int DocumentFaxSend(LTaskMonitor* monitor, const DocumentFaxRequest* request, DocumentPdfRenderer render) {
    monitor->SetStatusText("Faxをプリント中...", 0);
    monitor->SetStatusText(request->faxNumber, 1);
    if (monitor->IsStopRequested()) return 1;
    char name[64];
    snprintf(name, sizeof name, "Orvanta%ldfax", long(syscall(SYS_gettid)));
    char path[4096];
    if (!DocumentPdfRenderPrivate(name, request->paperSize, render, request->document, path)) {
        monitor->ShowMessage(kNoPdfForMail);
        return 2;
    }
    FaxGatewayArgs args;
    args.number = request->faxNumber;
    args.pdfPath = path;
    int result = FaxSendThroughGateway(monitor, &args);
    // Reached after a refused number or gateway too, so the PDF goes in those cases as well.
    DocumentPdfRemove(path);
    return result;
}
