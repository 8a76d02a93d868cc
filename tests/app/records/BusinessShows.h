#pragma once
// What a business shows its user, for the tests that make a business the way the program
// does (its first start, its engine) and look at it from outside.
#include <string>

#include "app/records/BusinessFormat.h"
#include "app/records/LProfile.h"

namespace recordstest {

// The amount 5,000 (in main units) and the day 2026-12-15 as the business in folder
// prints them, with a blank between: "¥5,000 2026/12/15" for a yen business of the home
// country.
inline std::string AmountAndDateShown(const std::string& folder) {
    LProfile business;
    SelectBusiness(business, folder.c_str());
    char amount[260], date[260];
    business.currencyFormat.FormatAmount(5000, amount, "", false);
    ProfileFormatPrintedDate(business, "2026-12-15", date);
    return std::string(amount) + " " + date;
}

}  // namespace recordstest
