/*
 * Lets the user enter money received from a customer, or paid back to one, and divides it into
 * shares of that customer's invoices. OnInit fills the controls, then LoadExisting, LoadCustomer
 * or ApplyPresetInvoices fills allocations, the list of invoice nodes behind the visible rows. A
 * changed amount goes through SyncAmountField to Reallocate, which reads the amount back from its
 * control, adjusts the nodes and has RefreshInvoiceList redraw the rows from them. A share typed
 * into a row takes the reverse way, through OnShareEdited into its node and on to Reallocate. The
 * refund flag picks the columns, rules and layout throughout, and lastAmountText must follow each
 * amount the dialog itself writes.
 */
#include "app/editors/LPaymentDialog.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "app/editors/CustomerSheet.h"
#include "app/editors/EditorLook.h"
#include "app/editors/EditorPickers.h"
#include "app/records/AllocationLists.h"
#include "app/records/BusinessFormat.h"
#include "app/records/CorbelleExport.h"
#include "app/records/CustomerBalance.h"
#include "app/records/CustomerUtilities.h"
#include "app/records/DocumentLookups.h"
#include "app/records/InvoiceRoutines.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "app/records/LRunProgram.h"
#include "app/records/PaymentRecording.h"
#include "app/records/Payments.h"
#include "app/records/PrintedDays.h"
#include "framework/core/LCommaTokenizer.h"
#include "framework/core/LDate.h"
#include "framework/core/LSettings.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LDialogGenData.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LListFlags.h"
#include "framework/gui/LPopupMenu.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/gui/LVColDynamicGlobal.h"
#include "framework/gui/LVExtCol.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Used when the Company record is absent or has no PaymentMethodsList; OnInit splits it at the
// commas into pull-down items.
constexpr const char* kDefaultMethods = "現金,小切手,クレジットカード,銀行振込み,その他";
constexpr int kEditIcon = 375;
constexpr int kSelectIcon = 372;
constexpr int kDateOnly = 0;

// Column positions are a contract: RefreshInvoiceList writes cells 1 to 6 by number and
// ShareColumn returns 6 for the share. A column inserted here has to be followed in both, and in
// the editors and order arrays below. The null title ends the table.
const LVColDynamicGlobal kPaymentColumns[] = {
    {"編集", 7, 2, false},  {"請求書番号", 11, 1, false}, {"日付", 13, 1, false},     {"支払い期日", 13, 1, false},
    {"合計", 9, 1, false},  {"残高", 9, 1, false},        {"入金額", 10, 1, true},     {nullptr, 0, 0, false}};
// One column fewer than for payments, as there is no due date, so the share sits at 5, the value
// ShareColumn returns for a refund.
const LVColDynamicGlobal kRefundColumns[] = {
    {"編集", 7, 2, false},  {"請求書番号", 10, 1, false}, {"日付", 13, 1, false},
    {"金額", 10, 1, false}, {"支払額", 10, 1, false},     {"返金額", 10, 1, true}, {nullptr, 0, 0, false}};
// Pairs of column and editor kind, ended by -1: column 0 reacts to clicks, and the share column
// takes typed text.
const LVExtCol kPaymentEditors[] = {{0, kLVExtClickable}, {6, kLVExtEditText}, {-1, 0}};
const LVExtCol kRefundEditors[] = {{0, kLVExtClickable}, {5, kLVExtEditText}, {-1, 0}};
// Column 0 stands at the end of the order although it is first in the table. OnInit passes the
// lengths 7 and 6 by hand, so they must change together with these arrays.
const int kPaymentOrder[] = {1, 2, 3, 4, 5, 6, 0};
const int kRefundOrder[] = {1, 2, 3, 4, 5, 0};

const LRGBColor kPaidRowColour = LRGBColor::FromBytes(190, 190, 190);

}  // namespace

