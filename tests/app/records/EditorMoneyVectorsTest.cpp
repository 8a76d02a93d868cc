// The money texts and line amounts of the C++ side over the vector file that the
// editor script's node tests read too: an amount the browser shows, reads back or
// totals is the one the server writes, parses and stores.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/records/BusinessFormat.h"
#include "app/records/DocumentTaxes.h"
#include "app/records/TypedNumbers.h"
#include "framework/core/LCurrencyFormat.h"
#include "framework/store/LRecord.h"
#include "support/SourceDir.h"

namespace {

// Replays a tab-separated vector file against the money functions. Each row is cut into fields,
// and the first field picks the check to run. A "format" row replaces the currency format that the
// rows after it use, so the order of rows in the file matters. Every other row is counted and
// compared with its own expected columns, and a failed check prints the row. Splitting keeps empty
// fields between tabs but drops an empty one at the end of a line.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) out.push_back(field);
    return out;
}

// Column 0 is the row's kind, so the settings are columns 1 to 5 and the row needs all six fields.
// snprintf cuts a text too long for its array and still ends it with a null.
LCurrencyFormat FormatOf(const std::vector<std::string>& f) {
    LCurrencyFormat format{};
    snprintf(format.decimalSeparator, sizeof format.decimalSeparator, "%s", f[1].c_str());
    snprintf(format.groupSeparator, sizeof format.groupSeparator, "%s", f[2].c_str());
    snprintf(format.currencySymbol, sizeof format.currencySymbol, "%s", f[3].c_str());
    format.symbolPosition = std::atoi(f[4].c_str());
    format.currencyDecimals = std::atoi(f[5].c_str());
    // Fixed for all rows; only currencyDecimals comes from the file.
    format.decimals = 2;
    return format;
}

TEST(EditorMoneyVectors, TextsParsesAndLineAmountsMatchTheBrowserScript) {
    std::ifstream file(testsupport::SourcePath("tests/editorjs/money_vectors.tsv"));
    ASSERT_TRUE(file.good()) << testsupport::SourcePath("tests/editorjs/money_vectors.tsv");
    LCurrencyFormat format{};
    int cases = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = Fields(line);
        if (f[0] == "format") {
            format = FormatOf(f);
            continue;
        }
        cases++;
        if (f[0] == "text") {
            char out[260];
            // The file gives the digits as an offset from the currency's own: with 2 currency
            // decimals, a column of 1 asks for 3.
            FormatMoney(format, std::atoll(f[1].c_str()), out, "", format.currencyDecimals + std::atoi(f[2].c_str()),
                        false, true, true);
            EXPECT_EQ(std::string(out), f[3]) << line;
        } else if (f[0] == "parse") {
            int digits = 0;
            EXPECT_EQ(ParseMoney(format, f[1].c_str(), digits), std::atoll(f[2].c_str())) << line;
            EXPECT_EQ(digits - format.currencyDecimals, std::atoi(f[3].c_str())) << line;
        } else if (f[0] == "typed") {
            // Indexed by the numeric value of LTypedRead, so the order here has to follow that
            // enum.
            static const char* const kReads[] = {"ok", "empty", "nan", "range"};
            std::string kind = f[1], read, value;
            // Only the "amount" reader is handed this variable. For the other kinds it keeps the
            // currency's decimals, and a digits column is compared with that.
            int digits = format.currencyDecimals;
            if (kind == "amount" || kind == "money") {
                int64_t amount = 0;
                LTypedRead result = kind == "amount" ? TypedAmountRead(format, f[2].c_str(), amount, digits)
                                                     : TypedMoneyRead(format, f[2].c_str(), amount);
                read = kReads[static_cast<int>(result)];
                value = std::to_string(amount);
            } else {
                double number = 0;
                read = kReads[static_cast<int>(TypedNumberRead(format, f[2].c_str(), number))];
                // A default stream writes six significant digits and no trailing zeros: 1234.5
                // stays "1234.5", but 1234567 becomes "1.23457e+06". Expected values must be
                // written that way.
                std::ostringstream text;
                text << number;
                value = text.str();
            }
            EXPECT_EQ(read, f[3]) << line;
            // For a refused text only the kind of refusal is compared, so such a row may end after
            // column 3.
            if (f[3] != "ok") continue;
            EXPECT_EQ(value, f[4]) << line;
            if (f.size() > 5) {
                EXPECT_EQ(digits, std::atoi(f[5].c_str())) << line;
            }
        } else if (f[0] == "line") {
            LRecord document;
            document.SetString("Item1Qty", f[1].c_str());
            document.SetString("Item1UnitValue", f[2].c_str());
            document.SetString("Item1Discount", f[3].c_str());
            EXPECT_EQ(DocumentGetLineAmount(document, 0, false, std::atoi(f[4].c_str())), std::atoll(f[5].c_str()))
                << line;
        }
    }
    // Without this a file that lost its rows would pass, since the loop would check nothing.
    EXPECT_GT(cases, 20);
}

}  // namespace
