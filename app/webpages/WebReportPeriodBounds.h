#pragma once
// The dates of the report form's period presets, local days written "%.4d-%.2d-%.2d"
// (260 bytes each), counted by the Gregorian calendar from the moment now.
#include <ctime>

// The first and the last day of the previous month.
void WebPeriodBoundsLastMonth(time_t now, char* start260, char* end260);
// 1 January and 31 December of this year.
void WebPeriodBoundsThisYear(time_t now, char* start260, char* end260);
// 1 January and 31 December of the previous year.
void WebPeriodBoundsLastYear(time_t now, char* start260, char* end260);
// The texts of preset 1 (this month to date), 2, 3 or 4; two empty texts for any other.
void WebReportPresetTexts(int preset, time_t now, char* start260, char* end260);
