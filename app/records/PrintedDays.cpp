/*
 * Prints stored dates in a business's look and keeps the texts per thread, so a repeated day costs
 * a copy instead of a conversion. A date shaped like YYYY-MM-DD gets a number and a place in a
 * fixed array of slots; other texts go to a hash map. Both hold texts of one look at a time, and a
 * call with a different look empties them before anything is searched.
 */
#include "app/records/PrintedDays.h"

#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>

#include "app/records/BusinessFormat.h"
#include "framework/core/LDate.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/store/LRecord.h"

int32_t StoredDayNumber(std::string_view text, size_t& slot) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return -1;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned d[8] = {p[0] - 48u, p[1] - 48u, p[2] - 48u, p[3] - 48u,
                           p[5] - 48u, p[6] - 48u, p[8] - 48u, p[9] - 48u};
    // A byte below '0' wraps around to a large value.
    if ((d[0] > 9) | (d[1] > 9) | (d[2] > 9) | (d[3] > 9) | (d[4] > 9) | (d[5] > 9) | (d[6] > 9) | (d[7] > 9))
        return -1;
    const int year = int(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3]);
    const int month = int(d[4] * 10 + d[5]), day = int(d[6] * 10 + d[7]);
    // Counting 12 months of 31 days gives each calendar day its own value: 2024-03-05 becomes 2024
    // * 372 + 3 * 31 + 5 = 753026, which lands in slot 386 of 1024.
    slot = size_t(year * 372 + month * 31 + day);
    return year * 10000 + month * 100 + day;
}

PrintedDateLook GetPrintedDateLook(const LRecord& settings) {
    PrintedDateLook look;
    look.format = settings.GetInt("PrintedDateFormat", 2);
    look.order = GetPrintedDateOrder(settings);
    look.separator = GetPrintedDateSeparator(settings);
    return look;
}

namespace {

// is_transparent, together with std::equal_to<>, lets find take the string_view without building a
// std::string for each lookup.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Texts other than "YYYY-MM-DD" kept, up to this many before they are dropped.
constexpr size_t kOtherDatesKept = 4096;

struct Printed {
    PrintedDateLook look;
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> others;
    // Days stored as "YYYY-MM-DD", by their number.
    struct Slot {
        int32_t number = -1;
        std::string text;
    };
    Slot slots[1024];
};

}  // namespace

void FormatDateTextKept(const PrintedDateLook& look, std::string_view date, char* out260) {
    thread_local Printed printed;
    if (printed.look.format != look.format || printed.look.order != look.order ||
        printed.look.separator != look.separator) {
        printed.others.clear();
        // The old texts stay in place; number -1 is enough to disable them, because lookups here
        // come with a number of 0 or more.
        for (Printed::Slot& slot : printed.slots) slot.number = -1;
        printed.look = look;
    }
    size_t at = 0;
    const int32_t number = StoredDayNumber(date, at);
    if (number >= 0) {
        // Days whose values differ by a multiple of 1024 share a slot and replace each other, so
        // the stored number must match before the text is used.
        Printed::Slot& slot = printed.slots[at % std::size(printed.slots)];
        if (slot.number != number) {
            FormatDateText(look.format, look.order, look.separator, date.data(), out260);
            slot.text.assign(out260);
            slot.number = number;
            return;
        }
        memcpy(out260, slot.text.c_str(), slot.text.size() + 1);
        return;
    }
    auto found = printed.others.find(date);
    if (found == printed.others.end()) {
        FormatDateText(look.format, look.order, look.separator, date.data(), out260);
        if (printed.others.size() >= kOtherDatesKept) printed.others.clear();
        printed.others.emplace(std::string(date), out260);
        return;
    }
    memcpy(out260, found->second.c_str(), found->second.size() + 1);
}

void FormatPrintedDay(const PrintedDateLook& look, time_t t, char* out260) {
    out260[0] = 0;
    if (t <= 0) return;
    char day[kShortTextSize];
    LDateToText(t, day);
    FormatDateTextKept(look, day, out260);
}
