/*
 * Sends the documents, logs and pictures of the session's business to the browser. The PDF
 * handlers check the login, open the business, turn away an id without a record and hand a
 * DocumentRef to WebSendRenderedPdf, which renders in memory and passes the bytes to
 * WebSendAttachment. Logs go through a temporary file that is read back, sent and deleted, while
 * the logo and stamps go through SendPicture. Several handlers read a query text kept in the
 * session, so an earlier request has to have stored it.
 */
#include "app/webpages/WebDownloads.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "app/render/InvoicePdf.h"
#include "app/render/PackingSlipPdf.h"
#include "app/render/PaperGeometry.h"
#include "app/render/PicturePaths.h"
#include "app/render/ReceiptPdf.h"
#include "app/render/SalesDocumentPdf.h"
#include "app/render/ShippingLabelPdf.h"
#include "app/render/TemplateRecord.h"
#include "app/webpages/WebDamagedRecord.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/core/LFileOpen.h"
#include "framework/core/LFileLock.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LPdfPageCanvas.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "framework/web/LReportRedirectPage.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebReply.h"
#include "framework/web/LWebRequest.h"
#include "framework/web/LWebRequestParse.h"
#include "framework/web/LWebStaticFile.h"

namespace {

// Null means nobody observes. It is atomic because it can be set while connection threads are
// sending files.
std::atomic<LWebTempFileObserver> g_observer{nullptr};

// The file's bytes, read under a shared lock; empty when it cannot be opened.
void ReadBack(const char* path, LStringLongTemplate<char>& out) {
    // Emptied before the first return, so the caller never sees bytes from an earlier use of the
    // buffer.
    out.Empty();
    if (!*path) return;
    int fd = LFileOpenRead(path, kOutsideFileMaxBytes, LFileTrust::Own);
    if (fd < 0) return;
    flock(fd, LOCK_SH | LOCK_NB);
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) out.Append(buffer, uint64_t(n));
    // Closing the descriptor also gives up the lock.
    close(fd);
}

// An empty path means that no temporary file could be made: the observer, the read and the delete
// are skipped, and the attachment goes out without content.
void SendFileAndDelete(LWebRequest& request, const LStringShortTemplate<char>& path, const char* contentType,
                       const char* fileName) {
    if (*path.GetText()) {
        // Loaded once into a local, so the pointer tested is the pointer called even if another
        // thread changes the observer in between.
        LWebTempFileObserver observer = g_observer.load();
        if (observer) observer(path);
    }
    LStringLongTemplate<char> data;
    ReadBack(path, data);
    WebSendAttachment(request, data.GetText(), size_t(data.GetLength()), contentType, fileName);
    // The result of the send is not asked for: the bytes were already in memory, and the file goes
    // away even when the browser has broken off.
    if (*path.GetText()) unlink(path);
}

// A query text kept in the session, read back as parameters.
void ParseSessionQuery(LWebRequest& request, const char* name, LStringTreeMap& out) {
    LStringLongTemplate<char> target;
    target.Append("q?");
    target.Append(request.session.GetValue(name, ""));
    char path[kShortTextSize];
    LWebDecodeTarget(target.GetText(), path, &out);
}

void WithExtension(LStringLongTemplate<char>& out, const char* name, const char* extension) {
    out.Empty();
    out.Append(name);
    out.Append(extension);
}

// Only a picture of the business's picture folder is ever sent (PicturePaths.h).
void SendPicture(LWebRequest& request, const char* path) {
    LStringLongTemplate<char> data;
    PictureRead(path, data);
    // Set before either answer, because both headers announce that the connection closes.
    request.keepAlive = false;
    if (data.IsEmpty()) {
        // The length passed on is one less than the array's size, since the closing zero of the
        // literal is not part of the answer.
        static const char kNone[] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        LWebSendBytes(request, kNone, sizeof kNone - 1, kWebHeaderSendTimeoutMs);
        return;
    }
    LStringLongTemplate<char> header;
    header.AppendFormat("HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %llu\r\nCache-Control: no-store\r\n"
                        "Connection: close\r\n\r\n",
                        LWebMimeTypeOf(path).type, (unsigned long long)data.GetLength());
    // The body follows only when the header went out. Its time limit grows by one millisecond per
    // byte, so a picture of 200,000 bytes gets 200 seconds on top of the base value.
    if (LWebSendBytes(request, header.GetText(), header.GetLength(), kWebHeaderSendTimeoutMs))
        LWebSendBytes(request, data.GetText(), data.GetLength(), unsigned(data.GetLength() + kWebBodySendTimeoutMs));
}

}  // namespace

