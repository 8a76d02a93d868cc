#pragma once
// What a report page shows besides its rows: the report engine fills it from its
// generator, the renderers only read it. Texts hold up to 259 bytes.
class LProfile;
struct ReportTable;

struct ReportRef {
    LProfile* business = nullptr;
    const ReportTable* table = nullptr;
    char title[260] = {};
    char subtitle[260] = {};
    char subtitleLabel[260] = {};
    char label[3][260] = {};
    char value[3][260] = {};
};