// Positions are offsets from x and y, so the same block can be placed inside a larger window. They
// are starting positions only: AdjustLayout later widens the inputs, places the buttons and, for a
// refund, closes up the space of the invoice part.
void LPaymentDialogLayout(LWindow* w, int x, int y, int withButtons) {
    LStaticTextStyle plain;
    LStaticTextStyle right;
    right.alignment = 2;
    LEditFlags flags;
    w->CreateGroupBoxAtRect(LPaymentDialog::kPaymentGroupId, "取引先からの入金", x + 18, y + 14, 644, 214);
    w->CreateStaticTextAtRect(LPaymentDialog::kDateLabelId, "日付：", plain, x + 30, y + 42, 305, 21);
    // Starts at 336 where the inputs below start at 340; AdjustLayout takes this left edge as the
    // one the others are aligned to.
    w->CreateDateTimePickerAtRect(LPaymentDialog::kDateId, x + 336, y + 40, 312, kDateOnly);
    w->CreateStaticTextAtRect(LPaymentDialog::kCustomerLabelId, "取引先：", plain, x + 30, y + 74, 309, 21);
    w->CreatePullDownListAtRect(LPaymentDialog::kCustomerId, x + 340, y + 72, 216, 21);
    w->CreatePushButton(LPaymentDialog::kSelectCustomerId, "", x + 564, y + 72, 40, 21);
    w->CreatePushButton(LPaymentDialog::kEditCustomerId, "", x + 612, y + 72, 40, 21);
    w->CreateStaticTextAtRect(LPaymentDialog::kAmountLabelId, "金額：", plain, x + 30, y + 106, 302, 21);
    w->CreateTextInputAtRect(LPaymentDialog::kAmountId, flags, x + 340, y + 104, 308);
    w->CreateStaticTextAtRect(LPaymentDialog::kMethodLabelId, "方法：", plain, x + 30, y + 138, 309, 21);
    w->CreatePullDownListAtRect(LPaymentDialog::kMethodId, x + 340, y + 136, 308, 21);
    w->CreateStaticTextAtRect(LPaymentDialog::kReferenceLabelId, "参照番号：", plain, x + 30, y + 168, 302, 21);
    w->CreateTextInputAtRect(LPaymentDialog::kReferenceId, flags, x + 340, y + 166, 308);
    w->CreateCheckBox(LPaymentDialog::kUpdateAccountsId, "Corbelleをアップデート", x + 30, y + 198, 618, 21);
    w->CreateGroupBoxAtRect(LPaymentDialog::kInvoiceGroupId, "請求書", x + 18, y + 238, 644, 262);
    w->CreateStaticTextAtRect(LPaymentDialog::kInvoiceLabelId, "未払い請求書一覧：", plain, x + 30, y + 264, 306, 21);
    w->CreateStaticTextAtRect(LPaymentDialog::kRestId, "", right, x + 342, y + 264, 306, 21);
    w->CreateListViewAtRect(LPaymentDialog::kInvoiceListId, LListFlags(), x + 30, y + 290, 618, 170);
    w->CreateCheckBox(LPaymentDialog::kShowPaidId, "入金処理済み請求書を表示", x + 30, y + 470, 618, 21);
    w->CreateSeparator(LPaymentDialog::kSeparatorId, x + 18, y + 510, 644);
    if (!withButtons) return;
    w->CreateHelpButton(x + 18, y + 526);
    w->CreateCancelButton(x + 448, y + 526, 100);
    // OK is the drop-down record button the dialog adds in its place.
}

// Null means the system clock; OnInit tests the pointer before calling it.
time_t (*LPaymentDialog::now)() = nullptr;

// paymentId is kept as a pointer, not copied, so the caller's buffer must outlive the dialog, and
// clearing its first byte here is seen by the caller. The preset strings may be null and are then
// held as empty, which the later code reads as no preset.
LPaymentDialog::LPaymentDialog(LProfile& business, char* paymentId, const char* presetCustomer,
                               const char* presetInvoices, bool refund)
    : business(&business),
      paymentId(paymentId),
      presetCustomer(presetCustomer ? presetCustomer : ""),
      presetInvoices(presetInvoices ? presetInvoices : ""),
      allocations(business),
      refund(refund),
      m_typed(*this, business.currencyFormat) {}

LPaymentDialog::~LPaymentDialog() {
    allocations.index.DeleteAll();
    allocations.nodes.DeleteAll();
}

LRecordTable LPaymentDialog::Table(const char* name) const {
    LRecordTable table;
    table.OpenFolder(business->dataFolder, name);
    return table;
}

// The fallback serves two cases: no Payment record in Misc yet, and a record without this key.
int64_t LPaymentDialog::MiscPaymentInt(const char* key, int64_t fallback) const {
    LRecord record;
    if (!Table("Misc").OpenRecord(record, "Payment")) return fallback;
    return record.GetInt64(key, fallback);
}

void LPaymentDialog::SetMiscPayment(const char* key, const char* value) const {
    Table("Misc").UpdateRecordWith("Payment", [&](LRecord& record) {
        record.SetString(key, value);
        return true;
    });
}

// A business with no stored setting counts as first use, because the fallback is 1; a stored 0
// ends that state and changes the caption RecordOnlyCaption gives.
bool LPaymentDialog::IsFirstTimeUse() const { return MiscPaymentInt("FirstTimeUse", 1) != 0; }

