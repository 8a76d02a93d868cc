#pragma once
// Printing through CUPS: the chosen destination's media gives the paper's imageable
// area, the pages are drawn by cairo into one PDF document (a 0600 temporary file,
// removed afterwards) and that document is submitted as the job with copies and page
// range as job options. The server is libcups's: CUPS_SERVER, client.conf or the
// local scheduler. Failures are logged with CUPS's own error text. Main thread only.
#include "framework/platform/LPrintBackend.h"

struct LCupsDestination;

// The print dialog of the windowed program, shown before each job with the server's
// destinations: it may change the destination (260 bytes, in: the backend's), the
// copies and the page range; false cancels, and nothing is printed. The window layer
// installs it (this layer has no windows); without one the destination is taken as it is.
using LPrintDialogHook = bool (*)(LWindow* parent, const char* const* destinations, int count, char* destination260,
                                  LPrintChoice* choice);
void LCupsPrintBackendSetDialogHook(LPrintDialogHook hook);

class LCupsPrintBackend : public LPrintBackend {
public:
    // destination: a queue name; null or empty prints to the CUPS default destination.
    explicit LCupsPrintBackend(const char* destination = nullptr);
    ~LCupsPrintBackend() override;
    LCupsPrintBackend(const LCupsPrintBackend&) = delete;
    LCupsPrintBackend& operator=(const LCupsPrintBackend&) = delete;

    // The installed print dialog first (false when cancelled); the destination then
    // fills in the imageable area of its media for that paper. False (and a log line)
    // without a destination or server.
    bool RunPrintDialog(LWindow* parent, LPrintChoice* choice) override;
    bool BeginDocument(const LPrintChoice& choice) override;
    cairo_t* BeginPage() override;
    bool EndPage() override;
    // Finishes the document and submits it; false when CUPS refused it, or when the
    // job was aborted, cancelled or stopped (then cancelled) within the job wait.
    bool EndDocument() override;

    // Test seam: how long EndDocument follows the job towards completion, in
    // milliseconds; a job still queued or printing after that counts as submitted. 0 does
    // not wait. The tests wait for their fake server's jobs to finish.
    void SetJobWaitMs(int ms) { m_jobWaitMs = ms; }
    // Test seam: CUPS's text of the last failure ("" after a success), which the tests
    // print when a job fails.
    const char* LastError() const { return m_error; }

private:
    bool Fail(const char* what, const char* detail);
    bool WaitForJob(const char* queue);

    char m_destination[260] = {};
    char m_queue[260] = {};   // the destination resolved by the dialog or the document
    char m_media[128] = {};   // the media name of the chosen paper, when the destination has it
    char m_tempPath[4096] = {};
    char m_error[512] = {};
    LPrintChoice m_choice;
    LPdfFilePrintBackend* m_file = nullptr;
    int m_jobId = 0;
    int m_jobWaitMs = 5000;
};
