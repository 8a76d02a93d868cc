/*
 * Turns a period preset and a moment into two date texts. Presets 2 to 4 each run a period
 * function through Texts; preset 1 calls a function that fills both buffers itself.
 */
#include "app/webpages/WebReportPeriodBounds.h"

#include "app/records/BusinessFormat.h"
#include "app/records/FilterPeriods.h"
#include "framework/core/LDate.h"

namespace {

using PeriodFunction = void (*)(time_t&, time_t&, time_t);

// The period function sets both times by reference, and only then are they written out as text.
void Texts(PeriodFunction period, time_t now, char* start260, char* end260) {
    time_t start = 0, end = 0;
    period(start, end, now);
    LDateToText(start, start260);
    LDateToText(end, end260);
}

}  // namespace

void WebPeriodBoundsLastMonth(time_t now, char* start260, char* end260) {
    Texts(PeriodLastMonth, now, start260, end260);
}

void WebPeriodBoundsThisYear(time_t now, char* start260, char* end260) {
    Texts(PeriodThisYear, now, start260, end260);
}

void WebPeriodBoundsLastYear(time_t now, char* start260, char* end260) {
    Texts(PeriodLastYear, now, start260, end260);
}

void WebReportPresetTexts(int preset, time_t now, char* start260, char* end260) {
    // Emptied first, so a number outside 1 to 4 leaves two empty texts, not old buffer contents.
    start260[0] = end260[0] = 0;
    switch (preset) {
        case 1: PeriodMonthToDateTexts(start260, end260, now); break;
        case 2: WebPeriodBoundsLastMonth(now, start260, end260); break;
        case 3: WebPeriodBoundsThisYear(now, start260, end260); break;
        case 4: WebPeriodBoundsLastYear(now, start260, end260); break;
        default: break;
    }
}
