#pragma once
// One order as a self-contained HTML document for the browser's print view: the plain
// document of the quote with the order's header lines (quote number, sales person, ship
// method, tracking and purchase order numbers). Every record value is HTML-escaped where
// it is written. Any connection thread.
#include "framework/core/LStringLongTemplate.h"

class LProfile;

// messageHtml is already HTML (shown in bold at the end). An order found nowhere gives
// only the opening line.
void OrderRenderHtml(LProfile& profile, const char* orderId, const char* messageHtml, LStringLongTemplate<char>& html,
                     bool withLogo);
