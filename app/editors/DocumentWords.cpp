/*
 * Builds the Japanese sentences shown around the item grid from the word for the open document.
 * Every sentence takes its word through Known, so whatever the caller passes, only one of the five
 * header constants reaches the text.
 */
#include "app/editors/DocumentWords.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// The result is one of the constants, not the caller's pointer, so DocumentWordListTip can compare
// it with the order word without a null check.
const char* Known(const char* word) {
    for (const char* w : {kWordInvoice, kWordCreditNote, kWordOrder, kWordQuote, kWordCashSale})
        if (word && strcmp(word, w) == 0) return w;
    return kWordInvoice;
}

}  // namespace

void DocumentWordEmptyListText(const char* word, char* out260) {
    snprintf(out260, 260, "ここをクリックしてこの%sに品目を追加してください。", Known(word));
}

void DocumentWordListTip(const char* word, char* out260) {
    // The order's list is called a list of the order, not of its items.
    const char* w = Known(word);
    snprintf(out260, 260, "%s%s一覧です。編集する項目をクリックして編集を行います。", w,
             strcmp(w, kWordOrder) == 0 ? "の" : "の品目");
}

void DocumentWordDeleteQuestion(const char* word, char* out260) {
    snprintf(out260, 260, "選択した項目を%sから削除します。よろしいですか？", Known(word));
}

void DocumentWordFixedAmountText(const char* word, char* out260) {
    snprintf(out260, 260, "%s全体から一定の金額を割引", Known(word));
}

void DocumentWordSameRateText(const char* word, char* out260) {
    snprintf(out260, 260, "%s全体に同率の割引を適用", Known(word));
}
