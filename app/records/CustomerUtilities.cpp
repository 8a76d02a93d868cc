/*
 * Lists customer names, composes printed addresses and runs the statement e-mail job. The job
 * drives the rest of its work through two function pointers: one may draw the statement into a PDF
 * in the caches folder, the other sends the message, and the drawn file is removed afterwards. The
 * address and name routines only read records.
 */
#include "app/records/CustomerUtilities.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/records/LProfile.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "app/records/RecordsUserSettings.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/core/LTaskMonitor.h"
#include "framework/core/LTextUtils.h"
#include "framework/core/LUtf.h"

void CollectCustomerNames(LProfile& profile, LStringListTemplate<char>& names, bool activeOnly) {
    LRecordTable customers;
    customers.OpenFolder(profile.dataFolder, "Customers");
    LRecord customer;
    LRecordEnumerator* walk = customers.EnumerateRecords(customer);
    while (customer.IsBound()) {
        // A customer without "Active" counts as active.
        if (!activeOnly || customer.GetBool("Active", 1)) names.Add(customer.GetId());
        walk->Next(customer);
    }
    walk->DeleteThis();
}

bool RecordGetFullAddress(const LRecord& record, const char* streetKey, const char* cityKey, const char* stateKey,
                          const char* zipKey, const char* countryKey, const char* cacheKey,
                          LStringLongTemplate<char>& out) {
    // The cached text wins over the separate fields, so a change to street or city shows only once
    // the cache is stored anew or removed.
    if (record.HasValue(cacheKey)) {
        record.GetLongString(cacheKey, "", out);
        return true;
    }
    LStringLongTemplate<char> street, line2, part, country;
    record.GetLongString(streetKey, "", street);
    record.GetLongString(cityKey, "", line2);
    const char* const parts[] = {stateKey, zipKey};
    for (const char* key : parts) {
        record.GetLongString(key, "", part);
        if (part.IsEmpty()) continue;
        // The separator goes only between parts that have text: city "A", no state and zip "1"
        // give "A、1", and a zip alone gets none in front.
        if (!line2.IsEmpty()) line2.Append("、");
        line2.AppendString(part);
    }
    record.GetLongString(countryKey, "", country);
    out.SetText("");
    if (!street.IsEmpty()) {
        out.AppendString(street);
        out.Append("\r\n");
    }
    if (!line2.IsEmpty()) {
        out.AppendString(line2);
        out.Append("\r\n");
    }
    out.AppendString(country);
    return false;
}

void StatementAttachmentPath(const char* baseName, char* out) {
    char name[kShortTextSize];
    if (baseName && *baseName)
        snprintf(name, sizeof name, "%s.pdf", baseName);
    else
        snprintf(name, sizeof name, "Orvanta%ld.pdf", long(gettid()));
    LStringReplaceChar(name, '/', '-');
    LStringShortTemplate<char> folder;
    LStandardFolderPath(LStandardFolder::Caches, folder);
    // A path that would not fit is left empty rather than cut.
    int length = snprintf(out, kShortTextSize, "%s/%s", folder.GetText(), name);
    // snprintf returns the length the whole path needs without its end byte, so with 260 bytes a
    // path of 259 fits and one of 260 is emptied.
    if (length < 0 || length >= int(kShortTextSize)) out[0] = 0;
}

int EmailDocumentPdfToCustomer(LTaskMonitor& monitor, LStatementEmailJob& job) {
    monitor.SetStatusText("電子メールを送信中", 0);
    monitor.SetStatusText(job.recipient, 1);
    // Asked before anything is rendered, so a stop here leaves no file behind.
    if (monitor.IsStopRequested()) return 1;
    char rendered[kShortTextSize] = {};
    // A prepared attachment takes precedence; the statement is drawn only without one.
    if (!job.attachmentPath[0] && job.render) {
        StatementAttachmentPath(job.pdfBaseName, rendered);
        if (rendered[0] && !job.render(rendered, job)) {
            // Removes what a failed drawing may have left. The emptied path then keeps the message
            // and the later cleanup from naming that file.
            unlink(rendered);
            rendered[0] = 0;
        }
    }
    char replyTo[kShortTextSize];
    RecordsUserSettingGet("Email", "ReplyToEmail", "", replyTo);
    // The message only borrows its texts from the job and this function's buffers, so a transport
    // must not keep the pointers after it returns.
    LStatementEmailMessage message{job.recipient, job.subject.GetText(), job.body.GetText(), job.attachmentPath,
                                   rendered, replyTo};
    int result = job.send ? job.send(monitor, message) : 2;
    // Deletes only the file drawn here, never the caller's attachment. The transport must be done
    // with the file when it returns.
    if (rendered[0]) unlink(rendered);
    return result;
}