const char* LPaymentDialog::RecordOnlyCaption() const { return IsFirstTimeUse() ? "記録を選択..." : "記録のみ"; }

// The order matters: columns before rows, pull-down items before a selection by title, and
// AdjustLayout, which adds the drop-down OK button, before SetRecordAction gives that button its
// text.
void LPaymentDialog::OnInit() {
    if (refund) {
        SetTitle("返金");
        SetGroupBoxTitle(kPaymentGroupId, "取引先に返金");
        ShowControl(kShowPaidId, false);
    }
    // Set before anything is loaded, so an edited payment whose stored date does not parse still
    // has a date in the field.
    SetDateTime(kDateId, now ? now() : time(nullptr));
    SetEndEditCommand(kAmountId, kCommandAmountEdited);
    // Passing this as the handler is what brings cell clicks and edits back to OnCellClick,
    // OnBeginEdit and OnEndEdit.
    InitListViewColumnsEx(kInvoiceListId, refund ? kRefundColumns : kPaymentColumns, nullptr, this,
                          refund ? kRefundEditors : kPaymentEditors);
    SetListViewColumnOrder(kInvoiceListId, refund ? 6 : 7, refund ? kRefundOrder : kPaymentOrder);
    ListSetBackgroundColor(kInvoiceListId, GetPanelBackgroundColor());
    const unsigned images[] = {kEditIcon, 0};
    SetListViewImages(kInvoiceListId, images);

    LStringLongTemplate<char> methods;
    LRecord company;
    if (Table("Misc").OpenRecord(company, "Company"))
        company.GetLongString("PaymentMethodsList", kDefaultMethods, methods);
    else
        methods.SetText(kDefaultMethods);
    LCommaTokenizer fields;
    for (fields.BeginFromString(methods); !fields.IsEnd(); fields.Next()) AddPullDownItem(kMethodId, fields.GetField());
    FillCustomerList();
    AdjustLayout();
    SetButtonIcon(kSelectCustomerId, kSelectIcon);
    SetButtonIcon(kEditCustomerId, kEditIcon);
    // Has to be set before the first fill below, because RefreshInvoiceList reads this box to
    // decide which rows to show. Paid invoices are shown unless the setting is stored as 0.
    SetCheck(kShowPaidId, MiscPaymentInt("ShowPaidInvoices", 1) != 0);

    if (paymentId[0]) {
        LoadExisting();
    } else {
        SetDateTime(kDateId, now ? now() : time(nullptr));
        business->currencyFormat.FormatAmount(0, lastAmountText, "", false);
        SetControlText(kAmountId, lastAmountText);
        // The last method is remembered as a position, not a name, so after the methods list is
        // reordered the same number selects a different method.
        SelectPullDownItem(kMethodId, int(LUserSettingsGetInt64("Payments", "LastOption", 0)));
        if (!presetCustomer.empty()) {
            SelectPullDownItemByTitle(kCustomerId, presetCustomer.c_str());
            LoadCustomer();
        }
        // Preset invoices go on top of the nodes LoadCustomer has just built for the preset
        // customer; the amount then becomes the sum of what those invoices still owe.
        if (!presetInvoices.empty())
            ApplyPresetInvoices(presetInvoices.c_str());
        else
            LoadCustomer();
    }
    char accounts[260];
    LUserSettingsGetString("Corbelle", "UpdateAccounts", "", accounts);
    // An empty setting or one beginning with 0 leaves the box clear; other text, such as 1, checks
    // it.
    SetCheck(kUpdateAccountsId, accounts[0] && accounts[0] != '0');
    char corbelle[260];
    // When the program is not found the box is cleared as well as disabled, since a box left
    // checked would still read as a request to update.
    if (!RunProgramFind(corbelle, kCorbelleProgramName)) {
        SetCheck(kUpdateAccountsId, false);
        EnableControl(kUpdateAccountsId, false);
    }
    // Attached only after the initial selection. Its handler clears paymentId, so a selection
    // reported through it during loading would turn the edit of an existing payment into a new
    // one.
    SetPullDownSelectionCommand(kCustomerId, kCommandCustomerChosen);
    const ToolTipEntry tips[] = {{kDateId, refund ? "返金日を選択。" : "入金日を選択。"},
                                 {kCustomerId, "取引先名を選択する。"},
                                 {kSelectCustomerId, "取引先一覧を開く。"},
                                 {kEditCustomerId, "取引先情報を編集。"}};
    SetControlToolTips(nullptr, 0, tips, 4);
    SetRecordAction(int(MiscPaymentInt("PreferredRecordAction", 0)));
    UpdateControls();
}

