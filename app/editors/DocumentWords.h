#pragma once
// The texts the grid and its dialogs build from the document word of their editor
// ("請求書", "貸方票", "注文書", "見積書", "現金売上"). Any thread.
inline constexpr const char* kWordInvoice = "請求書";
inline constexpr const char* kWordCreditNote = "貸方票";
inline constexpr const char* kWordOrder = "注文書";
inline constexpr const char* kWordQuote = "見積書";
inline constexpr const char* kWordCashSale = "現金売上";

// Each writes at most 260 bytes; an unknown word is taken as the invoice's.
void DocumentWordEmptyListText(const char* word, char* out260);
void DocumentWordListTip(const char* word, char* out260);
void DocumentWordDeleteQuestion(const char* word, char* out260);
void DocumentWordFixedAmountText(const char* word, char* out260);
void DocumentWordSameRateText(const char* word, char* out260);
