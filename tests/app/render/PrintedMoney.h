#pragma once
// The money a printed document shows on its first page, read back with pdftotext: the
// item table's 合計 column, its line tax column by the tax named on each row, and the
// summary's rows by their labels. For the checks that a page adds up on its face.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/app/render/RenderTestSupport.h"
#include "tests/support/MoneyText.h"

namespace rendertest {

struct PrintedMoney {
    int64_t lines = 0;                          // the 合計 column of the item table
    int lineRows = 0;                           // its amounts
    std::map<std::string, int64_t> lineTaxes;   // the line tax column by the row's tax name
    std::map<std::string, int64_t> summary;     // the summary's amounts by their labels
};

// taxAmountTitle and taxNameTitle are the titles of the line tax and tax name columns
// (empty when they are not printed).
inline PrintedMoney ReadPrintedMoney(const std::string& pdf, const std::string& taxAmountTitle = "消費税",
                                     const std::string& taxNameTitle = "税金") {
    PrintedMoney money;
    std::vector<PageWord> words = ParseWords(BoxHtml(pdf));
    auto topmost = [&](const std::string& text) {
        const PageWord* found = nullptr;
        for (const PageWord& w : words)
            if (w.text == text && (!found || w.yMin < found->yMin)) found = &w;
        return found;
    };
    const PageWord* totals = topmost("合計");
    const PageWord* amounts = taxAmountTitle.empty() ? nullptr : topmost(taxAmountTitle);
    const PageWord* names = taxNameTitle.empty() ? nullptr : topmost(taxNameTitle);
    const PageWord* subtotal = nullptr;
    for (const PageWord& w : words)
        if (w.text == "小計") subtotal = &w;
    if (!totals || !subtotal) return money;
    auto sameLine = [](const PageWord& a, const PageWord& b) { return std::fabs(a.yMin - b.yMin) < 2; };
    auto under = [&](const PageWord& w, const PageWord* title) {
        return title && w.yMin > title->yMax && w.yMin < subtotal->yMin - 2 && w.xMax > title->xMin &&
               w.xMin < title->xMax;
    };
    for (const PageWord& w : words) {
        if (under(w, totals)) {
            money.lines += testsupport::AmountOfText(w.text);
            money.lineRows++;
        }
        if (!under(w, amounts)) continue;
        std::string name;
        for (const PageWord& v : words)
            if (under(v, names) && sameLine(v, w)) name = v.text;
        money.lineTaxes[name] += testsupport::AmountOfText(w.text);
    }
    // A summary row: its label, the leftmost word of its line, and its amount, the
    // rightmost.
    for (const PageWord& label : words) {
        if (label.yMin < subtotal->yMin - 2) continue;
        const PageWord* amount = nullptr;
        bool leftmost = true;
        for (const PageWord& w : words) {
            if (!sameLine(w, label) || &w == &label) continue;
            if (w.xMin < label.xMin) leftmost = false;
            if (w.xMin > label.xMax && (!amount || w.xMin > amount->xMin)) amount = &w;
        }
        if (leftmost && amount) money.summary[label.text] = testsupport::AmountOfText(amount->text);
    }
    return money;
}

}  // namespace rendertest