// Fills the controls from the record named by paymentId, then builds the nodes from the shares
// stored in that record instead of spreading the amount afresh.
void LPaymentDialog::LoadExisting() {
    LRecord payment;
    if (!Table("Payments").OpenRecord(payment, paymentId)) {
        // Gone meanwhile: the dialog records a new one.
        paymentId[0] = 0;
        LoadCustomer();
        return;
    }
    // Taken from the record as read, before the user can change anything, so that it describes the
    // state the edit started from.
    PaymentRecordDigest(payment, loadedDigest);
    char text[260];
    payment.GetString("Date", "", text);
    time_t date = 0;
    // The comma operator runs the parse first and then tests its result; a date that gives no
    // positive time leaves the day OnInit has set.
    if (LDateTimeFromText(date, text, "12:00:00"), date > 0) SetDateTime(kDateId, date);
    payment.GetString("PaymentMethod", "", text);
    SelectPullDownItemByTitle(kMethodId, text);
    char customer[260];
    payment.GetString("Customer", "", customer);
    SelectPullDownItemByTitle(kCustomerId, customer);
    int64_t amount = payment.GetInt64("Amount", 0);
    business->currencyFormat.FormatAmount(amount, lastAmountText, "", false);
    SetControlText(kAmountId, lastAmountText);

    if (refund) {
        LStringLongTemplate<char> ids;
        PaymentGetInvoiceNumbers(payment, ids, *business);
        editedRefundInvoices = ids.GetText();
        AllocationListLoadRefund(allocations, payment, amount);
    } else {
        // Example for the loop below: an invoice of 10000 is fully paid, 4000 of it by this
        // payment. Its paid drops to 6000, so 4000 is open again and the same share can be kept or
        // changed without exceeding the invoice.
        AllocationListLoadPayment(allocations, payment);
        // The payment's own shares are room it may use again.
        for (LAllocationNode* node : allocations.nodes) node->paid -= node->stored;
    }
    RefreshInvoiceList();
    payment.GetString("PayRefNumber", "", text);
    SetControlText(kReferenceId, text);
}

// Works in pixels from the character size, since the layout was given in points. Refund mode first
// removes the invoice part and shortens the window; the steps after that apply to both modes.
void LPaymentDialog::AdjustLayout() {
    float ch = GetCharHeightPx();
    float cw = GetCharWidthPx();
    int x, y, width, height;
    if (refund) {
        // The id range from 117 to 126 covers the invoice group with its labels, list and check
        // box, but also the accounts box, which is therefore shown again. A control given an id in
        // this range disappears in refund mode.
        ShowControlRange(kUpdateAccountsId, kShowPaidId, false);
        ShowControl(kUpdateAccountsId, true);
        // Everything is stacked below the accounts box in steps of g. With a character height of
        // 17, g is 10 and bh 21; if the box ends at 219, the group ends at 229, the separator is
        // at 239, the buttons are at 249 and the client height is 280.
        int g = int(0.59f * ch + 0.5f);
        int bh = int(1.23f * ch + 0.5f);
        GetControlRect(kUpdateAccountsId, &x, &y, &width, &height);
        int gx, gy, gw, gh;
        GetControlRect(kPaymentGroupId, &gx, &gy, &gw, &gh);
        MoveControl(kPaymentGroupId, gx, gy, gw, y + height + g - gy);
        int sx, sy, sw, sh;
        GetControlRect(kSeparatorId, &sx, &sy, &sw, &sh);
        MoveControl(kSeparatorId, sx, y + height + 2 * g, sw, sh);
        for (int id : {int(kCommandHelp), int(kCommandCancel), int(kCommandOK)}) {
            int bx, by, bw, bhh;
            // A button that is not present has no rectangle and is skipped.
            if (GetControlRect(id, &bx, &by, &bw, &bhh)) MoveControl(id, bx, y + height + 3 * g, bw, bh);
        }
        int cwPx, chPx;
        GetClientSizePixels(&cwPx, &chPx);
        SetClientSize(cwPx, y + height + 4 * g + bh, false);
    }
    int dx, dy, dw, dh;
    GetControlRect(kDateId, &dx, &dy, &dw, &dh);
    // Moves the left edge to the date picker's and adds the difference to the width, so the right
    // edge stays put: x 340 and width 216 become 336 and 220, both ending at 556.
    for (int id : {int(kCustomerId), int(kAmountId), int(kMethodId), int(kReferenceId)}) {
        if (!GetControlRect(id, &x, &y, &width, &height)) continue;
        MoveControl(id, dx, y, width + (x - dx), height);
    }
    int cx, cy, cwid, chgt;
    // Read after the refund branch has moved Cancel, because its y sets the row for OK and Help
    // too.
    GetControlRect(kCommandCancel, &cx, &cy, &cwid, &chgt);
    // The OK button's place: 100 points wide, its right edge where the group boxes end.
    int gx, gy, gw, gh;
    GetControlRect(kPaymentGroupId, &gx, &gy, &gw, &gh);
    int right = gx + gw;
    int ow = int(100 * GetBackingScale() + 0.5f);
    int bh = int(1.23f * ch + 0.5f);
    // The OK button becomes a drop-down button twice as wide, its right edge kept.
    AddOkDropDownButton();
    SetButtonDropDownCommand(kCommandOK, kCommandRecordMenu);
    // At scale 1 with the groups ending at 662, OK is 200 wide and starts at 462; Cancel keeps its
    // width and ends one gap to the left of that.
    MoveControl(kCommandOK, right - 2 * ow, cy, 2 * ow, bh);
    int gap = int(1.25f * cw + 0.5f);
    MoveControl(kCommandCancel, right - 2 * ow - gap - cwid, cy, cwid, bh);
    int hx, hy, hw, hh;
    if (GetControlRect(kCommandHelp, &hx, &hy, &hw, &hh)) MoveControl(kCommandHelp, hx, cy, hw, bh);
}

