#pragma once
// Names the document a renderer draws. The renderer never frees anything in it.
class LProfile;

struct DocumentRef {
    LProfile* business = nullptr;
    bool smallFormat = false;  // compact variant of the document kind
    bool landscape = false;    // landscape form of A4, letter or legal
    const char* id = nullptr;
    const char* templateName = nullptr;  // a saved template, or null
};
