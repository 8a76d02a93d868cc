/*
 * Edits the schedule fields kept in an invoice's or order's record and writes them back in one
 * flush. A Show function builds the dialog for its kind and runs it modally; the kind supplies the
 * title, help topic, layout and record type, so the rest of the code is shared. OnInit reads the
 * record, fills the controls and keeps a digest of what it read. OnOK reads the record again and
 * goes on only if the digest still matches, so no record stays open while the user decides.
 */
#include "app/editors/RecurringScheduleDialogs.h"

#include <cstring>

#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/RecordChanged.h"
#include "app/records/RecurringScheduleValues.h"
#include "framework/core/LDate.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecordDigest.h"
#include "framework/store/LRecord.h"

namespace {

constexpr int kDateOnly = 0;

// The two layouts differ only in where the field column starts and how wide it is.
void ScheduleLayout(LWindow* w, int x, int y, int withButtons, int labelWidth) {
    // Whatever labelWidth is, the fields end at x + 486, the right edge of the check boxes and
    // separator. With x = 0 and labelWidth 275 a field starts at 294 and is 192 wide; with 267 it
    // starts at 286 and is 200 wide.
    int fieldX = x + labelWidth + 19, fieldWidth = 468 - labelWidth - 1;
    LStaticTextStyle label;
    w->CreateStaticTextAtRect(kScheduleStartLabelId, "開始日：", label, x + 18, y + 16, labelWidth, 21);
    w->CreateDateTimePickerAtRect(kScheduleStartId, fieldX, y + 14, fieldWidth, kDateOnly);
    w->CreatePullDownListAtRect(kScheduleIntervalId, fieldX, y + 46, fieldWidth, 21);
    w->CreateStaticTextAtRect(kScheduleIntervalLabelId, "発行頻度：", label, x + 18, y + 48, labelWidth, 21);
    w->CreatePullDownListAtRect(kScheduleActionId, fieldX, y + 76, fieldWidth, 21);
    w->CreateStaticTextAtRect(kScheduleActionLabelId, "作業：", label, x + 18, y + 78, labelWidth, 21);
    w->CreateCheckBox(kScheduleReplaceTextId, "%period%の文字列を日付に変更", x + 18, y + 106, 468, 21);
    w->CreateCheckBox(kScheduleUpdatePricesId, "価格が変更された品目のアップデート", x + 18, y + 132, 468, 21);
    w->CreateSeparator(9501, x + 18, y + 158, 468);
    if (!withButtons) return;
    w->CreateHelpButton(x + 18, y + 174);
    w->CreatePushButton(kCommandCancel, "キャンセル", x + 272, y + 174, 100, 21);
    w->SetCancelButton(kCommandCancel);
    w->CreatePushButton(kCommandOK, "OK", x + 386, y + 174, 100, 21);
    w->SetDefaultButton(kCommandOK);
}

// A dialog holds its kind by reference, so both kinds live at namespace scope and outlast every
// dialog built on them.
const LRecurringScheduleKind kInvoiceKind = {"定期請求のスケジュール", "recurringdialog", RecurringInvoiceScheduleLayout,
                                             true};
const LRecurringScheduleKind kOrderKind = {"定期注文スケジュール", "recurringorderdialog", RecurringOrderScheduleLayout,
                                           false};

// The document of number in any of its kind's tables: the profile itself, or the
// recorded or draft document an editor is about to make a profile of.
bool FindDocument(LProfile& business, bool invoice, LDocumentRecord& document, const char* number) {
    // A null or empty number counts as not found, without a lookup.
    if (!number || !*number) return false;
    return invoice ? ProfileFindInvoice(business, document, number) : ProfileFindOrder(business, document, number);
}

}  // namespace

void RecurringInvoiceScheduleLayout(LWindow* window, int x, int y, int withButtons) {
    ScheduleLayout(window, x, y, withButtons, 275);
}

void RecurringOrderScheduleLayout(LWindow* window, int x, int y, int withButtons) {
    ScheduleLayout(window, x, y, withButtons, 267);
}

LRecurringInvoiceDialog::LRecurringInvoiceDialog(LProfile* business, const char* number, const char* startDate)
    : LRecurringScheduleDialog(kInvoiceKind, business, number, startDate) {}

LRecurringOrderDialog::LRecurringOrderDialog(LProfile* business, const char* number, const char* startDate)
    : LRecurringScheduleDialog(kOrderKind, business, number, startDate) {}

bool LRecurringScheduleDialog::Run(LViewHandle parent) {
    LDialogGenData description;
    description.Init(m_kind.title, kWidth, kHeight, m_kind.layout, false);
    return DoModal(parent, description);
}

void LRecurringScheduleDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), m_kind.helpTopic); }