void LPaymentDialog::OnDestroy() { LDialog::OnDestroy(); }

void LPaymentDialog::UpdateControls() {
    EnableControl(kInvoiceListId, GetListViewRowCount(kInvoiceListId) > 0);
    EnableControl(kRestId, true);
    char customer[260];
    GetPullDownText(kCustomerId, customer);
    EnableControl(kEditCustomerId, customer[0] != 0);
}

void LPaymentDialog::OnHelp() { LWindowOpenHelpTopic(GetViewHandle(), refund ? "refund" : "payment"); }

void LPaymentDialog::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kSelectCustomerId:
        SelectCustomerFromList();
        return;
    case kEditCustomerId:
        EditCustomer();
        return;
    case kMethodId:
        return;
    case kInvoiceListId:
        // Dropping the sorter leaves the rows in node order, the order in which RefreshInvoiceList
        // adds them.
        RemoveListViewSorter(kInvoiceListId);
        return;
    case kShowPaidId:
        RefreshInvoiceList();
        return;
    case kCommandRecordMenu:
        ShowRecordActionMenu();
        return;
    case kCommandAmountEdited:
        SyncAmountField();
        return;
    // Another customer means another payment: the id, the digest and the refund's invoices belong
    // to the old record and are cleared together, before LoadCustomer builds the new nodes.
    case kCommandCustomerChosen:
        paymentId[0] = 0;
        loadedDigest[0] = 0;
        editedRefundInvoices.clear();
        LoadCustomer();
        return;
    case kCommandRecordOnly:
    case kCommandRecordAndPrint:
        // The two menu ids are consecutive, so 2000 gives action 0 and 2001 gives action 1. The
        // action is set before OK is posted, so it is in place when OK is handled.
        SetRecordAction(id - kCommandRecordOnly);
        PostCommand(kCommandOK);
        return;
    case kCommandItemSync:
        PostCommandToTarget(kCommandItemSync);
        return;
    default:
        LDialog::OnCommand(id, extraDetail);
    }
}

// Clearing the pull-down also loses the selection, so a caller that refills it later must select a
// name again.
void LPaymentDialog::FillCustomerList() {
    ClearPullDown(kCustomerId);
    LStringListTemplate<char> names;
    CollectCustomerNames(*business, names, false);
    for (uint64_t i = 0; i < names.GetCount(); i++) AddPullDownItem(kCustomerId, names.Get(i));
}

int64_t LPaymentDialog::AmountInField() const {
    char text[260], message[260];
    GetControlTextTrimmed(kAmountId, text);
    LTypedValue value;
    TypedFieldRead(business->currencyFormat, AmountRule(), text, value, message);
    return value.amount;
}

