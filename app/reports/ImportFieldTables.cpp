/*
 * Constant tables that pair each import field's shown name with a flag, which is true exactly for
 * the names marked 必須. A null name ends each table. An entry's position is its field number, so
 * inserting or moving one renumbers those after it.
 */
#include "app/reports/ImportFieldTables.h"

const LImportField kItemImportFields[] = {
    {"（必須）品目コード", true}, {"品名", false}, {"価格", false}, {"数量", false},
    {"最適数量", false}, {"発注点", false}, {"税金", false}, {nullptr, false},
};

const LImportField kCustomerImportFields[] = {
    {"(必須)取引先名", true}, {"問い合わせ先", false}, {"名", false}, {"住所", false},
    {"送付先住所", false}, {"電話番号", false}, {"電話番号２", false}, {"Fax", false},
    {"電子メール", false}, {"メモ", false}, {"営業担当者", false}, {"追加情報", false},
    {nullptr, false},
};

// Counting from 0, the required names are at 2 and 17.
const LImportField kInvoiceImportFields[] = {
    {"請求書のコード", false}, {"注文番号", false}, {"(必須)請求先", true}, {"日付", false},
    {"支払条件", false}, {"支払期日", false}, {"営業担当者", false}, {"請求先住所", false},
    {"送付先住所", false}, {"取引先参照番号", false}, {"発送方法", false}, {"送料", false},
    {"送料への課税", false}, {"税金", false}, {"配送伝票番号", false}, {"数量", false},
    {"品目コード", false}, {"(必須)品名", true}, {"単価", false}, {"割引", false},
    {"品目別税率", false}, {"コメント", false}, {"社内用コメント", false}, {"合計", false},
    {nullptr, false},
};

// Lacks the two 送料 fields of the invoice table, so numbers do not carry over: 税金 is 11 here and 13
// there.
const LImportField kOrderImportFields[] = {
    {"注文コード", false}, {"見積書番号", false}, {"（必須）発注元", true}, {"日付", false},
    {"支払条件", false}, {"支払期日", false}, {"営業担当者", false}, {"請求先住所", false},
    {"送付先住所", false}, {"取引先参照番号", false}, {"発送方法", false}, {"税金", false},
    {"配送伝票番号", false}, {"数量", false}, {"品目コード", false}, {"(必須)品名", true},
    {"単価", false}, {"割引", false}, {"品目別税率", false}, {"コメント", false},
    {"社内用コメント", false}, {"合計", false}, {nullptr, false},
};

// The shortest of the three document tables, with 税金 at 6 and the required names at 1 and 9.
const LImportField kQuoteImportFields[] = {
    {"見積書のコード", false}, {"(必須)見積先", true}, {"日付", false}, {"営業担当者", false},
    {"請求先住所", false}, {"送付先住所", false}, {"税金", false}, {"数量", false},
    {"品目コード", false}, {"(必須)品名", true}, {"単価", false}, {"割引", false},
    {"品目別税率", false}, {"コメント", false}, {"社内用コメント", false}, {"合計", false},
    {nullptr, false},
};
