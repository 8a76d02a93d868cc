#include "app/webpages/WebDownloads.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/records/CreditNoteRoutines.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/render/DocumentRef.h"
#include "app/render/InvoicePdf.h"
#include "app/render/PackingSlipPdf.h"
#include "app/render/PaperGeometry.h"
#include "app/render/ReceiptPdf.h"
#include "app/render/SalesDocumentPdf.h"
#include "app/render/ShippingLabelPdf.h"
#include "app/render/TemplateRecord.h"
#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebPageHelpers.h"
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

std::atomic<LWebTempFileObserver> g_observer{nullptr};

// The file's bytes, read under a shared lock; empty when it cannot be opened.
void ReadBack(const char* path, LStringLongTemplate<char>& out) {
    out.Empty();
    if (!*path) return;
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    flock(fd, LOCK_SH | LOCK_NB);
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) out.Append(buffer, uint64_t(n));
    close(fd);
}

void SendFileAndDelete(LWebRequest& request, const LStringShortTemplate<char>& path, const char* contentType,
                       const char* fileName) {
    if (*path.GetText()) {
        LWebTempFileObserver observer = g_observer.load();
        if (observer) observer(path);
    }
    LStringLongTemplate<char> data;
    ReadBack(path, data);
    WebSendAttachment(request, data.GetText(), size_t(data.GetLength()), contentType, fileName);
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

// type: 1 invoice, 2 order, 3 quote, 4 credit note.
bool DocumentExists(LProfile& business, int type, const char* id) {
    if (!WebIsSafeDocumentId(id)) return false;
    switch (type) {
        case 1: {
            LInvoiceRecord invoice;
            return ProfileFindInvoice(business, invoice, id);
        }
        case 2: {
            LOrderRecord order;
            return ProfileFindOrder(business, order, id);
        }
        case 3: {
            LQuoteRecord quote;
            return ProfileFindQuote(business, quote, id);
        }
        case 4: {
            LCreditNoteRecord note;
            return ProfileFindCreditNote(business, note, id);
        }
        default: return false;
    }
}

bool RecordExists(const LProfile& business, const char* table, const char* id) {
    LRecordTable records;
    records.OpenFolder(business.dataFolder, table);
    return records.RecordExists(id);
}

void WithExtension(LStringLongTemplate<char>& out, const char* name, const char* extension) {
    out.Empty();
    out.Append(name);
    out.Append(extension);
}

void SendPicture(LWebRequest& request, const char* path) {
    LStringLongTemplate<char> data;
    if (*path) ReadBack(path, data);
    request.keepAlive = false;
    if (data.IsEmpty()) {
        static const char kNone[] = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        LWebSendBytes(request, kNone, sizeof kNone - 1, kWebHeaderSendTimeoutMs);
        return;
    }
    LStringLongTemplate<char> header;
    header.AppendFormat("HTTP/1.1 200 OK\r\nContent-Type: %s\r\nContent-Length: %llu\r\nCache-Control: no-store\r\n"
                        "Connection: close\r\n\r\n",
                        LWebMimeTypeOf(path).type, (unsigned long long)data.GetLength());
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

bool WebMakeTempFile(LStringShortTemplate<char>& path) {
    LStringShortTemplate<char> folder;
    LCachesFolderPath(folder);
    mkdir(folder, 0700);
    char pattern[kShortTextSize];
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
    close(fd);
    path.Set(pattern);
    return true;
}

bool WebSendAttachment(LWebRequest& request, const void* data, size_t length, const char* contentType,
                       const char* fileName) {
    LStringShortTemplate<char> cut(fileName ? fileName : "");
    LStringLongTemplate<char> plain;
    for (const char* p = cut.GetText(); *p; p++) {
        unsigned char b = (unsigned char)*p;
        if (b < 32 || b == 127 || b == '"' || b == '\\') continue;
        plain.AppendChar(char(b));
    }
    LStringLongTemplate<char> header;
    header.AppendFormat("HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nContent-Type: %s\r\nContent-Disposition: "
                        "attachment; filename=\"%s\"; filename*=UTF-8''%U\r\nCache-Control: private, no-store\r\n"
                        "Expires: Sun, 01 Jan 2012 00:00:01 GMT\r\nConnection: close\r\n\r\n",
                        length, contentType, plain.GetText(), plain.GetText());
    request.keepAlive = false;
    if (!LWebSendBytes(request, header.GetText(), header.GetLength(), kWebHeaderSendTimeoutMs)) return false;
    return LWebSendBytes(request, data, length, unsigned(length + kWebBodySendTimeoutMs));
}

void WebSendRenderedPdf(LWebRequest& request, LWebPdfRenderer renderer, const DocumentRef& ref, const char* name) {
    LStringShortTemplate<char> path;
    if (WebMakeTempFile(path)) {
        LPdfPageCanvas canvas(path, DocumentGetPdfPaperKind(&ref), 0, 150);
        if (canvas.IsValid()) {
            renderer(&canvas, &ref);
            canvas.Close();
        }
    }
    LStringLongTemplate<char> fileName;
    WithExtension(fileName, name, ".pdf");
    SendFileAndDelete(request, path, "application/pdf", fileName.GetText());
}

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

void WebSendLogDownload(LWebRequest& request, const char* text, const char* name) {
    LStringShortTemplate<char> path;
    if (WebMakeTempFile(path)) {
        int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            if (LFileLockWithRetry(fd, LOCK_EX | LOCK_NB, 500) == 0) {
                if (ftruncate(fd, 0) == 0) {
                    size_t length = strlen(text), done = 0;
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

void WebHandleGeneratePdf(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    LStringTreeMap fromSession;
    const LStringTreeMap* values = &request.parameters;
    const char* flag = request.GetParam("session");
    if (flag[0] == '1') {
        ParseSessionQuery(request, "recordPDF", fromSession);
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
    if (type >= 1 && type <= 4 && !DocumentExists(profile, type, key)) {
        WebWriteMissingRecord(request);
        return;
    }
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
    if (!DocumentExists(profile, 1, id)) {
        WebWriteMissingRecord(request);
        return;
    }
    DocumentRef ref;
    ref.business = &profile;
    ref.id = id;
    LStringLongTemplate<char> name;
    name.AppendFormat("梱包明細書：%s", id.GetText());
    WebSendPackingSlipPdf(request, ref, name.GetText());
}

void WebHandleShipLabelSaveAsPdf(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    LStringTreeMap values;
    ParseSessionQuery(request, "shipLabelSaveAsPDF", values);
    LStringShortTemplate<char> id(values.Get("id", ""));
    LStringLongTemplate<char> instructions;
    instructions.SetText(request.session.GetValue("instructions", ""));
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    if (!DocumentExists(profile, 1, id)) {
        WebWriteMissingRecord(request);
        return;
    }
    DocumentRef ref;
    ref.business = &profile;
    ref.id = id;
    ref.templateName = instructions.GetText();
    LStringLongTemplate<char> name;
    name.AppendFormat("%s 出荷ラベル", id.GetText());
    WebSendShipLabelPdf(request, ref, name.GetText());
    request.session.RemoveValue("instructions");
    request.session.RemoveValue("shipLabelSaveAsPDF");
}

void WebHandleReceiptSaveAsPdf(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    LStringShortTemplate<char> id(request.GetParam("id"));
    LProfile profile;
    WebOpenSessionBusiness(request, profile);
    if (!WebIsSafeDocumentId(id) || !RecordExists(profile, "Payments", id)) {
        WebWriteMissingRecord(request);
        return;
    }
    LRecordTable misc;
    misc.OpenFolder(profile.dataFolder, "Misc");
    LRecord receipt;
    misc.OpenRecord(receipt, "Receipt");
    DocumentRef ref;
    ref.business = &profile;
    ref.smallFormat = receipt.GetBool("SmallReceipt", 0);
    ref.id = id;
    LStringLongTemplate<char> name;
    name.AppendFormat("領収書-%s", id.GetText());
    WebSendReceiptPdf(request, ref, name.GetText());
}

void WebHandleGenerateLog(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    LStringTreeMap values;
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
    TemplateFixLogoPath(company);
    char path[kShortTextSize];
    company.GetString("LogoJpeg", "", path);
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
    const char* key = nullptr;
    if (strcmp(place, "left") == 0) {
        TemplateFixLeftStampPath(settings);
        key = "LeftStampPath";
    } else if (strcmp(place, "middle") == 0) {
        TemplateFixMiddleStampPath(settings);
        key = "MiddleStampPath";
    } else if (strcmp(place, "right") == 0) {
        TemplateFixRightStampPath(settings);
        key = "RightStampPath";
    }
    char path[kShortTextSize] = "";
    if (key) settings.GetString(key, "", path);
    SendPicture(request, path);
}

void WebHandleReportRedirect(LWebRequest& request) {
    LReportRedirectPage page(request);
    page.Process();
}