// Replaces the nodes and the suggested amount with those of the selected customer. With no name,
// or one without a record, the amount field is left alone and the list ends up empty.
void LPaymentDialog::LoadCustomer() {
    DeleteAllListViewRows(kInvoiceListId);
    allocations.index.DeleteAll();
    allocations.nodes.DeleteAll();
    char name[260];
    GetPullDownText(kCustomerId, name);
    LRecord customer;
    if (name[0] && Table("Customers").OpenRecord(customer, name)) {
        int64_t suggested = 0;
        if (refund) {
            // A refund suggests only what the business owes: a Balance of -2500 suggests 2500, a
            // Balance of 400 suggests 0.
            int64_t balance = customer.GetInt64("Balance", 0);
            suggested = balance < 0 ? -balance : 0;
        } else {
            suggested = CustomerComputeBalance(*business, customer, true);
        }
        business->currencyFormat.FormatAmount(suggested, lastAmountText, "", false);
        SetControlText(kAmountId, lastAmountText);
        AllocationListRebuild(allocations, name);
    }
    Reallocate(true);
}

// Two passes over the list: the first adds nodes for invoices the customer's nodes lack, the
// second gives the listed ones their full open amount. Ids that match no recorded invoice are
// passed over.
void LPaymentDialog::ApplyPresetInvoices(const char* list) {
    LCommaTokenizer ids;
    LRecord invoice;
    for (ids.Begin(list); !ids.IsEnd(); ids.Next()) {
        const char* id = ids.GetField();
        bool known = false;
        for (LAllocationNode* node : allocations.nodes) known = known || strcmp(node->invoiceId, id) == 0;
        if (known || !business->recordedInvoices->OpenRecord(invoice, id)) continue;
        // Handed over to allocations.nodes, which LoadCustomer and the destructor empty.
        auto* node = new LAllocationNode;
        AllocationNodeInit(*node, invoice, 0);
        node->stored = 0;
        allocations.nodes.Push(node);
    }
    // Rebuilt once the new nodes are in, before shares are set by invoice id.
    AllocationListBuildIndex(allocations);
    int64_t sum = 0;
    for (ids.Begin(list); !ids.IsEnd(); ids.Next())
        for (LAllocationNode* node : allocations.nodes)
            if (strcmp(node->invoiceId, ids.GetField()) == 0) {
                // An invoice of 10000 with 3000 paid adds 7000; a second one of 5000 with nothing
                // paid brings the sum to 12000, which becomes the amount shown.
                int64_t open = node->total - node->paid;
                AllocationListSetAmount(allocations, node->invoiceId, open);
                sum += open;
                break;
            }
    business->currencyFormat.FormatAmount(sum, lastAmountText, "", false);
    SetControlText(kAmountId, lastAmountText);
    AllocationListLimit(allocations, sum, refund);
    RefreshInvoiceList();
}

bool LPaymentDialog::SyncAmountField() {
    char text[260];
    GetControlTextTrimmed(kAmountId, text);
    // Leaving the field unchanged must not redistribute anything, or shares typed by hand would be
    // lost. That is why the other writers of the amount store the same text in lastAmountText.
    if (strcmp(text, lastAmountText) == 0) return true;
    // An amount that does not read is refused at the field and stays as typed: the
    // shares keep the last amount that read.
    LTypedValue value;
    if (m_typed.Leave(kAmountId, AmountRule(), value) != LTypedLeft::kRead) return false;
    business->currencyFormat.FormatAmount(value.amount, text, "", false);
    // Shown before Reallocate, which takes the amount from the control and not from value.
    m_typed.Show(kAmountId, text);
    // With preset invoices the new amount only limits the existing shares; a fresh spread could
    // move money to invoices that were not asked for.
    Reallocate(presetInvoices.empty());
    LTextCopyUtf8(lastAmountText, text, sizeof lastAmountText);
    return true;
}

// With spread the amount is divided anew over the nodes; without it the present shares are kept as
// far as the amount allows, as needed after a share was typed by hand.
void LPaymentDialog::Reallocate(bool spread) {
    int64_t amount = AmountInField();
    if (spread) {
        AllocationListSpread(allocations, amount, refund);
        AllocationListBuildIndex(allocations);
    } else {
        AllocationListLimit(allocations, amount, refund);
    }
    RefreshInvoiceList();
}

