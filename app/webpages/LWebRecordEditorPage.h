#pragma once
// The dialog that edits one record (customer, item, documents, payments): a login for
// the session's business, the combo-box styles, and no stored change from an account
// that may only read. It keeps a digest of the record as loaded, so a save over
// someone else's change stores nothing. Connection thread only.
#include "app/records/RecordChanged.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/web/LWebDialog.h"

class LRecord;

// What an editor says when the record changed under it.
constexpr const char* kWebRecordChangedMessage = kRecordChangedMessage;

class LWebRecordEditorPage : public LWebDialog {
public:
    LWebRecordEditorPage(LWebRequest& request, int widthPercent);
    bool CheckAccess() override;
    bool SubmitPermitted() override;
    void WriteHead() override;

    // The hidden field of the digest of record (values named in skipNames left out).
    void KeepRecordDigest(const LRecord& record, const char* const* skipNames);
    // True when the stored record still has the digest the form was built with; shows
    // the changed-record message otherwise.
    bool RecordUnchanged(const LRecord& stored, const char* const* skipNames);
    void WriteDigestField();

    LStringLongTemplate<char> scriptData;
    char loadedDigest[33] = {};
};

// The dialog pages of the application that are not record editors (business choice,
// users, schedules): a login for the session's business.
bool WebDialogCheckLogin(LWebDialog& dialog);
