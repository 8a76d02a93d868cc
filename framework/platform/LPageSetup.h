#pragma once
// Print settings: filled in by the caller, written back by the print job.

constexpr int kPrintLastPageToEnd = 65535;

struct LPageSetup {
    float imageableWidthMm = 1;
    float imageableHeightMm = 1;
    bool imageableKnown = false;
    float paperWidthMm = 1;
    float paperHeightMm = 1;
    bool paperKnown = false;
    float imageableXMm = 0;
    float imageableYMm = 0;
    int orientation = 0;  // 1 = landscape
    int paperKind = 5;
    int copies = 1;
    int firstPage = 1;
    int lastPage = kPrintLastPageToEnd;
};
