#pragma once
// The graphic values of the business's style that the customise page edits: border or
// rules, caption block styles, logo link, shaded lines and up to eight colours. Stored
// only while the style is the user's own "カスタム", into it and the shared "カスタム"
// alike. Main thread.
#include "framework/platform/LRGBColor.h"

class LProfile;

inline constexpr int kTemplateLookColors = 8;

enum TemplateBorderKind : int { kBorderNone, kBorderPage, kBorderRules };

struct TemplateLook {
    TemplateBorderKind kind = kBorderNone;
    int pageBorder = 0;  // with kBorderPage
    int headerRule = 0;  // with kBorderRules
    int footerRule = 0;
    bool rulesAboveText = true;
    bool oneStyle = true;
    int globalStyle = 0;  // with oneStyle
    // Title, details, company, bill-to and ship-to, heading text colour, remittance slip;
    // without oneStyle.
    int blocks[6] = {};
    bool logoInCompany = true;
    bool shadeLines = false;
    int colorCount = 0;  // shown: at most eight
    LRGBColor colors[kTemplateLookColors];
};

void TemplateLookRead(const LProfile* business, TemplateLook& out);
// False, nothing written, while the style is not "カスタム". Colours past the style's
// count or the eighth are left as they are; a value the chosen kind does not use is 0.
bool TemplateLookStore(const LProfile* business, const TemplateLook& look);
