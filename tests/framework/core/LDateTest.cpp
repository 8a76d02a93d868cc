/*
 * Checks the conversions between time_t and date texts, month arithmetic, and the order in which a
 * locale writes its dates. Most cases set a time zone for their scope, convert a text or fields to
 * a time, and read the result back through localtime_r or the text functions. Zero stands for "no
 * date" throughout. The locale order is kept from a process's first use, so the tests that depend
 * on it either compare it with a fresh one or run in a child process.
 */
#include "framework/core/LDate.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/ScopedLocale.h"
#include "support/TempDir.h"

namespace {

// Tokyo has no daylight saving, while New York and Berlin change their clocks on different days.
const char* const kZones[] = {"Asia/Tokyo", "America/New_York", "Europe/Berlin"};

struct Local {
    int year, month, day, hour, minute, second;
};

// Reads the time in the zone set at the moment of the call, so a ScopedTimeZone must still be
// alive. struct tm counts years from 1900 and months from 0, hence the two corrections.
Local Fields(time_t t) {
    struct tm tm;
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string DateText(time_t t) {
    char out[260];
    LDateToText(t, out);
    return out;
}

time_t At(int y, int m, int d, int h = 12, int mi = 0, int s = 0) {
    time_t t = 0;
    LDateTimeFromFields(t, y, m, d, h, mi, s);
    return t;
}

TEST(LDate, TextRoundTripInEveryZone) {
    // The four dates in March, October and November 2024 are the clock changes in New York and
    // Berlin. 2038-01-20 lies just past the reach of a signed 32-bit time.
    const char* dates[] = {"1970-01-02", "1999-12-31", "2024-02-29", "2024-03-10", "2024-03-31",
                           "2024-11-03", "2024-10-27", "2038-01-20", "2100-02-28", "2999-12-31"};
    // The texts are the records' own form: no locale may change them.
    for (const char* locale : {"C", "ja_JP.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"}) {
        ScopedLocale scope(locale);
        if (!scope.Ok()) {
            printf("locale %s is not installed: skipped\n", locale);
            continue;
        }
        for (const char* zone : kZones) {
            ScopedTimeZone tz(zone);
            for (const char* d : dates) {
                time_t t = 0;
                LDateFromText(t, d);
                EXPECT_EQ(DateText(t), d) << zone << " " << locale;
                EXPECT_EQ(Fields(t).hour, 12) << zone << " " << d;  // noon even on DST change days
            }
        }
    }
}

// Years below 70 get 2000 added and those from 70 to 99 get 1900: 69 becomes 2069, 70 becomes
// 1970. A missing month or day counts as 1, and "x" reads as year 0, so 2000.
TEST(LDate, YearRuleAndDefaults) {
    ScopedTimeZone tz("Asia/Tokyo");
    struct Case {
        const char* date;
        const char* time;
        Local want;
    } cases[] = {
        {"5-1-2", nullptr, {2005, 1, 2, 12, 0, 0}},
        {"99-12-31", nullptr, {1999, 12, 31, 12, 0, 0}},
        {"69-1-1", nullptr, {2069, 1, 1, 12, 0, 0}},
        {"70-1-1", nullptr, {1970, 1, 1, 12, 0, 0}},
        {"2024", nullptr, {2024, 1, 1, 12, 0, 0}},
        {"x", nullptr, {2000, 1, 1, 12, 0, 0}},
        {"2024-06-15", "", {2024, 6, 15, 0, 0, 0}},
        {"2024-06-15", "13:45:07", {2024, 6, 15, 13, 45, 7}},
        {"2024-06-15", "8", {2024, 6, 15, 8, 0, 0}},
    };
    for (const Case& c : cases) {
        time_t t = 0;
        // A null time picks the date-only function, which gives noon. An empty time text goes
        // through LDateTimeFromText and gives midnight.
        if (c.time) LDateTimeFromText(t, c.date, c.time);
        else LDateFromText(t, c.date);
        Local got = Fields(t);
        EXPECT_EQ(got.year, c.want.year) << c.date;
        EXPECT_EQ(got.month, c.want.month) << c.date;
        EXPECT_EQ(got.day, c.want.day) << c.date;
        EXPECT_EQ(got.hour, c.want.hour) << c.date;
        EXPECT_EQ(got.minute, c.want.minute) << c.date;
        EXPECT_EQ(got.second, c.want.second) << c.date;
    }
    // The starting value shows that an empty text writes 0 and doesn't leave the variable alone.
    time_t t = 12345;
    LDateFromText(t, "");
    EXPECT_EQ(t, 0);
}

// This day has only 23 hours. Adding twelve hours to its midnight would give 13:00, so noon has to
// be worked out from the calendar fields.
TEST(LDate, NoonAcrossDaylightSavingStart) {
    ScopedTimeZone tz("America/New_York");
    time_t t = 0;
    LDateFromText(t, "2024-03-10");  // clocks go forward at 02:00 that day
    struct tm tm;
    localtime_r(&t, &tm);
    EXPECT_EQ(tm.tm_hour, 12);
    EXPECT_EQ(tm.tm_isdst, 1);
    EXPECT_EQ(t, 1710086400);  // 16:00 UTC
}

TEST(LDate, TextsOfZeroAreEmpty) {
    // The arrays start out filled, so the empty results below prove that they were cleared.
    char date[260] = "x", time[260] = "x", file[260] = "x";
    LDateTimeToText(0, date, time);
    LTimeToFileText(0, file);
    EXPECT_STREQ(date, "");
    EXPECT_STREQ(time, "");
    EXPECT_STREQ(file, "");

    ScopedTimeZone tz("Europe/Berlin");
    time_t t = At(2024, 7, 4, 9, 5, 3);
    LDateTimeToText(t, date, time);
    LTimeToFileText(t, file);
    EXPECT_STREQ(date, "2024-07-04");
    EXPECT_STREQ(time, "09:05:03");
    // The file form uses '-' where the time text has ':'.
    EXPECT_STREQ(file, "09-05-03");
}

TEST(LDate, SixtyFourBitTimes) {
    ScopedTimeZone tz("Asia/Tokyo");
    time_t t = At(2100, 3, 1, 0, 0, 0);
    EXPECT_EQ(t, 4107510000LL);  // beyond 2038: needs a 64-bit time_t
    // 1200 months are 100 years, so only the year changes.
    EXPECT_EQ(DateText(LDateAddMonths(t, 1200)), "2200-03-01");
}

// An empty text is valid and means no date. Otherwise a four-digit year from 1970 to 2999, a month
// and an existing day are all needed. This is stricter than LDateFromText, which also takes "2024"
// or "99-12-31".
TEST(LDate, TextValidity) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},           {"2024-02-29", true},  {"2023-02-29", false}, {"2100-02-29", false},
        {"2000-02-29", true}, {"1969-12-31", false}, {"1970-01-01", true},  {"2999-12-31", true},
        {"3000-01-01", false}, {"2024-04-31", false}, {"2024-13-01", false}, {"2024-00-10", false},
        {"2024-01-00", false}, {"2024-01", false},    {"abc", false},       {"24-01-01", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LDateTextIsValid(c.text), c.valid) << c.text;
}