// Rebuilds the rows from the nodes, so it also serves to put back the old value after a refused
// edit. It does not change the shares themselves.
void LPaymentDialog::RefreshInvoiceList() {
    if (allocations.nodes.IsEmpty()) {
        DeleteAllListViewRows(kInvoiceListId);
        SetStaticText(kRestId, "");
        UpdateControls();
        return;
    }
    DeleteAllListViewRows(kInvoiceListId);
    const LCurrencyFormat& money = business->currencyFormat;
    int64_t amount = AmountInField();
    int64_t rest = amount;
    bool showPaid = GetCheck(kShowPaidId);
    const PrintedDateLook dayLook = ProfileGetPrintedDateLook(*business);
    char text[260];
    int index = -1;
    int64_t shownRefunds = 0;
    for (LAllocationNode* node : allocations.nodes) {
        // Counted before rows are skipped, because the row data must be the node's position and
        // not the row number. If the first node is hidden, the second appears in row 0 with data
        // 1, and OnShareEdited finds it by that 1.
        index++;
        if (refund) {
            // With nothing paid there is nothing to give back, so the invoice gets no row.
            if (node->paid == 0) continue;
            int row = AddListViewRow(kInvoiceListId, "", 0, uint64_t(index));
            ListSetItemText(kInvoiceListId, row, 1, node->invoiceId);
            FormatPrintedDay(dayLook, node->date, text);
            ListSetItemText(kInvoiceListId, row, 2, text);
            money.FormatAmount(node->total, text, "", false);
            ListSetItemText(kInvoiceListId, row, 3, text);
            // What can still be returned: 8000 paid with 3000 already refunded shows 5000.
            money.FormatAmount(node->paid - node->refunded, text, "", false);
            ListSetItemText(kInvoiceListId, row, 4, text);
            money.FormatAmount(node->refundAllocated, text, "", false);
            ListSetItemText(kInvoiceListId, row, 5, text);
            shownRefunds += node->refundAllocated;
            continue;
        }
        // Done before the paid check, so the shares of hidden invoices still reduce the rest. An
        // amount of 10000 with shares of 6000 and 3000 leaves 1000, whatever is shown.
        if (node->allocated > 0) rest -= node->allocated;
        LInvoiceRecord invoice;
        // An invoice that cannot be found counts as unpaid and stays visible.
        bool paid = ProfileFindInvoice(*business, invoice, node->invoiceId) &&
                    InvoiceGetPaymentStatus(invoice, *business) == kPaymentPaid;
        if (paid && !showPaid) continue;
        int row = AddListViewRow(kInvoiceListId, "", 0, uint64_t(index));
        ListSetItemText(kInvoiceListId, row, 1, node->invoiceId);
        FormatPrintedDay(dayLook, node->date, text);
        ListSetItemText(kInvoiceListId, row, 2, text);
        FormatPrintedDay(dayLook, node->due, text);
        ListSetItemText(kInvoiceListId, row, 3, text);
        money.FormatAmount(node->total, text, "", false);
        ListSetItemText(kInvoiceListId, row, 4, text);
        int64_t open = node->total - node->paid;
        text[0] = 0;
        if (open > 0) money.FormatAmount(open, text, "", false);
        ListSetItemText(kInvoiceListId, row, 5, text);
        text[0] = 0;
        if (node->allocated != 0) money.FormatAmount(node->allocated, text, "", false);
        ListSetItemText(kInvoiceListId, row, 6, text);
        if (paid) ListSetRowBackgroundColor(kInvoiceListId, row, kPaidRowColour);
    }
    if (refund) {
        rest = amount - shownRefunds;
        // The amount may not be less than the refunds in the list: with 5000 in shares and 3000 in
        // the field, the field is raised to 5000. lastAmountText changes with it, so this is not
        // later taken for a user's edit.
        if (shownRefunds > amount) {
            money.FormatAmount(shownRefunds, lastAmountText, "", false);
            SetControlText(kAmountId, lastAmountText);
        }
    }
    text[0] = 0;
    money.FormatAmount(rest > 0 ? rest : 0, text, "", false);
    SetStaticText(kRestId, text);
    UpdateControls();
}

