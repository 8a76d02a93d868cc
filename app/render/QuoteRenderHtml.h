#pragma once
// One quote as a self-contained HTML document for the browser's print view: the
// invoice's document without colours, marks, due date, stamps or remittance slip. Every
// record value is HTML-escaped where it is written. Any connection thread.
#include "framework/core/LStringLongTemplate.h"

class LProfile;

// messageHtml is already HTML (shown in bold at the end). A quote found nowhere gives
// only the opening line.
void QuoteRenderHtml(LProfile& profile, const char* quoteId, const char* messageHtml, LStringLongTemplate<char>& html,
                     bool withLogo);
