#pragma once
// The numeric fields of the editors' windows, each read by its rule (app/records'
// typed-number reading) the one way: when the focus leaves it and again at OK. A text
// that does not read is refused at its field with the rule's message, stays as typed and
// gets the focus back; a field is reformatted only from a number that read. Main thread.
#include "app/records/TypedNumbers.h"
#include "framework/gui/LFocusLater.h"

class LWindow;

// The rules of the editors' numeric fields, one per field kind and message.
extern const LTypedRule& kLineQuantityRule;       // the line dialog's quantity
extern const LTypedRule kLinePriceRule;          // the line dialog's unit price
extern const LTypedRule kLineDiscountRule;       // the line dialog's discount
extern const LTypedRule kGridQuantityRule;       // the grid's quantity cells
extern const LTypedRule& kGridPriceRule;          // the grid's unit price cells
extern const LTypedRule& kGridDiscountRule;       // the grid's discount cells
extern const LTypedRule kDiscountAmountRule;     // the discount dialog's fixed amount
extern const LTypedRule kDiscountPercentRule;    // the discount dialog's one rate
extern const LTypedRule kPaymentAmountRule;      // the payment dialog's amount and shares
extern const LTypedRule kRefundAmountRule;       // the same in refund mode
extern const LTypedRule& kPayNowAmountRule;       // the pay-now dialog's amount
extern const LTypedRule kCashAmountRule;         // the cash handed over at a cash sale
extern const LTypedRule kCreditAmountRule;       // the amount of a credit note to apply
extern const LTypedRule kShippingRule;           // the invoice's shipping
extern const LTypedRule kInvoiceTermsDaysRule;   // an invoice's or order's days of credit
extern const LTypedRule& kCustomerTermsDaysRule;  // a customer's days of credit
extern const LTypedRule kOpeningBalanceRule;     // a customer's opening balance

// What leaving a field found.
enum class LTypedLeft {
    kUnchanged,  // the text is the one last read there (refused or not): nothing to do
    kRead,       // the value read
    kRefused,    // refused: the message shows at the field and the focus goes back
};

// The typed fields of one window (a dialog, a page, an editor). Remembers per field the
// text last read, so that a refused text left once more without a change is not refused
// again: two refused fields never pull the focus back and forth.
class LTypedFields {
public:
    LTypedFields(LWindow& window, const LCurrencyFormat& format) : m_window(window), m_format(format) {}

    // The focus left field id (its end-of-editing command arrived).
    LTypedLeft Leave(int id, const LTypedRule& rule, LTypedValue& value);
    // At OK: true with the value; false after the message at the field and the focus put
    // back into it.
    bool Take(int id, const LTypedRule& rule, LTypedValue& value);
    // The program shows text in field id (a reformat of a value that read): it counts as
    // read.
    void Show(int id, const char* text);

private:
    static constexpr int kFieldsMax = 8;
    struct Field {
        int id = 0;
        char last[260] = {};
    };
    Field& Remembered(int id);
    void Refuse(int id, const char* message, bool later);

    LWindow& m_window;
    const LCurrencyFormat& m_format;
    Field m_fields[kFieldsMax];
    int m_count = 0;
};
