/*
 * Prints a document by collecting its pages in a temporary PDF and handing that file to the CUPS
 * scheduler as one job. RunPrintDialog comes first: it leaves the queue and media names in members
 * and the imageable area in the choice. BeginDocument opens m_file, the page calls pass through to
 * it, and EndDocument closes it, submits the file and follows the job. m_file is non-null only
 * while a document is open, and m_tempPath is non-empty only while there may be a file to remove.
 */
#include "framework/platform/LCupsPrintBackend.h"

#include <cups/cups.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "framework/core/LLog.h"

namespace {

// One hook for the whole process, shared by every backend; while it is null the dialog step is
// skipped.
LPrintDialogHook g_dialogHook = nullptr;

constexpr double kHundredthsPerMm = 100.0;

// libcups reads CUPS_SERVER once per thread; forgetting the cached server lets the
// environment (or client.conf) of this job decide.
void ResetServer() { cupsSetServer(nullptr); }

// The split keeps tv_nsec below one second: 1500 ms becomes 1 s and 500000000 ns. A signal may end
// the sleep early, which only makes WaitForJob poll sooner.
void SleepMs(int ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

// The monotonic clock keeps a change of the system time from moving WaitForJob's deadline.
long long NowMs() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// The scheduler's message about a job ("Job stopped due to filter errors; ..."), else
// its state reasons.
void JobMessage(int jobId, char* out, size_t size) {
    // Set first, so a request that fails or brings no text still leaves a usable message.
    snprintf(out, size, "stopped");
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[128];
    snprintf(uri, sizeof uri, "ipp://localhost/jobs/%d", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    // cupsDoRequest frees the request, so only the response is released here.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response) return;
    ipp_attribute_t* message = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT);
    ipp_attribute_t* reasons = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD);
    const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
    if (!text || !*text) text = reasons ? ippGetString(reasons, 0, nullptr) : nullptr;
    // The text belongs to the response and must be copied before ippDelete.
    if (text && *text) snprintf(out, size, "%s", text);
    ippDelete(response);
}

}  // namespace

LCupsPrintBackend::LCupsPrintBackend(const char* destination) {
    if (destination) snprintf(m_destination, sizeof m_destination, "%s", destination);
}

// Does work only for a document that was begun and never ended: its file is closed and removed,
// and nothing is printed.
LCupsPrintBackend::~LCupsPrintBackend() {
    delete m_file;
    if (m_tempPath[0]) unlink(m_tempPath);
}

// Always returns false, so callers can return it directly. A null or empty detail becomes "unknown
// error".
bool LCupsPrintBackend::Fail(const char* what, const char* detail) {
    snprintf(m_error, sizeof m_error, "%s", detail && *detail ? detail : "unknown error");
    LLogFormatError("印刷: %s: %s", what, m_error);
    return false;
}

void LCupsPrintBackendSetDialogHook(LPrintDialogHook hook) { g_dialogHook = hook; }

