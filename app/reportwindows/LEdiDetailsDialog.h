#pragma once
// The details asked for each invoice saved as an X12 file: the interchange's sender and
// receiver (qualifier and id) and the group's application codes. The inputs start empty
// on every run; OK refuses, with a bubble at the input, what a translator could not read
// and stays open. Main thread.
#include "framework/gui/LDialog.h"

struct EdiInvoiceExport;

// Controls at their places in points from (x, y); the button row with withButtons.
void EdiDetailsDialogLayout(LWindow* window, int x, int y, int withButtons);

class LEdiDetailsDialog : public LDialog {
public:
    static constexpr int kSenderQualifierId = 104;
    static constexpr int kSenderId = 106;
    static constexpr int kReceiverQualifierId = 110;
    static constexpr int kReceiverId = 112;
    static constexpr int kAppSenderCodeId = 115;
    static constexpr int kAppReceiverCodeId = 117;

    explicit LEdiDetailsDialog(EdiInvoiceExport* record) : m_record(record) {}
    ~LEdiDetailsDialog() override;

    // Runs the dialog over the window of ownerView; true for OK (the record then holds
    // the six identifiers).
    bool Run(LViewHandle ownerView);

    // The six inputs start empty on every run (the window's own OnInit): nothing is
    // remembered between exports.
    bool OnOK() override;
    void OnHelp() override;

    // The dialog being run (null when none), for tests that answer it.
    static LEdiDetailsDialog* Current();

private:
    EdiInvoiceExport* m_record;
};
