#pragma once
// Names the report a renderer draws: its business and the page orientation the report
// asks for. The renderer frees nothing in it.
class LProfile;

struct ReportRef {
    LProfile* business = nullptr;
    bool landscape = false;  // landscape form of A4, letter or legal
};