bool LCupsPrintBackend::RunPrintDialog(LWindow* parent, LPrintChoice* choice) {
    if (!choice) return false;
    m_error[0] = 0;
    ResetServer();
    if (g_dialogHook) {
        cups_dest_t* dests = nullptr;
        int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        const char* names[64];
        int shown = 0;
        char chosen[260];
        // The dialog starts from the backend's own destination, or from the server's default when
        // none was given.
        snprintf(chosen, sizeof chosen, "%s", m_destination);
        for (int i = 0; i < count && shown < 64; i++) {
            names[shown++] = dests[i].name;
            if (!chosen[0] && dests[i].is_default) snprintf(chosen, sizeof chosen, "%s", dests[i].name);
        }
        bool go = g_dialogHook(parent, names, shown, chosen, choice);
        // The names shown to the hook point into dests, so the list is freed only after the hook
        // returns.
        cupsFreeDests(count, dests);
        if (!go) {
            snprintf(m_error, sizeof m_error, "cancelled");
            return false;
        }
        snprintf(m_destination, sizeof m_destination, "%s", chosen);
    }
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, m_destination[0] ? m_destination : nullptr, nullptr);
    if (!dest) {
        const char* name = m_destination[0] ? m_destination : "(default)";
        char what[320];
        snprintf(what, sizeof what, "no destination %s", name);
        // An OK status here means the server answered but has no such queue, so CUPS's own text
        // would not explain the failure.
        const char* text = cupsLastError() == IPP_STATUS_OK ? "no such destination" : cupsLastErrorString();
        return Fail(what, text);
    }
    // EndDocument prints to this resolved name, so a default changed in the meantime does not
    // redirect the job.
    snprintf(m_queue, sizeof m_queue, "%s", dest->name);
    if (choice->paperWidthMm <= 0 || choice->paperHeightMm <= 0) {
        choice->paperWidthMm = 210;
        choice->paperHeightMm = 297;
        choice->paperKind = 5;
    }
    double shortMm = std::min(choice->paperWidthMm, choice->paperHeightMm);
    double longMm = std::max(choice->paperWidthMm, choice->paperHeightMm);
    // The whole paper when the destination does not know the size.
    double left = 0, right = 0, top = 0, bottom = 0;
    // Cleared so that a size this destination lacks does not keep the media name of an earlier
    // dialog.
    m_media[0] = 0;
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (!info) {
        bool ok = Fail("cannot read the destination", cupsLastErrorString());
        cupsFreeDests(1, dest);
        return ok;
    }
    cups_size_t size;
    // CUPS measures in hundredths of a millimetre, and the short side is passed as the width
    // whatever the orientation: 210 x 297 mm is asked for as 21000 x 29700.
    if (cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest, info, int(std::lround(shortMm * kHundredthsPerMm)),
                               int(std::lround(longMm * kHundredthsPerMm)), CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
        left = size.left / kHundredthsPerMm;
        right = size.right / kHundredthsPerMm;
        top = size.top / kHundredthsPerMm;
        bottom = size.bottom / kHundredthsPerMm;
        snprintf(m_media, sizeof m_media, "%s", size.media);
    }
    cupsFreeDestInfo(info);
    cupsFreeDests(1, dest);
    // With portrait margins left 3, right 4, top 5 and bottom 6, landscape gets left 6, top 3,
    // right 5 and bottom 4. Paper given as 297 x 210 then has an imageable area of 286 x 203.
    if (choice->landscape) {
        // The paper turns a quarter: its left edge was the portrait bottom.
        double l = bottom, t = left, r = top, b = right;
        left = l, top = t, right = r, bottom = b;
    }
    choice->imageableXMm = left;
    choice->imageableYMm = top;
    choice->imageableWidthMm = choice->paperWidthMm - left - right;
    choice->imageableHeightMm = choice->paperHeightMm - top - bottom;
    if (choice->copies < 1) choice->copies = 1;
    return true;
}

bool LCupsPrintBackend::BeginDocument(const LPrintChoice& choice) {
    if (m_file) return false;
    m_error[0] = 0;
    m_jobId = 0;
    const char* folder = getenv("TMPDIR");
    if (!folder || !*folder) folder = "/tmp";
    snprintf(m_tempPath, sizeof m_tempPath, "%s/orvanta-print-XXXXXX", folder);
    // The X's are replaced in m_tempPath itself, which from here on names the real file. The
    // descriptor is closed again because the PDF backend gets the file by name.
    int fd = mkostemp(m_tempPath, O_CLOEXEC);  // mode 0600
    if (fd < 0) {
        m_tempPath[0] = 0;
        return Fail("cannot make the print file", strerror(errno));
    }
    close(fd);
    m_choice = choice;
    m_file = new LPdfFilePrintBackend(m_tempPath);
    if (!m_file->BeginDocument(choice)) {
        delete m_file;
        m_file = nullptr;
        unlink(m_tempPath);
        m_tempPath[0] = 0;
        return Fail("cannot begin the print document", "cairo");
    }
    return true;
}

cairo_t* LCupsPrintBackend::BeginPage() { return m_file ? m_file->BeginPage() : nullptr; }

bool LCupsPrintBackend::EndPage() { return m_file && m_file->EndPage(); }

