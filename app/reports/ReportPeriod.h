#pragma once
// The period a report covers, {start, end} in local time as the option dialogs give it
// (00:00:00 of the first day to 23:59:59 of the last). The caller owns it and keeps it
// alive while the report exists.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class LRecord;
struct LRecordValueKey;

struct ReportPeriod {
    time_t start = 0;
    time_t end = 0;
};

// Whether the stored day dateText, taken at noon, lies in the period, both ends
// included. A record without a date is outside any real period.
bool ReportPeriodContains(const ReportPeriod& period, const char* dateText);

// The moments of stored day texts at one time of day, as LDateTimeFromText reads them
// (0 for an empty text or one that does not read), each text read once: reading a day
// costs a calendar conversion, and a walk meets the same days again and again.
class ReportDayMoments {
public:
    explicit ReportDayMoments(const char* timeText) : m_time(timeText) {}
    time_t At(const char* dateText);

private:
    struct DayHash {
        using is_transparent = void;
        size_t operator()(std::string_view day) const { return std::hash<std::string_view>{}(day); }
    };
    // The moments of days stored as "YYYY-MM-DD", by the day's number; other texts in
    // the map.
    struct MomentSlot {
        int32_t day = -1;
        time_t moment = 0;
    };
    static constexpr int kMomentSlots = 1024;
    const char* m_time;
    MomentSlot m_slots[kMomentSlots];
    std::unordered_map<std::string, time_t, DayHash, std::equal_to<>> m_moments;
};

// The same question for the records of one walk: each stored day text is read once,
// since a year of documents holds a few hundred days. Keeps a reference to period.
class ReportPeriodDays {
public:
    explicit ReportPeriodDays(const ReportPeriod& period) : m_period(period) {}
    bool Contains(const char* dateText);
    // The same for the day a record stores under key, read in place.
    bool Contains(const LRecord& record, const LRecordValueKey& key);

private:
    struct DayHash {
        using is_transparent = void;
        size_t operator()(std::string_view day) const { return std::hash<std::string_view>{}(day); }
    };
    bool ContainsText(const char* dateText);

    // The answers for days stored as "YYYY-MM-DD", by the day's number.
    struct DaySlot {
        int32_t day = -1;
        bool inside = false;
    };
    static constexpr int kDaySlots = 1024;
    const ReportPeriod& m_period;
    DaySlot m_slots[kDaySlots];
    char m_lastCanonical[11] = {};
    bool m_lastCanonicalInside = false;
    std::unordered_map<std::string, bool, DayHash, std::equal_to<>> m_days;
    // The day asked last and its answer: documents numbered in order of their days
    // come in runs of one day.
    std::string m_lastDay;
    bool m_lastInside = false;
    bool m_asked = false;
};