void WebSetTempFileObserver(LWebTempFileObserver observer) { g_observer.store(observer); }

void WebParseSessionQuery(LWebRequest& request, const char* name, LStringTreeMap& out) {
    ParseSessionQuery(request, name, out);
}

void WebSendTempFileAndDelete(LWebRequest& request, const LStringShortTemplate<char>& path, const char* contentType,
                              const char* fileName) {
    SendFileAndDelete(request, path, contentType, fileName);
}

// On failure path is left empty, which SendFileAndDelete understands as no file. On success the
// empty file stays on disk, and whoever asked for it has to delete it.
bool WebMakeTempFile(LStringShortTemplate<char>& path) {
    LStringShortTemplate<char> folder;
    LCachesFolderPath(folder);
    // The result is not tested, because the folder usually exists already. If it could not be
    // made, mkstemps fails below and reports that.
    mkdir(folder, 0700);
    char pattern[kShortTextSize];
    // snprintf returns the length it needed, so a value of at least the buffer's size means the
    // pattern was cut. A cut pattern would lose the X characters that mkstemps replaces.
    if (snprintf(pattern, sizeof pattern, "%s/0XXXXXX", folder.GetText()) >= int(sizeof pattern)) {
        path.Set("");
        return false;
    }
    // mkstemps makes the file 0600: another account on the machine never reads a document.
    int fd = mkstemps(pattern, 0);
    if (fd < 0) {
        path.Set("");
        return false;
    }
    // Only the name is kept; writers and readers open the file again by its path.
    close(fd);
    path.Set(pattern);
    return true;
}

