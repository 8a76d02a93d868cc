#include "app/editors/TypedFields.h"

#include <cstdio>
#include <cstring>

#include "app/records/ItemRules.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LWindow.h"

namespace {
constexpr double kNoLimit = kTypedNumberLimit;
}  // namespace

// A line's quantity is what the item sheet's stock figures are: a number, never negative.
const LTypedRule& kLineQuantityRule = kItemQuantityRule;
// One reading for every unit price, the item sheet's included (kItemPriceRule): up to
// five decimals beyond a currency that has decimals, none for one that has not.
const LTypedRule kLinePriceRule = {LTypedKind::kPrice, "「品目単価」は数字でなければなりません", "品目単価"};
const LTypedRule kLineDiscountRule = TypedRuleWorded(kLineDiscountBounds, "割引は100%以下の正数でなければなりません。");
// A grid row may carry a negative quantity (goods taken back), as the web editors' rows do.
const LTypedRule kGridQuantityRule = {LTypedKind::kNumber, "「品目数量」は数字でなければなりません", "品目数量"};
const LTypedRule& kGridPriceRule = kLinePriceRule;
const LTypedRule& kGridDiscountRule = kLineDiscountRule;
// A discount typed as a negative amount would add to the document.
const LTypedRule kDiscountAmountRule = {LTypedKind::kMoney, "有効な値を入力してください。", "割引額", 0, kNoLimit,
                                        nullptr, false};
// The steppers' own range messages (whole numbers), so that leaving the field and OK
// word a refusal alike.
const LTypedRule kDiscountPercentRule = {LTypedKind::kCount, "0～100の間の整数を入力してください", nullptr, 0, 100,
                                         nullptr, false};
const LTypedRule kPaymentAmountRule = {LTypedKind::kMoney, "金額を正しく入力してください。", "入金額"};
const LTypedRule kRefundAmountRule = {LTypedKind::kMoney, "金額を正しく入力してください。", "返金額"};
const LTypedRule& kPayNowAmountRule = kPaymentAmountRule;
const LTypedRule kCashAmountRule = {LTypedKind::kMoney, "金額を正しく入力してください。", "現金"};
const LTypedRule kCreditAmountRule = {LTypedKind::kMoney, "金額を正しく入力してください。", "金額"};
const LTypedRule kShippingRule = {LTypedKind::kMoney, "正しい送料を入力してください。", "送料", 0, kNoLimit,
                                  "負の数を送料に使用することはできません。"};
// The days fields are steppers with a range of their own; a number outside it is
// refused with the stepper's own range message, never cut to the range.
const LTypedRule kInvoiceTermsDaysRule = {LTypedKind::kCount, "0～365の間の整数を入力してください", nullptr, 0, 365,
                                          nullptr, false};
// A customer holds what its invoices hand it (DocumentSaveCustomer): 0 days, due on the
// invoice's date, included.
const LTypedRule& kCustomerTermsDaysRule = kInvoiceTermsDaysRule;
const LTypedRule kOpeningBalanceRule = {LTypedKind::kMoney, "金額を正しく入力してください。", "繰越金"};

LTypedFields::Field& LTypedFields::Remembered(int id) {
    for (int i = 0; i < m_count; i++)
        if (m_fields[i].id == id) return m_fields[i];
    // More fields than slots share the last one: a field then at worst tells its
    // refusal twice.
    Field& field = m_fields[m_count < kFieldsMax ? m_count++ : kFieldsMax - 1];
    field.id = id;
    field.last[0] = 0;
    return field;
}

void LTypedFields::Refuse(int id, const char* message, bool later) {
    m_window.ShowBubbleTip(id, message);
    if (later) FocusControlLater(m_window, id);
    else m_window.SetDefaultControl(id);
}

LTypedLeft LTypedFields::Leave(int id, const LTypedRule& rule, LTypedValue& value) {
    char text[260];
    m_window.GetControlTextTrimmed(id, text);
    Field& field = Remembered(id);
    if (strcmp(text, field.last) == 0) return LTypedLeft::kUnchanged;
    LTextCopyUtf8(field.last, text, sizeof field.last);
    char message[260];
    if (TypedFieldRead(m_format, rule, text, value, message)) return LTypedLeft::kRead;
    // The focus is moving away right now: it comes back once that move is done.
    Refuse(id, message, true);
    return LTypedLeft::kRefused;
}

bool LTypedFields::Take(int id, const LTypedRule& rule, LTypedValue& value) {
    char text[260], message[260];
    m_window.GetControlTextTrimmed(id, text);
    LTextCopyUtf8(Remembered(id).last, text, sizeof text);
    if (TypedFieldRead(m_format, rule, text, value, message)) return true;
    Refuse(id, message, false);
    return false;
}

void LTypedFields::Show(int id, const char* text) {
    m_window.SetControlText(id, text);
    char shown[260];
    m_window.GetControlTextTrimmed(id, shown);
    LTextCopyUtf8(Remembered(id).last, shown, sizeof shown);
}
