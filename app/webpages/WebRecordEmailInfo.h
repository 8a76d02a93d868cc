#pragma once
// "recordemailinfo": a recorded invoice, order, quote or credit note e-mailed from the
// browser as its PDF, sent as the windows send it but without asking anything. Its
// input is the session's "recordEmailInfo" (written by the editors and by
// "recordemailfromlist"): kind, number, customer, address and the list to go back to.
// The business is always the session's; accounts that may only read send nothing.
// Connection thread only.
#include "framework/core/LStringTreeMap.h"
#include "framework/web/LWebDialog.h"

struct LWebRequest;

// name=value pairs joined by '&', both URL-decoded, into map.
void ParseUrlEncodedPairs(LStringTreeMap* map, const char* text);

class LRecordEmailInfoPage : public LWebDialog {
public:
    enum : int { kAddressId = 101, kMessageId = 102, kSaveId = 104 };
    explicit LRecordEmailInfoPage(LWebRequest& request);
    bool CheckAccess() override;
    bool SubmitPermitted() override;
    void Load() override;
    void Build() override;
    bool Submit() override;

private:
    LStringTreeMap m_info;
    char m_customer[260] = {};
};

void WebHandleRecordEmailInfo(LWebRequest& request);