// Applies one typed share to its node. The checks run from unreadable to negative, above the
// invoice's room and above the whole amount; a refusal leaves the node as it was and redraws the
// list to restore the old text.
bool LPaymentDialog::OnShareEdited(int listId, int row, int column, const char* text) {
    if (column != ShareColumn()) return true;
    // Set even when the share is then refused, so that OnEndEdit does not submit the same text
    // again and repeat the message.
    amountEditCommitted = true;
    LTypedValue read;
    char message[260];
    if (!TypedFieldRead(business->currencyFormat, AmountRule(), text, read, message)) {
        MessageBox(message, "金額が正しくありません");
        RefreshInvoiceList();
        return false;
    }
    int64_t share = read.amount;
    // The row number is no index into the nodes, as hidden invoices have no row; the row data
    // holds the node's position.
    uint64_t index = GetListViewItemData(kInvoiceListId, row);
    LAllocationNode* node = nullptr;
    uint64_t n = 0;
    for (LAllocationNode* each : allocations.nodes)
        if (n++ == index) node = each;
    if (!node) return true;
    if (share < 0) {
        MessageBox("マイナスの金額での入金処理はできません。", "金額が正しくありません");
        RefreshInvoiceList();
        return false;
    }
    if (share > AllocationNodeRoom(*node, refund)) {
        MessageBox("請求金額より大きい金額で入金処理を行うことはできません。", "入金金額が大きすぎます");
        RefreshInvoiceList();
        return false;
    }
    if (share > AmountInField()) {
        MessageBox("実勢の入金額より大きい金額で入金処理を行うことはできません。", "入金金額が大きすぎます");
        RefreshInvoiceList();
        return false;
    }
    if (refund)
        AllocationListSetRefundAmount(allocations, node->invoiceId, share);
    else
        AllocationListSetAmount(allocations, node->invoiceId, share);
    // False keeps the share just typed from being replaced by a new spread, while the total is
    // still held to the amount.
    Reallocate(false);
    return true;
}

void LPaymentDialog::ShowShareEditor(int row) {
    LListViewExtColumnHandler::ShowExtControl(this, kInvoiceListId, row, ShareColumn(), false);
}

// Covers edits that end without having been submitted; OnBeginEdit resets the flag, so one edit is
// handled once.
void LPaymentDialog::OnEndEdit(int listId, int row, int column, const char* text, LWindow*) {
    if (!amountEditCommitted) OnShareEdited(listId, row, column, text);
}

// The column is ignored: a click reported for a row opens the editor in its share column.
void LPaymentDialog::OnCellClick(int row, int column) { ShowShareEditor(row); }

void LPaymentDialog::OnBeginEdit(int, int, int) { amountEditCommitted = false; }

// Values other than 1 become 0, so an odd stored setting is harmless and ShowRecordActionMenu can
// add recordAction to the first menu id to find the item to check.
void LPaymentDialog::SetRecordAction(int action) {
    recordAction = action == 1 ? 1 : 0;
    SetButtonText(kCommandOK, recordAction == 1 ? "記録して印刷" : RecordOnlyCaption());
}

void LPaymentDialog::ShowRecordActionMenu() {
    SetDefaultButton(kCommandOK);
    LPopupMenu menu;
    menu.Create(this, "");
    menu.AddItem(kCommandRecordOnly, RecordOnlyCaption());
    menu.AddItem(kCommandRecordAndPrint, "記録して印刷");
    menu.CheckItem(kCommandRecordOnly + recordAction, true);
    PopupMenuAtControl(&menu, kCommandOK);
}

// The pull-down is refilled even when nothing was picked, since the customers may have changed
// while the list was open; the earlier name is then selected again. A pick starts a new payment
// for that customer. Without an installed picker the result is the same as no choice.
void LPaymentDialog::SelectCustomerFromList() {
    char before[260];
    GetPullDownText(kCustomerId, before);
    char picked[260] = "";
    bool chosen = EditorPickers().pickCustomer && EditorPickers().pickCustomer(GetViewHandle(), *business, picked);
    FillCustomerList();
    if (chosen && picked[0]) {
        SelectPullDownItemByTitle(kCustomerId, picked);
        paymentId[0] = 0;
        loadedDigest[0] = 0;
        LoadCustomer();
    } else {
        SelectPullDownItemByTitle(kCustomerId, before);
    }
}

void LPaymentDialog::EditCustomer() {
    char name[260];
    GetPullDownText(kCustomerId, name);
    if (!name[0]) return;
    char edited[260];
    LTextCopyUtf8(edited, name, sizeof edited);
    if (!ShowCustomerDialog(GetViewHandle(), *business, edited)) return;
    // Compared without regard to case: only a different name requires refilling the pull-down and
    // loading the customer again.
    if (strcasecmp(edited, name) == 0) return;
    FillCustomerList();
    SelectPullDownItemByTitle(kCustomerId, edited);
    LoadCustomer();
}

bool ShowPaymentDialog(LViewHandle parent, LProfile& business, char* paymentId260, const char* customer,
                       const char* invoices, bool refund) {
    LPaymentDialog dialog(business, paymentId260, customer, invoices, refund);
    LDialogGenData desc;
    // The width of 680 is the 644 of the group boxes plus a margin of 18 on both sides. Title and
    // height are those of a payment; OnInit replaces the title and AdjustLayout the height for a
    // refund.
    desc.Init("入金", 680, 563, LPaymentDialogLayout, false);
    return dialog.DoModal(parent, desc);
}
