/*
 * Gives report tests a fresh business and helpers that turn a built report into comparable
 * strings. SetUp fixes the time zone before any date is converted, then selects the business in
 * the temporary folder, and only then stores options, because Put opens its tables through the
 * profile. Tests add records with Put, names with Select, and pass FixedClock to the report, which
 * thereby reads gNow.
 */
#pragma once
// A small business made by each test in a data folder of its own, a fixed clock, and
// the report's rows as "kind|cell|cell..." texts for table comparisons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/records/LProfile.h"
#include "app/reports/LReportGenerator.h"
#include "app/reports/ReportPeriod.h"
#include "framework/core/LDate.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringListTemplate.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

namespace reportstest {

using Values = std::initializer_list<std::pair<const char*, std::string>>;

// Shared by the whole test program, so SetUp sets it again for each test.
inline time_t gNow = 0;
inline time_t FixedClock() { return gNow; }

inline time_t At(const char* date, const char* time = "00:00:00") {
    time_t t = 0;
    LDateTimeFromText(t, date, time);
    return t;
}

// Rows of a table as "kind|cell|cell...".
inline std::vector<std::string> Rows(const ReportTable& table) {
    // A row of style 2 with cells Acme and $10.00 becomes "2|Acme|$10.00"; an empty cell still
    // adds its bar, so columns keep their places.
    std::vector<std::string> rows;
    for (const ReportRow* row = table.rows; row; row = row->next) {
        std::string text = std::to_string(row->style);
        for (const ReportCell* cell = row->cells; cell; cell = cell->next)
            text += "|" + std::string(cell->text.GetText());
        rows.push_back(text);
    }
    return rows;
}
inline std::vector<std::string> Rows(const LReportGenerator& report) { return Rows(report.table); }

// Label and value are joined with nothing between them, and an unused pair yields an empty string,
// so there are three entries even then.
inline std::vector<std::string> Summary(const LReportGenerator& report) {
    return {std::string(report.summaryLabel1) + report.summaryValue1,
            std::string(report.summaryLabel2) + report.summaryValue2,
            std::string(report.summaryLabel3) + report.summaryValue3};
}

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Ages and periods are whole days only where no clock change falls.
        setenv("TZ", "UTC", 1);
        tzset();
        // Reports are built where no window can be opened.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        LSharedFolderPathCachedReset();
        // This setting outlives the test, so TearDown puts the default back.
        RecordStoreSetLockTimeout(300);
        SelectBusiness(profile, dir.Path().c_str());
        Options({{"CurrencySymbol", "$"},
                 {"CurrencyOrder", "0"},
                 {"CurrencyDigits", "2"},
                 {"DecimalSymbol", "."},
                 {"ThousandsSymbol", ","},
                 {"PrintedDateFormat", "2"},
                 {"PrintedDateOrder", "2"},
                 {"PrintedDateSeparator", "/"},
                 {"SalesTaxLabel", "税"}});
        gNow = At("2024-04-30");
        // The end is the last second of March 31, so that whole day belongs to the period.
        period = {At("2024-01-01"), At("2024-03-31", "23:59:59")};
    }
    void TearDown() override { RecordStoreSetLockTimeout(kRecordLockTimeoutMs); }

    // An id already stored is updated: fields not named in values keep what they had. A failed
    // flush is a fatal failure, but it returns from Put only, and the calling test goes on.
    void Put(const char* tableName, const char* id, Values values) {
        LRecordTable table;
        table.OpenFolder(profile.dataFolder, tableName);
        LRecord record;
        table.OpenOrCreateRecord(record, id);
        for (auto& [name, value] : values) record.SetString(name, value.c_str());
        ASSERT_TRUE(record.Flush());
    }
    // Business options; the money format is read again.
    void Options(Values values) {
        Put("Misc", "Options", values);
        LoadRegionalOptions(profile);
    }
    // Replaces the earlier choice, so a test may call it again after SetUp.
    void Select(std::initializer_list<const char*> names) {
        selection.Clear();
        for (const char* name : names) selection.Add(name);
    }

    testsupport::ScopedUserHome home;
    testsupport::TempDir dir;
    LProfile profile;
    ReportPeriod period;
    LStringListTemplate<char> selection;
};

}  // namespace reportstest