// A month outside 1 to 12 gives 0 days. 2100 has no leap day because it divides by 100 but not by
// 400; 2000 has one.
TEST(LDate, DaysInMonth) {
    struct Case {
        int year, month, days;
    } cases[] = {{2024, 1, 31}, {2024, 2, 29}, {2023, 2, 28}, {2100, 2, 28}, {2000, 2, 29},
                 {2024, 4, 30}, {2024, 6, 30}, {2024, 9, 30}, {2024, 11, 30}, {2024, 12, 31},
                 {2024, 0, 0},  {2024, 13, 0}};
    for (const Case& c : cases) EXPECT_EQ(LDaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// The day is kept where the target month has it and otherwise cut to that month's last day, so
// January 31 plus one month is February 29 in 2024. Months carry into the year both ways: November
// 2024 plus 14 is month 25, which is January 2026, and January 2024 minus 13 is December 2022.
TEST(LDate, AddMonthsClampsTheDay) {
    struct Day {
        int year, month, day;
    };
    struct Case {
        Day from;
        int months;
        const char* want;
    } cases[] = {
        {{2024, 1, 31}, 1, "2024-02-29"},   {{2023, 1, 31}, 1, "2023-02-28"},
        {{2024, 3, 31}, -1, "2024-02-29"},  {{2024, 2, 29}, 12, "2025-02-28"},
        {{2024, 1, 31}, 3, "2024-04-30"},   {{2024, 1, 15}, -1, "2023-12-15"},
        {{2024, 1, 15}, -12, "2023-01-15"}, {{2024, 1, 15}, -13, "2022-12-15"},
        {{2024, 12, 31}, 1, "2025-01-31"},  {{2024, 11, 30}, 14, "2026-01-30"},
        {{2024, 5, 31}, 0, "2024-05-31"},   {{2099, 12, 31}, 2, "2100-02-28"},
    };
    for (const char* zone : kZones) {
        ScopedTimeZone tz(zone);
        for (const Case& c : cases) {
            time_t t = At(c.from.year, c.from.month, c.from.day);
            time_t r = LDateAddMonths(t, c.months);
            EXPECT_EQ(DateText(r), c.want) << zone;
            EXPECT_EQ(Fields(r).hour, 12) << zone;  // time of day kept across DST
        }
    }
}

// The order follows from where the day, month and year conversions stand in the strftime format.
// %D is short for %m/%d/%y, %e is a day, and %b and %B are month names.
TEST(LDate, OrderFromFormat) {
    struct Case {
        const char* format;
        int order;
    } cases[] = {
        {"%m/%d/%Y", kDateOrderMDY}, {"%D", kDateOrderMDY},        {"%d.%m.%Y", kDateOrderDMY},
        {"%d/%m/%y", kDateOrderDMY}, {"%e %b %Y", kDateOrderDMY},  {"%Y/%m/%d", kDateOrderYMD},
        {"%Y年%m月%d日", kDateOrderYMD}, {"%y-%m-%d", kDateOrderYMD}, {"%d %B %Y", kDateOrderDMY},
        {"%m/%d", kDateOrderYMD},  // a missing year counts as standing in front
    };
    for (const Case& c : cases) EXPECT_EQ(LDateOrderFromFormat(c.format), c.order) << c.format;
}

TEST(LDate, OrderOfInstalledLocales) {
    struct Case {
        const char* locale;
        int order;
    } cases[] = {{"ja_JP.UTF-8", kDateOrderYMD}, {"en_US.UTF-8", kDateOrderMDY}, {"de_DE.UTF-8", kDateOrderDMY}};
    int checked = 0;
    for (const Case& c : cases) {
        ScopedLocale locale(c.locale);
        // A locale that isn't installed is passed over; the test is skipped only when not one of
        // the three could be checked.
        if (!locale.Ok()) continue;
        int order = -1;
        LDateGetLocaleOrder(order);
        EXPECT_EQ(order, c.order) << c.locale;
        checked++;
    }
    if (checked == 0) GTEST_SKIP() << "none of ja_JP, en_US, de_DE is installed";
}

// Results are at midnight, unlike the noon of LDateFromText. In the second case reading ends after
// the year, so the month counts as 0, which is the December before: 2023-12-01.
TEST(LDate, ParseInLocaleOrder) {
    ScopedTimeZone tz("Europe/Berlin");
    struct Case {
        const char* text;
        int order;
        const char* want;  // "" for 0
    } cases[] = {
        {"2024/5/1", kDateOrderYMD, "2024-05-01"},
        {"2024-05-01", kDateOrderYMD, "2023-12-01"},  // '-' stops after the year
        {"1.5.24", kDateOrderDMY, "2024-05-01"},
        {"31.12.1999", kDateOrderDMY, "1999-12-31"},
        {"12/31/99", kDateOrderMDY, "1999-12-31"},
        {"2/29/2024", kDateOrderMDY, "2024-02-29"},
        {"", kDateOrderYMD, ""},
        {"abc", kDateOrderYMD, ""},
    };
    for (const Case& c : cases) {
        // The starting value is neither 0 nor an expected time, so a 0 afterwards was really
        // written.
        time_t t = 777;
        LDateParseInOrder(t, c.text, c.order);
        if (!*c.want) {
            EXPECT_EQ(t, 0) << c.text;
            continue;
        }
        EXPECT_EQ(DateText(t), c.want) << c.text;
        EXPECT_EQ(Fields(t).hour, 0) << c.text;
    }
}

TEST(LDate, NormaliseUsesTheLocaleOrder) {
    ORVANTA_REQUIRE_LOCALE(locale, "de_DE.UTF-8");
    // The cached order belongs to the process's first caller: check it matches afresh.
    int order = -1;
    LDateGetLocaleOrder(order);
    if (LDateGetOrderCached() != order) GTEST_SKIP() << "order was cached under another locale";
    char out[260];
    // Under the day-first order "3.4.2025" is the third of April, not the fourth of March.
    LDateNormaliseText(nullptr, "3.4.2025", out);
    EXPECT_STREQ(out, "2025-04-03");
    LDateNormaliseText(nullptr, "", out);
    EXPECT_STREQ(out, "");
}

// A locale of the test's own, "xx_XX.UTF-8" in folder (for LOCPATH), whose dates are
// written with dateFormat: the locale path is tested wherever localedef and its
// character maps are (tools/deps.sh installs them), whichever locales are generated.
bool MakeFixtureLocale(const std::string& folder, const char* dateFormat) {
    std::string source = folder + "/source";
    if (!testsupport::WriteFile(source, std::string("LC_TIME\n"
                                                    "abday \"Su\";\"Mo\";\"Tu\";\"We\";\"Th\";\"Fr\";\"Sa\"\n"
                                                    "day \"Sunday\";\"Monday\";\"Tuesday\";\"Wednesday\";\"Thursday\";"
                                                    "\"Friday\";\"Saturday\"\n"
                                                    "abmon \"Jan\";\"Feb\";\"Mar\";\"Apr\";\"May\";\"Jun\";\"Jul\";"
                                                    "\"Aug\";\"Sep\";\"Oct\";\"Nov\";\"Dec\"\n"
                                                    "mon \"January\";\"February\";\"March\";\"April\";\"May\";\"June\";"
                                                    "\"July\";\"August\";\"September\";\"October\";\"November\";"
                                                    "\"December\"\n"
                                                    "am_pm \"AM\";\"PM\"\n"
                                                    "d_t_fmt \"") +
                                            dateFormat + " %T\"\nd_fmt \"" + dateFormat +
                                            "\"\nt_fmt \"%T\"\nt_fmt_ampm \"\"\nEND LC_TIME\n"))
        return false;
    // Only the dates are defined: localedef warns about the other categories (and says
    // so in its status) but writes the locale.
    std::string command = "localedef -c -f UTF-8 -i '" + source + "' '" + folder + "/xx_XX.UTF-8' >/dev/null 2>&1";
    // The paths stand between single quotes for the shell, so a folder name with such a quote in
    // it would break the command. The status is not used; the check for the written LC_TIME file
    // below decides.
    std::system(command.c_str());
    return std::filesystem::exists(folder + "/xx_XX.UTF-8/LC_TIME");
}

// Runs LDateParseLocale over texts in a new process whose first date reading happens
// under the fixture locale (the order is kept from a process's first use), then reads
// the first text once more after switching to the C locale; each result as
// "date time", "" for no date.
std::vector<std::string> ParsedInFixture(const std::string& folder, const std::vector<const char*>& texts) {
    // The child sends its results through this pipe. texts must hold at least one entry, because
    // the first is read again at the end.
    int channel[2];
    if (pipe(channel) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        // LOCPATH has to be set before setlocale, which looks there for the locale.
        setenv("LOCPATH", folder.c_str(), 1);
        // _exit ends the child without running the exit handlers or flushing the output buffers it
        // inherited from the test process.
        if (!setlocale(LC_TIME, "xx_XX.UTF-8")) _exit(3);
        std::string out;
        auto read = [&](const char* text) {
            time_t t = 777;
            LDateParseLocale(t, text);
            char date[260] = {}, timeText[260] = {};
            LDateTimeToText(t, date, timeText);
            // A zero time adds just a line end, so each text has its line and the results stay in
            // step with the input.
            out += t ? std::string(date) + " " + timeText + "\n" : "\n";
        };
        for (const char* text : texts) read(text);
        // The first text must give the same result under C, which shows that the order isn't taken
        // from the current locale again.
        setlocale(LC_TIME, "C");
        read(texts[0]);
        bool written = write(channel[1], out.data(), out.size()) == ssize_t(out.size());
        _exit(written ? 0 : 4);
    }
    // The parent must close its own writing end, or the loop below would wait forever for the end
    // of the data.
    close(channel[1]);
    std::string text;
    char buffer[512];
    // The pipe is emptied before waitpid. Waiting first could hang both processes if the child's
    // output filled the pipe.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A failed child gives one line that matches no expected list. The number is the raw wait
    // status, so exit code 3 appears as 768 on Linux.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"child failed: " + std::to_string(status)};
    std::vector<std::string> lines;
    // Empty lines are kept, as they stand for texts without a date.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Separators needn't match the locale's: "31/12/99" is read under "%d.%m.%Y". In "1.5.24-7"
// reading stops at the '-', and the rest is ignored. A lone "5" is the day, with month 0 and year
// 0, thus 2000; the month before January 2000 is December 1999, giving 1999-12-05.
TEST(LDate, ParseLocaleReadsTheFieldsInTheOrderOfTheLocaleFirstUsed) {
    ScopedTimeZone tz("Europe/Berlin");
    const struct {
        const char* dateFormat;
        std::vector<const char*> texts;
        std::vector<std::string> want;  // one per text, then the first text again under C
    } cases[] = {
        {"%d.%m.%Y",
         {"3.4.2025", "31/12/99", "1.5.24-7", "5", "", "abc"},
         {"2025-04-03 00:00:00", "1999-12-31 00:00:00", "2024-05-01 00:00:00",
          // a text without a month is December of the year before
          "1999-12-05 00:00:00", "", "", "2025-04-03 00:00:00"}},
        {"%Y/%m/%d",
         {"2024/5/1", "2024-05-01", "24.2.29"},
         {"2024-05-01 00:00:00", "2023-12-01 00:00:00", "2024-02-29 00:00:00", "2024-05-01 00:00:00"}},
    };
    for (const auto& c : cases) {
        testsupport::TempDir folder;
        // Without the fixture locale the child could only fail, so the test ends here with the
        // likelier cause.
        ASSERT_TRUE(MakeFixtureLocale(folder.Path(), c.dateFormat)) << "localedef made no locale";
        EXPECT_EQ(ParsedInFixture(folder.Path(), c.texts), c.want) << c.dateFormat;
    }
}

// The time is the start of the build day, so it can't lie after the present moment. The lower
// bound catches a zero or badly parsed date.
TEST(LDate, BuildDateIsAMidnightInThePast) {
    time_t built = LBuildDateGet();
    ASSERT_GT(built, At(2024, 1, 1));
    EXPECT_LE(built, time(nullptr));
    EXPECT_EQ(Fields(built).hour, 0);
}

}  // namespace
