#pragma once
// One payment's receipt as an HTML page and as plain text, for the body of a receipt
// e-mail: the company, the payment, its customer, a row per line of every invoice it
// pays, the totals with one row per tax name, the message and, when the business uses
// one, the remittance slip. Every record value is escaped where it is written; cuts
// end on a character. Any thread.
#include "framework/core/LStringLongTemplate.h"

class LProfile;

// messageHtml is already HTML. A payment found nowhere gives only the opening line and
// an empty text.
void ReceiptRenderHtml(LProfile& profile, const char* paymentId, const char* messageHtml,
                       LStringLongTemplate<char>& html, LStringLongTemplate<char>& text, bool withLogo);
