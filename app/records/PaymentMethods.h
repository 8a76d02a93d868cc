#pragma once
// The payment methods a business offers when a payment is recorded ("Misc"/"Company"
// "PaymentMethodsList", names separated by commas): one reader for the web payment
// page, the payment windows and the Options page. Any thread.
#include "framework/core/LStringListTemplate.h"
#include "framework/core/LStringLongTemplate.h"

class LProfile;

inline constexpr const char* kDefaultPaymentMethods = "現金,小切手,クレジットカード,銀行振込み,その他";

// The stored list as it stands, the default when never stored.
void ReadPaymentMethodsText(const LProfile& business, LStringLongTemplate<char>& text);
// The list split at its commas, each name as stored.
void ReadPaymentMethods(const LProfile& business, LStringListTemplate<char>& methods);