namespace {

// The length of the UTF-8 sequence at p and its code point; 0 when it is not valid.
int DecodeUtf8(const unsigned char* p, uint32_t& code) {
    // The lead byte gives the length. A continuation byte, or a byte of 0xF8 and above, starts no
    // sequence and gives 0.
    int n = p[0] < 0x80 ? 1 : (p[0] & 0xE0) == 0xC0 ? 2 : (p[0] & 0xF0) == 0xE0 ? 3 : (p[0] & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0) return 0;
    // The mask keeps the lead byte's own bits. For E8 AB 8B, n is 3 and the mask 0x0F leaves 8;
    // adding six bits twice gives 0x22B and then 0x8ACB.
    code = n == 1 ? p[0] : p[0] & (0x7F >> n);
    for (int i = 1; i < n; i++) {
        // The closing zero of the text fails this test too, so a sequence cut off at the end is
        // refused without reading past the end.
        if ((p[i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // A code written in more bytes than it needs is refused: C0 AF would decode to 0x2F, below the
    // 0x80 that two bytes start at. Surrogates and codes above 0x10FFFF are no characters either.
    if (code < kMin[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

// Besides control characters, this covers the path separators, the quote that would end a quoted
// name in a header, and the zero-width and direction marks, which are invisible or make a name
// show in another order than it is stored.
bool DroppedFromName(uint32_t c) {
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '"' || (c >= 0x80 && c < 0xA0) ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0xFEFF;
}

}  // namespace

// Works in three steps: drop bad bytes and unwanted characters, strip the start, then cut to
// kWebDownloadNameMax bytes. The ASCII form is made from the finished UTF-8 name. A null name is
// treated as an empty one.
void WebDownloadNames(const char* name, LStringLongTemplate<char>& utf8, LStringLongTemplate<char>& ascii) {
    LStringLongTemplate<char> clean;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name ? name : "");
    while (*p) {
        uint32_t code = 0;
        int n = DecodeUtf8(p, code);
        if (n == 0) {
            // Only one byte is skipped, so the characters after a bad byte are still found: FF
            // followed by "A" leaves "A".
            p++;
            continue;
        }
        if (!DroppedFromName(code)) clean.Append(reinterpret_cast<const char*>(p), uint64_t(n));
        p += n;
    }
    // A long name is cut before its extension, at a character boundary, so the file still
    // opens with the right program.
    // Leading dots would hide the file or, with the separators gone, still read as "..".
    const char* text = clean.GetText();
    while (*text == '.' || *text == ' ') text++;
    size_t length = strlen(text);
    const char* dot = strrchr(text, '.');
    // Counted from the last dot and including it, so "report.pdf" has 4. A tail of more than 10
    // bytes is taken for part of the name and gets no special treatment.
    size_t extension = dot && size_t(text + length - dot) <= 10 ? size_t(text + length - dot) : 0;
    utf8.Empty();
    if (length <= kWebDownloadNameMax) {
        utf8.Append(text);
    } else {
        // Room for the extension is set aside first, then the cut moves back until it no longer
        // falls inside a character. Were the limit 100 and the extension ".pdf", keep would start
        // at 96; with a 3-byte character at 95 to 97 it drops to 95, and that character is left
        // out whole.
        size_t keep = kWebDownloadNameMax - extension;
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) keep--;
        utf8.Append(text, keep);
        utf8.Append(text + length - extension);
    }
    LWebDownloadAsciiName(utf8.GetText(), ascii);
}

// The name is filtered and shortened here, so callers can build it straight from record ids and
// captions.
bool WebSendAttachment(LWebRequest& request, const void* data, size_t length, const char* contentType,
                       const char* fileName) {
    LStringLongTemplate<char> utf8, ascii;
    WebDownloadNames(fileName, utf8, ascii);
    return LWebSendDownload(request, data, length, contentType, utf8.GetText(), false);
}

void WebSendRenderedPdf(LWebRequest& request, LWebPdfRenderer renderer, const DocumentRef& ref, const char* name) {
    // Rendered into memory and sent from there: the user waits for this download, and a
    // temporary file written and read back again only added to the wait.
    std::string pdf;
    {
        // The canvas writes into pdf and lives only in this inner block, so it is finished and
        // gone before the bytes are sent.
        LPdfPageCanvas canvas(pdf, DocumentGetPdfPaperKind(&ref), 0, 150);
        if (canvas.IsValid()) {
            renderer(&canvas, &ref);
            // A canvas that does not close properly leaves an incomplete document. It is dropped,
            // and the download then goes out empty.
            if (!canvas.Close()) pdf.clear();
        }
    }
    LStringLongTemplate<char> fileName;
    WithExtension(fileName, name, ".pdf");
    WebSendAttachment(request, pdf.data(), pdf.size(), "application/pdf", fileName.GetText());
}

// This function and the ones like it below differ only in the renderer they pass; the checks on
// the id belong to the handlers that call them.
void WebSendInvoicePdf(LWebRequest& r, const DocumentRef& ref, const char* name) {
    WebSendRenderedPdf(r, InvoiceRenderPdf, ref, name);
}
void WebSendOrderPdf(LWebRequest& r, const DocumentRef& ref, const char* name) {
    WebSendRenderedPdf(r, OrderRenderPdf, ref, name);
}
void WebSendQuotePdf(LWebRequest& r, const DocumentRef& ref, const char* name) {
    WebSendRenderedPdf(r, QuoteRenderPdf, ref, name);
}
void WebSendCreditNotePdf(LWebRequest& r, const DocumentRef& ref, const char* name) {
    WebSendRenderedPdf(r, CreditNoteRenderPdf, ref, name);
}
void WebSendPackingSlipPdf(LWebRequest& r, const DocumentRef& ref, const char* name) {
    WebSendRenderedPdf(r, PackingSlipRenderPdf, ref, name);
}
void WebSendShipLabelPdf(LWebRequest& r, const DocumentRef& ref, const char* name) {
    WebSendRenderedPdf(r, ShippingLabelRenderPdf, ref, name);
}
void WebSendReceiptPdf(LWebRequest& r, const DocumentRef& ref, const char* name) {
    WebSendRenderedPdf(r, ReceiptRenderPdf, ref, name);
}

// The download is sent whatever happens to the file: without a temporary file, or when it cannot
// be opened or locked, the user gets an empty log.
void WebSendLogDownload(LWebRequest& request, const char* text, const char* name) {
    LStringShortTemplate<char> path;
    if (WebMakeTempFile(path)) {
        int fd = LFileOpenOwn(path, kStreamedFileMaxBytes);
        if (fd >= 0) {
            if (LFileLockWithRetry(fd, LOCK_EX | LOCK_NB, 500) == 0) {
                // Emptied only once the lock is held, so the file is not cut while another holder
                // of the lock is using it.
                if (ftruncate(fd, 0) == 0) {
                    size_t length = strlen(text), done = 0;
                    // write may take fewer bytes than it was given, so each turn goes on from
                    // done. A result of zero or an error ends the loop and keeps the part already
                    // written.
                    while (done < length) {
                        ssize_t n = write(fd, text + done, length - done);
                        if (n <= 0) break;
                        done += size_t(n);
                    }
                }
            }
            close(fd);
        }
    }
    LStringLongTemplate<char> fileName;
    WithExtension(fileName, name, ".log");
    SendFileAndDelete(request, path, "text/plain", fileName.GetText());
}

// Type, key and name come from the request itself or, with "session" starting with 1, from the
// query text stored under "recordPDF". The type then selects both the checks and the renderer.
void WebHandleGeneratePdf(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    LStringTreeMap fromSession;
    const LStringTreeMap* values = &request.parameters;
    const char* flag = request.GetParam("session");
    if (flag[0] == '1') {
        ParseSessionQuery(request, "recordPDF", fromSession);
        // values points into fromSession, which is why that map is declared outside this block.
        values = &fromSession;
    }
    int type = atoi(values->Get("type", "0"));
    LStringShortTemplate<char> key(values->Get("key", "")), name(values->Get("name", ""));
    // The session's own business: a "profile" value naming another business is not
    // followed, or any account could read every business's documents.
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    DocumentRef ref;
    ref.business = &profile;
    ref.id = key;
    // The range test lets other type numbers past both checks to the default branch below, which
    // answers nothing. For 1 to 4 the document must exist before it is tested for damage and
    // rendered.
    if (type >= 1 && type <= 4 && !WebDocumentExists(profile, type, key)) {
        WebWriteMissingRecord(request);
        return;
    }
    if (WebAnswerIfDamaged(request, profile, type, key)) return;
    switch (type) {
        case 1: WebSendInvoicePdf(request, ref, name); break;
        case 2: WebSendOrderPdf(request, ref, name); break;
        case 3: WebSendQuotePdf(request, ref, name); break;
        case 4: WebSendCreditNotePdf(request, ref, name); break;
        default: WebAnswerNothing(request); break;
    }
}

void WebHandlePackingSlipSaveAsPdf(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    LStringShortTemplate<char> id(request.GetParam("id"));
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    // A packing slip is made from an invoice, hence the type 1 here and in the damage check.
    if (!WebDocumentExists(profile, 1, id)) {
        WebWriteMissingRecord(request);
        return;
    }
    if (WebAnswerIfDamaged(request, profile, 1, id)) return;
    DocumentRef ref;
    ref.business = &profile;
    ref.id = id;
    LStringLongTemplate<char> name;
    name.AppendFormat("梱包明細書：%s", id.GetText());
    WebSendPackingSlipPdf(request, ref, name.GetText());
}

// The id comes from the query text under "shipLabelSaveAsPDF" and the instructions from a session
// value of their own. When the invoice does not exist, the handler returns early and both values
// stay in the session.
void WebHandleShipLabelSaveAsPdf(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    LStringTreeMap values;
    ParseSessionQuery(request, "shipLabelSaveAsPDF", values);
    LStringShortTemplate<char> id(values.Get("id", ""));
    LStringLongTemplate<char> instructions;
    instructions.SetText(request.session.GetValue("instructions", ""));
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    if (!WebDocumentExists(profile, 1, id)) {
        WebWriteMissingRecord(request);
        return;
    }
    DocumentRef ref;
    ref.business = &profile;
    ref.id = id;
    // For a label this field carries the text of the instructions, not the name of a template.
    ref.templateName = instructions.GetText();
    LStringLongTemplate<char> name;
    name.AppendFormat("%s 出荷ラベル", id.GetText());
    WebSendShipLabelPdf(request, ref, name.GetText());
    // Both values serve one download and are removed only after it was sent. A repeated request
    // finds no id until they are stored again.
    request.session.RemoveValue("instructions");
    request.session.RemoveValue("shipLabelSaveAsPDF");
}

void WebHandleReceiptSaveAsPdf(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    LStringShortTemplate<char> id(request.GetParam("id"));
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    // A receipt belongs to a payment, which has none of the document type numbers, so its table is
    // checked by name.
    if (!WebRecordExists(profile, "Payments", id)) {
        WebWriteMissingRecord(request);
        return;
    }
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord receipt;
    misc.OpenRecord(receipt, "Receipt");
    DocumentRef ref;
    ref.business = &profile;
    // The size of the receipt is a setting of the business, kept in its "Receipt" record; without
    // the value the small format is off.
    ref.smallFormat = receipt.GetBool("SmallReceipt", 0);
    ref.id = id;
    LStringLongTemplate<char> name;
    name.AppendFormat("領収書-%s", id.GetText());
    WebSendReceiptPdf(request, ref, name.GetText());
}

void WebHandleGenerateLog(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    LStringTreeMap values;
    // The log's text and name were put into the session under "generateLog" beforehand; without
    // them the download has no text and a name of only the extension, before the name is filtered.
    ParseSessionQuery(request, "generateLog", values);
    LStringLongTemplate<char> text;
    text.SetText(values.Get("text", ""));
    LStringShortTemplate<char> name(values.Get("name", ""));
    WebSendLogDownload(request, text.GetText(), name);
}

void WebHandleRecordEmailFromList(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    LStringLongTemplate<char> query;
    request.parameters.ToQueryString(query);
    // The redirect's address carries no parameters, so they are kept in the session as one query
    // text, which has to be stored before the redirect is sent.
    request.session.SetValue("recordEmailInfo", query.GetText());
    request.keepAlive = false;
    LWebRedirect(request, "recordemailinfo");
}

void WebHandleInvoiceLogo(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord company;
    misc.OpenRecord(company, "Company");
    char path[kShortTextSize];
    // The path is worked out from the business's "Company" record; nothing in the request can name
    // a file.
    TemplateFixLogoPath(company, path);
    SendPicture(request, path);
}

void WebHandleInvoiceStamp(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord settings;
    misc.OpenRecord(settings, "Invoice");
    const char* place = request.GetParam("place");
    // The request's "place" only chooses among three names of settings. With any other value key
    // stays null, and SendPicture is given an empty path.
    const char* key = nullptr;
    if (strcmp(place, "left") == 0) key = "LeftStampPath";
    else if (strcmp(place, "middle") == 0) key = "MiddleStampPath";
    else if (strcmp(place, "right") == 0) key = "RightStampPath";
    char path[kShortTextSize] = "";
    if (key) TemplateFixImagePath(settings, key, path);
    SendPicture(request, path);
}

void WebHandleReportRedirect(LWebRequest& request) {
    LReportRedirectPage page(request);
    page.Process();
}
