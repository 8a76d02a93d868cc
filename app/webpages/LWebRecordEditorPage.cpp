/*
 * Guards the form and the save of a record editor. When the form is built, KeepRecordDigest fills
 * loadedDigest and WriteDigestField sends it along as a hidden field, so they must run in that
 * order. When the form comes back, RecordUnchanged digests the stored record again and compares.
 * Both digests need the same skipNames, or an untouched record would count as changed.
 */
#include "app/webpages/LWebRecordEditorPage.h"

#include <cstring>

#include "app/webpages/LWebListPage.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/store/LRecordDigest.h"
#include "framework/web/LWebAccess.h"
#include "framework/web/LWebAccounts.h"
#include "framework/web/LWebRequest.h"

namespace {

constexpr const char* kDigestField = "recorddigest";

}  // namespace

LWebRecordEditorPage::LWebRecordEditorPage(LWebRequest& request, int width) : LWebDialog(request, width) {}

bool WebDialogCheckLogin(LWebDialog& dialog) {
    if (!WebCheckLogin(dialog)) return false;
    WebExposeToken(dialog);
    return true;
}

bool LWebRecordEditorPage::CheckAccess() { return WebDialogCheckLogin(*this); }

bool LWebRecordEditorPage::SubmitPermitted() { return WebSessionPrivileges(request) != kWebPrivilegeViewOnly; }

void LWebRecordEditorPage::WriteHead() {
    LWebPage::WriteHead();
    Write("<link href=combobox.css type=\"text/css\" rel=stylesheet>");
}

void LWebRecordEditorPage::KeepRecordDigest(const LRecord& record, const char* const* skipNames) {
    LRecordDigest(record, skipNames, loadedDigest);
}

void LWebRecordEditorPage::WriteDigestField() { AddHiddenField(kDigestField, loadedDigest); }

bool LWebRecordEditorPage::RecordUnchanged(const LRecord& stored, const char* const* skipNames) {
    char digest[33];
    LRecordDigest(stored, skipNames, digest);
    // The posted field is compared, not loadedDigest, because the digest from the time the form
    // was built comes back with the form.
    if (strcmp(digest, request.GetParam(kDigestField)) == 0) return true;
    ShowErrorScript(kWebRecordChangedMessage);
    return false;
}