// A record that is not found still gives a filled dialog, with default values; OnOK then refuses
// to save because m_found is false.
void LRecurringScheduleDialog::OnInit() {
    SetButtonText(kCommandOK, "保存");
    LInvoiceRecord invoice;
    LOrderRecord order;
    // Both record types are constructed but only the one of this kind is used. The cast gives the
    // two branches a common base type, which the conditional needs to yield a reference.
    LDocumentRecord& profile = m_kind.invoice ? static_cast<LDocumentRecord&>(invoice) : order;
    m_found = FindDocument(*business, m_kind.invoice, profile, number);
    if (m_found) LRecordDigest(profile.record, nullptr, m_loadedDigest);
    char stored[260] = "";
    if (m_found) profile.record.GetString("RecurStart", "", stored);
    // The caller's date wins over the stored one. With neither, start stays 0 and the picker shows
    // RecurringNow().
    const char* shown = startDate && *startDate ? startDate : stored;
    time_t start = 0;
    if (*shown) LDateTimeFromText(start, shown, "00:00:00");
    SetDateTime(kScheduleStartId, start ? start : RecurringNow());
    LRecurringScheduleValues values = m_found ? LoadScheduleValues(profile) : LRecurringScheduleValues();
    AddPullDownItems(kScheduleIntervalId, kRecurIntervalNames);
    SelectPullDownItem(kScheduleIntervalId, values.interval);
    AddPullDownItems(kScheduleActionId, kRecurActionNames);
    // A negative action has no row in the list, so the first row is selected instead.
    SelectPullDownItem(kScheduleActionId, values.action < 0 ? 0 : values.action);
    SetCheck(kScheduleReplaceTextId, values.replaceText);
    SetCheck(kScheduleUpdatePricesId, values.updatePrices);
}

bool LRecurringScheduleDialog::OnOK() {
    LInvoiceRecord invoice;
    LOrderRecord order;
    LDocumentRecord& profile = m_kind.invoice ? static_cast<LDocumentRecord&>(invoice) : order;
    bool found = FindDocument(*business, m_kind.invoice, profile, number);
    char digest[33] = "";
    if (found) LRecordDigest(profile.record, nullptr, digest);
    // m_found is tested as well as found: a record that appeared after opening has no digest to
    // compare with. The dialog ends as cancelled, because its controls show values from an
    // outdated reading.
    if (!found || !m_found || strcmp(digest, m_loadedDigest) != 0) {
        LMessageBoxOK(GetViewHandle(), kRecordChangedMessage, m_kind.title);
        EndDialog(kCommandCancel);
        return false;
    }
    char start[260], stored[260];
    LDateToText(time_t(GetDateTime(kScheduleStartId)), start);
    profile.record.GetString("RecurStart", "", stored);
    // The dates are compared as text, so the picker's date is first put into the form that is
    // stored. A profile without a stored start, or with the same one, is not asked about.
    // Declining returns before any field of the record is set; going on clears "RecurLast", so the
    // schedule restarts from the new date.
    if (m_kind.invoice && *stored && strcmp(stored, start) != 0) {
        if (!LMessageBoxYesNo(GetViewHandle(), kRecurStartChangedText, "定期", "続行", "キャンセル")) return false;
        profile.record.SetString("RecurLast", "");
    }
    profile.record.SetString("RecurStart", start);
    LRecurringScheduleValues values;
    values.interval = GetPullDownSelection(kScheduleIntervalId);
    values.action = GetPullDownSelection(kScheduleActionId);
    values.replaceText = GetCheck(kScheduleReplaceTextId);
    values.updatePrices = GetCheck(kScheduleUpdatePricesId);
    // A selection below 0 means no row is selected, and is replaced so that no negative value is
    // stored.
    if (values.interval < 0) values.interval = kRecurIntervalDefault;
    if (values.action < 0) values.action = kRecurRecordOnly;
    StoreScheduleValues(profile, values);
    // The refresh comes after the new values are in the profile and before the flush, so that one
    // flush covers both.
    if (m_kind.invoice) InvoiceRecurRefreshPrices(*business, profile);
    else OrderRecurRefreshPrices(*business, profile);
    // The profile is local to this call, so after a failed flush another OK reads the record and
    // checks its digest afresh.
    if (profile.record.Flush()) return true;
    LMessageBoxOK(GetViewHandle(), m_kind.invoice ? "定期請求を保存できませんでした。" : "定期注文を保存できませんでした。",
                  m_kind.title);
    return false;
}

bool ShowRecurringInvoiceScheduleDialog(LProfile& business, const char* invoiceId, LViewHandle parent,
                                        const char* startDate) {
    // The dialog keeps the id and date pointers without copying the text; both must stay valid
    // until Run returns.
    LRecurringInvoiceDialog dialog(&business, invoiceId, startDate);
    return dialog.Run(parent);
}

bool ShowRecurringOrderScheduleDialog(LProfile& business, const char* orderId, LViewHandle parent,
                                      const char* startDate) {
    LRecurringOrderDialog dialog(&business, orderId, startDate);
    return dialog.Run(parent);
}