bool LCupsPrintBackend::EndDocument() {
    if (!m_file) return false;
    bool drawn = m_file->EndDocument();
    // The page count must be read before m_file is deleted.
    int pages = m_file->PagesWritten();
    delete m_file;
    m_file = nullptr;
    bool ok = false;
    if (!drawn) {
        Fail("cannot write the print document", "cairo");
    } else if (pages == 0) {
        Fail("nothing to print", "no pages");
    } else {
        ResetServer();
        // Without an earlier dialog m_queue is empty; the given destination is used then, and null
        // asks for the default.
        const char* queue = m_queue[0] ? m_queue : (m_destination[0] ? m_destination : nullptr);
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue, nullptr);
        if (!dest) {
            Fail("no destination", cupsLastError() == IPP_STATUS_OK ? "no such destination" : cupsLastErrorString());
        } else {
            cups_option_t* options = nullptr;
            int count = 0;
            char text[64];
            snprintf(text, sizeof text, "%d", m_choice.copies < 1 ? 1 : m_choice.copies);
            count = cupsAddOption("copies", text, count, &options);
            // The option is left out when the range covers everything. Pages 0 to 3 are sent as
            // "1-3", and 2 to 65535 as "2-65535".
            if (m_choice.firstPage > 1 || m_choice.lastPage < 65535) {
                snprintf(text, sizeof text, "%d-%d", m_choice.firstPage < 1 ? 1 : m_choice.firstPage,
                         m_choice.lastPage);
                count = cupsAddOption("page-ranges", text, count, &options);
            }
            if (m_media[0]) count = cupsAddOption("media", m_media, count, &options);
            // In IPP, orientation 4 is landscape.
            if (m_choice.landscape) count = cupsAddOption("orientation-requested", "4", count, &options);
            m_jobId = cupsPrintFile2(CUPS_HTTP_DEFAULT, dest->name, m_tempPath, "Orvanta", count, options);
            cupsFreeOptions(count, options);
            if (m_jobId == 0)
                Fail("the job was refused", cupsLastErrorString());
            else
                ok = WaitForJob(dest->name);
            cupsFreeDests(1, dest);
        }
    }
    // Reached on success and failure alike. The scheduler has received its own copy of the
    // document by now.
    unlink(m_tempPath);
    m_tempPath[0] = 0;
    return ok;
}

bool LCupsPrintBackend::WaitForJob(const char* queue) {
    long long end = NowMs() + m_jobWaitMs;
    for (;;) {
        cups_job_t* jobs = nullptr;
        // Finished jobs are listed too; otherwise a completed job would drop out of the list and
        // never be seen as completed.
        int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
        ipp_jstate_t state = IPP_JSTATE_PENDING;
        bool found = false;
        for (int i = 0; i < n; i++)
            if (jobs[i].id == m_jobId) {
                state = jobs[i].state;
                found = true;
            }
        cupsFreeJobs(n, jobs);
        // Status codes up to OK_CONFLICTING all mean success. A job that is missing without an
        // error counts as pending and is looked for again.
        if (n < 0 || (!found && cupsLastError() > IPP_STATUS_OK_CONFLICTING))
            return Fail("cannot follow the job", cupsLastErrorString());
        if (state == IPP_JSTATE_COMPLETED) return true;
        if (state == IPP_JSTATE_ABORTED || state == IPP_JSTATE_CANCELED) {
            char what[128];
            snprintf(what, sizeof what, "job %d", m_jobId);
            return Fail(what, state == IPP_JSTATE_ABORTED ? "aborted" : "cancelled");
        }
        if (state == IPP_JSTATE_STOPPED) {
            // The scheduler stops a job its filters or device failed. Reported as not
            // printed, it must not come out later: it is cancelled.
            char what[128], message[512];
            snprintf(what, sizeof what, "job %d stopped", m_jobId);
            // Read before the cancel, which changes the job's state and could replace the reason.
            JobMessage(m_jobId, message, sizeof message);
            cupsCancelJob2(CUPS_HTTP_DEFAULT, queue, m_jobId, 0);
            return Fail(what, message);
        }
        // Tested after the state, so even a wait of 0 looks at the job once and can still report
        // it as aborted.
        if (NowMs() >= end) return true;
        SleepMs(50);
    }
}
